// The search techniques beyond the default search: configurations, the stable mode's restart
// sequence, local search that finds a model outright, through the preprocessor as well, and the
// square-root reduction schedule.

#include <cmath>

#include "simp/SimpSolver.h"
#include "test_core_helpers.h"

using namespace coretest;

namespace {

TEST(Configs, NamesSetTheTechniquesAndExplicitOptionsWin)
{
    struct Case {
        const char* name;
        bool        known, on;
    };
    const Case cases[] = {{"default", true, false}, {"best", true, true}, {"Best", false, false},
                          {"", false, false},       {"best ", false, false}};
    for (const Case& c : cases) {
        TestSolver S;
        EXPECT_EQ(S.applyConfig(c.name), c.known) << c.name;
        bool fields[] = {S.modes,        S.targetPhases, S.rephasing,   S.walk,     S.tiers,
                         S.vivification, S.eagerSubsume, S.bumpReasons, S.shrinking};
        for (bool f : fields) EXPECT_EQ(f, c.on) << c.name;
        // The second bump of the conflict level is the default search's; best leaves it out.
        EXPECT_EQ(S.lbdBump, !c.on) << c.name;
    }

    // Back to the default from best; and an option the caller keeps is not touched.
    TestSolver S;
    S.applyConfig("best");
    S.applyConfig("default");
    EXPECT_FALSE(S.modes || S.targetPhases || S.rephasing || S.walk || S.tiers || S.vivification || S.eagerSubsume);
    S.optionsGiven[option_walk] = true;
    S.applyConfig("best");
    EXPECT_TRUE(S.modes && S.targetPhases && S.rephasing && S.tiers && S.vivification && S.eagerSubsume);
    EXPECT_FALSE(S.walk);
}

TEST(StableMode, RestartIntervalsFollowReluctantDoubling)
{
    const uint64_t expected[] = {1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 16};
    for (uint64_t i = 1; i <= sizeof(expected) / sizeof(expected[0]); i++) EXPECT_EQ(TestSolver::luby(i), expected[i - 1]) << i;
    EXPECT_EQ(TestSolver::luby((1ull << 40) - 1), 1ull << 39);
}

// Loads through the preprocessor's own entry points, as the reader does.
void loadSimp(SimpSolver& S, const cnf::Formula& f)
{
    while (S.nVars() < f.nvars) S.newVar();
    vec<Lit> ps;
    for (const auto& c : f.clauses) {
        toLits(c, ps);
        S.addClause_(ps);
    }
}

// Satisfiable random formulas well below the threshold: the walk at the first rephase that runs
// it finds a model, which the search then completes, and the preprocessor extends to the
// variables it eliminated. Every model is checked against the original formula.
TEST(LocalSearch, ModelsFoundByTheWalkSatisfyTheFormula)
{
    uint64_t walkModels = 0, eliminated = 0;
    int      n = scaled(12, 4);
    for (int i = 0; i < n; i++) {
        cnf::Rng     rng(700 + i);
        cnf::Formula f = cnf::random3Sat(rng, 300, 3.5);
        for (bool simp : {false, true}) {
            std::string what = "seed " + std::to_string(700 + i) + (simp ? " simp" : " core");
            auto        configure = [](Solver& S) {
                S.rephasing = S.walk = true;
                S.rephaseInt = 1;
                S.walkEffort = 1000000;
            };
            lbool             st;
            std::vector<bool> m;
            if (simp) {
                SimpSolver S;
                configure(S);
                loadSimp(S, f);
                st = S.solveLimited(vec<Lit>());
                walkModels += S.walkModels;
                eliminated += S.eliminated_vars;
                if (st == l_True) m = modelOf(S, f.nvars);
            } else {
                TestSolver S;
                configure(S);
                load(S, f);
                st = S.solveLimited(vec<Lit>());
                walkModels += S.walkModels;
                if (st == l_True) m = modelOf(S, f.nvars);
            }
            ASSERT_EQ(st, l_True) << what;
            EXPECT_LT(cnf::firstFalsified(f, m), 0) << what << ": the model falsifies a clause";
        }
    }
    EXPECT_GT(walkModels, 0u) << "the walk never found a model";
    EXPECT_GT(eliminated, 0u) << "the preprocessor eliminated nothing";
}

// Under assumptions the walk keeps the assumed literals; its model must honour them. The
// assumptions are taken from a model, so the answer must be SAT.
TEST(LocalSearch, ModelsRespectAssumptions)
{
    uint64_t walkModels = 0;
    for (int i = 0; i < scaled(10, 4); i++) {
        cnf::Rng     rng(900 + i);
        cnf::Formula f = cnf::random3Sat(rng, 250, 3.5);
        TestSolver   plain;
        load(plain, f);
        ASSERT_EQ(plain.solveLimited(vec<Lit>()), l_True);
        std::vector<int> as;
        for (int k = 0; k < 5; k++) {
            int v = rng.range(1, 250);
            as.push_back(plain.model[v - 1] == l_True ? v : -v);
        }

        TestSolver S;
        S.rephasing = S.walk = true;
        S.rephaseInt = 1;
        S.walkEffort = 1000000;
        load(S, f);
        vec<Lit> ps;
        toLits(as, ps);
        lbool st = S.solveLimited(ps);
        walkModels += S.walkModels;
        ASSERT_EQ(st, l_True);
        std::vector<bool> m = modelOf(S, f.nvars);
        EXPECT_LT(cnf::firstFalsified(f, m), 0) << "seed " << 900 + i;
        for (int a : as) EXPECT_TRUE(cnf::litTrue(a, m)) << "seed " << 900 + i << ": assumption " << a;
    }
    EXPECT_GT(walkModels, 0u) << "the walk never found a model";
}

// Vivification assigns literals only to probe clauses: the phases the search saved must come out
// of a round as they went in, and the round must have shortened clauses for that to mean anything.
TEST(Vivification, RoundsLeaveTheSavedPhasesAlone)
{
    uint64_t strengthened = 0;
    for (int i = 0; i < scaled(6, 2); i++) {
        cnf::Rng     rng(1300 + i);
        cnf::Formula f = cnf::random3Sat(rng, 200, 4.3);
        TestSolver   S;
        S.vivification = true;
        S.vivifyEffort = 1000000;
        load(S, f);
        S.setConfBudget(3000);
        if (S.solveLimited(vec<Lit>()) != l_Undef) continue;
        for (Var v = 0; v < S.nVars(); v++) S.polarity[v] = rng.chance(0.5);
        vec<char> before;
        S.polarity.copyTo(before);
        uint64_t was = S.vivifyStrengthened;
        ASSERT_TRUE(S.vivify()) << "seed " << 1300 + i;
        strengthened += S.vivifyStrengthened - was;
        for (Var v = 0; v < S.nVars(); v++) ASSERT_EQ(S.polarity[v], before[v]) << "seed " << 1300 + i << ": variable " << v + 1;
    }
    EXPECT_GT(strengthened, 0u) << "no round shortened a clause";
}

// Where the target and best phases come from after a longer conflict-free trail, and what a best
// rephase (the third) leaves in the saved phases: variables off the trail keep their older target
// and best phases unless -phases-saved copies the saved ones; -rephase-keep leaves the saved
// phases as they were.
TEST(Phases, TrailsAndRephasesSetThePhasesTheirOptionsName)
{
    struct Case {
        bool phasesSaved, rephaseKeep;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        std::string what = std::string("phases-saved ") + (c.phasesSaved ? "on" : "off") + ", rephase-keep " +
                           (c.rephaseKeep ? "on" : "off");
        cnf::Rng     rng(2100);
        cnf::Formula f = cnf::random3Sat(rng, 40, 2.0);
        TestSolver   S;
        S.targetPhases = S.rephasing = S.walk = true;
        S.phasesSaved = c.phasesSaved;
        S.rephaseKeep = c.rephaseKeep;
        load(S, f);
        S.setConfBudget(0);
        ASSERT_EQ(S.solveLimited(vec<Lit>()), l_Undef) << what;
        for (Var v = 0; v < S.nVars(); v++) {
            S.polarity[v] = rng.chance(0.5);
            S.targetPhase[v] = S.bestPhase[v] = !S.polarity[v];
        }
        ASSERT_EQ(S.trail.size(), 0) << what;
        for (Var v = 0; v < 10; v++) {
            S.newDecisionLevel();
            S.uncheckedEnqueue(mkLit(v, rng.chance(0.5)));
        }
        S.savePhases(S.trail.size());
        for (Var v = 0; v < S.nVars(); v++) {
            int want = v < 10 ? sign(S.trail[v]) : c.phasesSaved ? S.polarity[v] : !S.polarity[v];
            EXPECT_EQ(S.targetPhase[v], want) << what << ": target phase of " << v + 1;
            EXPECT_EQ(S.bestPhase[v], want) << what << ": best phase of " << v + 1;
        }
        S.cancelUntil(0);
        vec<char> saved;
        S.polarity.copyTo(saved);
        S.rephaseCount = 2;
        S.rephase();
        for (Var v = 0; v < S.nVars(); v++)
            EXPECT_EQ(S.polarity[v], c.rephaseKeep ? saved[v] : S.bestPhase[v]) << what << ": saved phase of " << v + 1;
        EXPECT_EQ(S.rephasesKept, c.rephaseKeep ? 1u : 0u) << what;
    }
}

// -rephase-keep-cover: a best or random rephase keeps the saved phases when the longest
// conflict-free trail covers the percentage of the free variables; a walk always replaces them.
// The trail here holds 10 of the 40 variables, a quarter, against the saved phases, as do the best
// phases of the others.
TEST(Phases, BestTrailsCoverDecidesWhetherARephaseKeepsTheSavedPhases)
{
    struct Case {
        int  cover, rephaseCount;
        bool kept;
    };
    const Case cases[] = {
        {0, 2, false},   // off
        {25, 2, true},   // best rephase, exactly a quarter
        {26, 2, false},  // just above the trail's cover
        {1, 5, true},    // random rephase
        {26, 5, false},
        {1, 3, false},   // a walk
        {100, 2, false},
    };
    for (const Case& c : cases) {
        std::string  what = "cover " + std::to_string(c.cover) + ", rephase " + std::to_string(c.rephaseCount);
        cnf::Rng     rng(2200);
        cnf::Formula f = cnf::random3Sat(rng, 40, 2.0);
        TestSolver   S;
        S.rephasing = S.walk = true;
        S.rephaseKeepCover = c.cover;
        load(S, f);
        S.setConfBudget(0);
        ASSERT_EQ(S.solveLimited(vec<Lit>()), l_Undef) << what;
        ASSERT_EQ(S.trail.size(), 0) << what;
        ASSERT_EQ(S.nFreeVars(), 40) << what;
        for (Var v = 0; v < S.nVars(); v++) {
            S.polarity[v] = rng.chance(0.5);
            S.bestPhase[v] = !S.polarity[v];
        }
        for (Var v = 0; v < 10; v++) {
            S.newDecisionLevel();
            S.uncheckedEnqueue(mkLit(v, !S.polarity[v]));
        }
        S.savePhases(S.trail.size());
        S.cancelUntil(0);
        vec<char> saved;
        S.polarity.copyTo(saved);
        S.rephaseCount = c.rephaseCount;
        S.rephase();
        int changed = 0;
        for (Var v = 0; v < S.nVars(); v++) changed += S.polarity[v] != saved[v];
        if (c.kept) {
            EXPECT_EQ(changed, 0) << what;
        } else if (c.rephaseCount == 2) {
            // Undoing the trail saved its phases; the other 30 change.
            EXPECT_EQ(changed, S.nVars() - 10) << what;
            for (Var v = 0; v < S.nVars(); v++) EXPECT_EQ(S.polarity[v], S.bestPhase[v]) << what << ": saved phase of " << v + 1;
        }
        EXPECT_EQ(S.rephasesKeptCovered, c.kept ? 1u : 0u) << what;
        EXPECT_EQ(S.rephasesKept, 0u) << what;
    }
}

// -uniform-cover: at the third rephase only, a best trail under the percentage of the free
// variables switches the search to square-root reductions (the next one after -reduce-int
// conflicts). The trail covers a quarter.
TEST(Phases, BestTrailsCoverAtTheThirdRephaseSwitchesToTheUniformSearch)
{
    struct Case {
        int  cover, rephaseCount;
        bool switched;
    };
    const Case cases[] = {
        {0, 2, false},    // off
        {26, 2, true},    // a quarter is less
        {25, 2, false},   // not less
        {100, 3, false},  // later rephases do not decide
        {100, 1, false},
    };
    for (const Case& c : cases) {
        std::string  what = "cover " + std::to_string(c.cover) + ", rephase " + std::to_string(c.rephaseCount);
        cnf::Rng     rng(2250);
        cnf::Formula f = cnf::random3Sat(rng, 40, 2.0);
        TestSolver   S;
        S.rephasing = S.walk = S.tiers = true;
        S.uniformCover = c.cover;
        load(S, f);
        S.setConfBudget(0);
        ASSERT_EQ(S.solveLimited(vec<Lit>()), l_Undef) << what;
        ASSERT_EQ(S.nFreeVars(), 40) << what;
        for (Var v = 0; v < 10; v++) {
            S.newDecisionLevel();
            S.uncheckedEnqueue(mkLit(v, rng.chance(0.5)));
        }
        S.savePhases(S.trail.size());
        S.cancelUntil(0);
        S.conflicts = 5000;
        S.rephaseCount = c.rephaseCount;
        S.rephase();
        EXPECT_EQ(S.uniformSearch, c.switched) << what;
        EXPECT_EQ(S.uniformSwitches, c.switched ? 1u : 0u) << what;
        if (c.switched) {
            EXPECT_EQ(S.reduceAt, 5000u + (uint64_t)S.reduceInt) << what;
        }
    }
}

// -walk-cover: a walk at a rephase where the best trail's cover holds takes only the fixed budget
// of ten ticks per clause (each flip costs at least one), however much search went before; without
// it, or below the cover, the walk gets its share of the propagations. The formula has no model.
TEST(Phases, WalksUnderTheBestTrailsCoverTakeTheFixedBudget)
{
    struct Case {
        bool walkCover;
        int  cover;
        bool fixedBudget;
    };
    for (Case c : {Case{true, 1, true}, Case{false, 1, false}, Case{true, 100, false}}) {
        std::string  what = std::string("walk-cover ") + (c.walkCover ? "on" : "off") + ", cover " + std::to_string(c.cover);
        cnf::Rng     rng(2300);
        cnf::Formula f = cnf::random3Sat(rng, 40, 8.0);
        TestSolver   S;
        S.rephasing = S.walk = true;
        S.walkCover = c.walkCover;
        S.rephaseKeepCover = c.cover;
        load(S, f);
        S.setConfBudget(0);
        ASSERT_EQ(S.solveLimited(vec<Lit>()), l_Undef) << what;
        for (Var v = 0; v < 10; v++) {
            S.newDecisionLevel();
            S.uncheckedEnqueue(mkLit(v, rng.chance(0.5)));
        }
        S.savePhases(S.trail.size());
        S.cancelUntil(0);
        S.propagations += 1000000;
        S.rephaseCount = 3;
        S.rephase();
        ASSERT_EQ(S.walks, 1u) << what;
        EXPECT_EQ(S.coverWalks, c.fixedBudget ? 1u : 0u) << what;
        uint64_t fixed = 10 * (uint64_t)S.clauses.size();
        if (c.fixedBudget)
            EXPECT_LE(S.walkFlips, fixed) << what;
        else
            EXPECT_GT(S.walkFlips, fixed) << what;
    }
}

// The restart, vivification, subsumption and schedule options beyond best, all on with best on
// short schedules: each one acts in the batch, and every model satisfies the formula.
TEST(AddedOptions, EachTakesEffectTogether)
{
    uint64_t counts[7] = {0, 0, 0, 0, 0, 0, 0};
    auto     allActed = [&counts] {
        for (uint64_t c : counts)
            if (c == 0) return false;
        return true;
    };
    for (int i = 0; i < 40 && !allActed(); i++) {
        cnf::Rng     rng(1700 + i);
        cnf::Formula f = cnf::random3Sat(rng, 120, 4.26);
        TestSolver   S;
        S.applyConfig("best");
        eagerSchedules(S);
        S.vivifyIrred = S.trailReuse = S.rephaseStable = S.walkAdapt = S.modeTicks = S.eagerSubsume = true;
        S.vmtfFocused = S.bumpReasons = true;
        load(S, f);
        lbool st = S.solveLimited(vec<Lit>());
        ASSERT_NE(st, l_Undef);
        if (st == l_True) {
            EXPECT_LT(cnf::firstFalsified(f, modelOf(S, f.nvars)), 0) << "seed " << 1700 + i;
        }
        uint64_t now[7] = {S.vivifyIrredStrengthened, S.reusedTrails, S.rephasesPostponed, S.modeTickSwitches,
                           S.eagerSubsumed,           S.vmtfDecisions, S.reasonBumps};
        for (int k = 0; k < 7; k++) counts[k] += now[k];
    }
    const char* names[7] = {"irredundant vivification", "trail reuse", "stable-mode rephasing", "mode ticks",
                            "eager subsumption",        "the focused mode's queue", "reason-side bumping"};
    for (int k = 0; k < 7; k++) EXPECT_GT(counts[k], 0u) << names[k] << " never acted";
}

// On unsatisfiable formulas the walks soon stop improving: the adaptive budget cuts the later ones,
// and the walks flip less in all than with the full budget on the same search up to the first cut.
TEST(AddedOptions, WalksThatFindNothingCutTheBudget)
{
    uint64_t shortened = 0, flips[2] = {0, 0};
    for (int i = 0; i < scaled(6, 2); i++) {
        cnf::Rng     rng(1900 + i);
        cnf::Formula f = cnf::random3Sat(rng, 150, 5.0);
        for (int adapt = 0; adapt < 2; adapt++) {
            TestSolver S;
            S.rephasing = S.walk = true;
            S.rephaseInt = 1;
            S.walkEffort = 100000;
            S.walkAdapt = adapt;
            load(S, f);
            S.setConfBudget(3000);
            lbool st = S.solveLimited(vec<Lit>());
            ASSERT_NE(st, l_True) << "seed " << 1900 + i;
            flips[adapt] += S.walkFlips;
            if (adapt) shortened += S.walksShortened;
        }
    }
    EXPECT_GT(shortened, 0u);
    EXPECT_LT(flips[1], flips[0]);
}

// A stop requested while a walk or a vivification round runs ends the solving call from inside
// that loop, however large its budget: the walk checks every 1024 flips, vivification every clause.
TEST(Techniques, StopRequestsEndWalksAndVivificationRounds)
{
    struct Case {
        const char* name;
        void (*configure)(TestSolver&);
        int (*stop)(void*);
    };
    const Case cases[] = {
        {"walk",
         [](TestSolver& S) {
             S.rephasing = S.walk = true;
             S.rephaseInt = 1;
             S.walkEffort = INT32_MAX;
         },
         [](void* d) { return (int)(static_cast<TestSolver*>(d)->walks > 0); }},
        {"vivify",
         [](TestSolver& S) {
             S.vivification = true;
             S.vivifyEffort = INT32_MAX;
         },
         [](void* d) { return (int)(static_cast<TestSolver*>(d)->vivified > 0); }},
    };
    for (const Case& c : cases) {
        cnf::Rng     rng(1500);
        cnf::Formula f = cnf::random3Sat(rng, 250, 4.26);
        TestSolver   S;
        eagerSchedules(S);
        c.configure(S);
        // Enough search first that the rounds have work to budget.
        S.setConfBudget(20000);
        load(S, f);
        S.terminate_hook = c.stop;
        S.terminate_data = &S;
        EXPECT_EQ(S.solveLimited(vec<Lit>()), l_Undef) << c.name;
        EXPECT_EQ(S.walks + (S.vivified > 0), 1u) << c.name << ": the round did not run once";
        EXPECT_LE(S.walkFlips, 1024u) << c.name;
        EXPECT_LE(S.vivified, 1u) << c.name;
    }
}

}  // namespace

namespace {

// The square-root reduction schedule: the k-th reduction comes reduce-int * sqrt(k) conflicts or
// more after the one before, and reduce-frac decides how many candidates go (none at 0).
TEST(Reduction, SquareRootScheduleAndFraction)
{
    cnf::Formula f = cnf::readDimacs(std::string(TREVIUM_SOURCE_DIR) + "/tests/fixtures/pigeons-8-7.cnf");
    struct Case {
        int  frac;
        bool removes;
    };
    const Case cases[] = {{0, false}, {50, true}, {100, true}};
    for (const Case& c : cases) {
        TestSolver S;
        S.tiers = true;
        S.reduceSqrt = true;
        S.reduceInt = 100;
        S.reduceFrac = c.frac;
        load(S, f);
        EXPECT_EQ(S.solveLimited(vec<Lit>()), l_False) << c.frac;
        // The schedule's points below the conflict count bound the reductions from above; each
        // comes a few conflicts late at most, so at least half of them happen.
        uint64_t at = 100, points = 0;
        for (uint64_t k = 1; at <= S.conflicts; k++, points++) at += (uint64_t)(100 * std::sqrt((double)k + 1));
        EXPECT_LE(S.nbReduceDB, points) << c.frac;
        EXPECT_GE(2 * S.nbReduceDB, points) << c.frac;
        EXPECT_GT(S.nbReduceDB, 0u) << c.frac;
        EXPECT_EQ(S.nbRemovedClauses > 0, c.removes) << c.frac;
    }
}

}  // namespace
