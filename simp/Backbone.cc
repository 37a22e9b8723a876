#include "simp/SimpSolver.h"

using namespace Trevium;

// Backbone literals by probing both values of a variable: a literal that v and ~v both imply by
// propagation holds in every model, and a value of v that propagates to a conflict is false.
// Probing goes round the variables, each round from where the one before stopped, within a share
// of the search's propagations.
//
// In a proof, a backbone x of v follows from (v | x) and (~v | x), each by propagation; the two
// are deleted after it.
bool SimpSolver::probeBackbones() {
    assert(decisionLevel() == 0);
    if (!ok || propagate() != CRef_Undef) return ok = false;
    uint64_t limit = propagations + searchShare(backbone_effort, backbone_props_mark) + backbone_base_props;

    vec<char> seen(2 * nVars(), 0);
    vec<Lit>  implied, both;
    // Backtracking from a probe saves its assignment as phases: the search's are put back after.
    vec<char> phases;
    polarity.copyTo(phases);
    // Fixes l on level 0 and propagates; false on a conflict.
    auto fix = [&](Lit l) {
        uncheckedEnqueue(l);
        backbones_found++;
        return propagate() == CRef_Undef;
    };
    // Propagates l on level 1: the literals it implies (l first), or false on a conflict.
    auto probe = [&](Lit l, vec<Lit>& out) {
        newDecisionLevel();
        uncheckedEnqueue(l);
        bool failed = propagate() != CRef_Undef;
        out.clear();
        if (!failed)
            for (int i = trail_lim[0]; i < trail.size(); i++) out.push(trail[i]);
        cancelUntil(0);
        return !failed;
    };
    int n = nVars();
    for (int k = 0; k < n && propagations < limit && !interrupted(); k++) {
        Var v = backbone_next;
        backbone_next = (backbone_next + 1) % n;
        if (value(v) != l_Undef || isEliminated(v)) continue;
        Lit p = mkLit(v);
        if (!probe(p, implied)) {
            Lit unit = ~p;
            if (certifiedUNSAT) proofAdd(&unit, 1);
            if (!fix(unit)) return ok = false;
            continue;
        }
        for (int i = 1; i < implied.size(); i++) seen[toInt(implied[i])] = 1;
        bool held = probe(~p, both);
        int  j = 0;
        for (int i = 1; held && i < both.size(); i++)
            if (seen[toInt(both[i])]) both[j++] = both[i];
        both.shrink(both.size() - j);
        for (int i = 1; i < implied.size(); i++) seen[toInt(implied[i])] = 0;
        if (!held) {
            if (certifiedUNSAT) proofAdd(&p, 1);
            if (!fix(p)) return ok = false;
            continue;
        }
        for (int i = 0; i < both.size(); i++) {
            Lit x = both[i];
            if (value(x) != l_Undef) continue;
            if (certifiedUNSAT) {
                Lit sides[2][2] = {{p, x}, {~p, x}};
                proofAdd(sides[0], 2);
                proofAdd(sides[1], 2);
                proofAdd(&x, 1);
                proofDelete(sides[0], 2);
                proofDelete(sides[1], 2);
            }
            if (!fix(x)) return ok = false;
        }
    }
    phases.moveTo(polarity);
    return true;
}
