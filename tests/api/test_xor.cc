// XOR constraints through the C++ class and the C extension, judged by brute force over the
// caller's variables: the chunks' own variables must never show, nor collide with later ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/cnf.h"
#include "tests/support/proof.h"
#include "trevium/trevium.h"
#include "trevium/trevium.hpp"

using trevium::Result;
using trevium::Value;

namespace {

struct Parity {
    std::vector<int> lits;
    bool             value;
};

// Clauses and XORs over variables 1..nvars (at most 20).
struct Problem {
    int                           nvars = 0;
    std::vector<std::vector<int>> clauses;
    std::vector<Parity>           xors;

    bool holds(uint32_t bits, const std::vector<int>& units) const {
        auto lit = [bits](int l) { return ((bits >> (std::abs(l) - 1)) & 1) == (l > 0 ? 1u : 0u); };
        for (const auto& c : clauses)
            if (std::none_of(c.begin(), c.end(), lit)) return false;
        for (const Parity& x : xors) {
            bool sum = false;
            for (int l : x.lits) sum ^= lit(l);
            if (sum != x.value) return false;
        }
        return std::all_of(units.begin(), units.end(), lit);
    }
    bool satisfiable(const std::vector<int>& units) const {
        for (uint32_t bits = 0; bits < (1u << nvars); bits++)
            if (holds(bits, units)) return true;
        return false;
    }
};

// The model over the caller's variables, as bits, with those of the free ones (Undef) set or not.
uint32_t modelBits(const trevium::Solver& s, int nvars, bool free) {
    uint32_t bits = 0;
    for (int v = 1; v <= nvars; v++) {
        Value val = s.modelValue(v);
        if (val == Value::True || (val == Value::Undef && free)) bits |= 1u << (v - 1);
    }
    return bits;
}

}  // namespace

// Random XORs of 1 to 12 literals (repeated and negated ones among them) with clauses, then a
// clause over a variable made after the chunks' own: solved under assumptions, with and without
// the XOR reasoning, each answer and model checked, and every learnt clause implied by brute force.
TEST(Xor, RandomConstraintsAgreeWithBruteForce) {
    const std::vector<std::pair<std::string, std::string>> settings = {{"xor", "0"}, {"xor", "1"}, {"config", "best"}};
    int sat = 0, unsat = 0;
    for (uint64_t seed = 1; seed <= 60; seed++)
        for (const auto& setting : settings) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + setting.first + "=" + setting.second);
            cnf::Rng        rng(seed);
            Problem         p;
            trevium::Solver s;
            ASSERT_TRUE(s.setOption(setting.first, setting.second));
            p.nvars = rng.range(6, 12);
            std::vector<std::vector<int>> learnt;
            s.setLearn(8, [&](const std::vector<int>& c) { learnt.push_back(c); });
            for (int i = 0, n = rng.range(1, 5); i < n; i++) {
                Parity x{{}, rng.chance(0.5)};
                for (int k = 0, len = rng.range(1, 12); k < len; k++) x.lits.push_back(rng.lit(p.nvars));
                p.xors.push_back(x);
                s.addXor(x.lits, x.value);
            }
            for (int i = 0, n = rng.range(0, p.nvars); i < n; i++) {
                std::vector<int> c = {rng.lit(p.nvars), rng.lit(p.nvars), rng.lit(p.nvars)};
                p.clauses.push_back(c);
                s.addClause(c);
            }
            // The largest variable the caller named: all that nVars() may count.
            int used = 0;
            for (const auto& c : p.clauses)
                for (int l : c) used = std::max(used, std::abs(l));
            for (const Parity& x : p.xors)
                for (int l : x.lits) used = std::max(used, std::abs(l));
            for (int call = 0; call < 4; call++) {
                if (call == 2) {
                    // A variable the caller makes after the chunks' own is a fresh one.
                    p.nvars += 2;
                    p.clauses.push_back({p.nvars - 1, -p.nvars});
                    s.addClause(p.nvars - 1, -p.nvars);
                    s.addXor({p.nvars, 1, p.nvars - 1}, false);
                    p.xors.push_back({{p.nvars, 1, p.nvars - 1}, false});
                    used = p.nvars;
                }
                std::vector<int> assumptions;
                for (int k = 0, n = rng.range(0, 3); k < n; k++) {
                    assumptions.push_back(rng.lit(p.nvars));
                    used = std::max(used, std::abs(assumptions.back()));
                }
                bool expected = p.satisfiable(assumptions);
                Result r = s.solveLimited(assumptions);
                ASSERT_EQ(r, expected ? Result::Sat : Result::Unsat) << "call " << call;
                EXPECT_EQ(s.nVars(), used) << "the chunks' variables are not the caller's";
                if (r == Result::Sat) {
                    sat++;
                    for (bool free : {false, true})
                        EXPECT_TRUE(p.holds(modelBits(s, p.nvars, free), assumptions)) << "call " << call;
                    EXPECT_EQ(s.modelValue(p.nvars + 1), Value::Undef);
                } else {
                    unsat++;
                    for (int lit : s.conflict()) {
                        EXPECT_NE(std::find(assumptions.begin(), assumptions.end(), -lit), assumptions.end()) << lit;
                        EXPECT_LE(std::abs(lit), p.nvars);
                    }
                    std::vector<int> failed;
                    for (int lit : s.conflict()) failed.push_back(-lit);
                    EXPECT_FALSE(p.satisfiable(failed)) << "the conflict refutes the formula";
                }
            }
            for (const auto& c : learnt) {
                std::vector<int> negation;
                for (int lit : c) {
                    ASSERT_TRUE(lit != 0 && std::abs(lit) <= p.nvars) << "learnt literal " << lit;
                    negation.push_back(-lit);
                }
                EXPECT_FALSE(p.satisfiable(negation)) << "a learnt clause the formula does not imply";
            }
        }
    EXPECT_GT(sat, 100);
    EXPECT_GT(unsat, 100);
}

// An inconsistent system of long XORs is hard for resolution; the XOR reasoning sums the chunks
// back and refutes it before any conflict. The expected answer comes from an elimination of its own.
TEST(Xor, ReasoningRecoversTheChunks) {
    for (uint64_t seed = 1; seed <= 5; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const int nvars = 60, rows = 70;
        cnf::Rng  rng(seed);
        std::vector<std::vector<int>> vars(rows);
        std::vector<uint64_t>         bits(rows);
        std::vector<bool>             rhs(rows);
        for (int r = 0; r < rows; r++) {
            for (int k = 0; k < 9; k++) {
                int v = rng.range(1, nvars);
                vars[r].push_back(v);
                bits[r] ^= 1ull << (v - 1);
            }
            rhs[r] = rng.chance(0.5);
        }
        // Gauss-Jordan over GF(2): consistent when no row reduces to 0 = 1.
        std::vector<uint64_t> b = bits;
        std::vector<bool>     c = rhs;
        int                   rank = 0;
        for (int col = 0; col < nvars; col++) {
            int piv = rank;
            while (piv < rows && !(b[piv] >> col & 1)) piv++;
            if (piv == rows) continue;
            std::swap(b[piv], b[rank]);
            std::vector<bool>::swap(c[piv], c[rank]);
            for (int r = 0; r < rows; r++)
                if (r != rank && (b[r] >> col & 1)) {
                    b[r] ^= b[rank];
                    c[r] = c[r] != c[rank];
                }
            rank++;
        }
        bool consistent = true;
        for (int r = rank; r < rows; r++) consistent &= !c[r];
        ASSERT_FALSE(consistent) << "more equations than variables: pick another seed";

        trevium::Solver s;
        ASSERT_TRUE(s.setOption("xor", "on"));
        for (int r = 0; r < rows; r++) s.addXor(vars[r], rhs[r]);
        EXPECT_EQ(s.solveLimited(), Result::Unsat);
        EXPECT_EQ(s.statistics().conflicts, 0u);
    }
}

// The C call, its faults, and the proof: short XORs are proved against their clauses, a long one
// (which needs variables the proof cannot name) is refused.
TEST(Xor, CExtensionAndProofs) {
    void*     s = ipasir_init();
    const int even[] = {1, -2, 3, 4, 5, 6};
    ASSERT_EQ(trevium_add_xor(s, even, 6, 0), 0) << trevium_error(s);
    ipasir_assume(s, 1);
    ipasir_assume(s, 2);
    ipasir_assume(s, 3);
    ipasir_assume(s, 4);
    ipasir_assume(s, -5);
    ASSERT_EQ(ipasir_solve(s), 10);
    // 1 xor -2 xor 3 xor 4 xor 5 xor 6 = 0 with 1, 2, 3, 4 true and 5 false: 6 is true.
    EXPECT_EQ(ipasir_val(s, 6), 6);
    const int bad[] = {1, 0};
    EXPECT_EQ(trevium_add_xor(s, bad, 2, 1), -1);
    EXPECT_STREQ(trevium_error(s), "ERROR! invalid literal 0.");
    EXPECT_EQ(ipasir_solve(s), 0) << "the formula lacks a constraint";
    ipasir_release(s);

    s = ipasir_init();
    EXPECT_EQ(trevium_add_xor(s, nullptr, 0, 1), 0);
    EXPECT_EQ(ipasir_solve(s), 20) << "the empty XOR equal to 1";
    EXPECT_EQ(trevium_add_xor(s, nullptr, 2, 1), -1);
    ipasir_release(s);

    const std::string path = ::testing::TempDir() + "xor-proof.drup";
    const std::string formula = ::testing::TempDir() + "xor-proof.cnf";
    trevium::Solver   t;
    ASSERT_TRUE(t.setOption("certified-output", path));
    ASSERT_TRUE(t.setOption("xor", "on"));
    EXPECT_THROW(t.addXor({1, 2, 3, 4, 5}), std::logic_error);
    // x1 + x2 + x3 + x4 = 1 and = 0 over the same variables, written out as the checker's input.
    cnf::Formula f;
    for (bool value : {true, false}) {
        t.addXor({1, 2, 3, 4}, value);
        for (uint32_t m = 0; m < 16; m++) {
            if ((__builtin_popcount(m) & 1) == (int)value) continue;
            std::vector<int> c;
            for (int i = 0; i < 4; i++) c.push_back(m >> i & 1 ? -(i + 1) : i + 1);
            f.add(c);
        }
    }
    cnf::writeDimacs(formula, f);
    EXPECT_FALSE(t.solve());
    proof::Verdict v = proof::check(formula, path);
    EXPECT_TRUE(v.accepted && v.clean) << v.text;
}
