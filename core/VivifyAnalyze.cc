#include "core/Solver.h"

using namespace Trevium;

// Vivification by analysis: when the negations of a clause's first literals end in a conflict, or
// imply one of its literals, the prefix assigned so far need not all be needed. Walking the
// implication graph back from the conflict (or from the implied literal's reason) to the decisions
// finds those it depends on; their literals, and the implied one, form a clause that unit
// propagation derives as it derives the prefix, and it is often shorter. The decisions of a
// vivification round are the negations of the clause's literals, one per level.
void Solver::vivifyAnalyze(CRef from, Lit implied, vec<Lit>& out) {
    const Clause& c = ca[from];
    for (int k = 0; k < c.size(); k++) {
        Var u = var(c[k]);
        if (level(u) > 0 && (implied == lit_Undef || u != var(implied))) seen[u] = 1;
    }
    for (int i = trail.size() - 1; i >= trail_lim[0]; i--) {
        Var v = var(trail[i]);
        if (!seen[v] || reason(v) == CRef_Undef) continue;
        seen[v] = 0;
        const Clause& r = ca[reason(v)];
        for (int k = 0; k < r.size(); k++) {
            Var u = var(r[k]);
            if (u != v && level(u) > 0) seen[u] = 1;
        }
    }
    // Only decisions are still marked.
    int before = out.size();
    out.clear();
    for (int k = 0; k < vivify_lits.size(); k++) {
        Lit q = vivify_lits[k];
        if (q == implied || (seen[var(q)] && value(q) == l_False)) out.push(q);
    }
    for (int l = 0; l < trail_lim.size(); l++) seen[var(trail[trail_lim[l]])] = 0;
    vivifyAnalyzeRemoved += before - out.size();
}
