// Shrinking of learnt clauses: the analysis of hand-built implication graphs, whose learnt
// clause is known and checked to follow from the formula by brute force; and small formulas
// solved with shrinking, in level order and out of it, whose refutations are certified by the
// independent DRUP checker and whose models are checked.

#include <algorithm>
#include <functional>

#include "test_core_helpers.h"

using namespace coretest;

namespace {

// A graph: the clauses, the decisions in turn (the last one meets a conflict), the options, the
// learnt clause expected (asserting literal first, the others in any order) and the literals
// shrinking removes.
struct Graph {
    const char*                   name;
    std::vector<std::vector<int>> clauses;
    std::vector<int>              decisions;
    bool                          shrink;
    int                           mode;
    bool                          chrono;
    std::vector<int>              learnt;
    uint64_t                      removed;
};

// 2 and 3 of level 1 both follow from its decision 1; 4 meets the conflict through 8.
const std::vector<std::vector<int>> twoFromOne = {{-1, 2}, {-1, 3}, {-4, -2, 8}, {-4, -3, -8}};
// 5 and 3 of level 2 follow from its decision 2, 3 also from 7 of level 1, which the clause's 1
// implies.
const std::vector<std::vector<int>> throughRedundant = {{-1, 7}, {-2, 5}, {-2, -7, 3}, {-4, -3, 8}, {-4, -5, -1, -8}};
// As above, but 7 is the decision of level 1, and the conflict holds it.
const std::vector<std::vector<int>> throughDecision = {{-2, 5}, {-2, -7, 3}, {-4, -3, 8}, {-4, -5, -7, -8}};

const Graph graphs[] = {
    {"two literals of one level, shrinking off", twoFromOne, {1, 4}, false, 2, false, {-4, -2, -3}, 0},
    {"two literals of one level become its decision", twoFromOne, {1, 4}, true, 2, false, {-4, -1}, 1},
    {"the same by the sweep down the trail", twoFromOne, {1, 4}, true, 2, true, {-4, -1}, 1},
    {"the same accepting only literals of the clause", twoFromOne, {1, 4}, true, 1, false, {-4, -1}, 1},
    {"a redundant lower literal, mode 2", throughRedundant, {1, 2, 4}, true, 2, false, {-4, -1, -2}, 1},
    {"a redundant lower literal, mode 2, by the sweep", throughRedundant, {1, 2, 4}, true, 2, true, {-4, -1, -2}, 1},
    {"a redundant lower literal, mode 1 keeps the block", throughRedundant, {1, 2, 4}, true, 1, false, {-4, -5, -1, -3}, 0},
    {"a lower literal of the clause, mode 1", throughDecision, {7, 2, 4}, true, 1, false, {-4, -7, -2}, 1},
    {"a lower literal of the clause, mode 1, by the sweep", throughDecision, {7, 2, 4}, true, 1, true, {-4, -7, -2}, 1},
};

void PrintTo(const Graph& g, std::ostream* os) { *os << g.name; }

class ShrinkGraph : public ::testing::TestWithParam<Graph> {};

TEST_P(ShrinkGraph, LearnsTheExpectedClauseWhichTheFormulaImplies)
{
    const Graph& g = GetParam();
    cnf::Formula f;
    for (const auto& c : g.clauses) f.add(c);
    f.nvars = 8;
    TestSolver S;
    S.shrinking = g.shrink;
    S.shrinkMode = g.mode;
    S.chrono = g.chrono;
    load(S, f);
    S.endOfInput();
    CRef confl = CRef_Undef;
    for (size_t i = 0; i < g.decisions.size(); i++) {
        ASSERT_EQ(confl, CRef_Undef) << "conflict before the last decision";
        ASSERT_EQ(S.value(lit(g.decisions[i])), l_Undef) << "decision " << g.decisions[i] << " assigned";
        S.newDecisionLevel();
        S.uncheckedEnqueue(lit(g.decisions[i]));
        confl = S.propagate();
    }
    ASSERT_NE(confl, CRef_Undef);

    vec<Lit>     learnt, selectors;
    int          btlevel;
    unsigned int lbd, size;
    S.analyze(confl, learnt, selectors, btlevel, lbd, size);
    std::vector<int> got = dimacsOf(learnt), want = g.learnt;
    EXPECT_EQ(got[0], want[0]) << "the asserting literal first";
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    EXPECT_EQ(S.shrunkLiterals, g.removed);
    EXPECT_EQ(S.shrunkClauses, g.removed > 0 ? 1u : 0u);

    // The formula implies the clause: with its negation it is unsatisfiable.
    std::vector<int> negation;
    for (int d : got) negation.push_back(-d);
    EXPECT_FALSE(cnf::bruteForceSat(f, negation)) << "the learnt clause does not follow";
}

std::string graphName(const ::testing::TestParamInfo<Graph>& info) { return nameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Core, ShrinkGraph, ::testing::ValuesIn(graphs), graphName);

cnf::Formula fixture(const char* name)
{
    return cnf::readDimacs(std::string(TREVIUM_SOURCE_DIR) + "/tests/fixtures/" + name);
}

struct Setting {
    const char*                      name;
    std::function<void(TestSolver&)> apply;
};

void shrinkWith(TestSolver& S, int mode, bool chrono)
{
    S.shrinking = true;
    S.shrinkMode = mode;
    S.chrono = chrono;
    S.chronoLevels = 0;
}

// Formulas whose learnt clauses hold several literals of one level often; every answer is
// checked, and in each setting shrinking removes literals.
TEST(ShrinkSolve, StructuredFormulasAreCertified)
{
    struct Case {
        const char*  name;
        cnf::Formula f;
        lbool        expected;
    };
    std::vector<Case> cases = {
        {"pigeons-8-7", fixture("pigeons-8-7.cnf"), l_False},
        {"random3-170-unsat", fixture("random3-170-unsat.cnf"), l_False},
        {"random3-150-sat", fixture("random3-150-sat.cnf"), l_True},
        {"pigeonhole-6", cnf::pigeonhole(6), l_False},
    };
    for (uint64_t seed = 1; seed <= 4; seed++) {
        cnf::Rng rng(seed);
        cases.push_back({"random3-120", cnf::random3Sat(rng, 120, 4.3), l_Undef});
    }
    const Setting settings[] = {
        {"mode2", [](TestSolver& S) { shrinkWith(S, 2, false); }},
        {"mode1", [](TestSolver& S) { shrinkWith(S, 1, false); }},
        {"mode2_chrono0", [](TestSolver& S) { shrinkWith(S, 2, true); }},
        {"mode1_chrono0_ccmin0", [](TestSolver& S) { shrinkWith(S, 1, true), S.ccmin_mode = 0; }},
        {"mode2_best", [](TestSolver& S) { S.applyConfig("best"), eagerSchedules(S), shrinkWith(S, 2, false); }},
        // Tried on every conflict, and after the first tries on one in 16 only.
        {"mode2_every_conflict", [](TestSolver& S) { shrinkWith(S, 2, false), S.shrinkRate = 0; }},
        {"mode2_sampled_chrono0", [](TestSolver& S) { shrinkWith(S, 2, true), S.shrinkRate = 100; }},
    };
    proc::TempDir tmp;
    for (const Setting& setting : settings) {
        uint64_t removed = 0;
        for (const Case& c : cases) {
            std::string cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("proof");
            cnf::writeDimacs(cnfPath, c.f);
            TestSolver S;
            setting.apply(S);
            lbool       st = solveWithProof(S, c.f, proofPath);
            std::string what = std::string(setting.name) + " " + c.name;
            expectCertified(S, st, c.f, cnfPath, proofPath, c.expected, what);
            if (st == l_True) {
                DrupResult r = drupCheck(cnfPath, proofPath, false);
                EXPECT_TRUE(r.ok) << what << ": unsound lemma in a satisfiable run\n" << r.text;
            }
            removed += S.shrunkLiterals;
            if (HasFailure()) return;
        }
        EXPECT_GT(removed, 0u) << setting.name;
    }
}

}  // namespace
