#include "simp/SimpSolver.h"

using namespace Trevium;

// Failed-literal probing: a literal whose assignment propagates to a conflict is false. Only the
// roots of the binary implication graph are tried (literals no binary clause implies), since
// probing a root also covers everything it implies through binary clauses. Optionally, each
// literal x that a longer clause implied under the probe l yields the hyper-binary resolvent
// (~l, x): later propagation gets there through binary clauses, and equivalences show up in them.
bool SimpSolver::probeFailedLiterals() {
    assert(decisionLevel() == 0);
    if (!ok || propagate() != CRef_Undef) return ok = false;
    watchesBin.cleanAll();

    uint64_t limit = propagations + (uint64_t)probe_budget;
    vec<Lit> implied, bin;
    // Backtracking from a probe saves its assignment as phases: the search's are put back after.
    vec<char> phases;
    polarity.copyTo(phases);
    for (Var v = 0; v < nVars() && propagations < limit && !interrupted(); v++) {
        for (int s = 0; s < 2; s++) {
            Lit l = mkLit(v, s);
            if (value(v) != l_Undef || isEliminated(v)) break;
            if (watchesBin[~l].size() != 0 || watchesBin[l].size() == 0) continue;

            newDecisionLevel();
            uncheckedEnqueue(l);
            bool failed = propagate() != CRef_Undef;
            implied.clear();
            // Not with selectors: their clauses' bookkeeping is the incremental caller's.
            if (!failed && probe_hbr && !incremental)
                // A bounded number per probe: the binary clauses add to every later propagation.
                for (int i = trail_lim[0] + 1; i < trail.size() && implied.size() < 64; i++) {
                    CRef r = reason(var(trail[i]));
                    if (r != CRef_Undef && ca[r].size() > 2) implied.push(trail[i]);
                }
            cancelUntil(0);
            if (!failed) {
                for (int i = 0; i < implied.size(); i++) {
                    bin.clear();
                    bin.push(~l);
                    bin.push(implied[i]);
                    if (certifiedUNSAT) proofAdd(bin);
                    CRef cr = ca.alloc(bin, true);
                    ca[cr].setLBD(2);
                    ca[cr].setSizeWithoutSelectors(2);
                    attachClause(cr);
                    learnts.push(cr);
                    hyper_binaries++;
                }
                continue;
            }

            failed_literals++;
            if (certifiedUNSAT) {
                Lit unit = ~l;
                proofAdd(&unit, 1);
            }
            uncheckedEnqueue(~l);
            if (propagate() != CRef_Undef) return ok = false;
        }
    }
    phases.moveTo(polarity);
    return true;
}
