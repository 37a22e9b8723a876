#ifndef Trevium_tests_test_core_helpers_h
#define Trevium_tests_test_core_helpers_h

// Glue between the core solver and the independent checks of tests/support: loading formulas,
// solving with a proof, and judging the answer by model check, brute force and DRUP proof.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/Solver.h"
#include "tests/support/cnf.h"
#include "tests/support/process.h"
#include "tests/support/proof.h"

namespace coretest {

using namespace Trevium;

// Opens the protected state of the solver to the tests.
struct TestSolver : Solver {
    using Solver::activity;
    using Solver::analyze;
    using Solver::analyzeFinal;
    using Solver::assumptions;
    using Solver::ca;
    using Solver::cancelUntil;
    using Solver::candSeen;
    using Solver::clauses;
    using Solver::decisionLevel;
    using Solver::mdm_frozen;
    using Solver::learnts;
    using Solver::level;
    using Solver::lock;
    using Solver::MDM;
    using Solver::MDM_init;
    using Solver::mdm_rnds;
    using Solver::nbclausesbeforereduce;
    using Solver::newDecisionLevel;
    using Solver::numPVs;
    using Solver::mdm_order;
    using Solver::order_heap;
    using Solver::polarity;
    using Solver::bestPhase;
    using Solver::rephase;
    using Solver::rephaseCount;
    using Solver::reduceAt;
    using Solver::uniformSearch;
    using Solver::savePhases;
    using Solver::targetPhase;
    using Solver::propagate;
    using Solver::qhead;
    using Solver::reason;
    using Solver::reduceDB;
    using Solver::ref_vars;
    using Solver::search;
    using Solver::simplify;
    using Solver::trail;
    using Solver::uncheckedEnqueue;
    using Solver::v_score;
    using Solver::VAR_order;
    using Solver::watches;
    using Solver::watchesBin;
    using Solver::attachClause;
    using Solver::incremental;
    using Solver::ok;
    using Solver::luby;
    using Solver::vivify;
    using Solver::vmtfBump;
    using Solver::vmtfBumped;
    using Solver::vmtfFirst;
    using Solver::vmtfLast;
    using Solver::vmtfNext;
    using Solver::vmtfPrev;
    using Solver::vmtfSearch;
    using Solver::vmtfStamp;
    using Solver::vmtfStart;
};

inline Lit lit(int d) { return d > 0 ? mkLit(d - 1) : ~mkLit(-d - 1); }
inline int dimacs(Lit p) { return sign(p) ? -(var(p) + 1) : var(p) + 1; }

inline void toLits(const std::vector<int>& ds, vec<Lit>& ps)
{
    ps.clear();
    for (int d : ds) ps.push(lit(d));
}

inline std::vector<int> dimacsOf(const vec<Lit>& ps)
{
    std::vector<int> ds;
    for (int i = 0; i < ps.size(); i++) ds.push_back(dimacs(ps[i]));
    return ds;
}

inline void reserveVars(Solver& S, int n)
{
    while (S.nVars() < n) S.newVar();
}

// Adds the clauses as the reader does: every variable created, clauses passed as they are.
inline void load(Solver& S, const cnf::Formula& f)
{
    reserveVars(S, f.nvars);
    vec<Lit> ps;
    for (const auto& c : f.clauses) {
        toLits(c, ps);
        S.addClause_(ps);
    }
}

inline std::vector<bool> modelOf(const Solver& S, int nvars)
{
    std::vector<bool> m((size_t)nvars, false);
    for (int v = 0; v < nvars; v++) m[(size_t)v] = S.model[v] == l_True;
    return m;
}

struct DrupResult {
    bool        ok;
    std::string text;  // the checker's output, for failure messages
};

// Every deletion the solver writes names a clause it holds: an absent one is a fault too.
inline DrupResult drupCheck(const std::string& cnfPath, const std::string& proofPath, bool needEmpty = true)
{
    proof::Verdict v = proof::check(cnfPath, proofPath, needEmpty);
    return {v.accepted && v.clean, v.text};
}

// One solving call with a DRUP trace written to 'proofPath'. A formula refuted while it is being
// loaded is closed off as the program does it: the empty clause, then the end of the trace.
inline lbool solveWithProof(Solver& S, const cnf::Formula& f, const std::string& proofPath,
                            const vec<Lit>& assumps = vec<Lit>())
{
    S.openProof(proofPath.c_str());
    S.certifiedUNSAT = true;
    load(S, f);
    return S.solveLimited(assumps);
}

// Judges one answer independently of the solver: a SAT answer by its model, an UNSAT answer by its
// DRUP proof. 'expected' is l_Undef when no oracle knows the answer.
inline void expectCertified(const Solver& S, lbool status, const cnf::Formula& f, const std::string& cnfPath,
                            const std::string& proofPath, lbool expected, const std::string& what)
{
    ASSERT_NE(status, l_Undef) << what;
    if (expected != l_Undef) {
        ASSERT_EQ(status == l_True, expected == l_True) << what << ": wrong answer";
    }
    if (status == l_True) {
        std::vector<bool> m = modelOf(S, f.nvars);
        int               bad = cnf::firstFalsified(f, m);
        EXPECT_LT(bad, 0) << what << ": model falsifies clause " << bad;
    } else {
        DrupResult r = drupCheck(cnfPath, proofPath);
        EXPECT_TRUE(r.ok) << what << ": proof rejected\n" << r.text;
    }
}

// Judges an answer under assumptions against brute force: a model must satisfy the clauses and
// the assumptions; a failed-assumption set must consist of negated assumptions and be unsatisfiable
// with the clauses by itself (an empty one means the clauses alone are unsatisfiable).
inline void expectAssumptionAnswer(const Solver& S, lbool status, const cnf::Formula& f,
                                   const std::vector<int>& assumps, const std::string& what)
{
    ASSERT_NE(status, l_Undef) << what;
    ASSERT_EQ(status == l_True, cnf::bruteForceSat(f, assumps)) << what << ": wrong answer";
    if (status == l_True) {
        std::vector<bool> m = modelOf(S, f.nvars);
        EXPECT_LT(cnf::firstFalsified(f, m), 0) << what << ": model falsifies a clause";
        for (int a : assumps) EXPECT_TRUE(cnf::litTrue(a, m)) << what << ": model contradicts assumption " << a;
        return;
    }
    std::vector<int> failed;
    for (int i = 0; i < S.conflict.size(); i++) {
        int c = dimacs(S.conflict[i]);
        bool assumed = false;
        for (int a : assumps) assumed = assumed || a == -c;
        EXPECT_TRUE(assumed) << what << ": conflict literal " << c << " is no negated assumption";
        failed.push_back(-c);
    }
    EXPECT_FALSE(cnf::bruteForceSat(f, failed)) << what << ": the failed assumptions are satisfiable";
}

// Six small random formulas, eight calls each under three random assumptions, every answer
// against brute force; the solver of type SolverT is set up by 'apply' and keeps its state
// from call to call. Seeds run from seedBase + 1.
template <class SolverT>
void expectAssumptionSequences(const std::function<void(SolverT&)>& apply, uint64_t seedBase, const std::string& what)
{
    for (uint64_t seed = 1; seed <= 6; seed++) {
        cnf::Rng     rng(seedBase + seed);
        cnf::Formula f = cnf::random3Sat(rng, 16, 3.9);
        SolverT      S;
        apply(S);
        load(S, f);
        for (int call = 0; call < 8; call++) {
            std::vector<int> assumps;
            for (int k = 0; k < 3; k++) assumps.push_back(rng.lit(16));
            vec<Lit> ps;
            toLits(assumps, ps);
            lbool st = S.solveLimited(ps);
            expectAssumptionAnswer(S, st, f, assumps, what + " seed " + std::to_string(seed) + " call " + std::to_string(call));
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A formula of an answer table and its answer (l_Undef when no oracle knows it).
struct AnswerCase {
    std::string  name;
    cnf::Formula f;
    lbool        expected;
};

// The answer table of a technique's tests: a pigeonhole formula, the search fixtures, and 'small'
// random formulas decided by brute force (the first half 3-SAT, the rest of mixed lengths).
inline std::vector<AnswerCase> answerCases(int small)
{
    std::vector<AnswerCase> cases = {{"pigeonhole-6", cnf::pigeonhole(6), l_False}};
    const std::pair<const char*, lbool> fixtures[] = {
        {"pigeons-8-7.cnf", l_False}, {"random3-170-unsat.cnf", l_False}, {"random3-150-sat.cnf", l_True}};
    for (const auto& [name, expected] : fixtures)
        cases.push_back({name, cnf::readDimacs(std::string(TREVIUM_SOURCE_DIR) + "/tests/fixtures/" + name), expected});
    for (int seed = 1; seed <= small; seed++) {
        cnf::Rng     rng(seed);
        cnf::Formula f = seed <= small / 2 ? cnf::random3Sat(rng, 16, 4.3) : cnf::randomMessy(rng, 14);
        cases.push_back({"small-" + std::to_string(seed), f, cnf::bruteForceSat(f) ? l_True : l_False});
    }
    return cases;
}

// Solves every case with a proof on a solver set up by 'apply' and judges the answer; 'seen' reads
// the solver's counters afterwards. Stops at the first failure.
template <class SolverT>
void certifyCases(const std::vector<AnswerCase>& cases, const std::function<void(SolverT&)>& apply, const std::string& what,
                  const std::function<void(const SolverT&)>& seen)
{
    proc::TempDir tmp;
    for (const AnswerCase& c : cases) {
        std::string cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("proof");
        cnf::writeDimacs(cnfPath, c.f);
        SolverT S;
        apply(S);
        lbool st = solveWithProof(S, c.f, proofPath);
        expectCertified(S, st, c.f, cnfPath, proofPath, c.expected, what + " " + c.name);
        seen(S);
        if (::testing::Test::HasFailure()) return;
    }
}

// Schedules of the search techniques short enough that they all run on small formulas; which
// techniques are on is left to the configuration or the caller.
inline void eagerSchedules(TestSolver& S)
{
    S.modeInit = 8;
    S.modeGrow = 1.5;
    S.lubyBase = 2;
    S.rephaseInt = 3;
    S.walkEffort = 100000;
    S.vivifyEffort = 100000;
    S.vivifyIrredEffort = 100000;
    S.firstReduceDB = 20;
    S.nbclausesbeforereduce = 20;
    S.incReduceDB = 5;
    S.reduceInt = 20;
}

// A test-name form of a label: every character that is not a letter or digit becomes '_'.
inline std::string nameOf(std::string label)
{
    for (char& ch : label)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return label;
}

// Bench files live in the shared folder beside the repository.
inline std::string benchDir()
{
    return std::string(TREVIUM_SOURCE_DIR) + "/../shared/bench";
}

#ifdef TREVIUM_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Fewer repetitions where the sanitizers slow everything down.
inline int scaled(int release, int sanitizer) { return sanitized ? sanitizer : release; }

}  // namespace coretest

#endif
