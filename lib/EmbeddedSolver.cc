/*
 * Tries out assumptions by unit propagation alone, reports what they imply, and then undoes the
 * assignments made above level 0.
 */
#include "lib/EmbeddedSolver.h"

using namespace Trevium;

bool EmbeddedSolver::propagateUnder(const vec<Lit>& assumps, vec<Lit>& implied, int saving) {
    implied.clear();
    // An eliminated variable has no clauses to propagate through: it comes back first, as for a
    // solving call.
    if (ok && elimclauses.size() > 0) restoreEliminated((const Lit*)assumps, assumps.size());
    if (!ok) return false;
    assert(decisionLevel() == 0);
    CRef confl = CRef_Undef;
    bool consistent = true;
    for (int i = 0; i < assumps.size() && consistent && confl == CRef_Undef; i++) {
        Lit p = assumps[i];
        if (value(p) == l_False)
            consistent = false;
        else if (value(p) == l_Undef) {
            // An assumption that is already true gets no level, since it has nothing to add.
            newDecisionLevel();
            uncheckedEnqueue(p);
            confl = propagate();
        }
    }
    // Level 1 starts at trail_lim[0], so literals fixed on level 0 stay out; this must run before
    // cancelUntil shortens the trail.
    if (decisionLevel() > 0)
        for (int i = trail_lim[0]; i < trail.size(); i++) implied.push(trail[i]);
    int own = phase_saving;
    phase_saving = saving;
    cancelUntil(0, saving > 0);
    phase_saving = own;
    return consistent && confl == CRef_Undef;
}
