#include <gtest/gtest.h>

#include <climits>

#include "mtl/Vec.h"

using namespace Trevium;

namespace {

// Counts live instances, to observe construction and destruction by the container.
struct Tracked {
    static int live;
    int        v;
    Tracked() : v(0) { live++; }
    Tracked(const Tracked& o) : v(o.v) { live++; }
    Tracked& operator=(const Tracked& o) = default;
    ~Tracked() { live--; }
};
int Tracked::live = 0;

}

TEST(Vec, PushGrowsByTheCapacitySequence)
{
    const int expected[] = {2, 4, 8, 14, 22, 34, 52, 80, 122, 184, 278, 418};
    vec<int>  v;
    EXPECT_EQ(v.capacity(), 0);
    int seen = 0;
    for (int i = 0; seen < 12; i++) {
        int before = v.capacity();
        v.push(i);
        if (v.capacity() == before) continue;
        EXPECT_EQ(v.capacity(), expected[seen++]);
    }
    for (int i = 0; i < v.size(); i++) ASSERT_EQ(v[i], i);
}

TEST(Vec, GrownCapacityRule)
{
    struct Case {
        int cap, min_cap, expected;
    };
    const Case cases[] = {
        {0, 1, 2},      {0, 2, 2},        {0, 3, 4},       {0, 100, 100},  {4, 5, 8},
        {14, 15, 22},   {14, 40, 40},     {14, 41, 42},    {100, 101, 152},
        {1431655760, 1431655761, 2147483642}, {0, 2147483646, 2147483646},
    };
    for (const Case& c : cases) EXPECT_EQ(vec<char>::grownCapacity(c.cap, c.min_cap), c.expected) << c.cap << " -> " << c.min_cap;
}

TEST(Vec, GrowthBeyondTheIntLimitThrows)
{
    struct Case {
        int cap, min_cap;
    };
    const Case cases[] = {{0, INT_MAX}, {2147483646, INT_MAX}, {1500000000, 1500000001}, {1431655766, 1431655767},
                          {2147483644, 2147483645}};
    for (const Case& c : cases) EXPECT_THROW(vec<char>::grownCapacity(c.cap, c.min_cap), OutOfMemoryException) << c.cap;
}

TEST(Vec, GrowToNeverShrinksAndValueInitialises)
{
    vec<int> v;
    v.growTo(3);
    EXPECT_EQ(v.size(), 3);
    EXPECT_EQ(v.capacity(), 4);
    for (int i = 0; i < 3; i++) EXPECT_EQ(v[i], 0);
    v[0] = 7;
    v.growTo(2);
    v.growTo(3, 9);
    EXPECT_EQ(v.size(), 3);
    EXPECT_EQ(v[0], 7);
    v.growTo(5, 9);
    EXPECT_EQ(v[3], 9);
    EXPECT_EQ(v[4], 9);
    vec<int> w(4, -1);
    EXPECT_EQ(w.size(), 4);
    EXPECT_EQ(w.last(), -1);
}

TEST(Vec, ClearKeepsOrReleasesStorage)
{
    vec<int> never;
    never.clear();
    never.clear(true);
    EXPECT_EQ(never.capacity(), 0);

    vec<int> v(5);
    int      cap = v.capacity();
    v.clear();
    EXPECT_EQ(v.size(), 0);
    EXPECT_EQ(v.capacity(), cap);
    v.clear(true);
    EXPECT_EQ(v.capacity(), 0);
    EXPECT_EQ((int*)v, nullptr);
}

TEST(Vec, ShrinkPopAndClearDestroyElements)
{
    {
        vec<Tracked> v(6);
        EXPECT_EQ(Tracked::live, 6);
        v.pop();
        EXPECT_EQ(Tracked::live, 5);
        v.shrink(2);
        EXPECT_EQ(Tracked::live, 3);
        v.shrink_(1); // drops without destroying
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_EQ(v.size(), 2);
        v.clear();
        EXPECT_EQ(Tracked::live, 1);
        v.push();
    }
    EXPECT_EQ(Tracked::live, 1);
    Tracked::live = 0;
}

TEST(Vec, CopyToAndMoveTo)
{
    vec<int> src;
    for (int i = 0; i < 5; i++) src.push(i * i);
    vec<int> copy(9, 1);
    src.copyTo(copy);
    ASSERT_EQ(copy.size(), 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(copy[i], i * i);

    vec<int> dest(100, 3);
    int*     block = (int*)src;
    src.moveTo(dest);
    EXPECT_EQ((int*)dest, block);
    EXPECT_EQ(dest.size(), 5);
    EXPECT_EQ(dest.capacity(), 8);
    EXPECT_EQ(src.size(), 0);
    EXPECT_EQ(src.capacity(), 0);
    EXPECT_EQ((int*)src, nullptr);
}

TEST(Vec, PushOfOwnElementSurvivesGrowth)
{
    vec<int> v;
    v.push(41);
    v.push(42);
    ASSERT_EQ(v.size(), v.capacity());
    v.push(v[0]);
    v.growTo(9, v[1]);
    EXPECT_EQ(v[2], 41);
    EXPECT_EQ(v[8], 42);
}

TEST(Vec, NestedVecsSurviveGrowthOfTheOuter)
{
    vec<vec<int>> outer;
    for (int i = 0; i < 50; i++) {
        outer.push();
        for (int j = 0; j <= i; j++) outer.last().push(i + j);
    }
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(outer[i].size(), i + 1);
        EXPECT_EQ(outer[i].last(), 2 * i);
    }
    outer.shrink(10);
    outer.clear(true);
}
