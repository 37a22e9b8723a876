// Random formulas through the core solver under many configurations. Small formulas are decided by
// brute force as well; every model is checked against the formula and every refutation by the
// independent DRUP checker, and the traces of satisfiable runs must hold only sound lemmas.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

// Each configuration of the solver is tried on generated formulas, and its answers must hold up
// and its own counter must move. A row of the table carries a function that sets options on a
// fresh solver and one that reads a statistic once solving is over. The fixture solves one formula
// at a time with a proof, has model or refutation checked and sums the statistic, which the medium
// batch requires to be above zero. Small formulas are also decided by brute force. The last test
// solves without a proof and compares the counts of two identical runs.
struct Config {
    // Becomes the last part of the test name through configName, so googletest needs it unique in
    // the table and made only of letters, digits and underscores.
    const char*                      name;
    // Runs on a newly built solver before the formula is handed over, so the options are in place
    // for loading as well as for the search.
    std::function<void(TestSolver&)> apply;
    // Statistic showing that the configuration took effect over a batch of runs.
    std::function<uint64_t(const TestSolver&)> effect;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Config. Failure messages then show the configuration's name instead of a dump of the object's
// bytes.
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

// For configurations with no counter to read. The constant 1 keeps the sum above zero, so the
// final check of MediumAreCertified passes for them and says nothing about whether the option
// acted.
uint64_t noEffect(const TestSolver&) { return 1; }
uint64_t mdmRounds(const TestSolver& S) { return (uint64_t)S.mdm_calls; }
uint64_t reductions(const TestSolver& S) { return S.nbReduceDB; }
uint64_t modeSwitches(const TestSolver& S) { return S.modeSwitches; }
uint64_t rephases(const TestSolver& S) { return S.rephases; }
uint64_t walks(const TestSolver& S) { return S.walks; }
uint64_t earlyWalks(const TestSolver& S) { return S.earlyWalks; }
uint64_t vivified(const TestSolver& S) { return S.vivifyStrengthened; }
uint64_t vivifiedIrred(const TestSolver& S) { return S.vivifyIrredStrengthened; }
uint64_t reusedTrails(const TestSolver& S) { return S.reusedTrails; }
uint64_t postponedRephases(const TestSolver& S) { return S.rephasesPostponed; }
uint64_t tickModeSwitches(const TestSolver& S) { return S.modeTickSwitches; }
uint64_t eagerSubsumed(const TestSolver& S) { return S.eagerSubsumed; }
uint64_t chronoBacktracks(const TestSolver& S) { return S.chronoBacktracks; }
uint64_t queueDecisions(const TestSolver& S) { return S.vmtfDecisions; }
uint64_t reasonBumps(const TestSolver& S) { return S.reasonBumps; }
uint64_t shrunk(const TestSolver& S) { return S.shrunkClauses; }
uint64_t vivifyAnalyzed(const TestSolver& S) { return S.vivifyAnalyzeRemoved; }
uint64_t savedPhaseCopies(const TestSolver& S) { return S.savedPhaseCopies; }
uint64_t targetResets(const TestSolver& S) { return S.targetResets; }
uint64_t keptRephases(const TestSolver& S) { return S.rephasesKept; }
uint64_t coveredRephases(const TestSolver& S) { return S.rephasesKeptCovered; }
uint64_t coverWalks(const TestSolver& S) { return S.coverWalks; }
uint64_t uniformSwitches(const TestSolver& S) { return S.uniformSwitches; }
// The restart, vivification, subsumption and schedule options beyond best, together: one of them
// ran (that each one does is shown by AddedOptions.EachTakesEffectTogether).
uint64_t anyAdded(const TestSolver& S)
{
    return S.vivifyIrredStrengthened + S.reusedTrails + S.rephasesPostponed + S.walksShortened + S.modeTickSwitches +
           S.eagerSubsumed + S.vmtfDecisions + S.reasonBumps + S.shrunkClauses;
}
// Every technique of the configuration ran in the batch.
uint64_t allTechniques(const TestSolver& S) { return S.modeSwitches && S.walks && S.nbReduceDB && S.vivified; }

// Turns on one boolean option, chosen by member pointer, without applyConfig("best"), so the
// option is tried on top of the defaults. Rows that need companion options or other limits set
// them after this call, and those later assignments are the ones that stand.
void technique(TestSolver& S, bool TestSolver::*field)
{
    eagerSchedules(S);
    S.*field = true;
}

// Serves both as the complete setup of best_added and as the first step of rows that go on to call
// tinyReduce or chronoAt.
void allAddedOptions(TestSolver& S)
{
    // The named configuration comes first and the single flags last, so the flags end up true
    // whatever the configuration assigns to them.
    S.applyConfig("best");
    eagerSchedules(S);
    S.vivifyIrred = S.trailReuse = S.rephaseStable = S.walkAdapt = S.modeTicks = S.eagerSubsume = true;
    S.vmtfFocused = S.bumpReasons = S.shrinking = true;
}

// Every backjump chronological at 0 levels; at 1, those that undo two levels or more.
void chronoAt(TestSolver& S, int levels)
{
    S.chrono = true;
    S.chronoLevels = levels;
}

// Sets the reduction options from one number. A 'first' of 3 gives 3 for both starting values, an
// increment of 1 and a reduceInt of 3; a 'first' of 0 gives 0, 0, 0 and a reduceInt of 1. Call it
// after applyConfig and eagerSchedules, as the rows do, so that these values are the last ones
// written.
void tinyReduce(TestSolver& S, int first)
{
    S.firstReduceDB = first;
    S.nbclausesbeforereduce = first;
    S.incReduceDB = first > 0 ? 1 : 0;
    S.specialIncReduceDB = 0;
    // The only value here that does not follow 'first' down to 0: it is held at 1 or more.
    S.reduceInt = first > 0 ? first : 1;
    // As in MiniSat, this is the share of wasted clause memory tolerated before garbage
    // collection. At a thousandth, a few deleted clauses are enough, so clauses are moved often
    // and a stale clause reference has more chances to show up.
    S.garbage_frac = 0.001;
}

// The plain rows pass a div of 0 with a freq of 100000; the rows named rearm pass a div of 1 with
// a freq between 1 and 10.
void mdm(TestSolver& S, int rounds, int div, int freq)
{
    S.mdm_rnds = rounds;
    S.mdm_div = div;
    S.mdm_freq = freq;
}

// Within a row the calls run from left to right, joined by the comma operator, so general settings
// come first and the row's own overrides last. The statistic must become positive at least once in
// the medium batch or the row fails. Determinism picks rows by index, so new rows are best added
// after those it uses.
const Config configs[] = {
    {"defaults", [](TestSolver&) {}, noEffect},
    {"mdm1", [](TestSolver& S) { mdm(S, 1, 0, 100000); }, mdmRounds},
    {"mdm3", [](TestSolver& S) { mdm(S, 3, 0, 100000); }, mdmRounds},
    {"mdm10", [](TestSolver& S) { mdm(S, 10, 0, 100000); }, mdmRounds},
    {"mdm1_rearm", [](TestSolver& S) { mdm(S, 1, 1, 1); }, mdmRounds},
    {"mdm3_rearm", [](TestSolver& S) { mdm(S, 3, 1, 3); }, mdmRounds},
    {"mdm10_rearm", [](TestSolver& S) { mdm(S, 10, 1, 10); }, mdmRounds},
    {"mdm3_rearm_nomcv", [](TestSolver& S) { mdm(S, 3, 1, 2), S.mcv_en = false; }, mdmRounds},
    {"mdm10_nomcv", [](TestSolver& S) { mdm(S, 10, 0, 100000), S.mcv_en = false; }, mdmRounds},
    {"ccmin0", [](TestSolver& S) { S.ccmin_mode = 0; }, noEffect},
    {"ccmin1", [](TestSolver& S) { S.ccmin_mode = 1; }, noEffect},
    {"phase0", [](TestSolver& S) { S.phase_saving = 0; }, noEffect},
    {"phase1", [](TestSolver& S) { S.phase_saving = 1; }, noEffect},
    {"reduce0", [](TestSolver& S) { tinyReduce(S, 0); }, reductions},
    {"reduce1", [](TestSolver& S) { tinyReduce(S, 1); }, reductions},
    {"reduce3", [](TestSolver& S) { tinyReduce(S, 3); }, reductions},
    {"reduce5", [](TestSolver& S) { tinyReduce(S, 5); }, reductions},
    {"reduce1_mdm3_rearm_ccmin1", [](TestSolver& S) { tinyReduce(S, 1), mdm(S, 3, 1, 2), S.ccmin_mode = 1; },
     reductions},
    {"best", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S); }, allTechniques},
    {"best_reduce0", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), tinyReduce(S, 0); }, allTechniques},
    {"best_mdm3_rearm", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), mdm(S, 3, 1, 2); }, allTechniques},
    {"modes", [](TestSolver& S) { technique(S, &TestSolver::modes); }, modeSwitches},
    {"modes_target", [](TestSolver& S) { technique(S, &TestSolver::modes), S.targetPhases = true; }, modeSwitches},
    {"rephase", [](TestSolver& S) { technique(S, &TestSolver::rephasing); }, rephases},
    {"rephase_walk", [](TestSolver& S) { technique(S, &TestSolver::rephasing), S.walk = true; }, walks},
    {"tiers", [](TestSolver& S) { technique(S, &TestSolver::tiers); }, reductions},
    {"vivify", [](TestSolver& S) { technique(S, &TestSolver::vivification); }, vivified},
    {"vivify_irred", [](TestSolver& S) { technique(S, &TestSolver::vivifyIrred); }, vivifiedIrred},
    // Vivified clauses cut down to the decisions their conflict depends on, learnt and irredundant.
    {"vivify_analyze", [](TestSolver& S) { technique(S, &TestSolver::vivification), S.vivifyAnalysis = true; }, vivifyAnalyzed},
    {"vivify_analyze_irred", [](TestSolver& S) { technique(S, &TestSolver::vivifyIrred), S.vivifyAnalysis = true; },
     vivifiedIrred},
    {"vivify_analyze_best_reduce0",
     [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), tinyReduce(S, 0), S.vivifyIrred = S.vivifyAnalysis = true; },
     vivifyAnalyzed},
    {"reuse_trail", [](TestSolver& S) { technique(S, &TestSolver::trailReuse), S.sizeLBDQueue = 10, S.K = 0.99; }, reusedTrails},
    {"reuse_trail_modes", [](TestSolver& S) { technique(S, &TestSolver::trailReuse), S.modes = true; }, reusedTrails},
    {"rephase_stable",
     [](TestSolver& S) { technique(S, &TestSolver::rephaseStable), S.modes = S.rephasing = true; }, postponedRephases},
    // A cut budget needs two walks that find nothing: AddedOptions.WalksThatFindNothingCutTheBudget
    // shows it; here the walks run with the adaptive budget.
    {"walk_adapt", [](TestSolver& S) { technique(S, &TestSolver::walkAdapt), S.rephasing = S.walk = true; }, walks},
    // The first rephases walk: on the satisfiable formulas a walk may end the search at once.
    {"walk_early", [](TestSolver& S) { technique(S, &TestSolver::walkEarly), S.rephasing = S.walk = true; }, earlyWalks},
    {"walk_early_best_reduce0", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), tinyReduce(S, 0), S.walkEarly = true; },
     earlyWalks},
    // Where the stable mode's phases come from: saved phases off the trail, targets since the last
    // restart, rephases that keep the saved phases; alone and with the rest of best.
    {"phases_saved", [](TestSolver& S) { technique(S, &TestSolver::phasesSaved), S.modes = S.targetPhases = S.rephasing = true; },
     savedPhaseCopies},
    {"target_reset", [](TestSolver& S) { technique(S, &TestSolver::targetReset), S.modes = S.targetPhases = true; }, targetResets},
    {"rephase_keep", [](TestSolver& S) { technique(S, &TestSolver::rephaseKeep), S.rephasing = S.walk = true; }, keptRephases},
    // Small random formulas' trails cover far less than best's 90 %: a low bound makes it act.
    {"rephase_keep_cover", [](TestSolver& S) { eagerSchedules(S), S.rephaseKeepCover = 1, S.rephasing = S.walk = true; },
     coveredRephases},
    {"rephase_keep_cover_best_reduce0",
     [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), tinyReduce(S, 0), S.rephaseKeepCover = 30; }, coveredRephases},
    // Every trail covers less than everything: the switch happens at the third rephase, mid-search.
    {"uniform_cover_best", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), S.uniformCover = 100; }, uniformSwitches},
    {"walk_cover",
     [](TestSolver& S) { technique(S, &TestSolver::walkCover), S.rephaseKeepCover = 1, S.rephasing = S.walk = true; }, coverWalks},
    {"stable_phases_best_reduce0",
     [](TestSolver& S) {
         // The tiny reduction values go on last, over whatever the two calls before them have set.
         S.applyConfig("best"), eagerSchedules(S), tinyReduce(S, 0);
         // All three phase options are on, but this row's statistic counts only the kept rephases.
         // Target resets are demanded by the chronological row below, and saved phase copies by
         // phases_saved.
         S.phasesSaved = S.targetReset = S.rephaseKeep = true;
     },
     keptRephases},
    {"stable_phases_best_chrono0",
     [](TestSolver& S) {
         // chronoAt with 0 levels comes last, so every backjump is chronological on top of the
         // best configuration.
         S.applyConfig("best"), eagerSchedules(S), chronoAt(S, 0);
         S.phasesSaved = S.targetReset = S.rephaseKeep = true;
     },
     targetResets},
    {"mode_ticks", [](TestSolver& S) { technique(S, &TestSolver::modeTicks), S.modes = true; }, tickModeSwitches},
    {"eager_subsume", [](TestSolver& S) { technique(S, &TestSolver::eagerSubsume); }, eagerSubsumed},
    {"eager_subsume_tiers",
     [](TestSolver& S) { technique(S, &TestSolver::eagerSubsume), S.tiers = true, S.eagerSubsumeLimit = 1000; },
     eagerSubsumed},
    {"eager_subsume_focused",
     [](TestSolver& S) { technique(S, &TestSolver::eagerSubsume), S.eagerSubsumeFocused = S.modes = true, S.modeInit = 10; },
     eagerSubsumed},
    {"vmtf_focused", [](TestSolver& S) { technique(S, &TestSolver::vmtfFocused); }, queueDecisions},
    // The queue in focused mode, the scores in stable mode; restarts keep what the queue would redo.
    {"vmtf_focused_modes_reuse",
     [](TestSolver& S) { technique(S, &TestSolver::vmtfFocused), S.modes = S.trailReuse = true, S.sizeLBDQueue = 10; },
     queueDecisions},
    {"vmtf_focused_reduce0", [](TestSolver& S) { technique(S, &TestSolver::vmtfFocused), tinyReduce(S, 0); },
     queueDecisions},
    {"no_lbd_bump", [](TestSolver& S) { S.lbdBump = false; }, noEffect},
    {"bump_reasons", [](TestSolver& S) { technique(S, &TestSolver::bumpReasons); }, reasonBumps},
    {"bump_reasons_vmtf_tight",
     [](TestSolver& S) { technique(S, &TestSolver::bumpReasons), S.vmtfFocused = true, S.bumpReasonsLimit = 1; },
     reasonBumps},
    {"shrink", [](TestSolver& S) { technique(S, &TestSolver::shrinking); }, shrunk},
    {"shrink_mode1", [](TestSolver& S) { technique(S, &TestSolver::shrinking), S.shrinkMode = 1; }, shrunk},
    {"shrink_ccmin0", [](TestSolver& S) { technique(S, &TestSolver::shrinking), S.ccmin_mode = 0; }, shrunk},
    {"shrink_ccmin1_reduce1", [](TestSolver& S) { technique(S, &TestSolver::shrinking), S.ccmin_mode = 1, tinyReduce(S, 1); },
     shrunk},
    {"shrink_best_vmtf", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), S.shrinking = S.vmtfFocused = true; },
     shrunk},
    {"best_added", allAddedOptions, anyAdded},
    {"best_added_reduce0", [](TestSolver& S) { allAddedOptions(S), tinyReduce(S, 0); }, anyAdded},
    {"chrono0", [](TestSolver& S) { chronoAt(S, 0); }, chronoBacktracks},
    {"chrono1", [](TestSolver& S) { chronoAt(S, 1); }, chronoBacktracks},
    {"chrono0_reduce1_ccmin1", [](TestSolver& S) { chronoAt(S, 0), tinyReduce(S, 1), S.ccmin_mode = 1; }, chronoBacktracks},
    {"chrono0_mdm3_rearm", [](TestSolver& S) { chronoAt(S, 0), mdm(S, 3, 1, 2); }, chronoBacktracks},
    {"chrono0_best", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), chronoAt(S, 0); }, chronoBacktracks},
    {"chrono0_shrink", [](TestSolver& S) { chronoAt(S, 0), S.shrinking = true; }, shrunk},
    {"chrono1_shrink_mode1_ccmin1", [](TestSolver& S) { chronoAt(S, 1), S.shrinking = true, S.shrinkMode = 1, S.ccmin_mode = 1; },
     shrunk},
    {"chrono0_best_added_reduce0", [](TestSolver& S) { allAddedOptions(S), tinyReduce(S, 0), chronoAt(S, 0); },
     chronoBacktracks},
};

// googletest builds a new fixture for each test and each configuration, so the directory and the
// sum below are never shared between the small and the medium batch.
class RandomFormulas : public ::testing::TestWithParam<Config> {
protected:
    proc::TempDir tmp;

    // Sum of the configuration's statistic over the formulas solved so far. A single run may leave
    // it unchanged, so only the total of a batch is checked.
    uint64_t effect = 0;

    // Solves 'f' under the configuration and checks the answer; returns the status.
    lbool run(const cnf::Formula& f, lbool expected, const std::string& what)
    {
        // The names are the same for every formula, so the files on disk belong to the latest run
        // and must be checked before the next one starts.
        std::string cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("proof");
        // The proof checker reads the formula from this file and not from memory, so it has to be
        // written before any check.
        cnf::writeDimacs(cnfPath, f);
        TestSolver S;
        // Has to come before solveWithProof, which takes the solver with its options already set.
        GetParam().apply(S);
        lbool st = solveWithProof(S, f, proofPath);
        expectCertified(S, st, f, cnfPath, proofPath, expected, what);
        if (st == l_True) {
            // A satisfiable run derives no empty clause, so the checker is told with false not to
            // ask for a refutation. It still checks the lemmas, which a correct model alone would
            // not vouch for.
            DrupResult r = drupCheck(cnfPath, proofPath, false);
            EXPECT_TRUE(r.ok) << what << ": unsound lemma in a satisfiable run\n" << r.text;
        }
        // Read after the solve and before the solver goes out of scope, whatever the answer was.
        effect += GetParam().effect(S);
        return st;
    }

    // Solves 'n' generated formulas, decided by brute force too when 'brute'; returns how many
    // were satisfiable.
    int batch(int n, uint64_t seed0, const char* kind, const std::function<cnf::Formula(cnf::Rng&)>& gen, bool brute)
    {
        int sat = 0;
        // Stops at the first failure, so the count returned may then cover only part of the batch,
        // and the callers' bounds on it can fail as a consequence. Look at the first reported
        // failure.
        for (int i = 0; i < n && !HasFailure(); i++) {
            // Every formula has its own generator, seeded by position: the eighth small one uses
            // 1007. A reported seed therefore rebuilds its formula alone, and all configurations
            // meet the same formulas.
            cnf::Rng     rng(seed0 + i);
            cnf::Formula f = gen(rng);
            // l_Undef means that no answer is known beforehand; the result then rests on the model
            // check or the proof.
            lbool        expected = brute ? (cnf::bruteForceSat(f) ? l_True : l_False) : l_Undef;
            std::string  what = std::string(GetParam().name) + " " + kind + " seed " + std::to_string(seed0 + i);
            sat += run(f, expected, what) == l_True;
        }
        return sat;
    }
};

TEST_P(RandomFormulas, SmallAgreeWithBruteForce)
{
    int n = scaled(150, 40);
    // The size stays at 14 or below because brute force decides each of these formulas, at a cost
    // that grows exponentially.
    int sat = batch(n, 1000, "small", [](cnf::Rng& r) { return cnf::randomMessy(r, r.range(4, 14)); }, true);
    // The batch must hold both answers, or half of the checks were never exercised.
    EXPECT_GT(sat, n / 10);
    // With the bound above, this asks for more than a tenth of each answer: for n = 40, between 5
    // and 35 satisfiable formulas.
    EXPECT_LT(sat, n - n / 10);
}

TEST_P(RandomFormulas, MediumAreCertified)
{
    int n = scaled(24, 6);
    // At sizes from 50 to 90 brute force is out of reach, so it is switched off here.
    int sat = batch(n, 5000, "medium", [](cnf::Rng& r) { return cnf::randomMessy(r, r.range(50, 90)); }, false);
    EXPECT_GT(sat, 0);
    EXPECT_LT(sat, n);
    // Guards against an option that is set but never acts, which would pass the correctness checks
    // just the same.
    EXPECT_GT(effect, 0u) << GetParam().name << " never took effect";
}

std::string configName(const ::testing::TestParamInfo<Config>& info) { return info.param.name; }

// Both tests above run once per row, under names such as
// Core/RandomFormulas.MediumAreCertified/mdm3.
INSTANTIATE_TEST_SUITE_P(Core, RandomFormulas, ::testing::ValuesIn(configs), configName);

// The same input and options give the same search.
TEST(Determinism, SameCountsAcrossRuns)
{
    // Counting from 0, these are defaults, mdm3_rearm and reduce1. A row inserted before them
    // silently changes which configurations are compared.
    for (const Config& c : {configs[0], configs[5], configs[14]}) {
        for (uint64_t seed : {11, 12, 13}) {
            cnf::Rng     rng(seed);
            // Generated once and loaded into both solvers, so a difference between the runs can
            // only come from the solver.
            cnf::Formula f = cnf::random3Sat(rng, 150);
            uint64_t     counts[2][3];
            lbool        status[2];
            for (int run = 0; run < 2; run++) {
                TestSolver S;
                c.apply(S);
                load(S, f);
                status[run] = S.solveLimited(vec<Lit>());
                // Two different searches can easily reach the same answer, so the amount of work
                // is compared too: conflicts, decisions and propagations.
                counts[run][0] = S.conflicts;
                counts[run][1] = S.decisions;
                counts[run][2] = S.propagations;
            }
            std::string what = std::string(c.name) + " seed " + std::to_string(seed);
            EXPECT_EQ(status[0], status[1]) << what;
            // A formula solved without a single conflict would make the comparison nearly empty.
            EXPECT_GT(counts[0][0], 0u) << what;
            for (int k = 0; k < 3; k++) EXPECT_EQ(counts[0][k], counts[1][k]) << what << " count " << k;
        }
    }
}

}  // namespace
