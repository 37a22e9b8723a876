#include <gtest/gtest.h>

#include "utils/System.h"
#include "mtl/XAlloc.h"

#include <cstdint>

using namespace Trevium;

TEST(System, CpuTimeIsNonDecreasingAndCountsWork)
{
    double           before = cpuTime();
    volatile uint64_t sink  = 0;
    double           now    = before;
    // Spin until the clock moves at all; no bound on how long that takes is assumed.
    while (now == before) {
        for (int i = 0; i < 1000000; i++) sink = sink + (uint64_t)i;
        double t = cpuTime();
        ASSERT_GE(t, now);
        now = t;
    }
    EXPECT_GT(now, before);
}

TEST(System, MemoryFiguresFromProc)
{
    double used = memUsed();
    double peak = memUsedPeak();
    EXPECT_GT(used, 0.0);
    EXPECT_GE(peak, 1.0); // whole megabytes, or the current size as fallback
    EXPECT_GE(peak + 1.0, used);
}

TEST(XAlloc, ExhaustionThrows)
{
    void* p = xrealloc(nullptr, 16);
    EXPECT_NE(p, nullptr);
    EXPECT_THROW(p = xrealloc(p, SIZE_MAX / 2), OutOfMemoryException);
    free(p); // the old block survives a failed reallocation
}
