#include "core/Solver.h"
#include "mtl/Sort.h"

using namespace Trevium;

// Three tiers of learnt clauses. Clauses of LBD at most tier1Lbd are kept for good: they link few
// decision levels and keep paying off. Clauses up to tier2Lbd are kept while they take part in
// conflicts; the rest, and the middle tier's idle clauses, are thinned by LBD and activity (the
// share reduce-frac of them goes).
// The clause flag that protects a clause for one reduction marks "used since the last one".

// A learnt clause met in conflict analysis: its LBD is brought up to date and it counts as used.
void Solver::markUsed(Clause& c) {
    c.setCanBeDel(false);
    if (c.lbd() <= (unsigned)tier1Lbd) return;
    unsigned int nblevels = computeLBD(c, c.lbd());
    if (nblevels < c.lbd()) c.setLBD(nblevels);
}

void Solver::reduceTiers() {
    nbReduceDB++;
    vec<CRef> candidates;
    for (int i = 0; i < learnts.size(); i++) {
        Clause& c = ca[learnts[i]];
        bool    used = !c.canBeDel();
        c.setCanBeDel(true);
        if (c.lbd() <= (unsigned)tier1Lbd || c.size() == 2) continue;
        if (used && c.lbd() <= (unsigned)tier2Lbd) continue;
        if (locked(c)) continue;
        candidates.push(learnts[i]);
    }
    sort(candidates, reduceDB_lt(ca));
    const int removed = (int)((int64_t)candidates.size() * reduceFrac / 100);
    for (int i = 0; i < removed; i++) {
        removeClause(candidates[i]);
        nbRemovedClauses++;
    }
    // The survivors keep their order: vivification walks them in it.
    int i, j;
    for (i = j = 0; i < learnts.size(); i++)
        if (ca[learnts[i]].mark() != 1) learnts[j++] = learnts[i];
    learnts.shrink(i - j);
    checkGarbage();
}
