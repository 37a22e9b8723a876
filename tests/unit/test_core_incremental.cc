// Repeated solving under assumptions while clauses are added: groups of clauses switched on and off
// by selector variables, each answer and each failed-assumption set checked by brute force.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct Mode {
    const char* name;
    bool        incremental;
    int         mdmRounds;
    bool        best;   // every search technique, on short schedules
    bool        added;  // and the restart, vivification, subsumption and schedule options beyond best
    bool        chrono = false;  // every backjump chronological
    bool        resume = false;  // replacement-watch searches resume in every clause past two literals
    bool        phases = false;  // the stable mode's phase sources: saved phases, targets per restart, kept rephases
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

const Mode modes[] = {
    {"incremental", true, 0, false, false},
    {"incremental_mdm", true, 4, false, false},
    {"plain", false, 0, false, false},
    {"plain_mdm", false, 4, false, false},
    {"incremental_best", true, 0, true, false},
    {"plain_best", false, 0, true, false},
    {"plain_best_mdm", false, 4, true, false},
    {"incremental_added", true, 0, true, true},
    {"plain_added", false, 0, true, true},
    {"plain_added_mdm", false, 4, true, true},
    {"incremental_chrono", true, 0, false, false, true},
    {"plain_chrono_mdm", false, 4, false, false, true},
    {"incremental_best_chrono", true, 0, true, false, true},
    {"plain_added_chrono", false, 0, true, true, true},
    {"incremental_resume", true, 0, false, false, false, true},
    {"plain_resume_mdm", false, 4, false, false, false, true},
    {"incremental_best_chrono_resume", true, 0, true, false, true, true},
    {"plain_added_resume", false, 0, true, true, false, true},
    {"incremental_best_phases", true, 0, true, false, false, false, true},
    {"plain_added_chrono_phases", false, 0, true, true, true, false, true},
};

class Assumptions : public ::testing::TestWithParam<Mode> {};

TEST_P(Assumptions, SelectorGroupsAgreeWithBruteForce)
{
    const Mode& mode = GetParam();
    int         answers[3] = {0, 0, 0};  // SAT, UNSAT under assumptions, UNSAT outright
    uint64_t    techniques = 0;          // mode switches and rephases, when switched on
    uint64_t    chronoBacktracks = 0, watchResumes = 0;
    int         n = scaled(120, 30);
    for (int trial = 0; trial < n && !HasFailure(); trial++) {
        cnf::Rng     rng(300 + trial);
        int          nbase = rng.range(5, 10);
        cnf::Formula f = cnf::random3Sat(rng, nbase, 2.0 + 0.1 * rng.below(25));
        TestSolver   S;
        if (mode.incremental) S.setIncrementalMode();
        S.mdm_rnds = mode.mdmRounds;
        S.mdm_div = 1;
        S.mdm_freq = 2;
        if (mode.best) {
            S.applyConfig("best");
            eagerSchedules(S);
        }
        if (mode.added) {
            S.vivifyIrred = S.trailReuse = S.rephaseStable = S.walkAdapt = S.modeTicks = S.eagerSubsume = true;
            S.vmtfFocused = S.bumpReasons = S.shrinking = true;
        }
        if (mode.chrono) {
            S.chrono = true;
            S.chronoLevels = 0;
        }
        if (mode.resume) {
            S.watchResume = true;
            S.watchResumeSize = 2;
        }
        if (mode.phases) S.phasesSaved = S.targetReset = S.rephaseKeep = true;
        load(S, f);
        // Variables created from now on are selectors.
        S.initNbInitialVars(nbase - 1);
        std::vector<int> selectors;
        for (int round = 0; round < 6 && S.okay(); round++) {
            int sel = S.newVar() + 1;
            f.nvars = sel;
            selectors.push_back(sel);
            vec<Lit> ps;
            for (int k = rng.range(1, 3); k > 0; k--) {
                std::vector<int> c = {rng.lit(nbase), rng.lit(nbase), sel};
                if (rng.chance(0.3)) c.erase(c.begin());
                f.add(c);
                toLits(c, ps);
                S.addClause_(ps);
            }
            // Clauses long enough that a replacement-watch search has somewhere to resume.
            if (mode.resume) {
                std::vector<int> c = {sel};
                for (int k = rng.range(4, 7); k > 0; k--) c.push_back(rng.lit(nbase));
                f.add(c);
                toLits(c, ps);
                S.addClause_(ps);
            }
            if (rng.chance(0.6)) {
                std::vector<int> c = {rng.lit(nbase), rng.lit(nbase), rng.lit(nbase)};
                f.add(c);
                toLits(c, ps);
                S.addClause_(ps);
            }
            std::vector<int> as;
            for (int s : selectors) {
                int roll = rng.below(10);
                if (roll < 6)
                    as.push_back(-s);
                else if (roll < 8)
                    as.push_back(s);
            }
            if (rng.chance(0.3)) as.insert(as.begin() + rng.below((int)as.size() + 1), rng.lit(nbase));
            toLits(as, ps);
            lbool       st = S.solveLimited(ps);
            std::string what = std::string(mode.name) + " seed " + std::to_string(300 + trial) + " round " +
                               std::to_string(round);
            expectAssumptionAnswer(S, st, f, as, what);
            answers[st == l_True ? 0 : S.conflict.size() > 0 ? 1 : 2]++;
        }
        techniques += S.modeSwitches + S.rephases + S.reusedTrails;
        chronoBacktracks += S.chronoBacktracks;
        watchResumes += S.watchResumes;
    }
    if (mode.resume) {
        EXPECT_GT(watchResumes, 0u) << "no replacement-watch search resumed";
    }
    if (mode.chrono) {
        EXPECT_GT(chronoBacktracks, 0u) << "no backjump was chronological";
    }
    if (mode.best) {
        EXPECT_GT(techniques, 0u) << "the search techniques never ran";
    }
    // Every kind of answer occurred, so every check above was exercised.
    EXPECT_GT(answers[0], 0);
    EXPECT_GT(answers[1], 0);
    EXPECT_GT(answers[2], 0);
}

std::string modeName(const ::testing::TestParamInfo<Mode>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Core, Assumptions, ::testing::ValuesIn(modes), modeName);

}  // namespace
