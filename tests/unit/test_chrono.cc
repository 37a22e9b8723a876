// Chronological backtracking: the trail out of level order. At every propagation fixpoint of the
// search the trail and the clauses are checked (levels, reasons, no clause falsified or unit);
// refutations are certified by the independent DRUP checker and models checked, on formulas that
// put literals out of order, units of level 0 among them.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct ChronoSolver : TestSolver {
    using Solver::trail_lim;
};

// What the fixpoint checks saw over a batch of runs.
struct TrailWatch {
    uint64_t    fixpoints = 0;
    uint64_t    outOfOrder = 0;      // literals below the highest level before them on the trail
    uint64_t    outOfOrderZero = 0;  // of them, literals of level 0
    std::string fault;               // the first inconsistency, with where it was seen
};

std::string litText(Lit p) { return std::to_string(dimacs(p)); }

// The trail at a fixpoint: each literal true, on a level no higher than the current one, a
// decision first on its level, an implied literal with a reason whose other literals are false,
// earlier on the trail and on no higher level; and no clause falsified or left unit.
void checkFixpoint(ChronoSolver& S, TrailWatch& w)
{
    if (S.qhead != S.trail.size() || !w.fault.empty()) return;
    w.fixpoints++;
    std::vector<int> pos((size_t)S.nVars(), -1);
    int              highest = 0;
    auto             fault = [&](const std::string& what) {
        if (w.fault.empty()) w.fault = what + " (fixpoint " + std::to_string(w.fixpoints) + ")";
    };
    for (int i = 0; i < S.trail.size(); i++) {
        Lit p = S.trail[i];
        Var x = var(p);
        int l = S.level(x);
        pos[(size_t)x] = i;
        if (S.value(p) != l_True || l > S.decisionLevel()) return fault("literal " + litText(p) + " false or above the level");
        if (l < highest) {
            w.outOfOrder++;
            w.outOfOrderZero += l == 0;
        }
        highest = std::max(highest, l);
        CRef r = S.reason(x);
        if (r == CRef_Undef) {
            if (l > 0 && S.trail_lim[l - 1] != i) return fault("decision " + litText(p) + " not first on its level");
            continue;
        }
        const Clause& c = S.ca[r];
        if (c[0] != p && !(c.size() == 2 && c[1] == p)) return fault("reason of " + litText(p) + " does not imply it first");
        for (int k = 0; k < c.size(); k++) {
            Var y = var(c[k]);
            if (c[k] == p) continue;
            if (S.value(c[k]) != l_False || S.level(y) > l || pos[(size_t)y] < 0)
                return fault("reason of " + litText(p) + " holds " + litText(c[k]) + " not false before it on its level");
        }
    }
    for (const vec<CRef>* list : {&S.clauses, &S.learnts})
        for (int i = 0; i < list->size(); i++) {
            const Clause& c = S.ca[(*list)[i]];
            if (c.mark() != 0) continue;
            // A false watch: the clause holds a true literal, and one of a higher level only if the
            // watch's literal is queued again when backtracking undoes that level.
            for (int k = 0; k < 2 && c.size() > 2; k++) {
                if (S.value(c[k]) != l_False) continue;
                int lowest = INT32_MAX;
                for (int m = 0; m < c.size(); m++)
                    if (S.value(c[m]) == l_True) lowest = std::min(lowest, S.level(var(c[m])));
                if (lowest == INT32_MAX) return fault("watch " + litText(c[k]) + " false in a clause with no true literal");
                if (lowest > S.level(var(c[k])) && pos[(size_t)var(c[k])] < S.trail_lim[lowest - 1])
                    return fault("watch " + litText(c[k]) + " false below the level of the clause's true literals");
            }
            int  open = 0;
            bool sat = false, unassigned = false;
            for (int k = 0; k < c.size(); k++) {
                sat = sat || S.value(c[k]) == l_True;
                open += S.value(c[k]) != l_False;
                unassigned = unassigned || S.value(c[k]) == l_Undef;
            }
            if (open == 0) return fault("a clause is falsified");
            if (open == 1 && !sat && unassigned) return fault("a unit clause is not propagated");
        }
}

// The checks run where the search asks whether to stop: at every fixpoint.
struct Watched {
    ChronoSolver* solver;
    TrailWatch*   watch;
};

void watchTrail(ChronoSolver& S, Watched& at)
{
    S.terminate_data = &at;
    S.terminate_hook = [](void* data) {
        Watched* at = static_cast<Watched*>(data);
        checkFixpoint(*at->solver, *at->watch);
        return 0;
    };
}

// Two chains of XORs over the same n inputs, in opposite orders, with opposite sums: unsatisfiable.
cnf::Formula parityChains(int n)
{
    cnf::Formula f;
    int          next = n + 1;
    auto         xor3 = [&](int o, int a, int b) {
        f.add({-o, a, b}), f.add({-o, -a, -b}), f.add({o, -a, b}), f.add({o, a, -b});
    };
    for (int chain = 0; chain < 2; chain++) {
        int t = chain == 0 ? 1 : n;
        for (int i = 1; i < n; i++) {
            int in = chain == 0 ? i + 1 : n - i;
            int o = next++;
            xor3(o, t, in);
            t = o;
        }
        f.add({chain == 0 ? t : -t});
    }
    return f;
}

cnf::Formula fixture(const char* name)
{
    return cnf::readDimacs(std::string(TREVIUM_SOURCE_DIR) + "/tests/fixtures/" + name);
}

struct Case {
    const char*  name;
    cnf::Formula f;
    lbool        expected;
};

std::vector<Case> cases()
{
    std::vector<Case> all = {
        {"pigeons-8-7", fixture("pigeons-8-7.cnf"), l_False},
        {"random3-170-unsat", fixture("random3-170-unsat.cnf"), l_False},
        {"random3-150-sat", fixture("random3-150-sat.cnf"), l_True},
        {"pigeonhole-6", cnf::pigeonhole(6), l_False},
        {"parity-14", parityChains(14), l_False},
    };
    for (uint64_t seed = 1; seed <= 6; seed++) {
        cnf::Rng rng(seed);
        all.push_back({"random3-100", cnf::random3Sat(rng, 100, 4.3), l_Undef});
    }
    return all;
}

struct Setting {
    const char*                        name;
    std::function<void(ChronoSolver&)> apply;
    bool                               chrono;
    bool                               resume = false;  // replacement-watch searches resume
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

void chronoAt(ChronoSolver& S, int levels)
{
    S.chrono = true;
    S.chronoLevels = levels;
}

void resumeAbove(ChronoSolver& S, int size)
{
    S.watchResume = true;
    S.watchResumeSize = size;
}

const Setting settings[] = {
    // The checks themselves: the default search keeps the trail in level order.
    {"default", [](ChronoSolver&) {}, false},
    {"chrono0", [](ChronoSolver& S) { chronoAt(S, 0); }, true},
    {"chrono1", [](ChronoSolver& S) { chronoAt(S, 1); }, true},
    {"chrono0_ccmin0", [](ChronoSolver& S) { chronoAt(S, 0), S.ccmin_mode = 0; }, true},
    {"chrono0_mdm",
     [](ChronoSolver& S) { chronoAt(S, 0), S.mdm_rnds = 3, S.mdm_div = 1, S.mdm_freq = 2; }, true},
    {"chrono0_ccmin1_phase1", [](ChronoSolver& S) { chronoAt(S, 0), S.ccmin_mode = 1, S.phase_saving = 1; }, true},
    {"chrono0_best",
     [](ChronoSolver& S) { S.applyConfig("best"), eagerSchedules(S), chronoAt(S, 0); }, true},
    {"chrono0_shrink", [](ChronoSolver& S) { chronoAt(S, 0), S.shrinking = true; }, true},
    {"chrono1_shrink_mode1_best",
     [](ChronoSolver& S) { S.applyConfig("best"), eagerSchedules(S), chronoAt(S, 1), S.shrinking = true, S.shrinkMode = 1; },
     true},
    {"chrono0_added",
     [](ChronoSolver& S) {
         S.applyConfig("best"), eagerSchedules(S), chronoAt(S, 0);
         S.vivifyIrred = S.trailReuse = S.rephaseStable = S.walkAdapt = S.modeTicks = true;
     },
     true},
    // A missed replacement watch shows at the fixpoints as a unit clause left unpropagated.
    {"resume2", [](ChronoSolver& S) { resumeAbove(S, 2); }, false, true},
    {"resume2_best", [](ChronoSolver& S) { S.applyConfig("best"), eagerSchedules(S), resumeAbove(S, 2); }, false, true},
    {"resume5_best", [](ChronoSolver& S) { S.applyConfig("best"), eagerSchedules(S), resumeAbove(S, 5); }, false, true},
    {"chrono0_resume2", [](ChronoSolver& S) { chronoAt(S, 0), resumeAbove(S, 2); }, true, true},
    {"chrono0_resume3_best",
     [](ChronoSolver& S) { S.applyConfig("best"), eagerSchedules(S), chronoAt(S, 0), resumeAbove(S, 3); }, true, true},
};

class ChronoTrail : public ::testing::TestWithParam<Setting> {};

TEST_P(ChronoTrail, ConsistentAtEveryFixpointAndCertified)
{
    const Setting& setting = GetParam();
    proc::TempDir  tmp;
    TrailWatch     w;
    uint64_t       backtracks = 0, repairs = 0, resumes = 0;
    for (const Case& c : cases()) {
        std::string  cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("proof");
        cnf::writeDimacs(cnfPath, c.f);
        ChronoSolver S;
        setting.apply(S);
        Watched at = {&S, &w};
        watchTrail(S, at);
        lbool st = solveWithProof(S, c.f, proofPath);
        std::string what = std::string(setting.name) + " " + c.name;
        expectCertified(S, st, c.f, cnfPath, proofPath, c.expected, what);
        ASSERT_EQ(w.fault, "") << what;
        backtracks += S.chronoBacktracks;
        repairs += S.chronoRepairs;
        resumes += S.watchResumes;
        if (HasFailure()) return;
    }
    EXPECT_GT(w.fixpoints, 0u);
    EXPECT_EQ(resumes > 0, setting.resume) << "replacement-watch searches resumed";
    if (!setting.chrono) {
        EXPECT_EQ(w.outOfOrder, 0u);
        return;
    }
    EXPECT_GT(backtracks, 0u);
    EXPECT_GT(repairs, 0u) << "no conflict had a single literal on its level";
    EXPECT_GT(w.outOfOrder, 0u) << "the trail never left level order";
    EXPECT_GT(w.outOfOrderZero, 0u) << "no unit of level 0 was assigned out of order";
}

std::string settingName(const ::testing::TestParamInfo<Setting>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Core, ChronoTrail, ::testing::ValuesIn(settings), settingName);

// A threshold no backjump reaches leaves the trail in level order: the search is the one without
// the option, conflict for conflict.
TEST(ChronoBacktrack, UnreachedThresholdIsTheSameSearch)
{
    for (const Case& c : cases()) {
        uint64_t counts[2][3];
        for (int on = 0; on < 2; on++) {
            ChronoSolver S;
            S.applyConfig("best");
            eagerSchedules(S);
            if (on) chronoAt(S, INT32_MAX);
            load(S, c.f);
            S.setConfBudget(2000);
            S.solveLimited(vec<Lit>());
            counts[on][0] = S.conflicts, counts[on][1] = S.decisions, counts[on][2] = S.propagations;
            if (on) {
                EXPECT_EQ(S.chronoBacktracks + S.chronoRepairs, 0u) << c.name;
            }
        }
        for (int k = 0; k < 3; k++) EXPECT_EQ(counts[0][k], counts[1][k]) << c.name << " count " << k;
    }
}

// Backtracking keeps the literals of the levels it goes back to, in their order, and propagates
// those above the level's end again.
TEST(ChronoBacktrack, KeepsLowerLiteralsInOrderAndQueuesThem)
{
    ChronoSolver S;
    S.chrono = true;
    reserveVars(S, 6);
    S.endOfInput();
    S.newDecisionLevel();
    S.uncheckedEnqueue(lit(1));
    S.newDecisionLevel();
    S.uncheckedEnqueue(lit(2));
    S.uncheckedEnqueue(lit(3), 1, CRef_Undef);
    S.newDecisionLevel();
    S.uncheckedEnqueue(lit(-4));
    S.uncheckedEnqueue(lit(5), 0, CRef_Undef);
    S.uncheckedEnqueue(lit(6), 2, CRef_Undef);
    S.qhead = S.trail.size();
    S.cancelUntil(1);
    ASSERT_EQ(S.decisionLevel(), 1);
    EXPECT_EQ(dimacsOf(S.trail), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(S.qhead, 1) << "the kept literals are propagated again";
    EXPECT_EQ(S.value(lit(2)), l_Undef);
    EXPECT_EQ(S.value(lit(6)), l_Undef);
    S.cancelUntil(0);
    EXPECT_EQ(dimacsOf(S.trail), (std::vector<int>{5}));
    EXPECT_EQ(S.level(var(lit(5))), 0);
}

}  // namespace
