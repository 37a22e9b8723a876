#include "simp/SimpSolver.h"

#include "lib/Portfolio.h"
#include "mtl/Sort.h"

using namespace Trevium;

//=================================================================================================
// Construction.

SimpSolver::SimpSolver(const SolverOptions& options)
    : Solver(options),
      restorable(true),
      next_inprocess(0),
      use_simplification(true),
      occurs(ClauseDeleted(ca)),
      elim_heap(ElimCost(n_occ)),
      bwdsub_assigns(0),
      n_touched(0),
      registered_clauses(0),
      subsume_props_mark(0),
      lucky_tried(false),
      rounds_eliminate(false),
      factor_props_mark(0),
      congruence_props_mark(0),
      sweep_props_mark(0),
      sweep_delay(0),
      sweep_wait(0),
      elim_grow_extra(0),
      backbone_props_mark(0),
      backbone_next(0) {
    // Problem clauses carry their abstraction from now on; the one-literal clause below too.
    ca.extra_clause_field = true;
    vec<Lit> dummy(1, lit_Undef);
    bwdsub_tmpunit = ca.alloc(dummy, false);
    remove_satisfied = false;
}

SimpSolver::~SimpSolver() {}

Var SimpSolver::newVar(bool sign, bool dvar) {
    assert(loading || !use_simplification || registered());
    Var v = Solver::newVar(sign, dvar);
    frozen.push((char)false);
    eliminated.push((char)false);
    factored.push((char)false);
    if (!use_simplification) return v;
    n_occ.push(0);
    n_occ.push(0);
    occurs.init(v);
    touched.push(0);
    if (loading) {
        var_born.push(clauses.size());
        return v;
    }
    elim_heap.insert(v);
    return v;
}

//=================================================================================================
// Clause bookkeeping.

bool SimpSolver::addClause_(vec<Lit>& ps) {
    if (elimclauses.size() > 0 && !restoreEliminated((const Lit*)ps, ps.size())) return false;
    if (use_rcheck) {
        // The check propagates over the clauses read so far.
        if (loading) attachPending();
        if (implied(ps)) return true;
    }
    return storeClause(ps, false);
}

// Clauses the preprocessor derives come here directly: the implication check would find every
// resolvent implied by the very clauses it replaces. They are written to the proof and registered
// at once; input clauses only after the end of the input (the checker reads those from the input).
bool SimpSolver::storeClause(vec<Lit>& ps, bool derived, Lit pivot) {
    int nclauses = clauses.size();
    if ((derived || !loading) && certifiedUNSAT && ok) {
        // Into the proof before the core may propagate it, so that a conflicting unit stays
        // derivable; sorted, so that the core's deletion of the unsimplified form names it exactly.
        // A RAT clause names its pivot first; the core sorts again.
        sort(ps);
        for (int i = 1; i < ps.size() && pivot != lit_Undef; i++)
            if (ps[i] == pivot) std::swap(ps[0], ps[i]);
        proofAdd(ps);
    }
    if (!Solver::addClause_(ps)) return false;
    if (!use_simplification || clauses.size() != nclauses + 1) return true;
    if (loading && !derived) return true;
    assert(registered_clauses == nclauses);
    registerClause(clauses.last());
    registered_clauses++;
    return true;
}

void SimpSolver::registerClause(CRef cr) {
    const Clause& c = ca[cr];
    subsumption_queue.insert(cr);
    for (int i = 0; i < c.size(); i++) {
        Var x = var(c[i]);
        occurs.push(x, cr);
        n_occ[toInt(c[i])]++;
        touched[x] = 1;
        n_touched++;
        // Its cost can only have grown.
        if (elim_heap.inHeap(x)) elim_heap.increase(x);
    }
}

// The input's clauses are watched, then registered, in their order.
void SimpSolver::endOfInput() {
    if (!loading) return;
    Solver::endOfInput();
    if (ok) completeRegistration();
}

// Registers the clauses stored since the last registration, with the variables created among
// them: each variable entered the elimination order before the clauses stored after it.
void SimpSolver::completeRegistration() {
    if (registered_clauses == clauses.size() && var_born.size() == 0) return;
    if (use_simplification) {
        reserveOccurrences(registered_clauses);
        Var v = nVars() - var_born.size();
        int k = 0;
        for (int i = registered_clauses; i < clauses.size(); i++) {
            for (; k < var_born.size() && var_born[k] <= i; k++) elim_heap.insert(v + k);
            // The input's clauses name variables all over: fetch a later clause's bookkeeping early.
            if (i + 2 * registration_ahead < clauses.size()) prefetchRegistrationIndexes(clauses[i + 2 * registration_ahead]);
            if (i + registration_ahead < clauses.size()) prefetchRegistration(clauses[i + registration_ahead]);
            registerClause(clauses[i]);
        }
        for (; k < var_born.size(); k++) elim_heap.insert(v + k);
    }
    var_born.clear(true);
    registered_clauses = clauses.size();
}

void SimpSolver::prefetchRegistrationIndexes(CRef cr) {
    const Clause& c = ca[cr];
    for (int i = 0; i < c.size(); i++) {
        Var x = var(c[i]);
        occurs.prefetchSpan(x);
        elim_heap.prefetchIndex(x);
    }
}

void SimpSolver::prefetchRegistration(CRef cr) {
    const Clause& c = ca[cr];
    for (int i = 0; i < c.size(); i++) {
        Var x = var(c[i]);
        occurs.prefetchEnd(x);
        __builtin_prefetch(&n_occ[toInt(c[i])], 1);
        __builtin_prefetch(&touched[x], 1);
        elim_heap.prefetch(x);
    }
}

// A large batch (the input) sizes each occurrence list once, as the watch lists are.
void SimpSolver::reserveOccurrences(int from) {
    if (clauses.size() - from < 1024) return;
    vec<int> count(nVars(), 0);
    for (int i = from; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        for (int k = 0; k < c.size(); k++) count[var(c[k])]++;
    }
    for (Var x = 0; x < nVars(); x++)
        if (count[x] > 0) occurs.reserve(x, count[x]);
}

void SimpSolver::removeProblemClause(CRef cr) {
    assert(!use_simplification || registered());
    const Clause& c = ca[cr];
    if (use_simplification)
        for (int i = 0; i < c.size(); i++) {
            n_occ[toInt(c[i])]--;
            updateElimHeap(var(c[i]));
            occurs.smudge(var(c[i]));
        }
    Solver::removeClause(cr);
}

bool SimpSolver::strengthenClause(CRef cr, Lit l) {
    assert(decisionLevel() == 0);
    assert(use_simplification);
    assert(registered());
    Clause& c = ca[cr];
    subsumption_queue.insert(cr);

    if (certifiedUNSAT) {
        vec<Lit> shortened;
        for (int i = 0; i < c.size(); i++)
            if (c[i] != l) shortened.push(c[i]);
        proofAdd(shortened);
    }

    if (c.size() == 2) {
        removeProblemClause(cr);
        c.strengthen(l);
    } else {
        if (certifiedUNSAT) proofDelete((const Lit*)c, c.size());
        detachClause(cr, true);
        c.strengthen(l);
        attachClause(cr);
        occurs.remove(var(l), cr);
        n_occ[toInt(l)]--;
        updateElimHeap(var(l));
    }

    if (c.size() != 1) return true;
    return enqueue(c[0]) && propagate() == CRef_Undef;
}

//=================================================================================================
// Simplification driver.

// Subsumption over the queue and the new top-level assignments, alternating with elimination
// passes, until nothing is left to do; false when the formula turned out unsatisfiable.
bool SimpSolver::simplificationLoop() {
    if (use_xor && !xorReasoning()) return false;
    if (use_equiv && !substituteEquivalences()) return false;
    if (use_congruence && !congruenceClosure()) return false;
    if (use_sweep && !sweepEquivalences()) return false;
    if (use_probe && !probeFailedLiterals()) return false;
    if (use_backbone && !probeBackbones()) return false;
    // Factoring before elimination, which would otherwise resolve the products' variables away.
    if (use_factor && !factorClauses()) return false;
    return simplifyUntilFixpoint();
}

bool SimpSolver::simplifyUntilFixpoint() {
    while (n_touched > 0 || bwdsub_assigns < trail.size() || elim_heap.size() > 0) {
        gatherTouchedClauses();
        if ((subsumption_queue.size() > 0 || bwdsub_assigns < trail.size()) && !backwardSubsumptionCheck(true))
            return false;

        if (interrupted()) {
            assert(bwdsub_assigns == trail.size());
            assert(subsumption_queue.size() == 0);
            assert(n_touched == 0);
            elim_heap.clear();
            return true;
        }

        for (int cnt = 0; !elim_heap.empty(); cnt++) {
            Var elim = elim_heap.removeMin();
            // The next variable is most likely the new minimum: start loading its list.
            if (!elim_heap.empty()) occurs.prefetchList(elim_heap[0]);
            if (interrupted()) break;
            if (isEliminated(elim) || value(elim) != l_Undef) continue;

            // A line that overwrites itself would glue onto a proof line sharing standard output.
            if (verbosity >= 2 && cnt % 100 == 0 && certifiedOutput != stdout)
                printf("elimination left: %10d\r", elim_heap.size());

            if (use_asymm) {
                // Frozen meanwhile so that its changing counts do not queue it again; restored
                // directly for the same reason.
                char was_frozen = frozen[elim];
                frozen[elim] = 1;
                if (!asymmVar(elim)) return false;
                frozen[elim] = was_frozen;
            }

            if (use_elim && value(elim) == l_Undef && !frozen[elim] && !factored[elim] && !eliminateVar(elim)) return false;

            checkGarbage(simp_garbage_frac);
        }

        assert(subsumption_queue.size() == 0);
    }
    return true;
}

void SimpSolver::releaseSimplification() {
    touched.clear(true);
    occurs.clear();
    n_occ.clear(true);
    elim_heap.clear(true);
    subsumption_queue.clear(true);

    use_simplification = false;
    remove_satisfied = true;
    ca.extra_clause_field = false;

    // Eliminated variables are no decision variables any more and leave the order.
    rebuildOrderHeap();
    garbageCollect();
}

// Entering simplification ends an input that has begun. Before any input it does not: switching
// the preprocessor off first (the program's -no-pre) leaves the input to come batched.
bool SimpSolver::eliminate(bool turn_off_elim) {
    if (nVars() > 0 || nClauses() > 0) endOfInput();
    if (!simplify()) return false;
    if (!use_simplification) return true;
    assert(registered());

    clause_decay = 0.8;
    mdm_div = 1;

    if (use_lucky) luckyPhases();
    if (!simplificationLoop() || (use_elim_grow && use_elim_grow_pre && !eliminateAtRaisedBounds())) ok = false;
    // Probing may have learnt clauses over variables that are gone now.
    removeLearntsWithEliminated();
    rounds_eliminate = nVars() > 0;

    if (turn_off_elim) {
        releaseSimplification();
    } else {
        cleanUpClauses();
        checkGarbage();
    }

    if (verbosity >= 1 && elimclauses.size() > 0)
        printf("c |  Eliminated clauses:     %10.2f Mb                                                                |\n",
               double(elimclauses.size()) * sizeof(uint32_t) / (1024 * 1024));

    return ok;
}

lbool SimpSolver::simplifyAndSolve(bool do_simp, bool turn_off_simp) {
    checkSolvingCall();
    startSchedules();
    endOfInput();
    vec<Var> extra_frozen;
    lbool    result = l_True;
    do_simp &= use_simplification;
    // Assumptions on eliminated variables bring them back; a refutation is this call's answer.
    if (ok && elimclauses.size() > 0) restoreEliminated((const Lit*)assumptions, assumptions.size());
    if (!ok && do_simp) {
        do_simp = false;
        result = l_False;
    }

    if (do_simp) {
        // Assumptions must stay in the formula.
        for (int i = 0; i < assumptions.size(); i++) {
            Var v = var(assumptions[i]);
            assert(!isEliminated(v));
            if (frozen[v]) continue;
            setFrozen(v, true);
            extra_frozen.push(v);
        }
        result = lbool(eliminate(turn_off_simp));
    }

    if (result == l_True) {
        if (use_lucky) luckyPhases();
        applyLuckyPhases();
        result = threads > 1 ? solvePortfolio(*this) : Solver::solve_();
    } else {
        // Refuted with no assumption taking part: an earlier call's failed set and model must not remain.
        conflict.clear();
        model.clear();
        // Refuted by simplification, without a search to end the trace: it still needs the empty clause.
        if (certifiedUNSAT) {
            proofEmpty();
            closeProof();
        }
        if (verbosity >= 1) printf("===============================================================================\n");
    }

    if (result == l_True) {
        extendModel();
        // The variables factoring added are the solver's own.
        for (int i = 0; i < factor_vars.size(); i++) model[factor_vars[i]] = l_Undef;
    }

    if (do_simp)
        for (int i = 0; i < extra_frozen.size(); i++) setFrozen(extra_frozen[i], false);

    return result;
}

//=================================================================================================
// Garbage collection.

void SimpSolver::cleanUpClauses() {
    assert(!use_simplification || registered());
    occurs.cleanAll();
    int i, j;
    for (i = j = 0; i < clauses.size(); i++)
        if (ca[clauses[i]].mark() == 0) clauses[j++] = clauses[i];
    clauses.shrink(i - j);
    registered_clauses = clauses.size();
}

void SimpSolver::relocSimplification(ClauseAllocator& to) {
    if (!use_simplification) return;

    for (int v = 0; v < nVars(); v++) {
        auto cs = occurs[v];
        for (int j = 0; j < cs.size(); j++) ca.reloc(cs[j], to);
    }
    for (int i = 0; i < subsumption_queue.size(); i++) ca.reloc(subsumption_queue[i], to);
    ca.reloc(bwdsub_tmpunit, to);
}

// Relocating the occurrence lists first lays out the problem clauses variable by variable.
void SimpSolver::garbageCollect() {
    assert(inputAttached() && (!use_simplification || registered()));
    ClauseAllocator to(ca.size() - ca.wasted());
    cleanUpClauses();
    to.extra_clause_field = ca.extra_clause_field;
    relocSimplification(to);
    relocAll(to);
    if (verbosity >= 2)
        printf("|  Garbage collection:   %12d bytes => %12d bytes             |\n",
               (int)(ca.size() * ClauseAllocator::Unit_Size), (int)(to.size() * ClauseAllocator::Unit_Size));
    to.moveTo(ca);
}
