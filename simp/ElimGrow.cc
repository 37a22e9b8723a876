#include "simp/SimpSolver.h"

using namespace Trevium;

// Once elimination within the clause count finds nothing more, a round may let the elimination of
// a gate output add a few clauses: 1, then 2, 4, ... up to elim-grow-max, each raise after a round
// that eliminated no variable. The formula may grow a little; the variables it loses make each
// propagation cheaper. Other variables keep the clause count: eliminated at a raised bound, the
// variables of at-most-k encodings cost the search several times the conflicts.
void SimpSolver::raiseElimBound(int eliminated_before) {
    if (!use_elim_grow || !ok || eliminated_vars != eliminated_before || elim_grow_extra >= elim_grow_max) return;
    stepElimBound();
}

void SimpSolver::stepElimBound() {
    elim_grow_extra = elim_grow_extra == 0 ? 1 : std::min(2 * elim_grow_extra, elim_grow_max);
    elim_grow_raises++;
}

// The preprocessor goes through the raised bounds at once: each pass offers every variable again.
bool SimpSolver::eliminateAtRaisedBounds() {
    while (ok && elim_grow_extra < elim_grow_max && !interrupted()) {
        stepElimBound();
        for (Var v = 0; v < nVars(); v++)
            if (!frozen[v] && !isEliminated(v) && !factored[v] && value(v) == l_Undef && !elim_heap.inHeap(v)) elim_heap.insert(v);
        if (!simplifyUntilFixpoint()) return false;
    }
    return ok;
}
