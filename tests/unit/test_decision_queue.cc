// The focused mode's decision queue: its links and stamps stay consistent through searches that
// stop and go on, a conflict's variables keep their order at its end, and each mode decides by
// its own heuristic.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

// The queue holds every variable once, stamps rise towards its end, and every variable after the
// search pointer is assigned.
void expectQueueConsistent(const TestSolver& S, const std::string& what)
{
    int  n = 0;
    bool afterSearch = false;
    Var  prev = var_Undef;
    for (Var v = S.vmtfFirst; v != var_Undef; v = S.vmtfNext[v]) {
        ASSERT_LT(n++, S.nVars()) << what << ": the queue has a cycle";
        ASSERT_EQ(S.vmtfPrev[v], prev) << what << ": variable " << v + 1;
        if (prev != var_Undef) {
            ASSERT_LT(S.vmtfStamp[prev], S.vmtfStamp[v]) << what << ": variable " << v + 1;
        }
        if (afterSearch) {
            EXPECT_NE(S.value(v), l_Undef) << what << ": unassigned variable " << v + 1 << " after the pointer";
        }
        if (v == S.vmtfSearch) afterSearch = true;
        prev = v;
    }
    EXPECT_EQ(prev, S.vmtfLast) << what;
    EXPECT_EQ(n, S.nVars()) << what;
    EXPECT_TRUE(afterSearch || S.nVars() == 0) << what << ": the pointer is not in the queue";
}

TEST(DecisionQueue, StaysConsistentThroughInterruptedSearches)
{
    struct Case {
        const char* name;
        bool        modes, reuse, best;
    };
    const Case cases[] = {{"alone", false, false, false}, {"modes", true, false, false}, {"modes_reuse", true, true, false},
                          {"best", true, true, true}};
    for (const Case& c : cases)
        for (int i = 0; i < scaled(4, 2); i++) {
            cnf::Rng     rng(2100 + i);
            cnf::Formula f = cnf::random3Sat(rng, 120, 4.26);
            TestSolver   S;
            if (c.best) S.applyConfig("best");
            eagerSchedules(S);
            S.vmtfFocused = true;
            S.modes = c.modes;
            S.trailReuse = c.reuse;
            load(S, f);
            std::string what = std::string(c.name) + " seed " + std::to_string(2100 + i);
            lbool       st = l_Undef;
            for (int round = 0; round < 40 && st == l_Undef; round++) {
                S.setConfBudget(50);
                st = S.solveLimited(vec<Lit>());
                expectQueueConsistent(S, what + " round " + std::to_string(round));
                // A variable added between calls joins the queue.
                if (round == 5) S.newVar();
            }
            if (st == l_True) {
                EXPECT_LT(cnf::firstFalsified(f, modelOf(S, f.nvars)), 0) << what;
            }
        }
}

TEST(DecisionQueue, ConflictVariablesKeepTheirOrderAtTheEnd)
{
    TestSolver S;
    for (int v = 0; v < 8; v++) S.newVar();
    S.vmtfStart();
    // The queue is 7 6 ... 0 (0 last); bumping 5, 1 and 6 in any order leaves ... 6 5 1.
    for (Var v : {5, 1, 6}) S.vmtfBumped.push(v);
    S.vmtfBump();
    expectQueueConsistent(S, "after the bump");
    Var expected[3] = {6, 5, 1};
    Var v = S.vmtfLast;
    for (int k = 2; k >= 0; k--, v = S.vmtfPrev[v]) EXPECT_EQ(v, expected[k]) << "position " << k;
    EXPECT_EQ(S.vmtfSearch, 1) << "the latest unassigned variable is the next decision";
}

// Focused mode decides by the queue and leaves the scores alone; stable mode decides by them.
TEST(DecisionQueue, EachModeDecidesByItsOwnHeuristic)
{
    for (int i = 0; i < scaled(3, 2); i++) {
        cnf::Rng     rng(2200 + i);
        cnf::Formula f = cnf::random3Sat(rng, 150, 4.4);
        for (bool modes : {false, true}) {
            TestSolver S;
            eagerSchedules(S);
            S.vmtfFocused = true;
            S.modes = modes;
            load(S, f);
            S.setConfBudget(3000);
            S.solveLimited(vec<Lit>());
            std::string what = std::string(modes ? "modes" : "focused only") + " seed " + std::to_string(2200 + i);
            ASSERT_GT(S.decisions, 0u) << what;
            double scores = 0;
            for (Var v = 0; v < S.nVars(); v++) scores += S.activity[v];
            if (!modes) {
                EXPECT_EQ(S.vmtfDecisions, S.decisions) << what;
                EXPECT_EQ(scores, 0) << what << ": the queue's conflicts bumped scores";
            } else {
                ASSERT_GT(S.modeSwitches, 1u) << what;
                EXPECT_GT(S.vmtfDecisions, 0u) << what;
                EXPECT_LT(S.vmtfDecisions, S.decisions) << what;
                EXPECT_GT(scores, 0) << what << ": stable mode bumped no score";
            }
        }
    }
}

}  // namespace
