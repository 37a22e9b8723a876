#ifndef TREVIUM_TESTS_API_SEQUENCE_H
#define TREVIUM_TESTS_API_SEQUENCE_H

// Random call sequences through the IPASIR interface: clauses added between calls, new variables,
// assumptions (some on variables no clause has named yet), conflict and propagation limits. Every
// answer is judged against an oracle that decides the formula so far from scratch.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/cnf.h"
#include "trevium/trevium.h"

namespace apitest {

// True when the clauses together with the literals as units are satisfiable.
using Oracle = std::function<bool(const cnf::Formula& f, const std::vector<int>& units)>;

struct SequenceShape {
    int    start_vars;    // variables of the first clauses
    int    max_vars;      // new variables appear between calls up to this many
    int    calls;         // solving calls
    double ratio;         // clauses per variable the formula grows towards
    double limit_chance;  // chance of a conflict or propagation limit on a call
    int    threads = 1;   // the solver's search threads
    // Options set by name before the first call, as name and value in turn.
    std::vector<std::pair<const char*, const char*>> options = {};
};

inline std::vector<int> randomClause(cnf::Rng& rng, int nvars) {
    std::vector<int> c;
    int len = rng.chance(0.1) ? rng.range(1, 2) : rng.range(3, 4);
    for (int k = 0; k < len; k++) c.push_back(rng.lit(nvars));
    return c;
}

inline void checkModel(void* s, const cnf::Formula& f, const std::vector<int>& assumptions) {
    std::vector<bool> values((size_t)f.nvars);
    for (int v = 1; v <= f.nvars; v++) {
        int val = ipasir_val(s, v);
        ASSERT_TRUE(val == v || val == -v) << "variable " << v << " has value " << val;
        values[(size_t)v - 1] = val > 0;
        EXPECT_EQ(ipasir_val(s, -v), val) << "variable " << v << ": -v is false exactly when v is true";
    }
    EXPECT_EQ(cnf::firstFalsified(f, values), -1) << "the model falsifies a clause";
    for (int a : assumptions) EXPECT_TRUE(cnf::litTrue(a, values)) << "assumption " << a << " is false";
}

// Runs one sequence on a fresh solver; returns how many calls answered 10 and 20.
inline std::pair<int, int> runSequence(uint64_t seed, const SequenceShape& shape, const Oracle& oracle) {
    cnf::Rng     rng(seed);
    void*        s = ipasir_init();
    if (shape.threads > 1) {
        EXPECT_EQ(trevium_set_option(s, "threads", std::to_string(shape.threads).c_str()), 0);
        // Small formulas: every thread from the start, not only after thread 0's first propagations.
        EXPECT_EQ(trevium_set_option(s, "threads-delay", "0"), 0);
    }
    for (const auto& o : shape.options) EXPECT_EQ(trevium_set_option(s, o.first, o.second), 0) << o.first;
    cnf::Formula f;
    int          nvars = shape.start_vars;
    bool         refuted = false;
    int          sat = 0, unsat = 0;
    for (int call = 0; call < shape.calls; call++) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", call " + std::to_string(call));
        if (nvars < shape.max_vars && rng.chance(0.3)) nvars += rng.range(1, 2);
        int target = (int)(shape.ratio * nvars) - (int)f.clauses.size();
        int adds = std::max(rng.range(0, 3), std::min(target, rng.range(1, 8)));
        for (int i = 0; i < adds; i++) {
            std::vector<int> c = randomClause(rng, nvars);
            for (int l : c) ipasir_add(s, l);
            ipasir_add(s, 0);
            f.add(c);
        }
        std::vector<int> assumptions;
        int              nassume = rng.range(0, 4);
        // An assumption may name a variable that no clause has mentioned yet.
        for (int i = 0; i < nassume; i++) assumptions.push_back(rng.lit(nvars + 1));
        for (int a : assumptions) {
            ipasir_assume(s, a);
            f.nvars = std::max(f.nvars, std::abs(a));
        }
        bool limited = rng.chance(shape.limit_chance);
        if (limited && rng.chance(0.5))
            trevium_limit_conflicts(s, rng.range(0, 3));
        else if (limited)
            trevium_limit_propagations(s, rng.range(0, 200));

        int  r = ipasir_solve(s);
        bool expected = oracle(f, assumptions);
        if (r == 0) {
            EXPECT_TRUE(limited) << "no limit was set, yet the call gave no answer";
            continue;
        }
        EXPECT_EQ(r, expected ? 10 : 20);
        if (refuted) {
            EXPECT_EQ(r, 20) << "a refuted formula came back";
        }
        if (r == 10) {
            sat++;
            checkModel(s, f, assumptions);
        } else if (r == 20) {
            unsat++;
            std::vector<int> failed;
            for (int a : assumptions)
                if (ipasir_failed(s, a)) failed.push_back(a);
            EXPECT_FALSE(oracle(f, failed)) << "the failed assumptions do not refute the formula";
            if (assumptions.empty()) refuted = true;
        }
    }
    ipasir_release(s);
    return {sat, unsat};
}

}  // namespace apitest

#endif
