#include "simp/SimpSolver.h"

using namespace Trevium;

// Failed-literal probing: a literal whose assignment propagates to a conflict is false. Only the
// roots of the binary implication graph are tried (literals no binary clause implies), since
// probing a root also covers everything it implies through binary clauses.
bool SimpSolver::probeFailedLiterals() {
    assert(decisionLevel() == 0);
    if (!ok || propagate() != CRef_Undef) return ok = false;
    watchesBin.cleanAll();

    uint64_t limit = propagations + (uint64_t)probe_budget;
    for (Var v = 0; v < nVars() && propagations < limit && !interrupted(); v++) {
        for (int s = 0; s < 2; s++) {
            Lit l = mkLit(v, s);
            if (value(v) != l_Undef || isEliminated(v)) break;
            if (watchesBin[~l].size() != 0 || watchesBin[l].size() == 0) continue;

            newDecisionLevel();
            uncheckedEnqueue(l);
            bool failed = propagate() != CRef_Undef;
            cancelUntil(0);
            if (!failed) continue;

            failed_literals++;
            if (certifiedUNSAT) {
                Lit unit = ~l;
                proofAdd(&unit, 1);
            }
            uncheckedEnqueue(~l);
            if (propagate() != CRef_Undef) return ok = false;
        }
    }
    return true;
}
