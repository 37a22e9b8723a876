// XOR reasoning, equivalent literals, failed-literal probing, gate-aware elimination and the
// simplification rounds during the search: each technique alone and all together on small
// structured and random formulas. Models are checked against the original formula, refutations
// by brute force or through the independent proof checker.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "simp/SimpSolver.h"
#include "tests/support/cnf.h"
#include "tests/support/process.h"
#include "tests/support/proof.h"

using namespace Trevium;

namespace {

Lit lit(int d) { return mkLit(std::abs(d) - 1, d < 0); }

struct Inproc : SimpSolver {
    using SimpSolver::eliminated;
    using SimpSolver::frozen;
    using SimpSolver::subsumeLearnts;
    using Solver::polarity;
    using Solver::incremental;

    void addLearnt(const std::vector<int>& c) {
        vec<Lit> ps;
        for (int l : c) ps.push(lit(l));
        CRef cr = ca.alloc(ps, true);
        ca[cr].setLBD(ps.size());
        ca[cr].setSizeWithoutSelectors(ps.size());
        attachClause(cr);
        learnts.push(cr);
    }

    // The live clauses of one kind, each as sorted DIMACS literals, in sorted order.
    std::vector<std::vector<int>> clauseSet(bool learnt) {
        std::vector<std::vector<int>> out;
        const vec<CRef>&              cs = learnt ? learnts : clauses;
        for (int i = 0; i < cs.size(); i++) {
            const Clause& c = ca[cs[i]];
            if (c.mark() != 0) continue;
            EXPECT_EQ(c.learnt(), learnt);
            std::vector<int> ls;
            for (int k = 0; k < c.size(); k++) ls.push_back(sign(c[k]) ? -(var(c[k]) + 1) : var(c[k]) + 1);
            std::sort(ls.begin(), ls.end());
            out.push_back(ls);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    int formula_vars = 0;  // the formula's; factoring adds variables of its own after them

    void load(const cnf::Formula& f) {
        while (nVars() < f.nvars) newVar(true, true);
        formula_vars = f.nvars;
        vec<Lit> ps;
        for (const auto& c : f.clauses) {
            ps.clear();
            for (int l : c) ps.push(lit(l));
            addClause_(ps);
        }
        endOfInput();
    }

    // Preprocesses and solves as the command-line program does.
    lbool run(const cnf::Formula& f) {
        load(f);
        if (!eliminate(true)) {
            if (certifiedUNSAT) {
                proofEmpty();
                closeProof();
            }
            return l_False;
        }
        vec<Lit> none;
        return solveLimited(none, true, false);
    }

    std::vector<bool> modelBits() {
        std::vector<bool> m(formula_vars);
        for (int v = 0; v < formula_vars; v++) {
            EXPECT_NE(modelValue(v), l_Undef) << "variable " << v + 1;
            m[v] = modelValue(v) == l_True;
        }
        // The solver's own variables are no part of the model.
        for (int v = formula_vars; v < nVars(); v++) EXPECT_EQ(modelValue(v), l_Undef) << "variable " << v + 1;
        return m;
    }
};

struct Technique {
    const char* name;
    void (*setup)(SimpSolver&);
    bool proof;  // sound with a proof trace
};

const Technique techniques[] = {
    {"xor", [](SimpSolver& S) { S.use_xor = true; }, true},
    {"xor-6", [](SimpSolver& S) {
         S.use_xor = true;
         S.xor_max_size = 6;
     }, true},
    {"equiv", [](SimpSolver& S) { S.use_equiv = true; }, true},
    {"probe", [](SimpSolver& S) { S.use_probe = true; }, true},
    {"probe-hbr", [](SimpSolver& S) { S.use_probe = S.probe_hbr = true; }, true},
    {"gates", [](SimpSolver& S) { S.use_gates = true; }, true},
    {"gates-grow", [](SimpSolver& S) {
         S.use_gates = true;
         S.grow = 8;
         S.clause_lim = -1;
     }, true},
    {"rounds", [](SimpSolver& S) {
         S.use_inprocess = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }, true},
    {"lucky", [](SimpSolver& S) { S.use_lucky = true; }, true},
    {"factor", [](SimpSolver& S) { S.use_factor = true; }, true},
    {"congruence", [](SimpSolver& S) { S.use_congruence = true; }, true},
    {"sweep", [](SimpSolver& S) { S.use_sweep = true; }, true},
    {"sweep-short", [](SimpSolver& S) {
         S.use_sweep = true;
         S.sweep_conflicts = 1;
     }, true},
    {"backbone", [](SimpSolver& S) { S.use_backbone = true; }, true},
    {"sweep-backbone-rounds", [](SimpSolver& S) {
         S.use_sweep = S.use_backbone = S.use_inprocess = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }, true},
    {"factor-rounds", [](SimpSolver& S) {
         S.use_factor = S.use_inprocess = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }, true},
    {"elim-grow-rounds", [](SimpSolver& S) {
         S.use_elim_grow = S.use_gates = S.use_inprocess = true;
         S.elim_grow_max = 4;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }, true},
    {"elim-grow-pre", [](SimpSolver& S) {
         S.use_elim_grow = S.use_elim_grow_pre = S.use_gates = true;
         S.clause_lim = -1;
     }, true},
    {"subsume-rounds", [](SimpSolver& S) {
         S.use_subsume = S.use_inprocess = true;
         S.use_elim = false;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }, true},
    {"all", [](SimpSolver& S) {
         S.use_xor = S.use_equiv = S.use_probe = S.probe_hbr = S.use_gates = S.use_subsume = S.use_inprocess = S.use_lucky = true;
         S.use_factor = S.use_congruence = S.use_sweep = S.use_backbone = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }, true},
    // Problem clauses vivified between the rounds that eliminate, substitute and subsume them.
    {"all-vivify-irred", [](SimpSolver& S) {
         S.use_xor = S.use_equiv = S.use_probe = S.use_gates = S.use_subsume = S.use_inprocess = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
         S.vivifyIrred = S.eagerSubsume = S.trailReuse = true;
         S.vivifyIrredEffort = 100000;
         S.firstReduceDB = 20;
     }, true},
    {"all-proof", [](SimpSolver& S) {
         S.use_equiv = S.use_probe = S.probe_hbr = S.use_gates = S.use_subsume = S.use_inprocess = S.use_asymm = S.use_lucky = true;
         S.use_factor = S.use_congruence = S.use_sweep = S.use_backbone = true;
         S.inprocess_interval = 3;
         S.next_inprocess = 3;
         S.simp_garbage_frac = 1e-9;
     }, true},
};

//=================================================================================================
// Structured formulas in the style of the benchmark families, small enough for brute force.

struct Builder {
    cnf::Formula f;
    int var() { return ++f.nvars; }
    void add(std::vector<int> c) { f.add(std::move(c)); }
    int and2(int a, int b) {
        int o = var();
        add({-o, a});
        add({-o, b});
        add({o, -a, -b});
        return o;
    }
    int or2(int a, int b) { return -and2(-a, -b); }
    int xor2(int a, int b) {
        int o = var();
        add({-o, a, b});
        add({-o, -a, -b});
        add({o, -a, b});
        add({o, a, -b});
        return o;
    }
    int ite(int c, int t, int e) {
        int o = var();
        add({-o, -c, t});
        add({-o, c, e});
        add({o, -c, -t});
        add({o, c, -e});
        return o;
    }
    // XOR(lits) = parity by its 2^(k-1) direct clauses.
    void xorClauses(const std::vector<int>& ls, int parity) {
        int k = (int)ls.size();
        for (uint32_t bits = 0; bits < (1u << k); bits++) {
            if ((__builtin_popcount(bits) & 1) == parity) continue;
            std::vector<int> c;
            for (int i = 0; i < k; i++) c.push_back(bits >> i & 1 ? -ls[i] : ls[i]);
            add(c);
        }
    }
    void chain(const std::vector<int>& xs, int parity) {
        int acc = xs[0];
        for (size_t i = 1; i + 1 < xs.size(); i++) acc = xor2(acc, xs[i]);
        xorClauses({acc, xs.back()}, parity);
    }
};

cnf::Formula parityChains(int n, int p1, int p2) {
    Builder b;
    std::vector<int> xs;
    for (int i = 0; i < n; i++) xs.push_back(b.var());
    b.chain(xs, p1);
    std::vector<int> ys(xs.rbegin(), xs.rend());
    std::swap(ys[0], ys[n / 2]);
    b.chain(ys, p2);
    return b.f;
}

// Tseitin formula on the complete graph K4 (6 edges): each vertex's edges XOR to its charge.
cnf::Formula tseitinK4(int charges) {
    Builder b;
    int e[4][4];
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++) e[i][j] = e[j][i] = b.var();
    for (int i = 0; i < 4; i++) {
        std::vector<int> ls;
        for (int j = 0; j < 4; j++)
            if (j != i) ls.push_back(e[i][j]);
        b.xorClauses(ls, charges >> i & 1);
    }
    return b.f;
}

// At most k pigeons per hole, by one clause per k + 1 pigeons (in lexicographic order): products of
// literal sets throughout.
cnf::Formula pigeonholeK(int holes, int pigeons, int k) {
    Builder b;
    std::vector<std::vector<int>> p(pigeons, std::vector<int>(holes));
    for (auto& row : p)
        for (int& x : row) x = b.var();
    for (auto& row : p) b.add(row);
    std::vector<int>               c;
    std::function<void(int, int)> subsets = [&](int h, int from) {
        if ((int)c.size() == k + 1) {
            b.add(c);
            return;
        }
        for (int i = from; i < pigeons; i++) {
            c.push_back(-p[i][h]);
            subsets(h, i + 1);
            c.pop_back();
        }
    };
    for (int h = 0; h < holes; h++) subsets(h, 0);
    return b.f;
}

cnf::Formula pigeonhole(int holes, int pigeons) { return pigeonholeK(holes, pigeons, 1); }

// Two adders of 2-bit numbers, ripple-carry against multiplexed sums, asserted to differ; with
// 'bug' the second uses an AND where an OR belongs.
cnf::Formula adderMiter(bool bug) {
    Builder b;
    int a0 = b.var(), a1 = b.var(), b0 = b.var(), b1 = b.var();
    int s0 = b.xor2(a0, b0), c0 = b.and2(a0, b0);
    int s1 = b.xor2(b.xor2(a1, b1), c0);
    int c1 = b.or2(b.and2(a1, b1), b.and2(c0, b.or2(a1, b1)));
    int t0 = b.ite(a0, -b0, b0), d0 = b.ite(a0, b0, a0);
    int x1 = b.xor2(a1, b1);
    int t1 = b.ite(d0, -x1, x1);
    int d1 = bug ? b.and2(b.and2(a1, b1), b.and2(d0, x1)) : b.ite(d0, b.or2(a1, b1), b.and2(a1, b1));
    int diff[3] = {b.xor2(s0, t0), b.xor2(s1, t1), b.xor2(c1, d1)};
    b.add({diff[0], diff[1], diff[2]});
    return b.f;
}

// The product {1, 2, 3} x {4 v 7, 5, 6} with some of its clauses twice, and clauses that tie the
// factors together; 'close' adds the clause that makes it unsatisfiable.
cnf::Formula productWithCopies(bool close) {
    Builder b;
    for (int i = 0; i < 7; i++) b.var();
    for (int a : {1, 2, 3}) {
        b.add({a, 4, 7});
        b.add({a, 5});
        b.add({a, 6});
    }
    b.add({1, 5});
    b.add({2, 4, 7});
    b.add({-1, -2});
    b.add({-2, -3});
    b.add({-1, -3});
    b.add({-5, -6});
    if (close) b.add({-4});
    if (close) b.add({-7});
    return b.f;
}

// One circuit of AND, OR, XOR and if-then-else gates over n inputs, built twice with the inputs of
// each gate in another order, and the two outputs asserted to differ (unless 'same'): equal by
// construction, unless 'bug' changes one gate of the second copy.
cnf::Formula twinCircuits(int n, int depth, uint64_t seed, bool bug, bool same = false) {
    Builder  b;
    cnf::Rng rng(seed);
    std::vector<int> ins;
    for (int i = 0; i < n; i++) ins.push_back(b.var());
    struct Step {
        int kind, x, y, z;  // indexes into the signals so far
        bool nx, ny;
    };
    std::vector<Step> steps;
    int               signals = n;
    // Each gate over three distinct signals, the recent ones most of the time.
    for (int d = 0; d < depth; d++, signals++) {
        auto pick = [&]() { return rng.chance(0.7) ? signals - 1 - rng.below(std::min(signals, 4)) : rng.below(signals); };
        int  x = pick(), y = pick(), z = pick();
        while (y == x) y = rng.below(signals);
        while (z == x || z == y) z = rng.below(signals);
        steps.push_back({rng.below(4), x, y, z, rng.chance(0.3), rng.chance(0.3)});
    }
    int outs[2];
    for (int copy = 0; copy < 2; copy++) {
        std::vector<int> sig = ins;
        for (size_t k = 0; k < steps.size(); k++) {
            const Step& st = steps[k];
            int x = st.nx ? -sig[st.x] : sig[st.x], y = st.ny ? -sig[st.y] : sig[st.y], z = sig[st.z];
            if (copy == 1) std::swap(x, y);
            int kind = copy == 1 && bug && k + 1 == steps.size() / 2 ? (st.kind + 1) % 4 : st.kind;
            // The second copy's if-then-else takes its swapped branches back.
            int o = kind == 0 ? b.and2(x, y) : kind == 1 ? b.or2(x, y) : kind == 2 ? b.xor2(x, y)
                                                            : copy == 1 ? b.ite(z, y, x) : b.ite(z, x, y);
            sig.push_back(o);
        }
        outs[copy] = sig.back();
    }
    if (same)
        b.add({outs[0], outs[1]}), b.add({-outs[0], -outs[1]});
    else
        b.xorClauses({outs[0], outs[1]}, 1);
    return b.f;
}

struct Case {
    const char*  name;
    cnf::Formula f;
};

std::vector<Case> structuredCases() {
    return {
        {"parity-chains-unsat", parityChains(7, 0, 1)},
        {"parity-chains-sat", parityChains(7, 1, 1)},
        {"tseitin-odd", tseitinK4(0b0001)},
        {"tseitin-even", tseitinK4(0b0101)},
        {"pigeonhole-4-3", pigeonhole(3, 4)},
        {"pigeonhole-3-3", pigeonhole(3, 3)},
        {"pigeonhole-5-4", pigeonhole(4, 5)},
        {"at-most-2-7-3", pigeonholeK(3, 7, 2)},
        {"at-most-2-6-3", pigeonholeK(3, 6, 2)},
        {"at-most-3-9-2", pigeonholeK(2, 9, 3)},
        {"product-with-copies", productWithCopies(false)},
        {"product-with-copies-closed", productWithCopies(true)},
        {"twin-circuits", twinCircuits(4, 9, 3, false)},
        {"twin-circuits-bug", twinCircuits(4, 9, 4, true)},
        {"twin-circuits-opposite", twinCircuits(4, 10, 5, false, true)},
        {"adder-miter", adderMiter(false)},
        {"adder-miter-bug", adderMiter(true)},
    };
}

TEST(InprocAnswers, StructuredFormulasUnderEachTechnique) {
    for (const Case& c : structuredCases()) {
        ASSERT_LE(c.f.nvars, 24) << c.name;
        bool expect = cnf::bruteForceSat(c.f);
        for (const Technique& t : techniques) {
            Inproc S;
            S.verbosity = 0;
            t.setup(S);
            lbool r = S.run(c.f);
            ASSERT_EQ(r == l_True, expect) << c.name << " " << t.name;
            if (r == l_True) {
                EXPECT_TRUE(cnf::satisfies(c.f, S.modelBits())) << c.name << " " << t.name;
            }
        }
    }
}

TEST(InprocAnswers, RandomFormulasUnderEachTechnique) {
    cnf::Rng rng(77);
    for (int i = 0; i < 150; i++) {
        cnf::Formula f = i % 2 ? cnf::randomMessy(rng, rng.range(5, 16)) : cnf::random3Sat(rng, rng.range(5, 16));
        // Binary XORs and equivalences among the random clauses.
        for (int k = rng.range(0, 4); k > 0; k--) {
            int a = rng.lit(f.nvars), b = rng.lit(f.nvars);
            if (std::abs(a) == std::abs(b)) continue;
            f.add({a, b});
            f.add({-a, -b});
        }
        bool expect = cnf::bruteForceSat(f);
        for (const Technique& t : techniques) {
            Inproc S;
            S.verbosity = 0;
            t.setup(S);
            lbool r = S.run(f);
            ASSERT_EQ(r == l_True, expect) << "formula " << i << " " << t.name << "\n" << cnf::dimacsText(f);
            if (r == l_True) {
                ASSERT_TRUE(cnf::satisfies(f, S.modelBits())) << "formula " << i << " " << t.name;
            }
        }
    }
}

//=================================================================================================
// Formulas beyond brute force: long enough searches for several rounds; refutations are checked
// through their proofs, where the technique writes one.

class InprocProof : public testing::Test {
protected:
    proc::TempDir tmp;

    int rounds = 0;  // simplification rounds of the runs so far

    lbool verified(const cnf::Formula& f, const Technique& t, const std::string& what) {
        std::string formula = tmp.file("f.cnf"), trace = tmp.file("f.drup");
        cnf::writeDimacs(formula, f);
        lbool r;
        bool  factored = false;  // the trace defines variables by RAT steps
        {
            Inproc S;
            S.verbosity = 0;
            t.setup(S);
            if (t.proof) {
                S.certifiedUNSAT = true;
                S.openProof(trace.c_str());
            }
            r = S.run(f);
            rounds += S.inprocess_rounds;
            factored = S.factored_vars > 0;
            if (S.certifiedOutput != NULL) S.closeProof();
            if (r == l_True) {
                EXPECT_TRUE(cnf::satisfies(f, S.modelBits())) << what;
            }
        }
        if (t.proof && r == l_False) {
            proof::Verdict v = proof::check(formula, trace, true, factored);
            EXPECT_TRUE(v.accepted) << what << "\n" << v.text;
        }
        return r;
    }
};

TEST_F(InprocProof, RandomThreeSatNearTheThreshold) {
    cnf::Rng rng(4242);
    int      unsat = 0;
    for (int i = 0; i < 12; i++) {
        cnf::Formula f = cnf::random3Sat(rng, 110 + 10 * (i % 4));
        for (const Technique& t : techniques) {
            if (verified(f, t, "formula " + std::to_string(i) + " " + t.name) == l_False && &t == techniques) unsat++;
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(unsat, 2);
    EXPECT_GT(rounds, 0);
}

TEST_F(InprocProof, StructuredFormulasWithTheirProofs) {
    for (const Case& c : structuredCases())
        for (const Technique& t : techniques)
            if (t.proof) {
                lbool r = verified(c.f, t, std::string(c.name) + " " + t.name);
                EXPECT_EQ(r == l_True, cnf::bruteForceSat(c.f)) << c.name << " " << t.name;
            }
}

// Factoring replaces most of an at-most-k formula's clauses; what it writes is certified with
// RAT steps on the variables it adds.
TEST_F(InprocProof, FactoringShrinksAtMostKAndIsCertified) {
    struct FCase {
        int holes, pigeons, k;
    };
    const FCase cases[] = {{5, 6, 1}, {4, 9, 2}, {4, 8, 2}, {3, 10, 3}, {6, 13, 2}};
    const Technique factorOnly = {"factor-alone", [](SimpSolver& S) {
                                      S.use_factor = true;
                                      S.use_elim = false;
                                  }, true};
    for (const FCase& c : cases) {
        std::string  name = "at-most-" + std::to_string(c.k) + " " + std::to_string(c.pigeons) + "-" + std::to_string(c.holes);
        cnf::Formula f = pigeonholeK(c.holes, c.pigeons, c.k);
        for (const Technique* t : {&factorOnly, &techniques[sizeof(techniques) / sizeof(techniques[0]) - 1]}) {
            lbool r = verified(f, *t, name + " " + t->name);
            EXPECT_EQ(r == l_True, c.pigeons <= c.k * c.holes) << name << " " << t->name;
        }
        Inproc S;
        S.verbosity = 0;
        factorOnly.setup(S);
        S.load(f);
        int before = S.nClauses();
        ASSERT_TRUE(S.eliminate(true)) << name;
        EXPECT_GT(S.factored_vars, 0) << name;
        EXPECT_EQ(S.nVars(), f.nvars + S.factored_vars) << name;
        EXPECT_LT(S.nClauses(), before) << name;
    }
}

// Before the search, factoring is left out where units fix more than the given share of the
// variables, and only there (the units set fresh variables, so the products are the same);
// answers and proofs hold either way.
TEST_F(InprocProof, FactoringSkippedWhereUnitsFixMostVariables) {
    struct FCase {
        int  holes, pigeons, k, units, limit;
        bool skipped;
    };
    const FCase cases[] = {
        {4, 8, 2, 0, 20, false}, {4, 8, 2, 4, 20, false}, {4, 8, 2, 40, 20, true}, {4, 8, 2, 40, 60, false},
        {4, 8, 2, 40, 100, false}, {3, 10, 3, 0, 0, false}, {3, 10, 3, 1, 0, true}, {3, 10, 3, 40, 20, true},
    };
    for (const FCase& c : cases) {
        std::string  name = "at-most-" + std::to_string(c.k) + " " + std::to_string(c.pigeons) + "-" + std::to_string(c.holes) + ", " +
                           std::to_string(c.units) + " units, limit " + std::to_string(c.limit);
        cnf::Formula f = pigeonholeK(c.holes, c.pigeons, c.k);
        int          n = f.nvars;
        for (int i = 1; i <= c.units; i++) f.add({i % 2 ? n + i : -(n + i)});
        static int limit;  // read by the setup, a plain function
        limit = c.limit;
        const Technique t = {"factor-fixed", [](SimpSolver& S) {
                                 S.use_factor = true;
                                 S.use_elim = false;
                                 S.factor_fixed_max = limit;
                             }, true};
        lbool r = verified(f, t, name);
        EXPECT_EQ(r == l_True, c.pigeons <= c.k * c.holes) << name;
        Inproc S;
        S.verbosity = 0;
        t.setup(S);
        S.load(f);
        ASSERT_TRUE(S.eliminate(true)) << name;
        EXPECT_EQ(S.factor_skipped, c.skipped ? 1 : 0) << name;
        EXPECT_EQ(S.factored_vars == 0, c.skipped) << name;
    }
}

// Factoring finds the same in every disjoint copy of a group as in the group alone, also when
// the copies' literals are more than one round of its candidates (65536): at-least-one and
// pairwise at-most-one over 5 and over 6 variables, alternating.
TEST(Factoring, DisjointCopiesFactorLikeOne) {
    auto groups = [](int copies) {
        cnf::Formula f;
        int          v = 0;
        for (int i = 0; i < copies; i++) {
            int              g = 5 + i % 2;
            std::vector<int> all;
            for (int j = 1; j <= g; j++) all.push_back(v + j);
            f.add(all);
            for (int a = 1; a <= g; a++)
                for (int b = a + 1; b <= g; b++) f.add({-(v + a), -(v + b)});
            v += g;
        }
        return f;
    };
    auto factor = [](const cnf::Formula& f, int& clauses) {
        Inproc S;
        S.verbosity = 0;
        S.use_factor = true;
        S.use_elim = false;
        S.load(f);
        EXPECT_TRUE(S.eliminate(true));
        clauses = S.nClauses();
        return S.factored_vars;
    };
    int one_clauses, many_clauses;
    int one = factor(groups(2), one_clauses);
    ASSERT_GT(one, 0);
    const int copies = 14000;  // 77000 negative literals with four or five clauses each
    EXPECT_EQ(factor(groups(copies), many_clauses), one * copies / 2);
    EXPECT_EQ(many_clauses, one_clauses * copies / 2);
}

// Factoring leaves the clauses of gates to elimination and the search: three AND gates over x, y
// and a third input each are the product {x, y} x {~g1, ~g2, ~g3} of their binaries, factored only
// with -factor-gates. An exactly-one constraint reads as an AND gate per literal and is factored
// either way. Each answer is checked by its model or proof and by brute force.
TEST_F(InprocProof, FactoringLeavesGatesAlone) {
    auto gates = [](bool sat) {
        cnf::Formula f;
        const int    x = 1, y = 2;
        for (int i = 0; i < 3; i++) {
            int w = 3 + i, g = 6 + i;
            f.add({-g, x});
            f.add({-g, y});
            f.add({-g, w});
            f.add({g, -x, -y, -w});
        }
        f.add({6, 7});  // some gate holds
        f.add({-3, -4});
        if (!sat) f.add({-1, -2});  // the gate that holds needs x and y
        return f;
    };
    auto exactlyOne = [] {
        cnf::Formula f;
        f.add({1, 2, 3, 4, 5, 6});
        for (int a = 1; a <= 6; a++)
            for (int b = a + 1; b <= 6; b++) f.add({-a, -b});
        return f;
    };
    struct Row {
        const char*  name;
        cnf::Formula f;
        bool         factorGates, factored, gatesKept;
    };
    const Row rows[] = {
        {"gates", gates(true), false, false, true},       {"gates, unsat", gates(false), false, false, true},
        {"gates factored", gates(true), true, true, false}, {"gates factored, unsat", gates(false), true, true, false},
        {"exactly-one", exactlyOne(), false, true, false},  {"exactly-one, gates too", exactlyOne(), true, true, false},
    };
    for (const Row& row : rows) {
        const Technique t = {row.factorGates ? "factor-gates" : "factor", row.factorGates ? [](SimpSolver& S) {
                                 S.use_factor = S.factor_gates = true;
                                 S.use_elim = false;
                             } : [](SimpSolver& S) {
                                 S.use_factor = true;
                                 S.use_elim = false;
                             }, true};
        EXPECT_EQ(verified(row.f, t, row.name) == l_True, cnf::bruteForceSat(row.f)) << row.name;
        Inproc S;
        S.verbosity = 0;
        t.setup(S);
        S.load(row.f);
        ASSERT_TRUE(S.eliminate(true) || !cnf::bruteForceSat(row.f)) << row.name;
        EXPECT_EQ(S.factored_vars > 0, row.factored) << row.name;
        EXPECT_EQ(S.factor_gates_kept > 0, row.gatesKept) << row.name;
    }
}

// Congruence closure alone refutes twin circuits: every gate of the second copy merges with its
// twin, and the miter's outputs then contradict each other without search; certified.
TEST_F(InprocProof, CongruenceRefutesTwinCircuitsWithoutSearch) {
    const Technique congruenceOnly = {"congruence-alone", [](SimpSolver& S) {
                                          S.use_congruence = true;
                                          S.use_elim = false;
                                      }, true};
    for (uint64_t seed = 1; seed <= 12; seed++) {
        cnf::Formula f = twinCircuits(6, 30 + 5 * (int)seed, seed, false);
        std::string  name = "twins " + std::to_string(seed);
        EXPECT_EQ(verified(f, congruenceOnly, name), l_False) << name;
        Inproc S;
        S.verbosity = 0;
        congruenceOnly.setup(S);
        S.load(f);
        EXPECT_FALSE(S.eliminate(true)) << name;
        EXPECT_EQ(S.conflicts, 0u) << name;
        EXPECT_GT(S.congruence_merges, 0) << name;
        // With one gate changed the answer is the search's, and the model that of the formula.
        cnf::Formula g = twinCircuits(6, 30 + 5 * (int)seed, seed, true);
        lbool        r = verified(g, congruenceOnly, name + " bug");
        if (g.nvars <= 24) {
            EXPECT_EQ(r == l_True, cnf::bruteForceSat(g)) << name;
        }
    }
}

// Two circuits over the same n inputs that agree by associativity and commutativity only: chains
// of AND and XOR gates over the inputs in two orders, combined alike ('bug' makes one AND of the
// second an OR). Congruence cannot merge the chains; their outputs are equal all the same. 'equal'
// asserts the outputs equal instead of different.
cnf::Formula reassociated(int n, uint64_t seed, bool bug, bool equal = false) {
    Builder          b;
    cnf::Rng         rng(seed);
    std::vector<int> ins;
    for (int i = 0; i < n; i++) ins.push_back(b.var());
    int outs[2];
    for (int copy = 0; copy < 2; copy++) {
        std::vector<int> order = ins;
        if (copy == 1)
            for (int i = n - 1; i > 0; i--) std::swap(order[(size_t)i], order[(size_t)rng.below(i + 1)]);
        int conj = order[0], parity = order[0];
        for (int i = 1; i < n; i++) {
            conj = copy == 1 && bug && i == n / 2 ? b.or2(conj, order[(size_t)i]) : b.and2(conj, order[(size_t)i]);
            parity = b.xor2(parity, order[(size_t)i]);
        }
        outs[copy] = b.or2(conj, parity);
    }
    b.xorClauses({outs[0], outs[1]}, equal ? 0 : 1);
    return b.f;
}

// A backbone no single probe finds: both values of 1 imply 6 through chains of binary clauses, and
// clauses over the other variables leave the rest open.
cnf::Formula twoSidedBackbone() {
    Builder b;
    for (int i = 0; i < 9; i++) b.var();
    b.add({-1, 2});
    b.add({-2, 6});
    b.add({1, 3});
    b.add({-3, 4});
    b.add({-4, 6});
    b.add({5, 7, -8});
    b.add({-5, 8, 9});
    b.add({6, 7, 9});
    b.add({-7, -9, 5});
    return b.f;
}

// The clauses a DRUP trace adds, in DIMACS literals.
std::vector<std::vector<int>> addedClauses(const std::string& path) {
    std::vector<std::vector<int>> out;
    std::istringstream            in(cnf::readFile(path));
    std::string                   line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == 'd') continue;
        std::istringstream ls(line);
        std::vector<int>   c;
        for (int l; ls >> l && l != 0;) c.push_back(l);
        out.push_back(c);
    }
    return out;
}

// Sweeping alone, without congruence closure: what simulation suggests and the sub-solver proves.
// Refutations come without search in the main solver and are certified; on satisfiable formulas
// every unit and binary clause the trace adds holds in every model (by brute force), and the trace
// is accepted step by step.
TEST_F(InprocProof, SweepingProvesTheEquivalencesSimulationSuggests) {
    struct SCase {
        std::string  name;
        cnf::Formula f;
        bool         refutedWithoutSearch;
    };
    std::vector<SCase> cases;
    for (uint64_t seed = 1; seed <= 4; seed++) {
        cases.push_back({"reassociated-" + std::to_string(seed), reassociated(4, seed, false), true});
        cases.push_back({"reassociated-bug-" + std::to_string(seed), reassociated(4, seed, true), false});
        cases.push_back({"reassociated-equal-" + std::to_string(seed), reassociated(4, seed, false, true), false});
        cases.push_back({"twins-" + std::to_string(seed), twinCircuits(4, 7, seed, false), true});
        cases.push_back({"twins-bug-" + std::to_string(seed), twinCircuits(4, 7, seed, true), false});
    }
    // One of its gates is no gate to extraction (an if-then-else whose clauses mix): a miter left
    // to the search.
    cases.push_back({"adder-miter", adderMiter(false), false});
    cases.push_back({"adder-miter-bug", adderMiter(true), false});
    const Technique sweepOnly = {"sweep-alone", [](SimpSolver& S) {
                                     S.use_sweep = true;
                                     S.use_elim = false;
                                 }, true};
    for (const SCase& c : cases) {
        ASSERT_LE(c.f.nvars, 26) << c.name;
        bool  expect = cnf::bruteForceSat(c.f);
        lbool r = verified(c.f, sweepOnly, c.name);
        EXPECT_EQ(r == l_True, expect) << c.name;

        std::string formula = tmp.file("s.cnf"), trace = tmp.file("s.drup");
        cnf::writeDimacs(formula, c.f);
        Inproc S;
        S.verbosity = 0;
        sweepOnly.setup(S);
        S.certifiedUNSAT = true;
        S.openProof(trace.c_str());
        S.load(c.f);
        bool simplified = S.eliminate(true);
        S.closeProof();
        EXPECT_GT(S.sweep_queries, 0) << c.name;
        if (c.refutedWithoutSearch) {
            EXPECT_FALSE(simplified) << c.name;
            EXPECT_EQ(S.conflicts, 0u) << c.name;
            EXPECT_GT(S.sweep_equivalences, 0) << c.name;
            continue;
        }
        if (!simplified) {
            EXPECT_FALSE(expect) << c.name;
            continue;
        }
        proof::Verdict v = proof::check(formula, trace, false);
        EXPECT_TRUE(v.accepted) << c.name << "\n" << v.text;
        for (const auto& cl : addedClauses(trace)) {
            if (cl.size() > 2) continue;
            std::vector<int> negation;
            for (int l : cl) negation.push_back(-l);
            EXPECT_FALSE(cnf::bruteForceSat(c.f, negation)) << c.name << ": a fact that fails in a model";
        }
    }
}

// Backbones by probing both values: the literal both imply is fixed, certified, and holds in
// every model; a formula without one gets none.
TEST_F(InprocProof, BackbonesHoldInEveryModel) {
    const Technique backboneOnly = {"backbone-alone", [](SimpSolver& S) {
                                        S.use_backbone = true;
                                        S.use_elim = false;
                                    }, true};
    cnf::Formula with = twoSidedBackbone();
    cnf::Formula closed = with;
    closed.add({-6, 7});
    closed.add({-6, -7});
    struct BCase {
        const char*  name;
        cnf::Formula f;
        int          backbone;  // a literal every model has, or 0
    };
    cnf::Formula none;
    none.nvars = 4;
    none.add({1, 2});
    none.add({-1, -2});
    none.add({3, 4});
    const BCase cases[] = {{"two-sided", with, 6}, {"two-sided-closed", closed, 0}, {"none", none, 0}};
    for (const BCase& c : cases) {
        lbool r = verified(c.f, backboneOnly, c.name);
        EXPECT_EQ(r == l_True, cnf::bruteForceSat(c.f)) << c.name;
        Inproc S;
        S.verbosity = 0;
        backboneOnly.setup(S);
        S.load(c.f);
        bool simplified = S.eliminate(true);
        if (!cnf::bruteForceSat(c.f)) {
            EXPECT_FALSE(simplified) << c.name;
            continue;
        }
        ASSERT_TRUE(simplified) << c.name;
        if (c.backbone != 0) {
            EXPECT_EQ(S.value(lit(c.backbone)), l_True) << c.name;
            EXPECT_GT(S.backbones_found, 0) << c.name;
        } else {
            EXPECT_EQ(S.backbones_found, 0) << c.name;
        }
        for (Var v = 0; v < c.f.nvars; v++) {
            if (S.value(v) == l_Undef) continue;
            int d = S.value(v) == l_True ? v + 1 : -(v + 1);
            EXPECT_FALSE(cnf::bruteForceSat(c.f, {-d})) << c.name << ": " << d << " fails in a model";
        }
    }
}

//=================================================================================================
// What each technique finds.

// Random 3-SAT whose last clauses speak of AND gates over its variables: outputs that only a
// raised bound eliminates.
cnf::Formula gatedRandom(cnf::Rng& rng, int n, double ratio, int gates) {
    Builder b;
    b.f = cnf::random3Sat(rng, n, ratio);
    for (int g = 0; g < gates; g++) {
        int o = b.and2(rng.lit(n), rng.lit(n));
        for (int k = 0; k < 5; k++) b.add({rng.chance(0.5) ? o : -o, rng.lit(n), rng.lit(n)});
    }
    return b.f;
}

// Once the rounds eliminate nothing more, the bound rises (1, 2, 4 ... up to the maximum) and
// eliminations of gate outputs that add clauses follow; every answer stays right and every
// refutation checks.
TEST_F(InprocProof, RisingEliminationBoundEliminatesMoreAndIsCertified) {
    const Technique growOnly = {"elim-grow-alone", [](SimpSolver& S) {
                                    S.use_elim_grow = S.use_gates = S.use_inprocess = true;
                                    S.inprocess_interval = 1;
                                    S.next_inprocess = 1;
                                }, true};
    cnf::Rng rng(31);
    int      raises = 0, grown = 0, unsat = 0;
    for (int i = 0; i < 12; i++) {
        cnf::Formula f = gatedRandom(rng, 150 + 10 * (i % 3), 4.2, 12);
        Inproc       ref;
        ref.verbosity = 0;
        lbool expect = ref.run(f);
        std::string what = "formula " + std::to_string(i);
        ASSERT_EQ(verified(f, growOnly, what), expect) << what;
        unsat += expect == l_False;
        Inproc S;
        S.verbosity = 0;
        growOnly.setup(S);
        S.run(f);
        EXPECT_LE(S.elim_grow_raises, 5) << what;  // 1, 2, 4, 8, 16 and no further
        raises += S.elim_grow_raises;
        grown += S.elim_grow_vars;
        // Without the option the bound stays where it was.
        EXPECT_EQ(ref.elim_grow_raises + ref.elim_grow_vars, 0) << what;
    }
    EXPECT_GT(unsat, 2);
    EXPECT_GT(raises, 0);
    EXPECT_GT(grown, 0);
}

// The preprocessor goes through the bounds 1, 2, 4 and 8 at once, before any search: gate outputs
// that no elimination within the clause count removes go, every answer stays right, every
// refutation checks.
TEST_F(InprocProof, PreprocessorEliminatesAtEachRaisedBound) {
    const Technique pre = {"elim-grow-pre-alone", [](SimpSolver& S) {
                               S.use_elim_grow = S.use_elim_grow_pre = S.use_gates = true;
                               S.elim_grow_max = 8;
                           }, true};
    cnf::Rng rng(17);
    int      grown = 0;
    for (int i = 0; i < 30; i++) {
        cnf::Formula f = i % 2 ? gatedRandom(rng, 40, 3.0 + 0.1 * (i % 10), 8) : twinCircuits(5, 12, (uint64_t)i, i % 4 == 1);
        std::string  what = "formula " + std::to_string(i);
        Inproc       ref;
        ref.verbosity = 0;
        lbool expect = ref.run(f);
        ASSERT_EQ(verified(f, pre, what), expect) << what;
        Inproc S;
        S.verbosity = 0;
        pre.setup(S);
        S.load(f);
        bool simplified = S.eliminate(true);
        ASSERT_EQ(simplified, S.okay()) << what;
        if (!simplified) continue;
        EXPECT_EQ(S.elim_grow_raises, 4) << what;  // 1, 2, 4, 8
        grown += S.elim_grow_vars;
    }
    EXPECT_GT(grown, 0);
}

TEST(InprocTechniques, XorReasoningRefutesParityWithoutSearch) {
    for (int n : {10, 40, 120}) {
        Inproc S;
        S.verbosity = 0;
        S.use_xor = true;
        S.load(parityChains(n, 0, 1));
        EXPECT_FALSE(S.eliminate(true)) << n;
        EXPECT_EQ(S.conflicts, 0u) << n;
        EXPECT_GE(S.xors_found, 2 * (n - 2)) << n;
    }
}

// With a proof, the sums are written out; whatever is refuted without search is certified.
TEST_F(InprocProof, XorReasoningWithAProof) {
    struct PCase {
        const char*  name;
        cnf::Formula f;
    };
    const PCase cases[] = {
        {"chains-10", parityChains(10, 0, 1)}, {"chains-40", parityChains(40, 1, 0)}, {"chains-sat", parityChains(30, 1, 1)},
        {"tseitin-odd", tseitinK4(0b0111)},     {"tseitin-even", tseitinK4(0b0011)},
    };
    const Technique xorOnly = {"xor-alone", [](SimpSolver& S) {
                                   S.use_xor = true;
                                   S.use_elim = false;
                               }, true};
    for (const PCase& c : cases) {
        lbool r = verified(c.f, xorOnly, c.name);
        EXPECT_EQ(r == l_True, c.f.nvars <= 24 ? cnf::bruteForceSat(c.f) : std::string(c.name) == "chains-sat") << c.name;
        Inproc S;
        S.verbosity = 0;
        xorOnly.setup(S);
        S.certifiedUNSAT = true;
        std::string trace = tmp.file("x.drup");
        S.openProof(trace.c_str());
        S.load(c.f);
        bool refuted = !S.eliminate(true);
        S.closeProof();
        if (r == l_False) {
            EXPECT_TRUE(refuted) << c.name;
            EXPECT_EQ(S.conflicts, 0u) << c.name;
        }
    }
}

TEST(InprocTechniques, XorOfEachSizeIsFoundOnceAndNotFromPartialSets) {
    struct XCase {
        std::vector<int> lits;
        int              parity;
        int              drop;  // clauses left out (the XOR is then incomplete)
        int              found;
    };
    const XCase cases[] = {
        {{1, 2}, 1, 0, 1}, {{1, 2, 3}, 0, 0, 1}, {{1, -2, 3, 4}, 1, 0, 1}, {{1, 2, 3, 4, 5}, 0, 0, 1},
        {{1, 2, 3}, 1, 1, 0}, {{1, 2, 3, 4}, 0, 2, 0}, {{1, 2, 3, 4, 5, 6}, 1, 0, 0},
    };
    for (const XCase& x : cases) {
        Builder b;
        b.f.nvars = 6;
        b.xorClauses(x.lits, x.parity);
        b.f.clauses.resize(b.f.clauses.size() - x.drop);
        Inproc S;
        S.verbosity = 0;
        S.use_xor = true;
        S.use_elim = false;
        S.load(b.f);
        EXPECT_TRUE(S.eliminate(true));
        EXPECT_EQ(S.xors_found, x.found) << x.lits.size() << " drop " << x.drop;
    }
}

TEST(InprocTechniques, EquivalencesAreSubstitutedAndFrozenVariablesKept) {
    // 1 == 2 == 3 by a cycle of implications; 4 == -5.
    cnf::Formula f;
    f.nvars = 6;
    for (auto c : std::vector<std::vector<int>>{{-1, 2}, {-2, 3}, {-3, 1}, {4, 5}, {-4, -5}, {1, 4, 6}, {-3, 5, -6}})
        f.add(c);
    for (bool freeze : {false, true}) {
        Inproc S;
        S.verbosity = 0;
        S.use_equiv = true;
        S.use_elim = false;
        S.load(f);
        if (freeze) S.setFrozen(1, true);
        ASSERT_TRUE(S.eliminate(true));
        EXPECT_EQ(S.substituted_vars, 3) << freeze;
        // The frozen variable represents its class, else the smallest one.
        EXPECT_EQ((bool)S.eliminated[1], !freeze);
        EXPECT_EQ((bool)S.eliminated[0], freeze);
        vec<Lit> none;
        ASSERT_EQ(S.solveLimited(none), l_True);
        EXPECT_TRUE(cnf::satisfies(f, S.modelBits())) << freeze;
    }
}

TEST(InprocTechniques, ProbingFindsTheFailedRoot) {
    // 1 implies 2 and 3, which together contradict 4 and not 4; the root -5 implies 1.
    cnf::Formula f;
    f.nvars = 5;
    for (auto c : std::vector<std::vector<int>>{{-1, 2}, {-1, 3}, {-2, -3, 4}, {-2, -3, -4}, {1, 5}, {-5, 2, 3}}) f.add(c);
    Inproc S;
    S.verbosity = 0;
    S.use_probe = true;
    S.use_elim = false;
    S.load(f);
    ASSERT_TRUE(S.eliminate(true));
    EXPECT_EQ(S.failed_literals, 1);
    EXPECT_EQ(S.value(lit(5)), l_True);
}

// Probes and the lucky tries backtrack, which saves their assignments as phases; the saved phases
// the search had are put back.
TEST(InprocTechniques, ProbesLeaveTheSavedPhasesAlone) {
    cnf::Rng rng(31);
    for (int i = 0; i < 20; i++) {
        cnf::Formula f = cnf::random3Sat(rng, 40, 3.0);
        for (int k = 0; k < 30; k++) f.add({rng.lit(40), rng.lit(40)});
        Inproc S;
        S.verbosity = 0;
        S.use_probe = S.probe_hbr = S.use_lucky = true;
        S.use_elim = false;
        S.load(f);
        std::vector<char> before;
        for (int v = 0; v < S.nVars(); v++) {
            S.polarity[v] = (char)(v % 3 == 0);
            before.push_back(S.polarity[v]);
        }
        if (!S.eliminate(true)) continue;
        for (int v = 0; v < S.nVars(); v++)
            if (S.value(v) == l_Undef) {
                ASSERT_EQ(S.polarity[v], before[v]) << i << " variable " << v + 1;
            }
    }
}

TEST(InprocTechniques, GateDefinitionsKeepEliminationWithinTheBound) {
    // The output of a gate over x1..x6 used by two clauses of each sign over fresh variables: the
    // four resolvents between those uses push plain elimination past the bound, the gate's own
    // resolvents stay within it.
    struct GCase {
        const char* name;
        std::function<int(Builder&)> define;
    };
    const GCase cases[] = {
        {"and", [](Builder& b) { return b.and2(1, 2); }},
        {"xor", [](Builder& b) { return b.xor2(3, 4); }},
        {"ite", [](Builder& b) { return b.ite(5, 1, 3); }},
        {"equiv", [](Builder& b) {
             int o = b.var();
             b.add({-o, 6});
             b.add({o, -6});
             return o;
         }},
    };
    for (const GCase& g : cases)
        for (bool gates : {false, true}) {
            Builder b;
            b.f.nvars = 6;
            int o = g.define(b);
            b.add({o, 10, 11});
            b.add({o, -12, 13});
            b.add({-o, 14, -15});
            b.add({-o, 16, 17});
            Inproc S;
            S.verbosity = 0;
            S.use_gates = gates;
            S.load(b.f);
            for (int v = 0; v < b.f.nvars; v++)
                if (v != o - 1) S.setFrozen(v, true);
            ASSERT_TRUE(S.eliminate(true));
            EXPECT_EQ((bool)S.eliminated[o - 1], gates) << g.name;
            EXPECT_EQ(S.gates_found > 0, gates) << g.name;
            vec<Lit> none;
            ASSERT_EQ(S.solveLimited(none), l_True) << g.name;
            EXPECT_TRUE(cnf::satisfies(b.f, S.modelBits())) << g.name << " gates " << gates;
        }
}

// Models extended through gates must also hold when the gate's output is forced from outside.
TEST(InprocTechniques, GateModelsHoldUnderEveryAssumption) {
    Builder b;
    b.f.nvars = 4;
    int o1 = b.and2(1, -2), o2 = b.xor2(o1, 3), o3 = b.ite(o2, 4, -1);
    b.add({o3, o1});
    b.add({-o3, 2, -o2});
    for (int v = 1; v <= 4; v++)
        for (int s : {1, -1}) {
            cnf::Formula fa = b.f;
            fa.add({s * v});
            Inproc S;
            S.verbosity = 0;
            S.use_gates = true;
            S.load(fa);
            vec<Lit> none;
            lbool    r = S.solveLimited(none);
            ASSERT_EQ(r == l_True, cnf::bruteForceSat(fa)) << s * v;
            if (r == l_True) {
                EXPECT_TRUE(cnf::satisfies(fa, S.modelBits())) << s * v;
            }
        }
}

// Subsumption among learnt and irredundant clauses: which clause goes, which is shortened, and a
// learnt clause that replaces an irredundant one joins the formula.
TEST(InprocTechniques, LearntClausesSubsumeAndStrengthen) {
    using Clauses = std::vector<std::vector<int>>;
    struct SCase {
        const char* name;
        Clauses     irredundant, learnt;
        Clauses     irredundant_after, learnt_after;
    };
    const SCase cases[] = {
        {"learnt subsumes irredundant", {{1, 2, 3}, {-1, 4, 5}}, {{1, 2}}, {{-1, 4, 5}, {1, 2}}, {}},
        {"irredundant subsumes learnt", {{1, 2}, {-1, 4, 5}}, {{1, 2, 3}}, {{-1, 4, 5}, {1, 2}}, {}},
        {"learnt subsumes learnt, equal copies", {{-1, 4, 5}}, {{2, 3, 4}, {1, 2}, {2, 3, 4}}, {{-1, 4, 5}}, {{1, 2}, {2, 3, 4}}},
        {"learnt strengthens irredundant", {{1, 2, 3}, {-4, 5, 6}}, {{-1, 2}}, {{-4, 5, 6}, {2, 3}}, {{-1, 2}}},
        {"irredundant strengthens learnt", {{-1, 2}, {-4, 5, 6}}, {{1, 2, 3, 4}}, {{-4, 5, 6}, {-1, 2}}, {{2, 3, 4}}},
        {"strengthened twice, then subsumes", {{1, 2, 3, 4}, {-1, 2}, {-3, 2}}, {{4, 5, 2}}, {{-3, 2}, {-1, 2}, {2, 4}}, {}},
        {"no relation", {{1, 2, 3}, {-1, -2, 4}}, {{1, -2, 5}}, {{-2, -1, 4}, {1, 2, 3}}, {{1, -2, 5}}},
    };
    auto sorted = [](Clauses cs) {
        for (auto& c : cs) std::sort(c.begin(), c.end());
        std::sort(cs.begin(), cs.end());
        return cs;
    };
    for (const SCase& c : cases) {
        cnf::Formula f;
        f.nvars = 6;
        for (const auto& cl : c.irredundant) f.add(cl);
        Inproc S;
        S.verbosity = 0;
        S.use_elim = false;
        S.load(f);
        ASSERT_TRUE(S.eliminate(true)) << c.name;
        for (const auto& cl : c.learnt) S.addLearnt(cl);
        ASSERT_TRUE(S.subsumeLearnts()) << c.name;
        EXPECT_EQ(S.clauseSet(false), sorted(c.irredundant_after)) << c.name;
        EXPECT_EQ(S.clauseSet(true), sorted(c.learnt_after)) << c.name;
        // A model of what is left is a model of the input.
        vec<Lit> none;
        ASSERT_EQ(S.solveLimited(none), l_True) << c.name;
        EXPECT_TRUE(cnf::satisfies(f, S.modelBits())) << c.name;
    }
}

// A learnt clause shortened to a unit fixes the literal; one shortened to nothing refutes.
TEST(InprocTechniques, StrengtheningToUnitsAssignsAndRefutes) {
    cnf::Formula f;
    f.nvars = 3;
    f.add({1, 2});
    f.add({-1, 3});
    Inproc S;
    S.verbosity = 0;
    S.use_elim = false;
    S.load(f);
    ASSERT_TRUE(S.eliminate(true));
    S.addLearnt({1, -2});
    ASSERT_TRUE(S.subsumeLearnts());
    EXPECT_EQ(S.value(lit(1)), l_True);
    EXPECT_EQ(S.value(lit(3)), l_True);

    // (2 -4) follows from the first three clauses; shortened by (2 4) it is the unit 2, which the
    // last two refute.
    cnf::Formula g;
    g.nvars = 6;
    for (auto c : std::vector<std::vector<int>>{{2, 4}, {2, -4, 6}, {2, -4, -6}, {-2, 5}, {-2, -5}}) g.add(c);
    Inproc T;
    T.verbosity = 0;
    // Loaded as the library does, past a preprocessor switched off, which would refute it itself.
    T.eliminate(true);
    T.load(g);
    T.addLearnt({2, -4});
    EXPECT_FALSE(T.subsumeLearnts());
    EXPECT_FALSE(T.okay());
}

// Learnt hyper-binary resolvents: under the probe 1, clause (-1 -2 3) implies 3 after 2.
TEST(InprocTechniques, ProbingLearnsHyperBinaryResolvents) {
    cnf::Formula f;
    f.nvars = 4;
    for (auto c : std::vector<std::vector<int>>{{-1, 2}, {-1, -2, 3}, {-3, 4, 1}, {-4, -3, 2}}) f.add(c);
    for (bool hbr : {false, true}) {
        Inproc S;
        S.verbosity = 0;
        S.use_elim = false;
        S.use_probe = true;
        S.probe_hbr = hbr;
        S.load(f);
        ASSERT_TRUE(S.eliminate(true));
        EXPECT_EQ(S.hyper_binaries > 0, hbr);
        if (hbr) {
            auto learnt = S.clauseSet(true);
            EXPECT_NE(std::find(learnt.begin(), learnt.end(), std::vector<int>{-1, 3}), learnt.end());
        }
        vec<Lit> none;
        ASSERT_EQ(S.solveLimited(none), l_True);
        EXPECT_TRUE(cnf::satisfies(f, S.modelBits()));
    }
}

// Each fixed assignment before the search, on a formula only it satisfies among the four; the
// search then takes no conflict. A formula none satisfies is left to the search.
TEST(InprocTechniques, LuckyAssignmentsLeadTheSearch) {
    struct LCase {
        const char*                   name;
        std::vector<std::vector<int>> clauses;
        bool                          lucky;
    };
    const LCase cases[] = {
        {"forward false", {{-4, -2}, {4, 1, 3}, {4, 3, -1}, {-1, -3}, {-1, 2}, {1, 2}}, true},
        {"forward true", {{-2, 1, 4}, {1, 2}, {3, 2}, {-4, 2}, {-2, 3, -1}, {-2, -4}}, true},
        {"backward false", {{-4, 1}, {-1, -4}, {-4, -1, 3}, {2, 4, -3}, {2, 3}, {4, -1}}, true},
        {"backward true", {{2, 1}, {3, 4}, {-3, -2}, {-2, 3}, {-3, -4, 1}, {-3, 4, 2}}, true},
        {"none", {{1, -2}, {-1, -2, -3}, {1, 2}, {-2, 3, -1}, {4, 2}, {3, 2, 4}}, false},
    };
    for (const LCase& c : cases) {
        cnf::Formula f;
        f.nvars = 4;
        for (const auto& cl : c.clauses) f.add(cl);
        Inproc S;
        S.verbosity = 0;
        S.use_lucky = true;
        S.use_elim = false;
        lbool r = S.run(f);
        ASSERT_EQ(r == l_True, cnf::bruteForceSat(f)) << c.name;
        EXPECT_EQ(S.lucky_models, c.lucky ? 1 : 0) << c.name;
        if (c.lucky) {
            EXPECT_EQ(S.conflicts, 0u) << c.name;
        }
        if (r == l_True) {
            EXPECT_TRUE(cnf::satisfies(f, S.modelBits())) << c.name;
        }
    }
}

TEST(InprocConfig, BestSwitchesEveryTechniqueAndKeepsTheGivenOnes) {
    Inproc  S;
    Solver& base = S;
    ASSERT_TRUE(base.applyConfig("best"));
    for (bool on : {S.use_xor, S.use_equiv, S.use_probe, S.probe_hbr, S.use_gates, S.use_subsume, S.use_inprocess, S.use_lucky,
                     S.modes, S.use_factor, S.use_elim_grow})
        EXPECT_TRUE(on);
    // Congruence closure, sweeping, backbone probing, factoring of gates and the preprocessor's
    // raised bounds do not pay on the benchmark families.
    EXPECT_FALSE(S.use_congruence);
    EXPECT_FALSE(S.factor_gates);
    EXPECT_FALSE(S.use_sweep);
    EXPECT_FALSE(S.use_backbone);
    EXPECT_FALSE(S.use_elim_grow_pre);
    ASSERT_TRUE(base.applyConfig("default"));
    for (bool on : {S.use_xor, S.use_equiv, S.use_probe, S.probe_hbr, S.use_gates, S.use_subsume, S.use_inprocess, S.use_lucky,
                     S.modes, S.use_factor, S.use_congruence, S.use_sweep, S.use_backbone, S.use_elim_grow, S.use_elim_grow_pre})
        EXPECT_FALSE(on);
    // An option given by name stays as it was set.
    S.optionsGiven[option_use_xor] = true;
    ASSERT_TRUE(base.applyConfig("best"));
    EXPECT_FALSE(S.use_xor);
    EXPECT_TRUE(S.use_gates);
    EXPECT_FALSE(base.applyConfig("fastest"));
    EXPECT_TRUE(S.use_gates);
}

//=================================================================================================
// Rounds during the search with variables the caller still needs.

TEST(InprocRounds, FrozenAndAssumedVariablesSurviveEveryRound) {
    cnf::Rng rng(99);
    for (int i = 0; i < 40; i++) {
        cnf::Formula f = cnf::random3Sat(rng, 16, 4.0);
        Inproc       S;
        S.verbosity = 0;
        S.use_inprocess = S.use_equiv = S.use_probe = S.use_gates = S.use_xor = true;
        S.inprocess_interval = 1;
        S.next_inprocess = 1;
        S.load(f);
        std::vector<int> keep = {1, 2, 3};
        for (int v : keep) S.setFrozen(v - 1, true);
        for (int call = 0; call < 4; call++) {
            // Assumptions on variables still there; during the call they must stay.
            std::vector<int> as;
            while (as.size() < 2) {
                int a = rng.lit(16);
                if (!S.eliminated[std::abs(a) - 1]) as.push_back(a);
            }
            vec<Lit> assumps;
            for (int a : as) assumps.push(lit(a));
            lbool r = S.solveLimited(assumps, true, true);
            ASSERT_EQ(r == l_True, cnf::bruteForceSat(f, as)) << i << " call " << call;
            if (r == l_True) {
                cnf::Formula fa = f;
                for (int a : as) fa.add({a});
                ASSERT_TRUE(cnf::satisfies(fa, S.modelBits())) << i << " call " << call;
            }
            for (int v : keep) ASSERT_FALSE(S.eliminated[v - 1]) << i;
            // Clauses over the frozen variables may still come.
            vec<Lit> ps;
            ps.push(lit(keep[call % 3] * (call % 2 ? 1 : -1)));
            ps.push(lit(keep[(call + 1) % 3]));
            f.add({keep[call % 3] * (call % 2 ? 1 : -1), keep[(call + 1) % 3]});
            S.addClause_(ps);
        }
    }
}

// A caller that switches the preprocessor off before the input, as the library does, may add
// clauses over any variable later: the rounds eliminate and substitute none.
TEST(InprocRounds, RoundsKeepEveryVariableWhenThePreprocessorWasOffFromTheStart) {
    cnf::Rng rng(5);
    int      rounds = 0;
    for (int i = 0; i < 20; i++) {
        cnf::Formula f = cnf::random3Sat(rng, 150, 4.2);
        Inproc       S;
        S.verbosity = 0;
        S.use_inprocess = S.use_equiv = S.use_probe = S.use_gates = S.use_xor = S.use_subsume = S.probe_hbr = true;
        S.inprocess_interval = 1;
        S.next_inprocess = 1;
        S.eliminate(true);
        S.load(f);
        for (int call = 0; call < 3; call++) {
            vec<Lit> none;
            lbool    r = S.solveLimited(none);
            // Refutations against a solver with every technique off.
            Inproc ref;
            ref.verbosity = 0;
            ASSERT_EQ(r, ref.run(f)) << i << " call " << call;
            if (r == l_True) {
                ASSERT_TRUE(cnf::satisfies(f, S.modelBits())) << i << " call " << call;
            }
            for (int v = 0; v < f.nvars; v++) ASSERT_FALSE(S.eliminated[v]) << i << " variable " << v + 1;
            if (r == l_False) break;
            // Rule out the model found, over every variable.
            std::vector<int> block;
            vec<Lit>         ps;
            for (int v = 0; v < f.nvars; v++) {
                int l = S.modelValue(v) == l_True ? -(v + 1) : v + 1;
                block.push_back(l);
                ps.push(lit(l));
            }
            f.add(block);
            S.addClause_(ps);
        }
        rounds += S.inprocess_rounds;
    }
    EXPECT_GT(rounds, 0);
}

}  // namespace
