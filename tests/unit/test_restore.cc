// Variables the preprocessor eliminated or substituted come back when a later clause or
// assumption mentions them: every answer of a call sequence is judged by brute force over all the
// clauses added so far.

#include "simp/SimpSolver.h"
#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct Restoring : SimpSolver {
    using SimpSolver::elimclauses;
};

enum class Simp { FirstCallOnly, EveryCall };

struct Mode {
    const char* name;
    Simp        simp;
    bool        gates, equiv, inprocess;
    bool        elim_grow = false, elim_grow_pre = false;
};

const Mode modes[] = {
    {"first call simplifies", Simp::FirstCallOnly, false, false, false},
    {"every call simplifies", Simp::EveryCall, false, false, false},
    {"gates and equivalences", Simp::EveryCall, true, true, false},
    {"rounds during the search", Simp::FirstCallOnly, true, true, true},
    {"rounds with a rising elimination bound", Simp::FirstCallOnly, true, true, true, true},
    {"every call eliminates at rising bounds", Simp::EveryCall, true, false, false, true, true},
};

// Through the preprocessor's own entry points.
void add(Restoring& S, const std::vector<int>& c) {
    vec<Lit> ps;
    toLits(c, ps);
    for (int i = 0; i < ps.size(); i++)
        while (S.nVars() <= var(ps[i])) S.newVar();
    S.addClause_(ps);
}

void load(Restoring& S, const cnf::Formula& f) {
    while (S.nVars() < f.nvars) S.newVar();
    for (const auto& c : f.clauses) add(S, c);
}

void configure(Restoring& S, const Mode& m) {
    S.use_gates = m.gates;
    S.use_equiv = m.equiv;
    S.use_inprocess = m.inprocess;
    S.use_elim_grow = m.elim_grow;
    S.use_elim_grow_pre = m.elim_grow_pre;
    S.inprocess_interval = 1;
    S.next_inprocess = 1;
}

lbool solveUnder(Restoring& S, const Mode& m, const std::vector<int>& assumps, int call) {
    vec<Lit> as;
    toLits(assumps, as);
    return S.solveLimited(as, true, m.simp == Simp::FirstCallOnly && call == 0);
}

// The two sequences: eliminated variables in a later assumption and a later clause.
TEST(Restore, EliminatedVariableInLaterAssumptionsAndClauses) {
    for (const Mode& m : modes) {
        Restoring S;
        configure(S, m);
        cnf::Formula f;
        for (auto c : std::vector<std::vector<int>>{{1, 2}, {-1, 3}, {-2, 3}}) {
            f.add(c);
            add(S, c);
        }
        lbool r = solveUnder(S, m, {1, -1}, 0);
        expectAssumptionAnswer(S, r, f, {1, -1}, m.name);
        ASSERT_TRUE(S.isEliminated(2) || S.isEliminated(1)) << m.name << ": nothing was eliminated";
        r = solveUnder(S, m, {1, -3}, 1);
        expectAssumptionAnswer(S, r, f, {1, -3}, m.name);
        ASSERT_FALSE(S.isEliminated(2));
        r = solveUnder(S, m, {3}, 2);
        expectAssumptionAnswer(S, r, f, {3}, m.name);
        // A clause over eliminated variables only.
        for (auto c : std::vector<std::vector<int>>{{-2}, {-3}}) {
            f.add(c);
            add(S, c);
        }
        r = solveUnder(S, m, {}, 3);
        EXPECT_EQ(r, l_False) << m.name;
        EXPECT_FALSE(S.okay()) << m.name;
        EXPECT_EQ(S.conflict.size(), 0) << m.name;
    }
}

// Random sequences of clauses, freezing and solving under assumptions; new variables appear
// between calls. Eliminated variables must come back in every mode, and do.
TEST(Restore, RandomCallSequencesAgreeWithBruteForce) {
    for (const Mode& m : modes) {
        int restored = 0, calls = 0;
        for (int seed = 1; seed <= scaled(60, 15); seed++) {
            cnf::Rng     rng((uint64_t)seed * 7919);
            cnf::Formula f = cnf::random3Sat(rng, 12, 2.0 + 0.1 * rng.below(15));
            Restoring    S;
            configure(S, m);
            load(S, f);
            bool refuted = false;
            for (int step = 0, call = 0; step < 25; step++) {
                std::string what = std::string(m.name) + " seed " + std::to_string(seed) + " step " + std::to_string(step);
                int kind = rng.below(6);
                if (kind <= 1) {
                    std::vector<int> c;
                    int              len = rng.range(1, 3);
                    int              vars = std::min(f.nvars + 1, 16);
                    for (int k = 0; k < len; k++) c.push_back(rng.lit(vars));
                    while (S.nVars() < vars) S.newVar();
                    f.add(c);
                    f.nvars = std::max(f.nvars, vars);
                    add(S, c);
                } else if (kind == 2) {
                    S.setFrozen(rng.below(f.nvars), rng.chance(0.5));
                } else {
                    std::vector<int> assumps;
                    int              n = rng.range(0, 4);
                    for (int k = 0; k < n; k++) assumps.push_back(rng.lit(f.nvars));
                    int   was = S.restored_vars;
                    lbool r = solveUnder(S, m, assumps, call++);
                    calls++;
                    restored += S.restored_vars - was;
                    expectAssumptionAnswer(S, r, f, assumps, what);
                    if (r == l_False && S.conflict.size() == 0) refuted = true;
                    EXPECT_EQ(S.okay(), !refuted) << what;
                }
                if (::testing::Test::HasFailure()) return;
            }
        }
        EXPECT_GT(restored, 0) << m.name << ": no variable came back in " << calls << " calls";
    }
}

// Models of a variable that stays eliminated are extended as before, with the clauses kept for
// restoring alone skipped; a variable that came back is a decision variable of the search again.
TEST(Restore, RestoredVariablesLeaveTheRecord) {
    cnf::Rng     rng(5);
    cnf::Formula f = cnf::random3Sat(rng, 18, 3.0);
    Restoring    S;
    load(S, f);
    ASSERT_EQ(S.solveLimited(vec<Lit>(), true, true), l_True);
    EXPECT_TRUE(cnf::satisfies(f, modelOf(S, f.nvars)));
    std::vector<int> gone;
    for (Var v = 0; v < S.nVars(); v++)
        if (S.isEliminated(v)) gone.push_back(v + 1);
    ASSERT_GE(gone.size(), 2u);
    int recorded = S.elimclauses.size();
    vec<Lit> as;
    toLits({gone[0], -gone[1]}, as);
    lbool r = S.solveLimited(as, true, false);
    expectAssumptionAnswer(S, r, f, {gone[0], -gone[1]}, "after restoring two");
    EXPECT_FALSE(S.isEliminated(gone[0] - 1));
    EXPECT_FALSE(S.isEliminated(gone[1] - 1));
    EXPECT_LT(S.elimclauses.size(), recorded);
    EXPECT_GE(S.restored_vars, 2);
    for (int v : gone) {
        toLits({v}, as);
        r = S.solveLimited(as, true, false);
        expectAssumptionAnswer(S, r, f, {v}, "every variable back");
    }
    EXPECT_EQ(S.elimclauses.size(), 0);
}

// Without restoring, as the program runs, the record keeps only what models need.
TEST(Restore, WithoutRestoringTheRecordIsSmaller) {
    cnf::Rng     rng(9);
    cnf::Formula f = cnf::random3Sat(rng, 60, 3.0);
    int          sizes[2];
    for (int restorable = 0; restorable < 2; restorable++) {
        Restoring S;
        S.restorable = restorable;
        load(S, f);
        ASSERT_EQ(S.solveLimited(vec<Lit>(), true, true), l_True);
        EXPECT_TRUE(cnf::satisfies(f, modelOf(S, f.nvars)));
        sizes[restorable] = S.elimclauses.size();
    }
    EXPECT_LT(sizes[0], sizes[1]);
}

}  // namespace
