#include "simp/SimpSolver.h"

using namespace Trevium;

void SimpSolver::deriveSchedules() {
    Solver::deriveSchedules();
    next_inprocess = (uint64_t)inprocess_interval;
}

// The occurrence lists and the clauses' abstractions come back for one round: the arena is
// compacted with the extra word on problem clauses, and every live problem clause is registered.
void SimpSolver::rebuildSimplification() {
    assert(!use_simplification);
    ca.extra_clause_field = true;
    garbageCollect();
    vec<Lit> dummy(1, lit_Undef);
    bwdsub_tmpunit = ca.alloc(dummy, false);

    use_simplification = true;
    remove_satisfied = false;
    n_occ.growTo(2 * nVars(), 0);
    touched.growTo(nVars(), 0);
    if (nVars() > 0) occurs.init(nVars() - 1);
    bwdsub_assigns = trail.size();
    for (Var v = 0; v < nVars(); v++)
        if (!frozen[v] && !isEliminated(v) && value(v) == l_Undef) elim_heap.insert(v);
    for (int i = 0; i < clauses.size(); i++)
        if (ca[clauses[i]].mark() == 0) registerClause(clauses[i]);
    // Everything is registered: only clauses stored from now on are pending.
    var_born.clear(true);
    registered_clauses = clauses.size();
}

// Learnt clauses are implied by the original formula, but once a variable is gone they would
// only keep deciding it: they leave with it.
void SimpSolver::removeLearntsWithEliminated() {
    int i, j;
    for (i = j = 0; i < learnts.size(); i++) {
        const Clause& c = ca[learnts[i]];
        bool          gone = false;
        for (int k = 0; k < c.size() && !gone; k++) gone = isEliminated(var(c[k]));
        if (gone)
            removeClause(learnts[i]);
        else
            learnts[j++] = learnts[i];
    }
    learnts.shrink(i - j);
}

// Rounds come at restarts, each after more conflicts than the one before, so that their cost
// stays a bounded share of the search.
bool SimpSolver::inprocess() {
    if (!use_inprocess || conflicts < next_inprocess || !ok) return ok;
    inprocess_rounds++;
    next_inprocess = conflicts + (uint64_t)inprocess_interval * (uint64_t)(inprocess_rounds + 1);
    cancelUntil(0);
    if (!simplify()) return false;
    if (use_subsume && !use_simplification && !subsumeLearnts()) return false;

    // With clauses still to come from the caller, variables stay as they are.
    if (incremental || use_simplification || !rounds_eliminate || !(use_elim || use_equiv || use_xor))
        return (!use_probe || probeFailedLiterals()) && (!use_backbone || probeBackbones()) && simplify();

    vec<Var> extra_frozen;
    for (int i = 0; i < assumptions.size(); i++) {
        Var v = var(assumptions[i]);
        if (frozen[v]) continue;
        frozen[v] = 1;
        extra_frozen.push(v);
    }
    int eliminated_before = eliminated_vars;
    rebuildSimplification();
    if (!simplificationLoop()) ok = false;
    raiseElimBound(eliminated_before);
    removeLearntsWithEliminated();
    releaseSimplification();
    for (int i = 0; i < extra_frozen.size(); i++) frozen[extra_frozen[i]] = 0;
    if (verbosity >= 2)
        printf("c inprocessing round %d: %d eliminated, %d substituted, %d failed literals, %d subsumed, %d strengthened\n",
               inprocess_rounds, eliminated_vars, substituted_vars, failed_literals, subsumed_clauses, strengthened_clauses);
    return ok && simplify();
}
