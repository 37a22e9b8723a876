#ifndef Trevium_SimpSolver_h
#define Trevium_SimpSolver_h

#include <cstdint>
#include <vector>

#include "core/Solver.h"
#include "mtl/KeyHeap.h"
#include "mtl/Queue.h"
#include "mtl/Vec.h"
#include "simp/Occurrences.h"

namespace Trevium {

// The solver with a preprocessor: before the search it removes subsumed clauses, strengthens
// clauses by self-subsuming resolution (and optionally asymmetric branching) and eliminates
// variables by bounded resolution; after a satisfiable search it extends the model to them.
class SimpSolver : public Solver {
public:
    explicit SimpSolver(const SolverOptions& options = SolverOptions());
    ~SimpSolver() override;

    // Building the formula.
    void endOfInput() override;
    Var  newVar(bool sign = true, bool dvar = true) override;
    bool addClause_(vec<Lit>& ps) override;
    bool substitute(Var v, Lit x);
    // Removes a problem clause and its occurrences; the core's removeClause leaves them.
    void removeProblemClause(CRef cr);
    bool strengthenClause(CRef cr, Lit l);
    bool implied(const vec<Lit>& c);

    // Variable mode. A frozen variable is never eliminated; freezing an eliminated one restores it.
    void setFrozen(Var v, bool b);
    bool isEliminated(Var v) const { return eliminated[v]; }
    void updateElimHeap(Var v);

    // Solving.
    bool solve(const vec<Lit>& assumps, bool do_simp = true, bool turn_off_simp = false) {
        return solveLimited(assumps, do_simp, turn_off_simp) == l_True;
    }
    bool solve(bool do_simp = true, bool turn_off_simp = false) { return solveUnder(do_simp, turn_off_simp); }
    bool solve(Lit p, bool do_simp = true, bool turn_off_simp = false) { return solveUnder(do_simp, turn_off_simp, p); }
    bool solve(Lit p, Lit q, bool do_simp = true, bool turn_off_simp = false) {
        return solveUnder(do_simp, turn_off_simp, p, q);
    }
    bool solve(Lit p, Lit q, Lit r, bool do_simp = true, bool turn_off_simp = false) {
        return solveUnder(do_simp, turn_off_simp, p, q, r);
    }
    lbool solveLimited(const vec<Lit>& assumps, bool do_simp = true, bool turn_off_simp = false) {
        assumps.copyTo(assumptions);
        return simplifyAndSolve(do_simp, turn_off_simp);
    }
    // Simplification (when do_simp), then the core's search (Solver::solve_).
    lbool simplifyAndSolve(bool do_simp = true, bool turn_off_simp = false);
    bool  eliminate(bool turn_off_elim = false);
    void  extendModel();

    // Brings back every eliminated or substituted variable among ps[0..n) with the clauses it was
    // removed with (simp/Restore.cc); clauses and assumptions that mention one call it first.
    // False when the formula is refuted.
    bool restoreEliminated(const Lit* ps, int n);
    // Whether an elimination keeps all the clauses it removes, which restoring needs; a caller
    // that adds nothing after its one solving call may save that memory.
    bool restorable;
    // Marks a record entry kept for restoring only, which model extension skips.
    static const uint32_t restore_only = 0x80000000u;

    // Memory management.
    void garbageCollect() override;

    // The schedule of the simplification rounds during the search.
    uint64_t next_inprocess;  // conflicts at which the next round is due
    void     deriveSchedules() override;

    // One simplification round at a restart, when due: probing, and with the occurrence lists
    // rebuilt for the round, subsumption, elimination, substitution and XOR reasoning.
    bool inprocess() override;

    // A gate the clauses define: out = AND of the inputs, out = in[0] XOR in[1] over two positive
    // literals, or out = in[0] ? in[1] : in[2].
    struct CircuitGate {
        enum Kind { And, Xor, Ite } kind;
        Lit              out;
        std::vector<Lit> in;
    };

protected:
    // Elimination order: the cheapest variable has the smallest product of its literal counts.
    struct ElimCost {
        const vec<int>& n_occ;
        explicit ElimCost(const vec<int>& no) : n_occ(no) {}
        uint64_t operator()(Var x) const {
            return (uint64_t)n_occ[toInt(mkLit(x))] * (uint64_t)n_occ[toInt(~mkLit(x))];
        }
    };

    struct ClauseDeleted {
        const ClauseAllocator& ca;
        explicit ClauseDeleted(const ClauseAllocator& _ca) : ca(_ca) {}
        bool operator()(const CRef& cr) const { return ca[cr].mark() == 1; }
    };

    bool                                   use_simplification;
    vec<uint32_t>                          elimclauses;
    vec<char>                              touched;
    Occurrences<ClauseDeleted>             occurs;
    vec<int>                               n_occ;
    KeyHeap<ElimCost>                      elim_heap;
    Queue<CRef>                            subsumption_queue;
    static const int                       subsumption_queue_keep = 1 << 16;  // slots kept when it drains
    vec<char>                              frozen;
    vec<char>                              eliminated;
    int                                    bwdsub_assigns;
    int                                    n_touched;
    CRef                                   bwdsub_tmpunit;
    vec<char>                              restore_mark;  // per variable, cleared after each restore
    vec<int>                               restore_starts;
    vec<uint32_t>                          restore_clauses;
    vec<Lit>                               restore_tmp;

    // While the input is loaded, registering its clauses is put off until the input ends, and
    // then replayed in the order of events: a formula refuted while it is read never pays for it.
    // The clauses from `registered_clauses` on wait; so do the last var_born.size() variables,
    // each with the number of clauses stored before it.
    int      registered_clauses;
    vec<int> var_born;
    void     registerClause(CRef cr);
    void     completeRegistration();
    // Every stored clause is registered: after the input, unless it was refuted while read.
    bool     registered() const { return !ok || (registered_clauses == clauses.size() && var_born.size() == 0); }
    void     reserveOccurrences(int from);
    // Registering reads per literal a list end and a heap entry that lie anywhere, each found
    // through an index that lies anywhere too: the indexes are fetched twice as far ahead.
    static const int registration_ahead = 8;  // clauses between a prefetch and its use
    void     prefetchRegistrationIndexes(CRef cr);
    void     prefetchRegistration(CRef cr);

    // The convenience forms over one or a few assumptions.
    template<class... Lits>
    bool solveUnder(bool do_simp, bool turn_off_simp, Lits... ps) {
        assumptions.clear();
        (assumptions.push(ps), ...);
        return simplifyAndSolve(do_simp, turn_off_simp) == l_True;
    }

    // Scheduling of the rounds during the search.
    // A round's share of the search: 'effort' per thousand propagations since the last round's
    // 'mark', which moves on to now.
    uint64_t searchShare(int effort, uint64_t& mark) {
        uint64_t share = (uint64_t)effort * (propagations - mark) / 1000;
        mark = propagations;
        return share;
    }
    vec<char> gate_seen;  // per literal, cleared after each gate search
    uint64_t  subsume_props_mark;  // propagations when the last subsumption pass ended
    bool      lucky_tried;
    vec<char> lucky_phases;  // the saved phases of a model found before the search
    // Whether the preprocessor ran on the formula before it was switched off: a caller that
    // switched it off first keeps every variable, and the rounds then eliminate none.
    bool      rounds_eliminate;
    // Factoring: the variables it added, which models leave out, and its budget's mark.
    // Elimination would resolve the factored literals' variables away again, through the new
    // variables, into long clauses that hide the structure factoring exposed: they stay.
    vec<Var>  factor_vars;
    vec<char> factored;  // per variable: added by factoring, or of a literal it factored out
    uint64_t  factor_props_mark;  // propagations when the last factoring pass ended
    static const uint64_t factor_base_steps = 100000000;  // steps of a pass besides the search's share
    uint64_t  congruence_props_mark;  // propagations when the last congruence closure ended
    static const uint64_t congruence_base_steps = 100000000;
    uint64_t  sweep_props_mark;  // propagations when the last sweeping round ended
    static const uint64_t sweep_base_props = 5000000;  // sub-solver propagations of a round besides the search's share
    // A round that proves nothing puts the next ones off, twice as many each time.
    int       sweep_delay, sweep_wait;
    // Growth the rounds allow elimination on top of 'grow', raised while rounds eliminate nothing.
    int       elim_grow_extra;
    uint64_t  backbone_props_mark;
    static const uint64_t backbone_base_props = 2000000;
    Var       backbone_next;  // where the next backbone round starts probing

    // The steps shared by the preprocessor and the rounds.
    bool simplificationLoop();
    bool simplifyUntilFixpoint();  // subsumption and elimination until nothing is left to do
    void releaseSimplification();
    void rebuildSimplification();
    void removeLearntsWithEliminated();

    // XOR reasoning (simp/Xor.cc), equivalent literals (simp/Equivalences.cc), probing
    // (simp/Probe.cc), subsumption among learnt clauses (simp/LearntSubsumption.cc), gate
    // detection (simp/Gates.cc), bounded variable addition (simp/Factor.cc), congruence closure
    // (simp/Congruence.cc), SAT sweeping (simp/Sweep.cc), backbones by probing both values of a
    // variable (simp/Backbone.cc), the rising elimination bound (simp/ElimGrow.cc). Each returns
    // false on a refutation.
    bool xorReasoning();
    bool substituteEquivalences();
    bool probeFailedLiterals();
    bool subsumeLearnts();
    bool luckyPhases();
    void applyLuckyPhases();
    bool factorClauses();
    bool congruenceClosure();
    void extractGates(std::vector<CircuitGate>& gates, uint64_t& steps, uint64_t budget);
    bool sweepEquivalences();
    void raiseElimBound(int eliminated_before);
    void stepElimBound();
    bool eliminateAtRaisedBounds();
    bool probeBackbones();
    bool findGate(Var v, const vec<CRef>& pos, const vec<CRef>& neg, vec<char>& pos_gate, vec<char>& neg_gate);

    // Adds a problem clause: an input clause, or one the preprocessor 'derived'; a derived clause
    // that is RAT on 'pivot' goes into the proof with that literal first.
    bool storeClause(vec<Lit>& ps, bool derived, Lit pivot = lit_Undef);
    void gatherTouchedClauses();
    bool backwardSubsumptionCheck(bool verbose = false);
    void prefetchSubsumptionAhead() const;
    void prefetchListSizes(CRef cr) const;     // of the clause's first four variables
    void prefetchShortestList(CRef cr) const;  // of a short clause's variables
    void prefetchCandidates(CRef cr) const;    // the first clauses on that list
    Var  shortestList(const Clause& c) const;  // the variable of c with the fewest occurrences
    bool asymm(Var v, CRef cr);
    bool asymmVar(Var v);
    bool merge(const Clause& _ps, const Clause& _qs, Var v, vec<Lit>& out_clause);
    bool merge(const Clause& _ps, const Clause& _qs, Var v, int& size);
    bool eliminateVar(Var v);
    void cleanUpClauses();
    void relocSimplification(ClauseAllocator& to);  // the simplifier's own clause references
};

//=================================================================================================
// Small members.

inline void SimpSolver::updateElimHeap(Var v) {
    assert(use_simplification);
    // While the input is loaded, the order is made when it ends.
    if (loading) return;
    assert(registered());
    if (elim_heap.inHeap(v) || (!frozen[v] && !isEliminated(v) && value(v) == l_Undef)) elim_heap.update(v);
}

inline void SimpSolver::setFrozen(Var v, bool b) {
    if (b && isEliminated(v)) {
        Lit p = mkLit(v);
        restoreEliminated(&p, 1);
    }
    frozen[v] = (char)b;
    if (use_simplification && !b) updateElimHeap(v);
}

}  // namespace Trevium

#endif
