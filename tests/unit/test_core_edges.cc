// Small situations of propagation, analysis, reduction, MDM elections, occurrence ordering, DIMACS
// export and proof lines, set up by hand on the solver's state.

#include <algorithm>
#include <tuple>

#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct Edge : TestSolver {
    using Solver::eagerSubsumeRecent;
    using Solver::rebuildOrderHeap;

    // Hand-made states are built after the input: every clause is watched as it is added.
    Edge(int nvars) {
        endOfInput();
        reserveVars(*this, nvars);
    }

    CRef problem(const std::vector<int>& ls)
    {
        vec<Lit> ps;
        toLits(ls, ps);
        addClause_(ps);
        return clauses.size() > 0 ? clauses.last() : CRef_Undef;
    }
    CRef learnt(const std::vector<int>& ls, int lbd, float act, bool canDel = true)
    {
        vec<Lit> ps;
        toLits(ls, ps);
        CRef cr = ca.alloc(ps, true);
        ca[cr].setLBD(lbd);
        ca[cr].activity() = act;
        ca[cr].setCanBeDel(canDel);
        learnts.push(cr);
        attachClause(cr);
        return cr;
    }
    void decide(int d)
    {
        newDecisionLevel();
        uncheckedEnqueue(lit(d));
    }
    std::vector<int> clause(CRef cr) const
    {
        std::vector<int> ds;
        for (int i = 0; i < ca[cr].size(); i++) ds.push_back(dimacs(ca[cr][i]));
        return ds;
    }
    std::vector<int> trailLits() const
    {
        std::vector<int> ds;
        for (int i = 0; i < trail.size(); i++) ds.push_back(dimacs(trail[i]));
        return ds;
    }
    struct Learnt {
        std::vector<int> lits;
        int              btlevel;
        unsigned         lbd;
    };
    Learnt analyzeConflict(CRef confl)
    {
        vec<Lit>     out, sel;
        int          bt = -1;
        unsigned int lbd = 0, sz = 0;
        analyze(confl, out, sel, bt, lbd, sz);
        return {dimacsOf(out), bt, lbd};
    }
};

using Ints = std::vector<int>;

// Binary clauses first: with (1 2) and (1 3 4), deciding -1 implies 2 through the binary list
// before the long clause moves its watch from 1 to 4.
TEST(Propagation, BinaryClausesFirstAndWatchMoves)
{
    Edge S(4);
    CRef bin = S.problem({1, 2});
    CRef lng = S.problem({1, 3, 4});
    S.decide(-1);
    EXPECT_EQ(S.propagate(), CRef_Undef);
    EXPECT_EQ(S.trailLits(), (Ints{-1, 2}));
    EXPECT_EQ(S.reason(1), bin);
    EXPECT_EQ(S.clause(lng), (Ints{3, 4, 1}));
    EXPECT_EQ(S.watches[lit(-3)].size(), 1);
    EXPECT_EQ(S.watches[lit(-4)].size(), 1);
    EXPECT_EQ(S.watches[lit(-1)].size(), 0);
}

// A binary conflict is returned before the long clauses of the same literal are visited, and the
// call that stops on it counts no propagations.
TEST(Propagation, BinaryConflictFirstWithoutCounting)
{
    Edge S(4);
    CRef bin = S.problem({1, 2});
    S.problem({1, 3, 4});
    S.newDecisionLevel();
    for (int d : {-1, -2, -3, -4}) S.uncheckedEnqueue(lit(d));
    uint64_t props = S.propagations;
    EXPECT_EQ(S.propagate(), bin);
    EXPECT_EQ(S.propagations, props);
}

// A conflict in a long clause keeps every watcher of the list it was found in.
TEST(Propagation, LongConflictKeepsWatchers)
{
    Edge S(7);
    CRef c1 = S.problem({1, 2, 3});
    S.problem({1, 4, 5});
    S.problem({1, 6, 7});
    S.newDecisionLevel();
    for (int d : {-1, -2, -3}) S.uncheckedEnqueue(lit(d));
    EXPECT_EQ(S.propagate(), c1);
    EXPECT_EQ(S.watches[lit(-1)].size(), 3);
    EXPECT_EQ(S.qhead, S.trail.size());
}

// Phase saving over three undone levels, each a decision implying one literal through a binary
// clause: mode 1 saves only the implied literal of the highest level.
TEST(Propagation, PhaseSavingModes)
{
    struct Case {
        int  mode;
        Ints saved;  // variables whose saved phase becomes positive
    };
    const Case cases[] = {{0, {}}, {1, {6}}, {2, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        Edge S(6);
        S.phase_saving = c.mode;
        for (int v = 1; v <= 3; v++) S.problem({-v, v + 3});
        for (int v = 1; v <= 3; v++) {
            S.decide(v);
            ASSERT_EQ(S.propagate(), CRef_Undef);
        }
        S.cancelUntil(0);
        Ints saved;
        for (int v = 1; v <= 6; v++)
            if (S.polarity[v - 1] == 0) saved.push_back(v);
        EXPECT_EQ(saved, c.saved) << "phase_saving " << c.mode;
        for (int v = 0; v < 6; v++) EXPECT_FALSE(S.lock[v]);
        EXPECT_EQ(S.order_heap.size(), 6);
    }
}

// The learnt clause's LBD is re-measured when it takes part in a conflict: kept unless it drops by
// two or more, and the clause is protected when its old LBD was within the frozen bound.
TEST(Analysis, LearntLbdUpdate)
{
    struct Case {
        int      levels;
        unsigned frozenBound;
        unsigned lbd;
        bool     canBeDel;
    };
    const Case cases[] = {{5, 30, 5, false}, {5, 7, 5, false}, {5, 6, 5, true}, {6, 30, 7, true}};
    for (const Case& c : cases) {
        Edge S(c.levels);
        S.lbLBDFrozenClause = c.frozenBound;
        Ints ls;
        for (int v = 1; v <= c.levels; v++) ls.push_back(-v);
        CRef cr = S.learnt(ls, 7, 1.0f);
        for (int v = 1; v <= c.levels; v++) S.decide(v);
        Edge::Learnt l = S.analyzeConflict(cr);
        EXPECT_EQ(S.ca[cr].lbd(), c.lbd) << c.levels << " levels, bound " << c.frozenBound;
        EXPECT_EQ(S.ca[cr].canBeDel(), c.canBeDel) << c.levels << " levels, bound " << c.frozenBound;
        EXPECT_EQ(l.btlevel, c.levels - 1);
    }
}

// Decisions -2 @1, -3 @2, -1 @3 falsify (1 2 3); the stored (1 -2) resolves 2 away when the clause
// is short and of small LBD, and only outside incremental mode.
TEST(Analysis, BinaryResolutionMinimisation)
{
    struct Case {
        const char* name;
        unsigned    lbdBound;
        bool        incremental;
        Ints        learnt;
    };
    const Case cases[] = {
        {"applies", 6, false, {1, 3}},
        {"LBD above the bound", 2, false, {1, 3, 2}},
        {"incremental", 6, true, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        Edge S(3);
        if (c.incremental) S.setIncrementalMode();
        S.lbLBDMinimizingClause = c.lbdBound;
        S.problem({1, -2});
        CRef confl = S.problem({1, 2, 3});
        for (int d : {-2, -3, -1}) S.decide(d);
        uint64_t     reduced = S.nbReducedClauses;
        Edge::Learnt l = S.analyzeConflict(confl);
        EXPECT_EQ(l.lits, c.learnt) << c.name;
        EXPECT_EQ(S.nbReducedClauses - reduced, c.learnt.size() == 2 ? 1u : 0u) << c.name;
    }
}

// 1 @1 implies 2 through (-1 2); 3 @2 implies 4 through (-3 4) and falsifies (-1 -2 -3 -4).
// Minimisation drops -2, whose reason holds only marked literals, unless it is off.
TEST(Analysis, MinimisationModes)
{
    for (int mode : {0, 1, 2}) {
        Edge S(4);
        S.ccmin_mode = mode;
        S.problem({-1, 2});
        S.problem({-3, 4});
        S.problem({-1, -2, -3, -4});
        S.decide(1);
        ASSERT_EQ(S.propagate(), CRef_Undef);
        S.decide(3);
        CRef confl = S.propagate();
        ASSERT_NE(confl, CRef_Undef);
        uint64_t     before = S.max_literals - S.tot_literals;
        Edge::Learnt l = S.analyzeConflict(confl);
        EXPECT_EQ(l.lits[0], -3) << "mode " << mode;
        std::sort(l.lits.begin() + 1, l.lits.end());
        EXPECT_EQ(l.lits, mode == 0 ? (Ints{-3, -2, -1}) : (Ints{-3, -1})) << "mode " << mode;
        EXPECT_EQ(S.max_literals - S.tot_literals - before, mode == 0 ? 0u : 1u) << "mode " << mode;
        EXPECT_EQ(l.btlevel, 1);
    }
}

// Of two literals of the greatest level below the asserting one, the first goes second.
TEST(Analysis, BackjumpLiteralTie)
{
    Edge S(4);
    CRef confl = S.problem({4, 1, 2, 3});
    S.decide(-1);
    S.decide(-2);
    S.uncheckedEnqueue(lit(-3));  // same level as -2
    S.decide(-4);
    Edge::Learnt l = S.analyzeConflict(confl);
    EXPECT_EQ(l.lits, (Ints{4, 2, 1, 3}));
    EXPECT_EQ(l.btlevel, 2);
    EXPECT_EQ(l.lbd, 3u);
}

// Learnt clauses of three literals over variables 1..12; activity i + 1 for the i-th.
struct ReduceCase {
    const char* name;
    std::vector<std::tuple<int, bool, bool>> clauses;  // (LBD, canbedel, locked), least active first
    Ints        removed;                                // indices of the removed clauses
};

TEST(Reduction, HalvesByLbdThenActivity)
{
    using T = std::tuple<int, bool, bool>;
    const T plain{6, true, false};
    const ReduceCase cases[] = {
        {"five least active go", {plain, plain, plain, plain, plain, plain, plain, plain, plain, plain}, {0, 1, 2, 3, 4}},
        {"a protected clause lets the next one go",
         {plain, plain, T{6, false, false}, plain, plain, plain, plain, plain, plain, plain},
         {0, 1, 3, 4, 5}},
        {"a locked clause stays without a substitute",
         {plain, T{6, true, true}, plain, plain, plain, plain, plain, plain, plain, plain},
         {0, 2, 3, 4}},
        {"LBD 2 stays", {T{2, true, false}, T{2, true, false}, T{2, true, false}, T{2, true, false}}, {}},
        {"higher LBD goes first", {plain, plain, T{9, true, false}, T{8, true, false}}, {2, 3}},
    };
    for (const ReduceCase& c : cases) {
        Edge              S(14);
        std::vector<CRef> refs;
        for (size_t i = 0; i < c.clauses.size(); i++) {
            int v = (int)i + 1;
            refs.push_back(S.learnt({v, v + 1, v + 2}, std::get<0>(c.clauses[i]), (float)(i + 1), std::get<1>(c.clauses[i])));
            if (std::get<2>(c.clauses[i])) {
                S.newDecisionLevel();
                S.uncheckedEnqueue(lit(v), refs.back());
            }
        }
        S.reduceDB();
        // The reduction may collect garbage: identify the survivors by their activities.
        std::vector<bool> kept(refs.size(), false);
        for (int i = 0; i < S.learnts.size(); i++) kept[(size_t)S.ca[S.learnts[i]].activity() - 1] = true;
        Ints removed;
        for (size_t i = 0; i < refs.size(); i++)
            if (!kept[i]) removed.push_back((int)i);
        EXPECT_EQ(removed, c.removed) << c.name;
        EXPECT_EQ(S.nLearnts(), (int)(c.clauses.size() - c.removed.size())) << c.name;
        for (int i = 0; i < S.learnts.size(); i++) EXPECT_TRUE(S.ca[S.learnts[i]].canBeDel()) << c.name;
    }
}

TEST(Reduction, BinaryClausesStay)
{
    Edge S(12);
    for (int i = 0; i < 6; i++) S.learnt({i + 1, i + 2}, 6, (float)i);
    for (int i = 0; i < 4; i++) S.learnt({i + 1, i + 3, i + 5}, 6, 10.0f + i);
    S.reduceDB();
    EXPECT_EQ(S.nLearnts(), 6);
    for (int i = 0; i < S.learnts.size(); i++) EXPECT_EQ(S.ca[S.learnts[i]].size(), 2);
}

// Eager subsumption removes exactly the recent learnt clauses that hold every literal of the new
// one; the scan of a clause stops early when too many of its literals miss, so the cases put the
// clause's misses first, last and one past what its extra length allows.
TEST(Reduction, EagerSubsumptionRemovesExactlyTheSupersets)
{
    using Lits = std::vector<int>;
    struct Case {
        Lits learnt;
        std::vector<Lits> recent;
    } cases[] = {
        {{1, 2}, {{1, 2}, {2, 1, 3}, {3, 4, 1, 2}, {1, -2, 3}, {1, 3, 4}}},
        {{1, 2, 3}, {{4, 5, 1, 2, 3}, {1, 2, 3, 4, 5}, {4, 5, 6, 1, 2, 3}, {4, 5, 6, 1, 2}, {1, 2, 4, 5, 6}}},
        {{-1, 2, -3}, {{-1, 2, -3}, {-1, 2, 3}, {2, -3, -1, 7}, {-3, 7, 8, 2}, {-1, 2}}},
        {{5}, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, -5}, {5, 6}}},
    };
    for (const Case& tc : cases) {
        Edge S(10);
        S.eagerSubsumeLimit = 1000;
        std::vector<CRef> refs;
        for (const Lits& c : tc.recent) refs.push_back(S.learnt(c, 3, 0.0f));
        vec<Lit> ps;
        toLits(tc.learnt, ps);
        S.eagerSubsumeRecent(ps);

        Lits want(tc.learnt);
        std::sort(want.begin(), want.end());
        std::vector<Lits> kept, left;
        for (const Lits& c : tc.recent) {
            Lits sorted(c);
            std::sort(sorted.begin(), sorted.end());
            if (!std::includes(sorted.begin(), sorted.end(), want.begin(), want.end())) kept.push_back(c);
        }
        for (int i = 0; i < S.learnts.size(); i++) left.push_back(S.clause(S.learnts[i]));
        EXPECT_EQ(left, kept) << "learnt clause of " << tc.learnt.size() << " literals";
    }
}

// Good clauses (middle LBD at most 3, last at most 5) stretch the next interval twice.
TEST(Reduction, SpecialIncrements)
{
    struct Case {
        Ints lbds;  // least to most active, all long
        int  increments;
    };
    const Case cases[] = {{{6, 6, 3, 3}, 2}, {{6, 6, 6, 6}, 0}, {{8, 7, 6, 5}, 1}};
    for (const Case& c : cases) {
        Edge S(8);
        S.specialIncReduceDB = 1000;
        for (size_t i = 0; i < c.lbds.size(); i++) S.learnt({(int)i + 1, (int)i + 2, (int)i + 3}, c.lbds[i], (float)i);
        int before = S.nbclausesbeforereduce;
        S.reduceDB();
        EXPECT_EQ(S.nbclausesbeforereduce - before, 1000 * c.increments);
    }
}

// Scores: product of the positive and negative counts in unsatisfied clauses, else their sum;
// literals false at level 0 and satisfied clauses do not count.
TEST(Mdm, OccurrenceOrder)
{
    Edge S(7);
    for (const Ints& c : {Ints{1, 2, 5}, Ints{1, 2, 6}, Ints{1, 2, 7}, Ints{-2, 5, 6}, Ints{-2, 6, 7}, Ints{-2, 5, 7},
                          Ints{-2, 4, 6}, Ints{3, 1, 2}, Ints{3}, Ints{-4}})
        S.problem(c);
    S.VAR_order();
    std::vector<std::pair<int, int>> order(S.mdm_order.begin(), S.mdm_order.end());
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {0, 3}, {4, 3}, {6, 3}, {5, 4}, {1, 12}}));
}

// Every variable has binary clauses in both polarities: the first round elects nothing and
// ends cleanly.
TEST(Mdm, FirstRoundCanElectNothing)
{
    Edge S(2);
    S.problem({1, 2});
    S.problem({-1, -2});
    S.mdm_rnds = 2;
    S.VAR_order();
    S.MDM_init();
    EXPECT_EQ(S.numPVs, 0);
    EXPECT_EQ(S.decisionLevel(), 0);
    EXPECT_EQ(S.mdm_rnds, 1);
    EXPECT_EQ(S.solveLimited(vec<Lit>()), l_True);
}

// (-1 2 3) is watched on -1 and 2. Scores tie, so with mcv the highest index comes first: 3 is
// elected; 2 takes -2 and meets the clause with 3 in it, so it is rejected but has frozen 1.
TEST(Mdm, RejectedCandidateStillFreezes)
{
    struct Case {
        bool mcv;
        Ints elected;
    };
    for (const Case& c : {Case{true, {3}}, Case{false, {1}}}) {
        Edge S(3);
        S.mcv_en = c.mcv;
        S.problem({-1, 2, 3});
        S.mdm_rnds = 1;
        S.VAR_order();
        S.MDM_init();
        EXPECT_EQ(S.trailLits(), c.elected) << "mcv " << c.mcv;
        EXPECT_EQ(S.decisionLevel(), (int)c.elected.size());
        for (int v = 0; v < 3; v++) EXPECT_FALSE(S.mdm_frozen[v] || S.candSeen[v]);
    }
}

// A later round with nothing left in the decision heap ends without decisions.
TEST(Mdm, LaterRoundWithEmptyHeap)
{
    Edge S(3);
    S.problem({1, 2, 3});
    for (int v = 0; v < 3; v++) S.setDecisionVar(v, false);
    S.rebuildOrderHeap();
    S.mdm_rnds = 1;
    S.VAR_order();
    S.MDM();
    EXPECT_EQ(S.numPVs, 0);
    EXPECT_EQ(S.trail.size(), 0);
    EXPECT_EQ(S.mdm_rnds, 0);
}

// In later rounds a decision that would propagate through a binary clause is not elected, one
// whose binary clauses are all satisfied is.
TEST(Mdm, LaterRoundBinaryTest)
{
    for (bool satisfied : {false, true}) {
        Edge S(3);
        S.problem({-1, 2});
        if (satisfied) S.problem({2});
        for (int v = 0; v < 3; v++) S.polarity[v] = 0;
        S.activity[0] = 2;  // 1 is the first candidate
        S.rebuildOrderHeap();
        S.mdm_rnds = 1;
        S.VAR_order();
        S.MDM();
        Ints t = S.trailLits();
        bool elected1 = std::find(t.begin(), t.end(), 1) != t.end();
        EXPECT_EQ(elected1, satisfied) << "satisfied " << satisfied;
    }
}

std::string dimacsOutput(Solver& S, const vec<Lit>& assumps)
{
    FILE* f = tmpfile();
    S.toDimacs(f, assumps);
    std::string s = proc::slurp(f);
    return s;
}

TEST(Export, DimacsOfCurrentClauses)
{
    struct Case {
        const char*       name;
        std::vector<Ints> clauses;
        Ints              assumps;
        const char*       text;
    };
    const Case cases[] = {
        {"refuted", {{1}, {-1}}, {}, "p cnf 1 2\n1 0\n-1 0\n"},
        {"renumbered by first occurrence", {{9, -7}, {9, 7}}, {}, "p cnf 2 2\n-1 2 0\n1 2 0\n"},
        {"satisfied and false literals left out", {{1, 2, 3}, {-1, 4, 5}, {1}}, {}, "p cnf 2 1\n1 2 0\n"},
        {"assumptions first, numbered last", {{2, 3}}, {-5}, "p cnf 3 2\n-3 0\n1 2 0\n"},
    };
    for (const Case& c : cases) {
        Edge S(9);
        for (const Ints& cl : c.clauses) S.problem(cl);
        vec<Lit> as;
        toLits(c.assumps, as);
        EXPECT_EQ(dimacsOutput(S, as), c.text) << c.name;
    }
}

// Proof lines of clause addition: a clause shortened by level-0 facts is added shortened and
// deleted as given; satisfied, tautological and merely duplicated clauses write nothing.
TEST(Export, ProofLinesOfAddedClauses)
{
    struct Case {
        const char*       name;
        std::vector<Ints> clauses;
        const char*       proof;
    };
    const Case cases[] = {
        {"false literal", {{1}, {-1, 2, 3}}, "2 3 0\nd -1 2 3 0\n"},
        {"satisfied", {{-1}, {-1, 2, 3}}, ""},
        {"duplicate literal", {{1, 1, -2}}, ""},
        {"tautology", {{1, -1}}, ""},
        {"all false", {{1}, {2}, {-2, -1, -1}}, "0\nd -1 -1 -2 0\n"},
        {"unit by false literals", {{1}, {3, -1}}, "3 0\nd -1 3 0\n"},
    };
    for (const Case& c : cases) {
        proc::TempDir tmp;
        Edge          S(3);
        S.openProof(tmp.file("p").c_str());
        S.certifiedUNSAT = true;
        for (const Ints& cl : c.clauses) S.problem(cl);
        S.closeProof();
        EXPECT_EQ(cnf::readFile(tmp.file("p")), c.proof) << c.name;
    }
}

TEST(Incremental, StatisticsBlockAndProofRefusal)
{
    proc::Captured r = proc::runCaptured([] {
        Edge S(2);
        S.setIncrementalMode();
        S.problem({1, 2});
        vec<Lit> as;
        toLits({-1, -2}, as);
        S.solveLimited(vec<Lit>());
        S.solveLimited(as);
        S.printIncrementalStats();
    });
    EXPECT_NE(r.out.find("c SAT Calls             : 1 in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("c UNSAT Calls           : 1 in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("c---------- Trevium Stats -------------------------\nc restarts              : "),
              std::string::npos);

    // The refusal is an error the caller catches, raised before anything is solved.
    proc::TempDir tmp;
    r = proc::runCaptured([&] {
        Edge S(2);
        S.setIncrementalMode();
        S.openProof(tmp.file("p").c_str());
        S.certifiedUNSAT = true;
        S.problem({1, 2});
        try {
            S.solveLimited(vec<Lit>());
            printf("solved\n");
        } catch (const Error& e) {
            printf("%d %s | solves %d\n", (int)e.kind(), e.what(), (int)S.solves);
        }
    });
    EXPECT_TRUE(r.exited && r.status == 0);
    EXPECT_EQ(r.out, std::to_string((int)Error::Usage) + " Can not use incremental and certified unsat in the same time | solves 0\n");
}

}  // namespace
