// The focused mode's restarts by moving averages of the LBD: the averages themselves, the
// margin and the spacing of the restarts, and answers certified with the option alone and beside
// the queue and trail reuse, under assumptions too.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct EmaSolver : TestSolver {
    using Solver::LbdAverage;
    using Solver::lbdFast;
    using Solver::lbdSlow;
};

// A constant input is its own average from the first value on, in every window; a change of
// level reaches the fast average within a few of its windows while the slow one barely moves.
TEST(LbdAverages, UnbiasedFromTheFirstConflictAndFollowTheirWindows)
{
    for (double window : {1.0, 2.0, 33.0, 1e5}) {
        EmaSolver::LbdAverage a;
        a.start(window);
        for (int i = 0; i < 50; i++) {
            a.update(7);
            ASSERT_NEAR(a.value(), 7, 1e-9) << "window " << window << " after " << i + 1;
        }
    }
    EmaSolver::LbdAverage fast, slow;
    fast.start(33), slow.start(1e5);
    for (int i = 0; i < 1000; i++) fast.update(4), slow.update(4);
    for (int i = 0; i < 200; i++) fast.update(12), slow.update(12);
    EXPECT_GT(fast.value(), 11.9);
    EXPECT_LT(slow.value(), 5.7);
}

// The focused mode alone (no modes): margin and minimum spacing decide how often it restarts.
TEST(RestartEma, MarginAndSpacingSetTheRestarts)
{
    struct Case {
        double margin;
        int    minimum;
        double fewest, most;  // restarts by the averages per conflict
    };
    const Case cases[] = {
        {100, 2, 0, 0},         // the fast average never reaches a hundred times the slow one
        {0.01, 1, 0.2, 1},      // always due: as often as a conflict-free propagation comes
        {0.01, 10, 0.02, 0.1},  // always due, but ten conflicts apart at least
        {0.01, 0, 0.2, 1},      // no spacing counts as one conflict: a restart before any would repeat forever
        {1.1, 2, 1e-4, 0.5},
    };
    cnf::Rng     rng(4242);
    cnf::Formula f = cnf::random3Sat(rng, 200, 4.26);
    for (const Case& c : cases) {
        EmaSolver S;
        S.restartEma = true;
        S.restartMargin = c.margin;
        S.restartMin = c.minimum;
        load(S, f);
        S.setConfBudget(3000);
        S.solveLimited(vec<Lit>());
        std::string what = "margin " + std::to_string(c.margin) + ", spacing " + std::to_string(c.minimum);
        double      rate = (double)S.emaRestarts / (double)S.conflicts;
        EXPECT_GE(rate, c.fewest) << what;
        EXPECT_LE(rate, c.most) << what;
        // Without modes every restart but the solving call's own is the averages'.
        EXPECT_EQ(S.starts, S.emaRestarts + 1) << what;
        EXPECT_EQ(S.nbstopsrestarts, 0u) << what << ": the averages restart unblocked";
    }
}

struct Setting {
    const char*                     name;
    std::function<void(EmaSolver&)> apply;
};

void emaOften(EmaSolver& S)
{
    S.restartEma = true;
    S.restartMargin = 1.02;
    S.emaSlow = 200;
}

const Setting settings[] = {
    {"alone", [](EmaSolver& S) { S.restartEma = true; }},
    {"often", emaOften},
    {"often_queue", [](EmaSolver& S) { emaOften(S), S.vmtfFocused = true; }},
    {"often_reuse", [](EmaSolver& S) { emaOften(S), S.trailReuse = true; }},
    {"best", [](EmaSolver& S) { S.applyConfig("best"), eagerSchedules(S), S.restartEma = true; }},
    {"best_often_queue_reuse",
     [](EmaSolver& S) { S.applyConfig("best"), eagerSchedules(S), emaOften(S), S.vmtfFocused = S.trailReuse = true; }},
    {"best_often_queue_reuse_chrono",
     [](EmaSolver& S) {
         S.applyConfig("best"), eagerSchedules(S), emaOften(S), S.vmtfFocused = S.trailReuse = true;
         S.chrono = true, S.chronoLevels = 0;
     }},
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

class RestartEmaAnswers : public ::testing::TestWithParam<Setting> {};

// Models checked against the formula, refutations by the DRUP checker, the small formulas'
// answers by brute force; the averages restart in the batch.
TEST_P(RestartEmaAnswers, CertifiedAndRestarting)
{
    const Setting&          setting = GetParam();
    std::vector<AnswerCase> cases = answerCases(8);
    for (uint64_t seed = 1; seed <= 8; seed++) {
        cnf::Rng rng(100 + seed);
        cases.push_back({"random3-120-" + std::to_string(seed), cnf::random3Sat(rng, 120, 4.3), l_Undef});
    }
    uint64_t restarts = 0;
    certifyCases<EmaSolver>(cases, setting.apply, setting.name, [&](const EmaSolver& S) { restarts += S.emaRestarts; });
    if (HasFailure()) return;
    EXPECT_GT(restarts, 0u);
}

// Repeated calls under assumptions: each answer against brute force, the averages carried on.
TEST_P(RestartEmaAnswers, AssumptionSequences)
{
    expectAssumptionSequences<EmaSolver>(GetParam().apply, 300, GetParam().name);
}

std::string settingName(const ::testing::TestParamInfo<Setting>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Core, RestartEmaAnswers, ::testing::ValuesIn(settings), settingName);

// Off, the counter stays at zero and best restarts as it did.
TEST(RestartEma, OffLeavesTheCounterAtZero)
{
    cnf::Rng     rng(77);
    cnf::Formula f = cnf::random3Sat(rng, 150, 4.26);
    EmaSolver    S;
    S.applyConfig("best");
    eagerSchedules(S);
    load(S, f);
    S.setConfBudget(3000);
    S.solveLimited(vec<Lit>());
    EXPECT_GT(S.starts, 1u);
    EXPECT_EQ(S.emaRestarts, 0u);
}

}  // namespace
