#include "core/Solver.h"
#include "mtl/Sort.h"

using namespace Trevium;

// Three tiers of learnt clauses. Clauses of LBD at most tier1Lbd are kept for good: they link few
// decision levels and keep paying off. Clauses up to tier2Lbd are kept while they take part in
// conflicts; the rest, and the middle tier's idle clauses, are thinned by LBD and activity, or by
// LBD and size (the share reduce-frac of them goes). With reduceKeepUsed a lowest-tier clause used
// since the last reduction is no candidate either, so the share falls on idle clauses only.
// The clause flag that protects a clause for one reduction marks "used since the last one".

// A learnt clause met in conflict analysis: its LBD is brought up to date and it counts as used.
void Solver::markUsed(Clause& c) {
    c.setCanBeDel(false);
    if (c.lbd() <= (unsigned)tier1Lbd) return;
    unsigned int nblevels = computeLBD(c, c.lbd());
    if (nblevels < c.lbd()) c.setLBD(nblevels);
}

bool Solver::reduceBySize_lt::operator()(CRef x, CRef y) const {
    const Clause& cx = ca[x];
    const Clause& cy = ca[y];
    if (cx.lbd() != cy.lbd()) return cx.lbd() > cy.lbd();
    if (cx.size() != cy.size()) return cx.size() > cy.size();
    return cx.activity() < cy.activity();
}

void Solver::reduceTiers() {
    nbReduceDB++;
    vec<CRef> candidates;
    for (int i = 0; i < learnts.size(); i++) {
        Clause& c = ca[learnts[i]];
        bool    used = !c.canBeDel();
        c.setCanBeDel(true);
        if (c.lbd() <= (unsigned)tier1Lbd || c.size() == 2) continue;
        if (c.lbd() <= (unsigned)tier2Lbd) {
            if (used) {
                reduceKeptUsed++;
                continue;
            }
            tier2Demoted++;
        } else if (used && reduceKeepUsed) {
            reduceKeptUsed++;
            continue;
        }
        if (locked(c)) continue;
        candidates.push(learnts[i]);
    }
    if (reduceBySize)
        sort(candidates, reduceBySize_lt{ca});
    else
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
