#include "simp/SimpSolver.h"

using namespace Trevium;

// A variable that the preprocessor removed and that a caller mentions again comes back with every
// clause it was removed with: the formula is then the one it would be had the variable never been
// eliminated. Those clauses may mention variables eliminated after it, which come back too.

bool SimpSolver::restoreEliminated(const Lit* ps, int n) {
    bool any = false;
    for (int i = 0; i < n && !any; i++) any = isEliminated(var(ps[i]));
    if (!any) return ok;
    assert(decisionLevel() == 0);

    vec<char>& back = restore_mark;
    back.growTo(nVars(), 0);
    for (int i = 0; i < n; i++)
        if (isEliminated(var(ps[i]))) back[var(ps[i])] = 1;

    // The entries' first positions, the last made first.
    vec<int>& starts = restore_starts;
    starts.clear();
    for (int i = elimclauses.size() - 1; i >= 0;) {
        i -= (int)(elimclauses[i] & ~restore_only);
        starts.push(i--);
    }

    // One pass in elimination order: a variable's entries name only variables eliminated after
    // it, whose entries come later. The returning variables' entries leave the record; their
    // clauses are kept aside, each after its size.
    vec<uint32_t>& returning = restore_clauses;
    returning.clear();
    int kept = 0;
    for (int e = starts.size() - 1; e >= 0; e--) {
        int s = starts[e];
        int end = e > 0 ? starts[e - 1] : elimclauses.size();
        int size = end - 1 - s;
        if (!back[var(toLit((int)elimclauses[s]))]) {
            for (int i = s; i < end; i++) elimclauses[kept++] = elimclauses[i];
            continue;
        }
        // A one-literal entry is the variable's default value in models, not a clause.
        if (size < 2) continue;
        returning.push(size);
        for (int i = s; i < s + size; i++) {
            Var x = var(toLit((int)elimclauses[i]));
            if (isEliminated(x)) back[x] = 1;
            returning.push(elimclauses[i]);
        }
    }
    elimclauses.shrink(elimclauses.size() - kept);

    for (Var v = 0; v < back.size(); v++) {
        if (!back[v]) continue;
        back[v] = 0;
        eliminated[v] = false;
        restored_vars++;
        setDecisionVar(v, true);
        if (use_simplification) updateElimHeap(v);
    }

    vec<Lit>& c = restore_tmp;
    for (int i = 0; i < returning.size() && ok;) {
        int size = (int)returning[i++];
        c.clear();
        for (int k = 0; k < size; k++) c.push(toLit((int)returning[i++]));
        storeClause(c, false);
    }
    returning.clear(true);
    starts.clear(true);
    return ok;
}
