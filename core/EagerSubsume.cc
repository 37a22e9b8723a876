#include "core/Solver.h"

using namespace Trevium;

// Eager subsumption: consecutive conflicts often learn a clause and then a subset of it, which
// makes the earlier one useless. The new learnt clause is checked against the latest few learnt
// clauses before it is stored; those it subsumes go, unless they are the reason of an assigned
// literal. Returns the lowest LBD among the removed clauses (or the largest unsigned), which the
// new clause may take over: it propagates wherever they did.
unsigned Solver::eagerSubsumeRecent(const vec<Lit>& learnt) {
    // The analysis leaves 'seen' clear: mark each literal by its sign.
    for (int k = 0; k < learnt.size(); k++) seen[var(learnt[k])] = 1 + sign(learnt[k]);
    unsigned lbd = UINT32_MAX;
    int      from = learnts.size() > eagerSubsumeLimit ? learnts.size() - eagerSubsumeLimit : 0;
    bool removed = false;  // the list is compacted only when it holds removed clauses
    for (int i = from; i < learnts.size(); i++) {
        Clause& c = ca[learnts[i]];
        if (c.mark() == 1) {
            removed = true;
            continue;
        }
        if (c.size() < learnt.size()) continue;
        // The scan stops once more of the clause's literals miss than its extra length allows.
        int need = learnt.size(), spare = c.size() - learnt.size();
        for (int k = 0; k < c.size(); k++) {
            int hit = seen[var(c[k])] == 1 + sign(c[k]);
            need -= hit;
            spare -= 1 - hit;
            if (need == 0 || spare < 0) break;
        }
        if (need > 0 || locked(c)) continue;
        if (c.lbd() < lbd) lbd = c.lbd();
        removeClause(learnts[i]);
        removed = true;
        eagerSubsumed++;
    }
    for (int k = 0; k < learnt.size(); k++) seen[var(learnt[k])] = 0;

    if (removed) {
        int i, j;
        for (i = j = from; i < learnts.size(); i++)
            if (ca[learnts[i]].mark() != 1) learnts[j++] = learnts[i];
        learnts.shrink(i - j);
    }
    return lbd;
}
