/*
 * Checks how command-line numbers at and beyond the limits of 32-bit, 64-bit and floating-point
 * options are handled. Each table row passes one argument to a child process, which builds the
 * options, parses the argument and reports through its exit status and stderr. Rejected values
 * must give status 1 and an exact message; accepted ones must reach the option unchanged, with
 * status 0 and an empty stderr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/support/child.h"
#include "utils/Options.h"

using namespace Trevium;

namespace {

struct RangeOptions {
    IntOption    cpu_lim{"MAIN", "cpu-lim", "Limit on CPU time allowed in seconds.\n", INT32_MAX, IntRange(0, INT32_MAX)};
    // The range spans the whole int, so a value is out of range here only when it doesn't fit the
    // type.
    IntOption    grow{"SIMP", "grow", "Allow a variable elimination step to grow by a number of clauses.", 0, IntRange(INT32_MIN, INT32_MAX)};
    Int64Option  big{"TEST", "big", "A 64-bit option.", 5, Int64Range(-3, INT64_MAX)};
    DoubleOption K{"CORE -- RESTART", "K", "The constant used to force restart", 0.8, DoubleRange(0, false, 1, false)};
    DoubleOption gc{"CORE", "gc-frac", "The fraction of wasted memory allowed before a garbage collection is triggered", 0.2,
                    DoubleRange(0, false, HUGE_VAL, false)};
};

// Options register in a process-wide list, so each parse runs in a child of its own.
ChildResult parseOne(const std::string& arg, const std::function<bool(RangeOptions&)>& check)
{
    return runChild([&] {
        // Must be constructed before parsing, since construction is what registers the options.
        RangeOptions opts;
        Args        a({"trevium", arg});
        parseOptions(a.argc, a.argv(), true);
        // Status 2 marks a value that was accepted but stored wrongly, distinct from the 1
        // expected of a rejection.
        if (!check(opts)) _exit(2);
    });
}

}

// Values beyond the option's width are tested in full, not after truncation to it.
TEST(OptionValueRange, ValuesOutsideTheTypeOrNotANumberAreRejected)
{
    struct Case {
        const char* arg;
        const char* message;
    };
    // Cut to 32 bits, several of these would pass as valid: 4294967296 becomes 0, and 4294967297
    // becomes 1. NaN needs its own check because it compares false with both bounds.
    const Case cases[] = {
        {"-cpu-lim=4294967296", "ERROR! value <4294967296> is too large for option \"cpu-lim\".\n"},
        {"-cpu-lim=4294967295", "ERROR! value <4294967295> is too large for option \"cpu-lim\".\n"},
        {"-cpu-lim=2147483648", "ERROR! value <2147483648> is too large for option \"cpu-lim\".\n"},
        {"-cpu-lim=-4294967296", "ERROR! value <-4294967296> is too small for option \"cpu-lim\".\n"},
        {"-grow=4294967297", "ERROR! value <4294967297> is too large for option \"grow\".\n"},
        {"-grow=-2147483649", "ERROR! value <-2147483649> is too small for option \"grow\".\n"},
        {"-big=99999999999999999999", "ERROR! value <99999999999999999999> is too large for option \"big\".\n"},
        {"-big=-99999999999999999999", "ERROR! value <-99999999999999999999> is too small for option \"big\".\n"},
        {"-K=nan", "ERROR! value <nan> is not a number for option \"K\".\n"},
        {"-gc-frac=NAN", "ERROR! value <NAN> is not a number for option \"gc-frac\".\n"},
        {"-gc-frac=-nan", "ERROR! value <-nan> is not a number for option \"gc-frac\".\n"},
    };
    for (const Case& c : cases) {
        // The check accepts anything, so a value that wrongly parses ends with a status other than
        // 1.
        ChildResult r = parseOne(c.arg, [](RangeOptions&) { return true; });
        EXPECT_TRUE(r.exited) << c.arg;
        EXPECT_EQ(r.status, 1) << c.arg;
        EXPECT_EQ(r.err, c.message) << c.arg;
    }
}

TEST(OptionValueRange, ValuesAtTheEdgesOfTheTypeAreKept)
{
    struct Case {
        const char*                       arg;
        std::function<bool(RangeOptions&)> check;
    };
    // Both ends of the cpu-lim range are included, so an off-by-one in either bound comparison
    // shows up.
    const Case cases[] = {
        {"-cpu-lim=2147483647", [](RangeOptions& o) { return o.cpu_lim == INT32_MAX; }},
        {"-cpu-lim=0", [](RangeOptions& o) { return o.cpu_lim == 0; }},
        {"-grow=-2147483648", [](RangeOptions& o) { return o.grow == INT32_MIN; }},
        {"-big=9223372036854775807", [](RangeOptions& o) { return o.big == INT64_MAX; }},
        {"-gc-frac=1e300", [](RangeOptions& o) { return o.gc == 1e300; }},
    };
    for (const Case& c : cases) {
        ChildResult r = parseOne(c.arg, c.check);
        EXPECT_TRUE(r.exited) << c.arg;
        EXPECT_EQ(r.status, 0) << c.arg << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.arg;
    }
}
