// The tiered reduction's choices: which learnt clauses a reduction keeps as used and the order of
// its candidates; and answers certified with the options in the search.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct TierSolver : TestSolver {
    using Solver::reduceTiers;
};

// A learnt clause over variables first..first+size-1, none assigned, as the search stores it.
// Reductions may collect the arena's garbage and move the clauses: the first variable names it.
int addLearnt(TierSolver& S, int first, int size, unsigned lbd, bool used, float activity)
{
    vec<Lit> ps;
    for (int k = 0; k < size; k++) ps.push(mkLit(first + k));
    CRef cr = S.ca.alloc(ps, true);
    S.ca[cr].setLBD(lbd);
    S.ca[cr].setCanBeDel(!used);
    S.ca[cr].activity() = activity;
    S.learnts.push(cr);
    S.attachClause(cr);
    return first;
}

bool holds(const TierSolver& S, int first)
{
    for (int i = 0; i < S.learnts.size(); i++)
        if (S.ca[S.learnts[i]][0] == mkLit(first)) return true;
    return false;
}

// One reduction over a fixed database: every clause's fate by tier, use, size and activity.
TEST(TieredReduction, KeepsByTierUseAndOrder)
{
    struct Learnt {
        unsigned lbd;
        int      size;
        bool     used;
        float    activity;
    };
    // Tier 1 (LBD <= 2), tier 2 (<= 6), tier 3 above; with reduce-frac 50 half the candidates go.
    const Learnt db[] = {
        {2, 8, false, 0},   // 0: tier 1, kept for good
        {5, 6, true, 0},    // 1: tier 2, used
        {5, 6, false, 9},   // 2: tier 2, idle
        {9, 10, true, 0},   // 3: tier 3, used
        {9, 12, false, 5},  // 4: tier 3, long and active
        {9, 10, false, 1},  // 5: tier 3, shorter, idle
        {12, 9, false, 7},  // 6: tier 3, highest LBD
    };
    struct Case {
        const char* name;
        bool        keepUsed, bySize;
        int         frac;
        bool        kept[7];
        uint64_t    keptUsed, demoted;
    };
    // Candidates without keep-used: 2, 3, 4, 5, 6. By LBD then activity the worst first: 6, 3, 5, 4, 2;
    // by LBD then size: 6, 4, 3, 5, 2.
    const Case cases[] = {
        {"all candidates go", false, false, 100, {1, 1, 0, 0, 0, 0, 0}, 1, 1},
        {"used lowest tier kept", true, false, 100, {1, 1, 0, 1, 0, 0, 0}, 2, 1},
        {"half by activity", false, false, 50, {1, 1, 1, 0, 1, 1, 0}, 1, 1},
        {"half by size", false, true, 50, {1, 1, 1, 1, 0, 1, 0}, 1, 1},
        // Keep-used takes 3 out of the candidates: of 6, 5, 4, 2 half go.
        {"half of the idle by activity", true, false, 50, {1, 1, 1, 1, 1, 0, 0}, 2, 1},
        {"half of the idle by size", true, true, 50, {1, 1, 1, 1, 0, 1, 0}, 2, 1},
    };
    for (const Case& c : cases) {
        TierSolver S;
        S.tiers = true;
        S.reduceKeepUsed = c.keepUsed;
        S.reduceBySize = c.bySize;
        S.reduceFrac = c.frac;
        reserveVars(S, 40);
        int refs[7];
        for (int i = 0; i < 7; i++) refs[i] = addLearnt(S, 2 * i, db[i].size, db[i].lbd, db[i].used, db[i].activity);
        S.reduceTiers();
        for (int i = 0; i < 7; i++) EXPECT_EQ(holds(S, refs[i]), c.kept[i]) << c.name << ": clause " << i;
        EXPECT_EQ(S.reduceKeptUsed, c.keptUsed) << c.name;
        EXPECT_EQ(S.tier2Demoted, c.demoted) << c.name;
        // A reduction clears the marks of use: the next one sees every survivor idle.
        for (int i = 0; i < S.learnts.size(); i++) EXPECT_TRUE(S.ca[S.learnts[i]].canBeDel()) << c.name;
    }
}

// Use protects a clause for one reduction: idle at the next, it goes (at reduce-frac 100).
TEST(TieredReduction, UseProtectsForOneReduction)
{
    TierSolver S;
    S.tiers = true;
    S.reduceKeepUsed = true;
    S.reduceFrac = 100;
    reserveVars(S, 40);
    int middle = addLearnt(S, 0, 6, 4, true, 0);
    int lowest = addLearnt(S, 10, 9, 9, true, 0);
    S.reduceTiers();
    EXPECT_TRUE(holds(S, middle));
    EXPECT_TRUE(holds(S, lowest));
    EXPECT_EQ(S.reduceKeptUsed, 2u);
    S.reduceTiers();
    EXPECT_FALSE(holds(S, middle));
    EXPECT_FALSE(holds(S, lowest));
    EXPECT_EQ(S.tier2Demoted, 1u);
}

struct Setting {
    const char*                      name;
    std::function<void(TierSolver&)> apply;
};

void bestEager(TierSolver& S)
{
    S.applyConfig("best");
    eagerSchedules(S);
}

const Setting settings[] = {
    {"keep_used", [](TierSolver& S) { S.tiers = S.reduceSqrt = S.reduceKeepUsed = true, S.reduceInt = 20; }},
    {"by_size", [](TierSolver& S) { S.tiers = S.reduceSqrt = S.reduceBySize = true, S.reduceInt = 20; }},
    {"best_keep_used", [](TierSolver& S) { bestEager(S), S.reduceKeepUsed = true; }},
    {"best_both_linear", [](TierSolver& S) { bestEager(S), S.reduceKeepUsed = S.reduceBySize = true, S.reduceSqrt = false; }},
    {"best_both_chrono_queue",
     [](TierSolver& S) {
         bestEager(S), S.reduceKeepUsed = S.reduceBySize = true;
         S.chrono = true, S.chronoLevels = 0, S.vmtfFocused = S.restartEma = true;
     }},
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

class TieredReductionAnswers : public ::testing::TestWithParam<Setting> {};

// Models checked against the formula, refutations by the DRUP checker (the reductions' deletions
// included), the small formulas' answers by brute force.
TEST_P(TieredReductionAnswers, Certified)
{
    const Setting& setting = GetParam();
    uint64_t       kept = 0, reductions = 0;
    certifyCases<TierSolver>(answerCases(6), setting.apply, setting.name, [&](const TierSolver& S) {
        kept += S.reduceKeptUsed;
        reductions += S.nbReduceDB;
    });
    if (HasFailure()) return;
    EXPECT_GT(reductions, 0u);
    EXPECT_GT(kept, 0u);
}

// Repeated calls under assumptions: each answer against brute force, the marks carried on.
TEST_P(TieredReductionAnswers, AssumptionSequences)
{
    expectAssumptionSequences<TierSolver>(GetParam().apply, 500, GetParam().name);
}

std::string settingName(const ::testing::TestParamInfo<Setting>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Core, TieredReductionAnswers, ::testing::ValuesIn(settings), settingName);

}  // namespace
