#include "simp/SimpSolver.h"

using namespace Trevium;

// Once elimination within the clause count finds nothing more, a round may let an elimination
// add a few clauses: 1, then 2, 4, ... up to elim-grow-max, each raise after a round that
// eliminated no variable. The formula may grow a little; the variables it loses make each
// propagation cheaper.
void SimpSolver::raiseElimBound(int eliminated_before) {
    if (!use_elim_grow || !ok || eliminated_vars != eliminated_before || elim_grow_extra >= elim_grow_max) return;
    elim_grow_extra = elim_grow_extra == 0 ? 1 : std::min(2 * elim_grow_extra, elim_grow_max);
    elim_grow_raises++;
}
