/*
 * Exercises a preprocessing SAT solver from its clause bookkeeping up to whole solves. Probe
 * exposes the solver's protected parts; small tests drive one step by hand and compare the
 * clauses, counts and queue it leaves. The random tests push generated formulas through the
 * settings in the configs table and hold answers and models against brute force on the formula as
 * generated, not on the simplified one. The proof fixture runs a solver with a trace file open and
 * passes that trace to a separate checker. A setting has to be applied before clauses are loaded,
 * and a solver simplifies no more once eliminate(true) has turned that off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/ProgramOptions.h"
#include "simp/SimpSolver.h"
#include "tests/support/child.h"
#include "tests/support/cnf.h"
#include "tests/support/process.h"
#include "tests/support/proof.h"

using namespace Trevium;

namespace {

//=================================================================================================
// Formulas and an independent model checker.

typedef std::vector<std::vector<int>> Cnf;  // clauses of DIMACS literals

// Gives the highest variable number named, not how many distinct variables occur: {{1, -5}} gives
// 5. An empty formula gives 0.
int varsOf(const Cnf& f) {
    int n = 0;
    for (const auto& c : f)
        for (int l : c) n = std::max(n, std::abs(l));
    return n;
}

// The variable count is set before the clauses go in. bruteForceSat passes it so that the
// enumeration is told the intended range; satisfies and dimacs leave it at 0.
cnf::Formula formulaOf(const Cnf& f, int nvars = 0) {
    cnf::Formula g;
    g.nvars = nvars;
    for (const auto& c : f) g.add(c);
    return g;
}

// m[v] is the value of DIMACS variable v + 1.
bool satisfies(const Cnf& f, const std::vector<bool>& m) { return cnf::satisfies(formulaOf(f), m); }

// The work doubles with each variable, and 16 already means 65536 assignments. The bound is an
// EXPECT, so a larger n is reported as a failure but still enumerated.
bool bruteForceSat(const Cnf& f, int n) {
    EXPECT_LE(n, 16);
    return cnf::bruteForceSat(formulaOf(f, n));
}

// The seed drives all draws, so the seed printed by a failing test is enough to rebuild its
// formula. The draws use the raw generator with a modulo rather than a standard distribution,
// whose results differ between libraries.
Cnf randomCnf(uint32_t seed, int min_vars = 3, int max_vars = 12) {
    std::mt19937 rng(seed);
    // Both ends are included: with 3 and 12 the remainder is 0 to 9, so n is 3 to 12.
    int          n = min_vars + (int)(rng() % (uint32_t)(max_vars - min_vars + 1));
    // Gives 2n to 6n clauses, for n = 10 between 20 and 60. That range mixes loose and crowded
    // formulas, and the tests that count answers rely on getting enough of both kinds.
    int          m = 2 * n + (int)(rng() % (uint32_t)(4 * n + 1));
    Cnf          f;
    for (int i = 0; i < m; i++) {
        uint32_t r = rng() % 100;
        // Out of 100 draws, 3 give a unit, 30 a binary clause, 55 a ternary one and 12 one of four
        // literals.
        int      len = r < 3 ? 1 : r < 33 ? 2 : r < 88 ? 3 : 4;
        std::vector<int> c;
        // Literals are drawn independently, so a clause may repeat a literal or hold both signs of
        // a variable. Loading therefore also meets duplicates and tautologies.
        for (int k = 0; k < len; k++) c.push_back((int)(rng() % (uint32_t)n + 1) * (rng() % 2 ? 1 : -1));
        f.push_back(c);
    }
    // The tautology makes the solver create all n variables, also those no clause names.
    f.push_back({n, -n});
    return f;
}

// DIMACS counts variables from 1 and the solver from 0: -4 becomes the negative literal of
// variable 3. Tests that pass a bare variable index, such as eliminateVar(3), mean DIMACS variable
// 4.
Lit lit(int d) { return mkLit(std::abs(d) - 1, d < 0); }

// Fills the caller's vector and hands it back, so the call can stand inside addClause_(). It
// clears first, which lets a loop reuse one vector for clause after clause.
vec<Lit>& lits(vec<Lit>& ps, const std::vector<int>& c) {
    ps.clear();
    for (int l : c) ps.push(lit(l));
    return ps;
}

// Loads like the DIMACS reader: variables on demand, every clause added, input not proof-logged.
void load(SimpSolver& S, const Cnf& f) {
    // One buffer serves all clauses; lits() refills it from the integers each time, so nothing
    // depends on what addClause_() leaves in it.
    vec<Lit> ps;
    for (const auto& c : f) {
        // The variables must exist before the clause is added. A first clause naming 5 creates
        // variables 0 to 4, including those it does not mention.
        for (int l : c)
            while (std::abs(l) > S.nVars()) S.newVar(true, true);
        // The result is dropped on purpose: a contradiction found here stays in the solver, and
        // the later eliminate() or solve call reports it.
        S.addClause_(lits(ps, c));
    }
    S.endOfInput();
}

// Serves both as the text shown when a test fails and as the formula file the proof checker reads.
std::string dimacs(const Cnf& f) { return cnf::dimacsText(formulaOf(f)); }

//=================================================================================================
// A solver with its internals in reach.

struct Probe : SimpSolver {
    using SimpSolver::asymm;
    using SimpSolver::asymmVar;
    using SimpSolver::backwardSubsumptionCheck;
    using SimpSolver::bwdsub_assigns;
    using SimpSolver::bwdsub_tmpunit;
    using SimpSolver::cleanUpClauses;
    using SimpSolver::eliminateVar;
    using SimpSolver::elim_heap;
    using SimpSolver::elimclauses;
    using SimpSolver::eliminated;
    using SimpSolver::frozen;
    using SimpSolver::gatherTouchedClauses;
    using SimpSolver::merge;
    using SimpSolver::n_occ;
    using SimpSolver::n_touched;
    using SimpSolver::occurs;
    using SimpSolver::subsumption_queue;
    using SimpSolver::touched;
    using SimpSolver::use_simplification;
    using Solver::ca;
    using Solver::clauses;
    using Solver::decisionLevel;
    using Solver::incremental;
    using Solver::remove_satisfied;
    using Solver::trail;

    // The tests reach into the bookkeeping as clauses are added: no input batch, unless asked.
    explicit Probe(bool batched = false) {
        // The test of the written proof lines passes true, adds its clauses as input and then ends
        // the batch itself.
        if (!batched) endOfInput();
    }

    // Call it before loading: the trace has to be open when the solver makes its first derivation.
    void proofTo(const std::string& path) {
        certifiedUNSAT = true;
        openProof(path.c_str());
    }

    // Counts one sign only, so occ(1) and occ(-1) are separate. The counters are emptied when
    // simplification is turned off, so use it before eliminate(true) and not after.
    int occ(int d) { return n_occ[toInt(lit(d))]; }

    // The live clause holding these literals, in any order (propagation reorders the watched ones).
    CRef find(std::vector<int> c) {
        // The argument is a copy, so sorting it leaves the caller's list alone. Both sides end up
        // in integer order: {3, -1, 2} is looked up as {-1, 2, 3}.
        std::sort(c.begin(), c.end());
        // Clauses with a nonzero mark are passed over, since a removed clause can stay in the list
        // until the next clean-up. With duplicates the first one found is returned.
        for (int i = 0; i < clauses.size(); i++)
            if (ca[clauses[i]].mark() == 0 && sorted(clauses[i]) == c) return clauses[i];
        return CRef_Undef;
    }

    // Sorts a copy of the literals. The order inside the stored clause must not change, because
    // the first two positions are the watched ones.
    std::vector<int> sorted(CRef cr) {
        std::vector<int> out = literals(cr);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Keeps the stored order, for tests that compare it directly; sorted() is the form to use when
    // propagation may have moved literals.
    std::vector<int> literals(CRef cr) {
        std::vector<int> out;
        const Clause& c = ca[cr];
        for (int i = 0; i < c.size(); i++) out.push_back(sign(c[i]) ? -(var(c[i]) + 1) : var(c[i]) + 1);
        return out;
    }

    // Counts by mark instead of taking clauses.size(), which still includes clauses that were
    // removed but not yet swept out by cleanUpClauses().
    int liveClauses() {
        int n = 0;
        for (int i = 0; i < clauses.size(); i++) n += ca[clauses[i]].mark() == 0;
        return n;
    }

    // Grows up to n variables and does nothing when there are already that many, so add() can call
    // it for each literal.
    void vars(int n) {
        while (nVars() < n) newVar(true, true);
    }

    // False means the formula is now known to be contradictory. True does not mean that a clause
    // was stored: a tautology, or a clause already satisfied, is dropped and still gives true.
    bool add(const std::vector<int>& c) {
        vec<Lit> ps;
        for (int l : c) vars(std::abs(l));
        return addClause_(lits(ps, c));
    }

    // Expects a value for every variable, eliminated ones too, so it also checks that the model
    // was extended. An unassigned variable is reported and then read as false, as EXPECT does not
    // stop the loop.
    std::vector<bool> modelBits() {
        std::vector<bool> m(nVars());
        for (int v = 0; v < nVars(); v++) {
            EXPECT_NE(modelValue(v), l_Undef) << "variable " << v + 1;
            m[v] = modelValue(v) == l_True;
        }
        return m;
    }
};

//=================================================================================================
// Preprocessing settings for the answer tables.

struct Config {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It runs on a
    // fresh solver before the clauses are loaded, which matters for use_rcheck because that acts
    // while clauses are being added.
    void (*setup)(SimpSolver&);
};

// Five randomized tests loop over this table, so a new entry is covered by all of them. It must
// then also meet their minimum counts of satisfiable and unsatisfiable answers.
const Config configs[] = {
    {"defaults", [](SimpSolver&) {}},
    {"asymm", [](SimpSolver& S) { S.use_asymm = true; }},
    {"no-elim", [](SimpSolver& S) { S.use_elim = false; }},
    {"tiny-gc-frac", [](SimpSolver& S) { S.simp_garbage_frac = 1e-9; }},
    {"rcheck", [](SimpSolver& S) { S.use_rcheck = true; }},
    {"no-limits", [](SimpSolver& S) {
         // With grow 4 a variable occurring in 5 clauses may be replaced by up to 9 resolvents.
         // The two values of -1 lift the length limits for resolvents and for subsumption.
         S.grow = 4;
         S.clause_lim = -1;
         S.subsumption_lim = -1;
     }},
    {"no-subsumption", [](SimpSolver& S) { S.subsumption_lim = 0; }},
    {"short-subsumers", [](SimpSolver& S) { S.subsumption_lim = 3; }},
    {"everything", [](SimpSolver& S) {
         S.use_asymm = true;
         S.use_rcheck = true;
         // With a fraction this small, almost any wasted memory is enough to trigger a collection,
         // so clause references are moved often while simplification still holds them.
         S.simp_garbage_frac = 1e-9;
         S.grow = 1;
     }},
    {"xor", [](SimpSolver& S) {
         S.use_xor = true;
         S.xor_max_size = 6;
     }},
    {"equiv", [](SimpSolver& S) { S.use_equiv = true; }},
    {"probe", [](SimpSolver& S) { S.use_probe = true; }},
    {"gates", [](SimpSolver& S) { S.use_gates = true; }},
    {"rounds", [](SimpSolver& S) {
         S.use_inprocess = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
     }},
    {"all-techniques", [](SimpSolver& S) {
         // Leaves use_rcheck off; the entry named everything covers that one together with
         // asymmetric branching.
         S.use_xor = S.use_equiv = S.use_probe = S.use_gates = S.use_inprocess = S.use_asymm = true;
         S.inprocess_interval = 1;
         S.next_inprocess = 1;
         S.simp_garbage_frac = 1e-9;
     }},
};

// Preprocesses and solves as the command-line program does.
lbool runLikeDriver(Probe& S, const Cnf& f) {
    // Loads, simplifies once and for good, then searches. A refutation may come from either of the
    // last two steps.
    load(S, f);
    if (!S.eliminate(true)) {
        // The search, which would otherwise finish the trace, is not reached on this path. The
        // empty clause has to be written and the file closed here, or the checker would see a
        // trace without its final step.
        if (S.certifiedUNSAT) {
            S.proofEmpty();
            S.closeProof();
        }
        return l_False;
    }
    vec<Lit> none;
    // eliminate(true) has already turned simplification off, so asking for it again here changes
    // nothing.
    return S.solveLimited(none, true, false);
}

//=================================================================================================
// Options.

struct OptionList : Option {
    // The registry is reached by deriving from Option. It returns the list itself and not a copy,
    // so it shows what has been registered up to the moment of the call.
    static vec<Option*>& all() { return getOptionList(); }
};

TEST(SimpOptions, RegisterBeforeTheCoreWithTheirTexts) {
    // Registration and parsing change process-wide state. Doing them in a child keeps them away
    // from the other tests and lets the printed text be collected as r.err.
    ChildResult r = runChild([] {
        CommandLineOptions command_line;
        vec<Option*>&      opts = OptionList::all();
        // The first 8 entries match the 8 texts below. The size check keeps a shorter list from
        // being read past its end; the missing texts then fail the comparison.
        for (int i = 0; i < 8 && i < opts.size(); i++) opts[i]->help(true);
    });
    ASSERT_EQ(r.status, 0);
    const char* expected[] = {
        "  -asymm, -no-asymm                       (default: off)\n\n        Shrink clauses by asymmetric branching.\n\n",
        "  -rcheck, -no-rcheck                     (default: off)\n\n        Check if a clause is already implied. (costly)\n\n",
        "  -elim, -no-elim                         (default: on)\n\n        Perform variable elimination.\n\n",
        "  -grow         = <int32>  [imin .. imax] (default: 0)\n\n"
        "        Allow a variable elimination step to grow by a number of clauses.\n\n",
        "  -cl-lim       = <int32>  [  -1 .. imax] (default: 20)\n\n"
        "        Variables are not eliminated if it produces a resolvent with a length above this limit. -1 means no limit\n\n",
        "  -sub-lim      = <int32>  [  -1 .. imax] (default: 1000)\n\n"
        "        Do not check if subsumption against a clause larger than this. -1 means no limit.\n\n",
        "  -simp-gc-frac = <double> (   0 ..  inf) (default: 0.5)\n\n"
        "        The fraction of wasted memory allowed before a garbage collection is triggered during simplification.\n\n",
        "  -incremental, -no-incremental           (default: off)\n",
    };
    size_t pos = 0;
    for (const char* e : expected) {
        // Each text must start exactly where the one before ended, so a wrong order fails, and so
        // does anything printed between two entries.
        size_t at = r.err.find(e, pos);
        EXPECT_EQ(at, pos) << "expected next:\n" << e << "\nlisting:\n" << r.err;
        // Adding a length to npos would wrap around to a small position and produce misleading
        // failures for the entries that follow.
        if (at == std::string::npos) break;
        pos = at + strlen(e);
    }
}

TEST(SimpOptions, ValuesReachTheFieldsOnce) {
    ChildResult r = runChild([] {
        CommandLineOptions command_line;
        Args a({"trevium", "-asymm", "-rcheck", "-no-elim", "-grow=-3", "-cl-lim=-1", "-sub-lim=7", "-simp-gc-frac=0.25"});
        parseOptions(a.argc, a.argv(), true);
        ProgramOptions opts;
        // Exit code 3 stands for options that could not be read and 2 for wrong values, so the
        // status alone tells the two failures apart.
        if (!command_line.read(opts)) _exit(3);
        SimpSolver S(opts.solver);
        bool ok = S.use_asymm && S.use_rcheck && !S.use_elim && S.grow == -3 && S.clause_lim == -1 &&
                  S.subsumption_lim == 7 && S.simp_garbage_frac == 0.25;
        // A second parse after the solver was built must not reach it: grow stays at -3 because
        // the solver took its values at construction.
        Args b({"trevium", "-grow=9"});
        parseOptions(b.argc, b.argv(), true);
        ok &= S.grow == -3;
        _exit(ok ? 0 : 2);
    });
    EXPECT_EQ(r.status, 0) << r.err;

    // Built in the parent, which did not parse the child's arguments, so these are the defaults a
    // solver has without any command line.
    SimpSolver D;
    EXPECT_FALSE(D.use_asymm);
    EXPECT_FALSE(D.use_rcheck);
    EXPECT_TRUE(D.use_elim);
    EXPECT_EQ(D.grow, 0);
    EXPECT_EQ(D.clause_lim, 20);
    EXPECT_EQ(D.subsumption_lim, 1000);
    EXPECT_EQ(D.simp_garbage_frac, 0.5);
    EXPECT_EQ(D.merges + D.asymm_lits + D.eliminated_vars, 0);
}

TEST(SimpOptions, OutOfRangeValuesAreRejected) {
    // Each value lies just outside its range: -1 is the lowest limit accepted, 0 and inf are
    // excluded ends of the fraction, and 2147483648 is one more than the largest 32-bit integer.
    const char* bad[] = {"-cl-lim=-2", "-sub-lim=-2", "-simp-gc-frac=0", "-simp-gc-frac=inf", "-grow=2147483648"};
    for (const char* arg : bad) {
        ChildResult r = runChild([&] {
            CommandLineOptions command_line;
            Args a({"trevium", arg});
            parseOptions(a.argc, a.argv(), true);
        });
        // A rejected value ends the process, which is why each argument gets its own child.
        EXPECT_EQ(r.status, 1) << arg;
        EXPECT_NE(r.err.find("ERROR! value"), std::string::npos) << arg << ": " << r.err;
    }
}

//=================================================================================================
// Bookkeeping of variables and clauses.

TEST(SimpBookkeeping, RegistersStoredClausesOnly) {
    Probe S;
    S.endOfInput();  // each clause is registered as it is added
    S.vars(4);
    // Occurrence counters are kept per literal, two for each of the 4 variables, while the touched
    // flags and the elimination order have one entry per variable.
    EXPECT_EQ(S.n_occ.size(), 8);
    EXPECT_EQ(S.touched.size(), 4);
    EXPECT_EQ(S.elim_heap.size(), 4);
    EXPECT_EQ(S.ca[S.bwdsub_tmpunit].size(), 1);
    EXPECT_FALSE(S.remove_satisfied);

    ASSERT_TRUE(S.add({3, -1, 2}));
    ASSERT_TRUE(S.add({-1, 4}));
    CRef a = S.find({-1, 2, 3});  // stored sorted
    CRef b = S.find({-1, 4});
    ASSERT_NE(a, CRef_Undef);
    ASSERT_NE(b, CRef_Undef);
    EXPECT_TRUE(S.ca[a].has_extra());
    // n_occ separates the signs and occurs does not: both clauses hold -1, so occ(-1) is 2 and
    // occ(1) is 0, while the list of variable 0 names both clauses.
    EXPECT_EQ(S.occ(-1), 2);
    EXPECT_EQ(S.occ(1), 0);
    EXPECT_EQ(S.occ(4), 1);
    ASSERT_EQ(S.occurs[0].size(), 2);
    EXPECT_EQ(S.occurs[0][0], a);
    EXPECT_EQ(S.occurs[0][1], b);
    // Counts literals of added clauses and not distinct variables: 3 from the first clause and 2
    // from the second give 5, though just 4 flags are set.
    EXPECT_EQ(S.n_touched, 5);
    EXPECT_EQ(S.subsumption_queue.size(), 2);
    EXPECT_TRUE(S.touched[0] && S.touched[1] && S.touched[2] && S.touched[3]);

    // A unit is assigned, a clause it satisfies is dropped, a tautology too: none is registered.
    ASSERT_TRUE(S.add({4}));
    ASSERT_TRUE(S.add({4, 2}));
    ASSERT_TRUE(S.add({2, -2, 3}));
    EXPECT_EQ(S.value(lit(4)), l_True);
    // Still 1, from the ternary clause; the two dropped clauses that name 2 did not raise it. The
    // satisfied clause (-1, 4) likewise still counts for 4, since adding a unit does not remove
    // clauses.
    EXPECT_EQ(S.occ(2), 1);
    EXPECT_EQ(S.occ(4), 1);
    EXPECT_EQ(S.nClauses(), 2);
    EXPECT_EQ(S.subsumption_queue.size(), 2);
}

TEST(SimpBookkeeping, RemovalKeepsCountsAndOrderCurrent) {
    Probe S;
    S.endOfInput();  // each clause is registered as it is added
    S.vars(3);
    S.add({1, 2});
    S.add({1, 3});
    S.add({-1, 2, 3});
    EXPECT_EQ(S.elim_heap.size(), 3);
    CRef c = S.find({1, 2});
    // Removal marks the clause and lowers the counters at once, but its memory stays readable
    // until a collection, so its mark can be checked afterwards.
    S.removeProblemClause(c);
    EXPECT_EQ(S.ca[c].mark(), 1u);
    EXPECT_EQ(S.occ(1), 1);
    EXPECT_EQ(S.occ(2), 1);
    EXPECT_EQ(S.occurs[0].size(), 3);  // purged lazily
    // lookup() filters out the removed clause before returning the list, while indexing above
    // shows the raw list. Code that indexes directly has to expect removed clauses in it.
    EXPECT_EQ(S.occurs.lookup(0).size(), 2);
    S.cleanUpClauses();
    // The removed clause leaves the main list in cleanUpClauses(), which is a separate step from
    // purging the occurrence lists.
    EXPECT_EQ(S.nClauses(), 2);
}

TEST(SimpBookkeeping, StrengtheningABinaryAssignsTheOtherLiteral) {
    struct Case {
        std::vector<int> before;  // clauses added first
        bool             result;
    };
    // With 1 taken out, (1, 2) leaves the unit 2. That is new in the first case, contradicts the
    // assignment in the second and is already true in the third.
    const Case cases[] = {{{}, true}, {{-2}, false}, {{2}, true}};
    for (const Case& k : cases) {
        Probe S;
        S.vars(3);
        // The clause goes in before the unit. The other way round it would be satisfied or
        // shortened on entry and there would be no binary clause left to strengthen.
        S.add({1, 2});
        for (int u : k.before) S.add({u});
        CRef c = S.find({1, 2});
        ASSERT_NE(c, CRef_Undef);
        EXPECT_EQ(S.strengthenClause(c, lit(1)), k.result);
        // A clause of one literal is not kept: the remaining literal becomes an assignment and the
        // clause is marked removed, which also takes both occurrence counts to 0.
        EXPECT_EQ(S.ca[c].mark(), 1u);
        EXPECT_EQ(S.ca[c].size(), 1);
        EXPECT_EQ(S.occ(1), 0);
        EXPECT_EQ(S.occ(2), 0);
        if (k.result) {
            EXPECT_EQ(S.value(lit(2)), l_True);
        }
    }
}

TEST(SimpBookkeeping, StrengtheningALongerClauseKeepsItsReference) {
    Probe S;
    S.vars(4);
    S.add({1, 2, 3, 4});
    CRef c = S.find({1, 2, 3, 4});
    // Empties the queue first, so that the single entry found below can only come from the
    // strengthening.
    S.backwardSubsumptionCheck();
    ASSERT_EQ(S.subsumption_queue.size(), 0);
    // The abstraction summarizes the clause's literals for quick subsumption tests. It has to be
    // recomputed when a literal goes, since a leftover bit could make the shorter clause look
    // unable to subsume another.
    uint32_t abs_before = S.ca[c].abstraction();
    EXPECT_TRUE(S.strengthenClause(c, lit(2)));
    EXPECT_EQ(S.literals(c), (std::vector<int>{1, 3, 4}));
    EXPECT_NE(S.ca[c].abstraction(), abs_before);
    EXPECT_EQ(S.ca[c].mark(), 0u);
    EXPECT_EQ(S.occ(2), 0);
    // The strengthened clause leaves the list of the dropped variable at once, unlike a removed
    // clause, which waits for the lazy purge. It is still live, so its mark could not tell a purge
    // to drop it.
    EXPECT_EQ(S.occurs[1].size(), 0);
    EXPECT_EQ(S.subsumption_queue.size(), 1);
    // Still watched: falsifying two of the remaining literals propagates the third.
    S.add({-1});
    // With 1 and 3 false, what remains of (1, 3, 4) forces 4. That works only if the watches were
    // moved to the literals that are left.
    S.add({-3});
    EXPECT_EQ(S.value(lit(4)), l_True);
}

TEST(SimpBookkeeping, FrozenFlagAndTheOrder) {
    Probe S;
    S.endOfInput();  // each clause is registered as it is added
    S.vars(2);
    // Starts from an empty order, so a variable found in it later was put there by setFrozen().
    S.elim_heap.clear();
    S.setFrozen(0, true);
    EXPECT_FALSE(S.elim_heap.inHeap(0));
    S.setFrozen(0, false);
    EXPECT_TRUE(S.elim_heap.inHeap(0));
    // Assigns variable 1, the second one. An assigned variable has nothing left to eliminate, so
    // unfreezing it must not queue it.
    S.add({-2});
    S.setFrozen(1, false);  // assigned: stays out
    EXPECT_FALSE(S.elim_heap.inHeap(1));
}

TEST(SimpBookkeeping, VariablesAfterSimplificationIsOff) {
    Probe S;
    S.vars(2);
    ASSERT_TRUE(S.eliminate(true));
    EXPECT_FALSE(S.use_simplification);
    Var v = S.newVar();
    EXPECT_EQ(S.frozen.size(), 3);
    EXPECT_EQ(S.eliminated.size(), 3);
    // The counters were released when simplification ended, and a later variable must not bring
    // them back. The frozen and eliminated flags go on growing, because they can still be asked
    // for.
    EXPECT_EQ(S.n_occ.size(), 0);
    EXPECT_FALSE(S.isEliminated(v));
    S.setFrozen(v, true);
    EXPECT_TRUE(S.frozen[v]);
    S.setFrozen(v, false);
    // Unfreezing while simplification is off must not refill the order, as no pass will come to
    // empty it.
    EXPECT_EQ(S.elim_heap.size(), 0);
}

//=================================================================================================
// Subsumption, strengthening, implication and asymmetric branching.

TEST(SimpSubsumption, IdenticalClausesKeepOne) {
    Probe S;
    S.add({1, 2, 3});
    // Adding does not look for duplicates, so the second copy is stored. Backward subsumption then
    // removes one of the two, and the count for 1 drops from 2 to 1.
    S.add({3, 2, 1});
    ASSERT_TRUE(S.backwardSubsumptionCheck());
    EXPECT_EQ(S.liveClauses(), 1);
    EXPECT_EQ(S.occ(1), 1);
}

TEST(SimpSubsumption, SelfSubsumingResolution) {
    struct Case {
        Cnf              clauses;
        std::vector<int> survivor;  // the clause that must be present afterwards
        int              live;
    };
    // Resolving (1, 2) with (-1, 2, 3) on 1 gives (2, 3), which replaces the longer clause, in
    // either input order. In the last case (1, 2, 3) takes -3 out of the second clause and -2 out
    // of the third.
    const Case cases[] = {
        {{{1, 2}, {-1, 2, 3}}, {2, 3}, 2},
        {{{-1, 2, 3}, {1, 2}}, {2, 3}, 2},
        {{{1, 2}, {-1, 2}}, {}, 0},  // both become the unit 2, which removes them
        {{{1, 2, 3}, {1, 2, -3, 4}, {1, -2, 3, 4}}, {1, 3, 4}, 3},  // and (1, 2, 4)
    };
    for (const Case& k : cases) {
        Probe S;
        for (const auto& c : k.clauses) S.add(c);
        ASSERT_TRUE(S.backwardSubsumptionCheck());
        if (!k.survivor.empty()) {
            EXPECT_NE(S.find(k.survivor), CRef_Undef) << dimacs(k.clauses);
        }
        EXPECT_EQ(S.liveClauses(), k.live) << dimacs(k.clauses);
        EXPECT_EQ(S.subsumption_queue.size(), 0);
        // bwdsub_assigns is a position in the trail. Reaching its end means each top-level
        // assignment was also used to shorten or remove clauses.
        EXPECT_EQ(S.bwdsub_assigns, S.trail.size());
    }
}

TEST(SimpSubsumption, TopLevelAssignmentsAreFlushedUpToTheLimit) {
    for (int lim : {-1, 4}) {
        Probe S;
        S.subsumption_lim = lim;
        S.add({1, 2, 3});
        S.add({-1, 2, 4});
        S.add({-1, 4, 5, 6});
        // The unit comes last, so the clauses are stored with variable 1 still in them. The flush
        // then removes (1, 2, 3) and cuts (-1, 2, 4) to (2, 4).
        S.add({1});
        ASSERT_TRUE(S.backwardSubsumptionCheck());
        EXPECT_EQ(S.find({1, 2, 3}), CRef_Undef);
        EXPECT_NE(S.find({2, 4}), CRef_Undef);
        // Under the limit of 4 the long clause is never a candidate.
        EXPECT_EQ(S.find({-1, 4, 5, 6}) != CRef_Undef, lim == 4);
        // A clause must be shorter than the limit to take part. Length 4 is not below 4, so the
        // long clause keeps its false literal there and loses it only when there is no limit.
        EXPECT_EQ(S.find({4, 5, 6}) != CRef_Undef, lim == -1);
        EXPECT_EQ(S.liveClauses(), 2);
    }
}

TEST(SimpSubsumption, LimitZeroTestsNothing) {
    Probe S;
    // No clause is shorter than 0, so even an identical pair stays. Other tests use this setting
    // to keep subsumption from interfering with the step they look at.
    S.subsumption_lim = 0;
    S.add({1, 2});
    S.add({1, 2});
    S.add({-1, 2, 3});
    ASSERT_TRUE(S.backwardSubsumptionCheck());
    EXPECT_EQ(S.liveClauses(), 3);
}

TEST(SimpSubsumption, GatheringQueuesEveryTouchedClauseOnce) {
    Probe S;
    S.endOfInput();  // each clause is registered as it is added
    S.add({1, 2});
    S.add({2, 3});
    S.add({3, 4});
    ASSERT_EQ(S.subsumption_queue.size(), 3);
    S.gatherTouchedClauses();  // all of them are waiting already
    EXPECT_EQ(S.subsumption_queue.size(), 3);
    // Works off the queue, so that what is counted next comes from the new clause and from
    // gathering.
    ASSERT_TRUE(S.backwardSubsumptionCheck());
    S.add({4, 5});  // queued by its registration; (3, 4) joins through variable 4
    S.gatherTouchedClauses();
    // Only variables 4 and 5 are touched now. They bring in (3, 4) and (4, 5), the latter once
    // although it was queued already; (1, 2) and (2, 3) stay out.
    EXPECT_EQ(S.subsumption_queue.size(), 2);
    EXPECT_EQ(S.n_touched, 0);
    // The marks must be back at 0, because find() and liveClauses() take a clause with a nonzero
    // mark for a removed one.
    for (int i = 0; i < S.subsumption_queue.size(); i++) EXPECT_EQ(S.ca[S.subsumption_queue[i]].mark(), 0u);
    S.gatherTouchedClauses();  // nothing touched
    EXPECT_EQ(S.subsumption_queue.size(), 2);
}

TEST(SimpSubsumption, Implied) {
    struct Case {
        Cnf              clauses;
        std::vector<int> query;
        bool             implied;
    };
    // The query is implied when assuming all its literals false leads to a conflict. For (1, 3):
    // not 1 forces 2, 2 forces 3, and that clashes with not 3. The empty query assumes nothing, so
    // it meets no conflict.
    const Case cases[] = {
        {{{1, 2}, {-2, 3}}, {1, 3}, true},
        {{{1, 2}, {-2, 3}}, {1, -3}, false},
        {{{1, 2}, {-2, 3}, {4}}, {4, 1, 3}, false},  // satisfied at level 0, not implied
        {{{1, 2}, {-2, 3}, {-4}}, {4, 1, 3}, true},  // false literals are skipped
        {{{1, 2}}, {1, 1, 2}, true},
        {{{1, 2}}, {}, false},
    };
    for (const Case& k : cases) {
        Probe S;
        S.vars(4);
        for (const auto& c : k.clauses) S.add(c);
        int      trail_size = S.trail.size();
        vec<Lit> ps;
        EXPECT_EQ(S.implied(lits(ps, k.query)), k.implied) << dimacs(k.clauses);
        // The check works with temporary assignments. It has to undo them, or they would pass for
        // facts at level 0.
        EXPECT_EQ(S.decisionLevel(), 0);
        EXPECT_EQ(S.trail.size(), trail_size);
    }
}

TEST(SimpSubsumption, ImpliedInputClausesAreDroppedUnderRcheck) {
    Probe S;
    S.use_rcheck = true;
    S.add({1, 2});
    S.add({-2, 3});
    EXPECT_TRUE(S.add({1, 3}));
    EXPECT_EQ(S.nClauses(), 2);
    // Not 1 forces 2 and then 3, which agrees with assuming -3 false. There is no conflict, so
    // this clause is new and is stored.
    EXPECT_TRUE(S.add({1, -3}));
    EXPECT_EQ(S.nClauses(), 3);
}

TEST(SimpSubsumption, AsymmetricBranching) {
    Probe S;
    S.add({1, 2});
    S.add({-2, 3});
    S.add({1, 3, 4});  // 4 is redundant: not 1 and not 3 conflict already
    CRef c = S.find({1, 3, 4});
    // The first argument is the variable index, 3 for DIMACS 4. Not 1 forces 2, which forces 3, so
    // the conflict does not need the literal 4 and it is cut.
    EXPECT_TRUE(S.asymm(3, c));
    EXPECT_EQ(S.sorted(c), (std::vector<int>{1, 3}));
    EXPECT_EQ(S.asymm_lits, 1);
    // Removed and satisfied clauses are left alone.
    CRef d = S.find({1, 2});
    S.removeProblemClause(d);
    EXPECT_TRUE(S.asymm(0, d));
    // Satisfies the clause at the top level. asymm() must then leave it as it is and report
    // success, without counting any literal as removed.
    S.add({1});
    EXPECT_TRUE(S.asymm(0, c));
    EXPECT_EQ(S.sorted(c), (std::vector<int>{1, 3}));
    EXPECT_EQ(S.asymm_lits, 1);
    EXPECT_EQ(S.decisionLevel(), 0);

    // Over all clauses of a variable, then backward subsumption: (1, 3) now subsumes (1, 3, 5).
    Probe T;
    T.add({1, 2});
    T.add({-2, 3});
    T.add({1, 3, 4});
    T.add({1, 3, 5});
    T.add({4, 5, 6});
    EXPECT_TRUE(T.asymmVar(3));
    EXPECT_NE(T.find({1, 3}), CRef_Undef);
    EXPECT_EQ(T.find({1, 3, 5}), CRef_Undef);
    // asymmVar() finishes with a subsumption pass, so the clause it shortened has already been
    // used against the others and nothing waits in the queue.
    EXPECT_EQ(T.subsumption_queue.size(), 0);
    T.vars(7);
    EXPECT_TRUE(T.asymmVar(6));  // in no clause
}

TEST(SimpSubsumption, InterruptEmptiesTheQueue) {
    Probe S;
    S.add({1, 2});
    S.add({1, 2, 3});
    S.add({-1});
    S.interrupt();
    // An interrupt is no refutation, so the result is true. Both clauses survive although (1, 2)
    // would subsume (1, 2, 3): the queue is emptied without doing its work.
    EXPECT_TRUE(S.backwardSubsumptionCheck());
    EXPECT_EQ(S.subsumption_queue.size(), 0);
    EXPECT_EQ(S.bwdsub_assigns, S.trail.size());
    EXPECT_EQ(S.liveClauses(), 2);
}

TEST(SimpSubsumption, FailedStrengtheningIsReported) {
    Probe S;
    S.add({1, 2});
    S.add({1, -2});
    S.add({-1, 3});
    S.add({-1, -3});
    // The first two clauses give the unit 1, which turns the other two into 3 and -3. The
    // contradiction has to come out as the return value.
    EXPECT_FALSE(S.backwardSubsumptionCheck());
}

//=================================================================================================
// Resolution, elimination and model extension.

TEST(SimpElimination, Merge) {
    struct Case {
        std::vector<int> p, q;
        int              v;  // DIMACS variable
        bool             ok;
        std::vector<int> resolvent;
    };
    // Two parents that clash on a second variable as well, such as (5, 1) and (-5, -1, 2) on 5,
    // give a tautology and so false. A literal the parents share appears once: (1, 2, 3) with (-1,
    // 2) gives (2, 3).
    const Case cases[] = {
        {{1, 2}, {-1, -2}, 1, false, {}},
        {{1, 2, 3}, {-1, 4}, 1, true, {4, 2, 3}},
        {{-1, 4}, {1, 2, 3}, 1, true, {4, 2, 3}},
        {{1, 2}, {-1, 3}, 1, true, {3, 2}},  // equal length: the first is the longer
        {{1, 2, 3}, {-1, 2}, 1, true, {2, 3}},
        {{5, 1}, {-5, -1, 2}, 5, false, {}},
    };
    for (const Case& k : cases) {
        Probe S;
        S.vars(5);
        S.subsumption_lim = 0;
        S.add(k.p);
        S.add(k.q);
        const Clause& p = S.ca[S.clauses[0]];
        const Clause& q = S.ca[S.clauses[1]];
        vec<Lit>      out;
        // Starts at a value no resolvent can have, so a size that was not written would be
        // noticed.
        int           size = -1;
        int           merges = S.merges;
        EXPECT_EQ(S.merge(p, q, k.v - 1, out), k.ok);
        // The second form only measures the resolvent, without building it. Both must agree on
        // tautologies and length, and each call counts as one merge.
        EXPECT_EQ(S.merge(p, q, k.v - 1, size), k.ok);
        EXPECT_EQ(S.merges, merges + 2);
        if (!k.ok) continue;
        // The stored clauses are sorted; the order of the resolvent is checked below.
        std::vector<int> got;
        for (int i = 0; i < out.size(); i++) got.push_back(sign(out[i]) ? -(var(out[i]) + 1) : var(out[i]) + 1);
        std::vector<int> want = k.resolvent;
        EXPECT_EQ(size, (int)want.size());
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST(SimpElimination, MergeKeepsTheShorterClausesLiteralsFirst) {
    Probe S;
    S.vars(4);
    S.subsumption_lim = 0;
    S.add({1, 2, 3});
    S.add({-1, 4});
    vec<Lit> out;
    // The parents are passed longer one first, yet 4 from the shorter one leads the result.
    // Positions are checked here because the test above sorts before comparing.
    ASSERT_TRUE(S.merge(S.ca[S.clauses[0]], S.ca[S.clauses[1]], 0, out));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], lit(4));
    EXPECT_EQ(out[1], lit(2));
    EXPECT_EQ(out[2], lit(3));
}

// The record as the program keeps it, without the clauses only restoring needs.
TEST(SimpElimination, RecordAndModelExtension) {
    Probe S;
    S.restorable = false;
    S.vars(6);
    S.add({4, 6});
    S.add({-4, 2, 3});
    S.add({-4, 5});
    // Index 3 is DIMACS variable 4, with one positive and two negative occurrences. The record
    // keeps the clause of the smaller side.
    ASSERT_TRUE(S.eliminateVar(3));
    EXPECT_TRUE(S.isEliminated(3));
    EXPECT_EQ(S.eliminated_vars, 1);
    std::vector<uint32_t> rec(S.elimclauses.size());
    for (int i = 0; i < S.elimclauses.size(); i++) rec[i] = S.elimclauses[i];
    // The codes are twice the index, plus one for a negative literal. 6, 10 is the clause (4, 6)
    // with the eliminated literal first, and 2 is its length; 7, 1 is the unit -4. Read from the
    // back, the unit sets the default and the clause corrects it.
    EXPECT_EQ(rec, (std::vector<uint32_t>{6, 10, 2, 7, 1}));
    EXPECT_EQ(S.occ(4) + S.occ(-4), 0);
    EXPECT_NE(S.find({2, 3, 6}), CRef_Undef);
    EXPECT_NE(S.find({5, 6}), CRef_Undef);

    // Index 5 is DIMACS variable 6. When it is false, (4, 6) needs 4 to be true; when it is true,
    // the recorded default of false stands.
    for (bool x5 : {false, true}) {
        S.model.clear();
        S.model.growTo(6, l_Undef);
        S.model[5] = lbool(x5);
        S.extendModel();
        EXPECT_EQ(S.model[3], lbool(!x5));
    }
}

TEST(SimpElimination, RecordedPolarity) {
    // Records of variable 1 (literal codes 0 and 1); the clauses are stored sorted.
    struct Case {
        Cnf                   clauses;
        // The layout is literal codes followed by the clause length, with the default unit at the
        // end.
        std::vector<uint32_t> record;
    };
    const Case cases[] = {
        {{}, {1, 1}},                                  // in no clause: default false
        {{{1, 2}, {1, 3}}, {0, 1}},                    // pure: only the unit of the literal that occurs
        {{{-1, 2}, {-1, 3}}, {1, 1}},
        {{{1, 2}, {-1, 3}}, {0, 2, 2, 1, 1}},          // tie: the positive clauses, default false
        {{{1, 2}, {1, 3}, {-1, 4}}, {1, 6, 2, 0, 1}},  // more positive: the negative clauses, default true
    };
    for (const Case& k : cases) {
        Probe S;
        S.restorable = false;
        S.vars(4);
        for (const auto& c : k.clauses) S.add(c);
        ASSERT_TRUE(S.eliminateVar(0));
        std::vector<uint32_t> rec(S.elimclauses.size());
        for (int i = 0; i < S.elimclauses.size(); i++) rec[i] = S.elimclauses[i];
        EXPECT_EQ(rec, k.record) << dimacs(k.clauses);

        // Wherever the remaining clauses hold, the extension satisfies the removed ones.
        Cnf rest;
        // Collects what the solver still holds, the resolvents included. The eliminated clauses
        // are marked and left out.
        for (int i = 0; i < S.clauses.size(); i++)
            if (S.ca[S.clauses[i]].mark() == 0) rest.push_back(S.literals(S.clauses[i]));
        // Runs through all 8 assignments of the three other variables; bits = 5 sets 2 and 4 to
        // true and 3 to false. Variable 1 stays open for the extension to fill in.
        for (uint32_t bits = 0; bits < 8; bits++) {
            S.model.clear();
            S.model.growTo(4, l_Undef);
            for (int v = 1; v < 4; v++) S.model[v] = lbool((bool)((bits >> (v - 1)) & 1));
            S.extendModel();
            std::vector<bool> m(4);
            for (int v = 0; v < 4; v++) m[v] = S.model[v] == l_True;
            // The extension promises nothing when the remaining clauses fail, so those assignments
            // are skipped.
            if (satisfies(rest, m)) {
                EXPECT_TRUE(satisfies(k.clauses, m)) << dimacs(k.clauses) << " bits " << bits;
            }
        }
    }
}

TEST(SimpElimination, LimitsRefuseWithoutChange) {
    struct Case {
        int  grow, clause_lim;
        bool eliminated;
    };
    // Variable 1 occurs in 4 clauses; resolving on it gives 4 resolvents of 4 literals each.
    const Cnf f = {{1, 2, 3}, {1, 4, 5}, {-1, 6, 7}, {-1, 8, 9}};
    // The number of resolvents may not exceed the number of clauses removed plus grow. 4 against 4
    // passes and 4 against 3 is refused. For the length limit, 4 literals pass a limit of 4 and
    // fail one of 3.
    const Case cases[] = {{0, 20, true}, {-1, 20, false}, {0, 3, false}, {0, 4, true}, {0, -1, true}, {-4, -1, false}};
    for (const Case& k : cases) {
        Probe S;
        S.grow = k.grow;
        S.clause_lim = k.clause_lim;
        for (const auto& c : f) S.add(c);
        // A refusal also returns true, as false is kept for a contradiction. isEliminated() is
        // what tells whether the variable went.
        ASSERT_TRUE(S.eliminateVar(0));
        EXPECT_EQ(S.isEliminated(0), k.eliminated) << k.grow << " " << k.clause_lim;
        // Holds either way: the 4 original clauses after a refusal, or 4 resolvents in their
        // place.
        EXPECT_EQ(S.liveClauses(), 4);
        EXPECT_EQ(S.elimclauses.size() > 0, k.eliminated);
    }
}

TEST(SimpElimination, TautologiesAreFree) {
    // One of the two resolvents is a tautology: one new clause for three, which grow -2 allows.
    Probe S;
    // Resolving (1, -2, 4) with (-1, 2, 5) clashes on 2 and counts for nothing. What is left is 1
    // resolvent against 3 clauses - 2 = 1.
    S.grow = -2;
    S.add({1, 2, 3});
    S.add({1, -2, 4});
    S.add({-1, 2, 5});
    ASSERT_TRUE(S.eliminateVar(0));
    EXPECT_TRUE(S.isEliminated(0));
    EXPECT_EQ(S.liveClauses(), 1);
    EXPECT_NE(S.find({2, 3, 5}), CRef_Undef);
}

TEST(SimpElimination, HugeGrowDoesNotOverflow) {
    Probe S;
    // Two positive and three negative occurrences give 6 resolvents for 5 clauses, so some growth
    // has to be allowed. Adding 5 to this value in 32 bits would wrap to a negative bound and
    // refuse.
    S.grow = INT32_MAX;
    S.clause_lim = -1;
    S.add({1, 2, 3});
    S.add({1, 4, 5});
    S.add({-1, 6, 7});
    S.add({-1, 8, 9});
    S.add({-1, 2, 9});
    ASSERT_TRUE(S.eliminateVar(0));
    EXPECT_TRUE(S.isEliminated(0));
}

TEST(SimpElimination, UnsatisfiableResolvent) {
    Probe S;
    S.subsumption_lim = 0;
    S.add({1, 2});
    S.add({-1, 2});
    S.add({-2, 3});
    S.add({-2, -3});
    // Resolving on 1 gives the unit 2, which forces both 3 and -3. The failure comes while
    // resolvents are being added, before the old clauses are taken out.
    EXPECT_FALSE(S.eliminateVar(0));
    EXPECT_TRUE(S.isEliminated(0));
    EXPECT_EQ(S.liveClauses(), 4);  // not removed on failure
}

TEST(SimpElimination, Substitute) {
    Probe S;
    S.vars(4);
    S.add({1, 2});
    S.add({-1, 3});
    S.add({1, -4});
    // (1, 2) becomes (-4, 2), (-1, 3) becomes (4, 3), and (1, -4) collapses to the unit -4.
    ASSERT_TRUE(S.substitute(0, ~lit(4)));  // x1 := not x4
    EXPECT_TRUE(S.isEliminated(0));
    // Substitution marks the variable as eliminated but neither counts it nor writes a record for
    // extending the model. Both of those belong to eliminateVar().
    EXPECT_EQ(S.eliminated_vars, 0);
    EXPECT_EQ(S.elimclauses.size(), 0);
    EXPECT_NE(S.find({2, -4}), CRef_Undef);
    EXPECT_NE(S.find({3, 4}), CRef_Undef);
    EXPECT_EQ(S.liveClauses(), 2);  // the clause (not x4, not x4) became a unit
    EXPECT_EQ(S.value(lit(-4)), l_True);
}

//=================================================================================================
// The driver.

TEST(SimpDriver, EmptySolver) {
    Probe S;
    double decay = S.clause_decay;
    // Makes sure the starting value differs from the one eliminate() sets, or the check after the
    // call would prove nothing.
    EXPECT_NE(decay, 0.8);
    EXPECT_TRUE(S.eliminate(true));
    EXPECT_EQ(S.clause_decay, 0.8);
    EXPECT_EQ(S.mdm_div, 1);
    EXPECT_FALSE(S.use_simplification);
    EXPECT_TRUE(S.remove_satisfied);
    EXPECT_FALSE(S.ca.extra_clause_field);
    // The helper unit clause used by subsumption also has to be gone from the clause memory, which
    // is why the size reaches 0.
    EXPECT_EQ(S.ca.size(), 0u);
}

TEST(SimpDriver, UnsatisfiableAtLevelZeroStopsAtOnce) {
    Probe S;
    S.add({1});
    S.add({-1});
    double decay = S.clause_decay;
    int    div = S.mdm_div;
    EXPECT_FALSE(S.eliminate(true));
    // A formula already refuted returns before any of the settings for the search are changed, and
    // simplification stays on.
    EXPECT_EQ(S.clause_decay, decay);
    EXPECT_EQ(S.mdm_div, div);
    EXPECT_TRUE(S.use_simplification);
}

TEST(SimpDriver, SecondEliminateChangesNothing) {
    Probe S;
    load(S, {{1, 2, 3}, {-1, 2}, {-2, 3, 4}, {-3, -4}, {1, 4, 5}, {2, -5}});
    ASSERT_TRUE(S.eliminate(true));
    int n = S.nClauses();
    int e = S.eliminated_vars;
    int words = S.ca.size();
    EXPECT_TRUE(S.eliminate(true));
    EXPECT_EQ(S.nClauses(), n);
    EXPECT_EQ(S.eliminated_vars, e);
    // Comparing the size of the clause memory shows that the second call does not even collect
    // garbage or rewrite clauses.
    EXPECT_EQ((int)S.ca.size(), words);
}

TEST(SimpDriver, FrozenVariablesAreNotEliminated) {
    Probe S;
    load(S, {{1, 2}, {-1, 3}, {2, 3, 4}});
    // Has to come before eliminate(). Its neighbour, variable 1, goes in the same pass, so the
    // freeze and not some limit is what keeps variable 0.
    S.setFrozen(0, true);
    ASSERT_TRUE(S.eliminate(true));
    EXPECT_FALSE(S.isEliminated(0));
    EXPECT_TRUE(S.isEliminated(1));
}

TEST(SimpDriver, WithoutEliminationTheOrderIsStillEmptied) {
    Probe S;
    S.use_elim = false;
    load(S, {{1, 2}, {1, 2, 3}, {-1, 3}});
    ASSERT_TRUE(S.eliminate(false));
    EXPECT_EQ(S.elim_heap.size(), 0);
    // Subsumption still runs with elimination off: (1, 2) removes (1, 2, 3) and leaves two
    // clauses.
    EXPECT_EQ(S.nClauses(), 2);
    EXPECT_EQ(S.eliminated_vars, 0);
}

TEST(SimpDriver, AsymmRestoresTheFrozenFlag) {
    Probe S;
    S.use_asymm = true;
    S.use_elim = false;
    load(S, {{1, 2}, {-2, 3}, {1, 3, 4}, {2, 4}});
    // One variable is frozen by the caller and three are not, so the checks catch a lost flag as
    // well as one left behind.
    S.setFrozen(1, true);
    ASSERT_TRUE(S.eliminate(false));
    EXPECT_TRUE(S.frozen[1]);
    EXPECT_FALSE(S.frozen[0] || S.frozen[2] || S.frozen[3]);
    EXPECT_GT(S.asymm_lits, 0);
}

TEST(SimpDriver, InterruptStillTurnsSimplificationOff) {
    Probe S;
    load(S, randomCnf(3));
    S.interrupt();
    // Being interrupted does not mean refuted, so the result is true. The clean-up still has to
    // run, which the flag below shows.
    EXPECT_TRUE(S.eliminate(true));
    EXPECT_EQ(S.eliminated_vars, 0);
    EXPECT_FALSE(S.use_simplification);
    vec<Lit> none;
    // The interrupt stays raised after eliminate(), so the search gives up too and leaves the
    // answer open.
    EXPECT_EQ(S.solveLimited(none, true, false), l_Undef);
}

TEST(SimpDriver, InterruptDuringTheEliminationPass) {
    // The first collection inside the pass raises the interrupt, as a signal would.
    struct Interrupting : Probe {
        // -1 means that no collection has happened yet. It separates that from an interrupt raised
        // before the first elimination, which would store 0.
        int eliminated_at_interrupt = -1;
        void garbageCollect() override {
            // Reacts to the first collection only, so the stored count is the number of variables
            // gone at the moment of the interrupt.
            if (eliminated_at_interrupt < 0) {
                eliminated_at_interrupt = eliminated_vars;
                interrupt();
            }
            Probe::garbageCollect();
        }
    };
    Interrupting S;
    // Makes collections come early in the pass, while there are still variables to eliminate.
    S.simp_garbage_frac = 1e-9;
    load(S, {{1, 2, 3}, {-1, 2, 4}, {2, -3, 5}, {-4, -5, 6}, {3, 6, 7}, {-6, -7, 1}, {5, -7, -2}});
    EXPECT_TRUE(S.eliminate(true));
    EXPECT_GT(S.eliminated_at_interrupt, 0);
    // No variable may go after the interrupt, and the check above makes sure that the pass was
    // really under way.
    EXPECT_EQ(S.eliminated_vars, S.eliminated_at_interrupt);
    EXPECT_LT(S.eliminated_vars, 7);
    EXPECT_FALSE(S.use_simplification);
    EXPECT_EQ(S.subsumption_queue.size(), 0);
    EXPECT_EQ(S.elim_heap.size(), 0);
    vec<Lit> none;
    EXPECT_EQ(S.solveLimited(none, true, false), l_Undef);
}

TEST(SimpDriver, AssumptionVariablesAreFrozenForTheCall) {
    Probe S;
    load(S, {{1, 2}, {-2, 3}, {-3, 4}, {4, 5}});
    // Variable 4 is frozen by the caller and also assumed, while variable 2 is only assumed. After
    // the call the first must still be frozen and the second released.
    S.setFrozen(4, true);
    vec<Lit> assumps;
    assumps.push(lit(-3));
    assumps.push(lit(5));
    ASSERT_EQ(S.solveLimited(assumps, true, false), l_True);
    EXPECT_FALSE(S.isEliminated(2));
    EXPECT_FALSE(S.isEliminated(4));
    EXPECT_FALSE(S.frozen[2]);
    EXPECT_TRUE(S.frozen[4]);
    // A variable released after the call returns to the order, so a later simplification can still
    // eliminate it.
    EXPECT_TRUE(S.elim_heap.inHeap(2));
    std::vector<bool> m = S.modelBits();
    // The assumptions are added as units, so the model is checked against them as well as against
    // the clauses.
    EXPECT_TRUE(satisfies({{1, 2}, {-2, 3}, {-3, 4}, {4, 5}, {-3}, {5}}, m));
}

TEST(SimpDriver, RefutationBySimplificationSkipsTheSearch) {
    Probe S;
    S.verbosity = 1;
    load(S, {{1, 2}, {-1, 2}, {-2, 3}, {-2, -3}});
    vec<Lit> none;
    // Starts after loading, so the captured text belongs to the solve call alone.
    testing::internal::CaptureStdout();
    lbool r = S.solveLimited(none, true, true);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, l_False);
    // The count of searches stays at 0, which shows that simplification alone gave the answer.
    EXPECT_EQ(S.solves, 0u);
    EXPECT_NE(out.find(std::string(79, '=') + "\n"), std::string::npos) << out;
}

TEST(SimpDriver, GarbageCollectionAfterTurnOffDropsTheExtraWord) {
    Probe S;
    load(S, randomCnf(11, 10, 12));
    ASSERT_TRUE(S.eliminate(true));
    for (int i = 0; i < S.clauses.size(); i++) EXPECT_FALSE(S.ca[S.clauses[i]].has_extra());
    vec<Lit> none;
    lbool    r = S.solveLimited(none, true, false);
    S.garbageCollect();
    // Checks the list again after search and collection: no clause may have regained the extra
    // word, been left marked or have fewer than two literals.
    for (int i = 0; i < S.clauses.size(); i++) {
        const Clause& c = S.ca[S.clauses[i]];
        EXPECT_FALSE(c.has_extra());
        EXPECT_EQ(c.mark(), 0u);
        EXPECT_GE(c.size(), 2);
    }
    EXPECT_NE(r, l_Undef);
}

TEST(SimpDriver, CollectionWhileActiveKeepsOccurrences) {
    Probe S;
    load(S, {{1, 2, 3}, {-1, 2, 4}, {1, -3, 4}, {2, 3, 4}});
    S.removeProblemClause(S.find({2, 3, 4}));
    // Moves the remaining clauses, so every holder of a reference must be updated. The loop below
    // follows each occurrence list into the new memory and checks that the clause found really
    // contains the variable.
    S.garbageCollect();
    EXPECT_EQ(S.ca.wasted(), 0u);
    EXPECT_EQ(S.nClauses(), 3);
    for (Var v = 0; v < 4; v++)
        for (int j = 0; j < S.occurs[v].size(); j++) {
            const Clause& c = S.ca[S.occurs[v][j]];
            EXPECT_TRUE(c.has_extra());
            EXPECT_EQ(c.mark(), 0u);
            bool has = false;
            for (int k = 0; k < c.size(); k++) has |= var(c[k]) == v;
            EXPECT_TRUE(has);
        }
    // The helper unit is held by its own reference, outside the clause list, and has to be moved
    // as well.
    EXPECT_EQ(S.ca[S.bwdsub_tmpunit].size(), 1);
    EXPECT_TRUE(S.eliminate(true));
    vec<Lit> none;
    ASSERT_EQ(S.solveLimited(none, true, false), l_True);
    EXPECT_TRUE(satisfies({{1, 2, 3}, {-1, 2, 4}, {1, -3, 4}}, S.modelBits()));
}

TEST(SimpDriver, ConvenienceForms) {
    Probe S;
    S.vars(4);
    // Simplification inside solve() could otherwise eliminate a variable that a later call assumes
    // or a later clause names.
    for (Var v = 0; v < 4; v++) S.setFrozen(v, true);  // every variable is assumed at some point
    EXPECT_TRUE(S.addClause(lit(1), lit(2), lit(3)));
    EXPECT_TRUE(S.addClause(lit(-1), lit(2)));
    vec<Lit> c;
    lits(c, {-2, 3, 4});
    EXPECT_TRUE(S.addClause(c));
    EXPECT_EQ(S.nClauses(), 3);
    EXPECT_TRUE(S.solve(lit(4)));
    // Not 2 forces not 1 through (-1, 2), and then (1, 2, 3) needs 3, which is assumed false.
    EXPECT_FALSE(S.solve(lit(-3), lit(-2)));
    EXPECT_TRUE(S.solve(lit(3), lit(-1), lit(-2)));
    EXPECT_FALSE(S.solve(lits(c, {1, -2})));
    EXPECT_TRUE(S.solve(true, true));
    EXPECT_TRUE(satisfies({{1, 2, 3}, {-1, 2}, {-2, 3, 4}}, S.modelBits()));
    EXPECT_TRUE(S.addClause(lit(-3)));
    // Adding the empty clause is the direct way to make the formula contradictory, so it returns
    // false and okay() turns false for good.
    EXPECT_FALSE(S.addEmptyClause());
    EXPECT_FALSE(S.okay());
}

//=================================================================================================
// Answers over many random formulas, checked against the original formula and brute force.

TEST(SimpRandom, AnswersMatchBruteForce) {
    for (const Config& cfg : configs) {
        int sat = 0, unsat = 0;
        for (uint32_t seed = 0; seed < 300; seed++) {
            Cnf   f = randomCnf(seed);
            Probe S;
            cfg.setup(S);
            lbool r = runLikeDriver(S, f);
            ASSERT_NE(r, l_Undef);
            // The closing tautology of randomCnf() names the highest variable, so varsOf() gives
            // the full count. It is at most 12 here, within the limit of 16.
            bool expect = bruteForceSat(f, varsOf(f));
            ASSERT_EQ(r == l_True, expect) << cfg.name << " seed " << seed << "\n" << dimacs(f);
            if (r == l_True) {
                sat++;
                // The check uses the original clauses, so a wrong extension over eliminated
                // variables shows up even when the simplified formula is satisfied.
                ASSERT_TRUE(satisfies(f, S.modelBits())) << cfg.name << " seed " << seed << "\n" << dimacs(f);
            } else {
                unsat++;
            }
        }
        // Guards the generator: if nearly all formulas had the same answer, the comparison above
        // would test little.
        EXPECT_GT(sat, 50) << cfg.name;
        EXPECT_GT(unsat, 50) << cfg.name;
    }
}

// Clauses read as input are registered, and watched, only when the bookkeeping or the watches
// are first needed; the replay must leave exactly the state that handling each clause at once
// gives: same eliminations, same search.
TEST(SimpRandom, DeferredRegistrationMatchesImmediate) {
    for (uint32_t seed = 0; seed < 200; seed++) {
        // With 10 to 40 variables brute force is out of reach, so this test compares two solvers
        // with each other instead.
        Cnf f = randomCnf(seed, 10, 40);
        // Adds 3n clauses spread evenly over the variables. For n = 10, i = 3 gives (4, -2, 10),
        // and i = 0 gives (1, -1, 1), a tautology with a repeated literal.
        for (int i = 0; i < 3 * varsOf(f); i++) f.push_back({(int)(i % varsOf(f)) + 1, -(int)((i * 7) % varsOf(f)) - 1, (int)((i * 3) % varsOf(f)) + 1});
        Probe deferred, immediate;
        load(deferred, f);
        immediate.endOfInput();
        vec<Lit> ps;
        for (const auto& c : f) {
            for (int l : c)
                while (std::abs(l) > immediate.nVars()) immediate.newVar(true, true);
            immediate.addClause_(lits(ps, c));
        }
        vec<Lit> none;
        bool     okd = deferred.eliminate(true), oki = immediate.eliminate(true);
        ASSERT_EQ(okd, oki) << "seed " << seed;
        ASSERT_EQ(deferred.eliminated_vars, immediate.eliminated_vars) << "seed " << seed;
        ASSERT_EQ(deferred.merges, immediate.merges) << "seed " << seed;
        ASSERT_EQ(deferred.elimclauses.size(), immediate.elimclauses.size()) << "seed " << seed;
        ASSERT_EQ(deferred.nClauses(), immediate.nClauses()) << "seed " << seed;
        // Both were refuted by simplification, so there is no search left to compare.
        if (!okd) continue;
        ASSERT_EQ(deferred.solveLimited(none), immediate.solveLimited(none)) << "seed " << seed;
        // Equal counts of conflicts, decisions and propagations stand in for comparing the two
        // searches step by step. A different clause or watch order would soon make them diverge.
        EXPECT_EQ(deferred.conflicts, immediate.conflicts) << "seed " << seed;
        EXPECT_EQ(deferred.decisions, immediate.decisions) << "seed " << seed;
        EXPECT_EQ(deferred.propagations, immediate.propagations) << "seed " << seed;
    }
}

// Variables and clauses added after the end of the input join the state that the replay of the
// input leaves, exactly as if every step had been handled at once.
TEST(SimpRandom, AdditionsAfterTheInputMatchImmediate) {
    for (uint32_t seed = 0; seed < 100; seed++) {
        Cnf f = randomCnf(5000 + seed, 10, 40);
        int n = varsOf(f);
        Probe deferred, immediate;
        immediate.endOfInput();
        vec<Lit> ps;
        for (Probe* S : {&deferred, &immediate}) {
            // The first half counts as input, and the second half is added after endOfInput().
            for (size_t i = 0; i < f.size() / 2; i++) {
                for (int l : f[i])
                    while (std::abs(l) > S->nVars()) S->newVar(true, true);
                S->addClause_(lits(ps, f[i]));
            }
            S->endOfInput();
            for (size_t i = f.size() / 2; i < f.size(); i++) {
                for (int l : f[i])
                    while (std::abs(l) > S->nVars()) S->newVar(true, true);
                S->addClause_(lits(ps, f[i]));
            }
            while (S->nVars() < n + 2) S->newVar(true, true);
            // Ties the two fresh variables to an old one: for n = 10 the clause is (11, -12, 1).
            S->addClause_(lits(ps, {n + 1, -(n + 2), 1}));
        }
        bool okd = deferred.eliminate(true), oki = immediate.eliminate(true);
        ASSERT_EQ(okd, oki) << "seed " << seed;
        ASSERT_EQ(deferred.eliminated_vars, immediate.eliminated_vars) << "seed " << seed;
        ASSERT_EQ(deferred.merges, immediate.merges) << "seed " << seed;
        if (!okd) continue;
        vec<Lit> none;
        ASSERT_EQ(deferred.solveLimited(none), immediate.solveLimited(none)) << "seed " << seed;
        EXPECT_EQ(deferred.conflicts, immediate.conflicts) << "seed " << seed;
        EXPECT_EQ(deferred.decisions, immediate.decisions) << "seed " << seed;
    }
}

TEST(SimpRandom, AssumptionsAndRepeatedSimplification) {
    for (const Config& cfg : configs) {
        for (uint32_t seed = 0; seed < 150; seed++) {
            Cnf          f = randomCnf(1000 + seed);
            int          n = varsOf(f);
            std::mt19937 rng(seed);
            Probe        S;
            cfg.setup(S);
            load(S, f);

            // First call: two assumptions, simplification stays on.
            std::vector<int> as = {(int)(rng() % n + 1) * (rng() % 2 ? 1 : -1), (int)(rng() % n + 1) * (rng() % 2 ? 1 : -1)};
            vec<Lit>         assumps;
            // The two assumptions are drawn independently and may be equal or opposite. Opposite
            // ones must give an unsatisfiable answer even where the formula itself has a model.
            lits(assumps, as);
            lbool r = S.solveLimited(assumps, true, false);
            // Brute force knows no assumptions, so they are added to a copy as unit clauses.
            Cnf   fa = f;
            fa.push_back({as[0]});
            fa.push_back({as[1]});
            ASSERT_EQ(r == l_True, bruteForceSat(fa, n)) << cfg.name << " seed " << seed;
            if (r == l_True) {
                ASSERT_TRUE(satisfies(fa, S.modelBits())) << cfg.name << " seed " << seed;
            }
            // The variables were frozen for the call alone; a flag left set would keep them from
            // being eliminated later.
            for (int a : as) EXPECT_FALSE(S.frozen[std::abs(a) - 1]);

            // Second call without assumptions simplifies again, then the search goes on.
            vec<Lit> none;
            r = S.solveLimited(none, true, false);
            // Compared with f and not with fa: the assumptions of the first call must leave no
            // lasting effect on the clauses.
            ASSERT_EQ(r == l_True, bruteForceSat(f, n)) << cfg.name << " seed " << seed;
            if (r == l_True) {
                ASSERT_TRUE(satisfies(f, S.modelBits())) << cfg.name << " seed " << seed;
            }
        }
    }
}

TEST(SimpRandom, ClausesAddedBetweenSimplifications) {
    for (const Config& cfg : configs) {
        for (uint32_t seed = 0; seed < 150; seed++) {
            Cnf f = randomCnf(5000 + seed);
            Cnf first(f.begin(), f.begin() + f.size() / 2);
            Cnf second(f.begin() + f.size() / 2, f.end());
            Probe S;
            cfg.setup(S);
            // All variables are created first, so those of the second half can be frozen before
            // the first half is loaded.
            S.vars(varsOf(f));
            // A clause added later may not name an eliminated variable, so the variables of the
            // second half are protected before the first simplification.
            for (const auto& c : second)
                for (int l : c) S.setFrozen(std::abs(l) - 1, true);
            load(S, first);
            // false keeps simplification on for the second half. If the first half is already
            // refuted, the rest is not loaded and okay() settles the answer below.
            if (S.eliminate(false)) load(S, second);
            vec<Lit> none;
            lbool    r = S.okay() ? S.solveLimited(none, true, true) : l_False;
            ASSERT_EQ(r == l_True, bruteForceSat(f, varsOf(f))) << cfg.name << " seed " << seed;
            if (r == l_True) {
                ASSERT_TRUE(satisfies(f, S.modelBits())) << cfg.name << " seed " << seed;
            }
        }
    }
}

//=================================================================================================
// Soundness at the edges: resolvents under rcheck, proof lines of the preprocessor, a true literal in
// incremental mode.

TEST(SimpSoundness, RcheckNeverDropsAResolvent) {
    // The first three clauses force not 1 and the last three force 1. Eliminating 2 gives (-1, 3),
    // which is implied while its parents are present. Dropping it as implied and then removing the
    // parents would lose that constraint.
    const Cnf f = {{-1, 2}, {-2, 3}, {-3, -1}, {1, 4}, {-4, 5}, {-5, 1}};
    for (bool elim : {true, false}) {
        Probe S;
        S.use_rcheck = true;
        S.use_elim = elim;
        EXPECT_EQ(runLikeDriver(S, f), l_False) << elim;
    }
}

TEST(SimpSoundness, RcheckNeverDropsASubstitutedClause) {
    // x1 == x2 by the last two clauses, which are still present when (x1, x3) becomes (x2, x3).
    Probe S;
    S.use_rcheck = true;
    S.add({1, 3});
    S.add({-1, -3, 4});
    S.add({-1, 2});
    S.add({1, -2});
    // At this moment not 2 still leads through (-1, 2) to not 1 and then to 3, so (2, 3) looks
    // implied. It must be kept, because the clauses that imply it are about to go.
    ASSERT_TRUE(S.substitute(0, lit(2)));
    EXPECT_NE(S.find({2, 3}), CRef_Undef);
    EXPECT_NE(S.find({-2, -3, 4}), CRef_Undef);
}

TEST(SimpSoundness, AsymmSkipsAClauseTrueBeyondItsWatches) {
    Probe S;
    S.incremental = 1;
    S.use_asymm = true;
    S.subsumption_lim = 3;
    // Added before the unit 3, so the clause is stored whole. Its watches sit on 1 and 2 and its
    // true literal is the third, which a look at the watches alone would miss.
    S.add({1, 2, 3});
    S.add({3});
    ASSERT_EQ(S.value(lit(3)), l_True);
    CRef c = S.find({1, 2, 3});
    EXPECT_TRUE(S.asymm(0, c));
    EXPECT_EQ(S.literals(c), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(S.eliminate(true));
}

// A call refuted before its search names no failed assumption and no model, whatever an earlier
// call left: a model (satisfiable) or a failed set (unsatisfiable under -1).
TEST(SimpSoundness, RefutationWithoutSearchLeavesNoFailedAssumptions) {
    // The unit 1 is in the formula, so the call under -1 fails and leaves a failed set, while the
    // call without assumptions leaves a model.
    const std::vector<std::vector<int>> earlier = {{}, {-1}};
    // The empty clause refutes at once, and -1 contradicts the unit 1. With both modes and both
    // earlier calls this makes 8 combinations.
    const std::vector<std::vector<int>> refutations = {{}, {-1}};
    for (int incremental = 0; incremental <= 1; incremental++)
        for (const auto& before : earlier)
            for (const auto& refute : refutations) {
                Probe S;
                // Set before any clause is added, so the whole life of the solver runs in that
                // mode.
                if (incremental) S.setIncrementalMode();
                S.add({1});
                S.add({2, 3});
                vec<Lit> as;
                for (int a : before) as.push(lit(a));
                ASSERT_EQ(S.solveLimited(as), before.empty() ? l_True : l_False);
                S.add(refute);
                vec<Lit> none;
                std::string what = "incremental " + std::to_string(incremental) + ", earlier call under " +
                                   std::to_string(before.size()) + " assumptions, refuted by " +
                                   std::to_string(refute.size()) + " literals";
                EXPECT_EQ(S.solveLimited(none), l_False) << what;
                // Both results must be cleared on this early exit, or a caller would read those of
                // the previous call as belonging to this one.
                EXPECT_EQ(S.conflict.size(), 0) << what;
                EXPECT_EQ(S.model.size(), 0) << what;
            }
}

class SimpProof : public testing::Test {
protected:
    // Each test gets its own fixture object and so its own directory. Repeated calls to verified()
    // within a test overwrite the same two files.
    proc::TempDir tmp;

    // Runs 'solve' with proof output and has the independent checker verify the trace against 'f'.
    lbool verified(const Cnf& f, const std::function<lbool(Probe&)>& solve, const std::string& what) {
        std::string formula = tmp.file("f.cnf");
        std::string proof = tmp.file("f.drup");
        cnf::writeFile(formula, dimacs(f));
        lbool r;
        {
            // The solver lives in this inner block, so it is gone before the checker opens the
            // trace.
            Probe S;
            S.proofTo(proof);
            r = solve(S);
            // A refutation may already have closed the file, on either path. Otherwise it is
            // closed here, so that the checker reads the complete trace.
            if (S.certifiedOutput != NULL) S.closeProof();
        }
        // The last argument asks for a complete refutation when the answer was unsatisfiable. For
        // other answers the trace is still checked, without having to end in one.
        proof::Verdict c = proof::check(formula, proof, r == l_False);
        EXPECT_TRUE(c.accepted) << what << "\n" << c.text << dimacs(f) << "proof:\n" << cnf::readFile(proof);
        EXPECT_TRUE(c.clean) << what << "\n" << c.text << dimacs(f) << cnf::readFile(proof);
        return r;
    }

    lbool checkProof(const Cnf& f, void (*setup)(SimpSolver&), const std::string& what) {
        return verified(
            f,
            [&](Probe& S) {
                // The setting goes in before runLikeDriver() loads the clauses, so it applies to
                // loading as well.
                setup(S);
                return runLikeDriver(S, f);
            },
            what);
    }
};

TEST_F(SimpProof, UnitResolventIsWrittenBeforeItIsUsed) {
    const Cnf f = {{1, 2}, {-1, 2}, {-2, 3}, {-2, -3}};
    // With subsumption off, the unit 2 comes from resolving (1, 2) with (-1, 2) during
    // elimination. The second run reaches the contradiction with the default limits.
    EXPECT_EQ(checkProof(f, [](SimpSolver& S) { S.subsumption_lim = 0; }, "sub-lim 0"), l_False);
    EXPECT_EQ(checkProof(f, [](SimpSolver&) {}, "defaults"), l_False);
}

TEST_F(SimpProof, RefutationInsideSolveEndsTheTrace) {
    const Cnf f = {{1, 2}, {-1, 2}, {-2, 3}, {-2, -3}};
    lbool     r = verified(
        f,
        [&](Probe& S) {
            load(S, f);
            vec<Lit> none;
            // eliminate() is not called first here, so the refutation happens inside the solve
            // call. That call must then write the end of the trace and close the file itself.
            lbool    res = S.solveLimited(none, true, false);
            EXPECT_EQ(S.certifiedOutput, nullptr);
            return res;
        },
        "solve_");
    EXPECT_EQ(r, l_False);
}

TEST_F(SimpProof, StrengtheningWritesTheShortClauseFirst) {
    std::string proof = tmp.file("s.drup");
    {
        Probe S(true);
        S.proofTo(proof);
        S.add({-1, 2, 3});
        S.add({1, 4});
        S.endOfInput();
        // The shorter clause is written before the longer one is deleted, because a checker may
        // need the old clause to accept the new one. These strengthenings do not follow from the
        // two clauses, so the test compares the text and does not run the checker.
        EXPECT_TRUE(S.strengthenClause(S.find({-1, 2, 3}), lit(-1)));
        EXPECT_TRUE(S.strengthenClause(S.find({1, 4}), lit(1)));
        S.closeProof();
    }
    // The input clauses themselves are not written: they were loaded as the input.
    EXPECT_EQ(cnf::readFile(proof), "2 3 0\nd -1 2 3 0\n4 0\nd 1 4 0\n");
}

TEST_F(SimpProof, RandomProofsVerify) {
    for (const Config& cfg : configs) {
        int unsat = 0;
        for (uint32_t seed = 0; seed < 120; seed++) {
            Cnf f = randomCnf(20000 + seed, 6, 14);
            if (checkProof(f, cfg.setup, std::string(cfg.name) + " seed " + std::to_string(seed)) == l_False) unsat++;
            // verified() returns a value, so it reports with EXPECT and cannot stop the caller.
            // This ends the test after the first bad proof instead of printing hundreds.
            if (HasFailure()) return;
        }
        EXPECT_GT(unsat, 20) << cfg.name;
    }
}

TEST_F(SimpProof, LargerRandomFormulasVerify) {
    for (const Config& cfg : configs) {
        for (uint32_t seed = 0; seed < 25; seed++) {
            // With 30 to 60 variables there is no brute force answer to compare with; the
            // checker's verdict on the trace is the test.
            Cnf f = randomCnf(40000 + seed, 30, 60);
            checkProof(f, cfg.setup, std::string(cfg.name) + " seed " + std::to_string(seed));
            if (HasFailure()) return;
        }
    }
}

TEST_F(SimpProof, SubstitutionVerifies) {
    // x1 == x2 through the first two clauses; the rest is unsatisfiable over x2, x3.
    const Cnf f = {{-1, 2}, {1, -2}, {1, 3}, {1, -3}, {-1, 3, 4}, {-1, -3, 4}, {-1, -4}};
    lbool     r = verified(
        f,
        [&](Probe& S) {
            load(S, f);
            // With 2 in place of 1, (2, 3) and (2, -3) force 2. Then (-2, 3, 4) and (-2, -3, 4)
            // force 4, against (-2, -4).
            EXPECT_TRUE(S.substitute(0, lit(2)));
            vec<Lit> none;
            // Solves without simplifying, so the substitution above is the one rewriting step the
            // trace has to justify before the search.
            return S.solveLimited(none, false, false);
        },
        "substitute");
    EXPECT_EQ(r, l_False);
}

//=================================================================================================
// Internal checks.

TEST(SimpChecks, ReportTheQuotedExpression) {
    struct Case {
        const char* file;
        const char* expr;
        // A plain function, so each body builds its own solver and shares nothing with the others.
        void (*body)();
    };
    const Case cases[] = {
        {"simp/SimpSolver.cc", "use_simplification",
         [] {
             Probe S;
             S.add({1, 2, 3});
             CRef c = S.find({1, 2, 3});
             // Turns simplification off, after which strengthenClause() must refuse. The check has
             // to come before the clause is read, since the reference was taken before the
             // clean-up.
             S.eliminate(true);
             S.strengthenClause(c, lit(1));
         }},
        {"simp/Elimination.cc", "!frozen[v]",
         [] {
             Probe S;
             S.add({1, 2});
             // A frozen variable must not be eliminated. Here the caller breaks that precondition
             // directly, without eliminate() in between to skip it.
             S.setFrozen(0, true);
             S.eliminateVar(0);
         }},
        {"simp/Elimination.cc", "value(v) == l_Undef",
         [] {
             Probe S;
             // The unit assigns variable 0 at once, which breaks the precondition that a variable
             // to be eliminated has no value.
             S.add({1});
             S.eliminateVar(0);
         }},
    };
    // Each body runs in a child process, so the abort does not end the test run. The pattern ties
    // the report to the source file and the quoted condition, so that dying for another reason
    // fails.
    for (const Case& k : cases) EXPECT_DEATH(k.body(), assertionReport(k.file, k.expr)) << k.expr;
}

}  // namespace
