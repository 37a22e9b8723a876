#include <cmath>

#include "core/Solver.h"
#include "mtl/Sort.h"

using namespace Trevium;

// Removal order: long clauses before binary ones, high LBD first, then low activity first.
bool Solver::reduceDB_lt::operator()(CRef x, CRef y) const {
    const Clause& cx = ca[x];
    const Clause& cy = ca[y];
    if (cx.size() > 2 && cy.size() == 2) return true;
    if (cy.size() > 2 && cx.size() == 2) return false;
    if (cx.size() == 2 && cy.size() == 2) return false;
    if (cx.lbd() > cy.lbd()) return true;
    if (cx.lbd() < cy.lbd()) return false;
    return cx.activity() < cy.activity();
}

void Solver::reduceDB() {
    nbReduceDB++;
    sort(learnts, reduceDB_lt(ca));

    // A database of good clauses deserves a longer interval before the next reduction.
    if (ca[learnts[learnts.size() / 2]].lbd() <= 3) nbclausesbeforereduce += specialIncReduceDB;
    if (ca[learnts.last()].lbd() <= 5) nbclausesbeforereduce += specialIncReduceDB;

    int limit = (int)((int64_t)learnts.size() * reduceFrac / 100);
    int i, j;
    for (i = j = 0; i < learnts.size(); i++) {
        Clause& c = ca[learnts[i]];
        if (c.lbd() > 2 && c.size() > 2 && c.canBeDel() && !locked(c) && i < limit) {
            removeClause(learnts[i]);
            nbRemovedClauses++;
        } else {
            if (!c.canBeDel()) limit++;
            c.setCanBeDel(true);
            learnts[j++] = learnts[i];
        }
    }
    learnts.shrink(i - j);
    checkGarbage();
}

// The schedule: the k-th reduction after about k * (firstReduceDB + incReduceDB * (k - 1)) conflicts;
// with reduce-sqrt (or after the uniform switch), reduceInt * sqrt(k) conflicts after the one before (the first after reduceInt),
// which keeps the database small on formulas whose learnt clauses are long and rarely reused.
bool Solver::reduceDue() const {
    if (sqrtSchedule()) return conflicts >= reduceAt && learnts.size() > 0;
    return conflicts >= (uint64_t)nextReduceRound * nbclausesbeforereduce && learnts.size() > 0;
}

void Solver::reduce() {
    if (!sqrtSchedule()) nextReduceRound = conflicts / (nbclausesbeforereduce > 0 ? nbclausesbeforereduce : 1) + 1;
    if (tiers)
        reduceTiers();
    else
        reduceDB();
    if (sqrtSchedule())
        reduceAt = conflicts + (uint64_t)(reduceInt * std::sqrt((double)nbReduceDB + 1));
    else
        nbclausesbeforereduce = saturatingAdd(nbclausesbeforereduce, incReduceDB);
}

void Solver::removeSatisfied(vec<CRef>& cs) {
    int i, j;
    for (i = j = 0; i < cs.size(); i++) {
        Clause& c = ca[cs[i]];
        if (satisfied(c))
            removeClause(cs[i]);
        else
            cs[j++] = cs[i];
    }
    cs.shrink(i - j);
}

void Solver::rebuildOrderHeap() {
    vec<Var> vs;
    for (Var v = 0; v < nVars(); v++)
        if (decision[v] && value(v) == l_Undef) vs.push(v);
    order_heap.build(vs);
}

bool Solver::simplify() {
    assert(decisionLevel() == 0);
    if (!ok || propagate() != CRef_Undef) return ok = false;
    if (nAssigns() == simpDB_assigns || (simpDB_props > 0)) return true;

    removeSatisfied(learnts);
    if (remove_satisfied) removeSatisfied(clauses);
    checkGarbage();
    rebuildOrderHeap();

    simpDB_assigns = nAssigns();
    simpDB_props = clauses_literals + learnts_literals;
    return true;
}
