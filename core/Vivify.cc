#include "core/Solver.h"

using namespace Trevium;

// Vivification of the learnt clauses of the upper tiers: assign the negations of a clause's
// literals one by one at a level each and propagate. A conflict, or a literal of the clause that
// becomes true, shows that the literals assigned so far (and that one) already form a clause; a
// literal that becomes false can be left out. Each shorter clause follows from the clauses by
// unit propagation, so it is written to the proof before the clause it replaces is deleted.
// Work is budgeted in propagations, a share of those of the search since the last round.

// The literals of a shorter clause implied by the clause 'cr' in 'out'; false if none is found.
bool Solver::vivifyClause(CRef cr, vec<Lit>& out) {
    // Propagation moves the literals of the clause about: walk a copy.
    const Clause& c = ca[cr];
    vivify_lits.clear();
    for (int k = 0; k < c.size(); k++) vivify_lits.push(c[k]);
    out.clear();
    bool shorter = false;
    for (int k = 0; k < vivify_lits.size(); k++) {
        Lit p = vivify_lits[k];
        if (value(p) == l_False) {
            shorter = true;
            continue;
        }
        out.push(p);
        if (value(p) == l_True) {
            shorter = out.size() < vivify_lits.size();
            break;
        }
        newDecisionLevel();
        uncheckedEnqueue(~p);
        if (propagate() != CRef_Undef) {
            shorter = out.size() < vivify_lits.size();
            break;
        }
    }
    // The assignments were probes, not search: the saved phases stay the search's.
    cancelUntil(0, false);
    return shorter;
}

bool Solver::vivify() {
    assert(decisionLevel() == 0);
    // About once per reduction interval; every round must be followed by some search.
    vivifyAt = conflicts + (uint64_t)(nbclausesbeforereduce > 10 ? nbclausesbeforereduce : 10);
    uint64_t budget = (uint64_t)vivifyEffort * (propagations - vivifyPropsMark) / 1000;
    uint64_t start = propagations, limit = propagations + budget;

    vec<Lit> out;
    bool     refuted = false;
    int      n = learnts.size();
    for (int step = 0; step < n && propagations < limit && !interrupted() && !refuted; step++) {
        if (vivifyNext >= learnts.size()) vivifyNext = 0;
        int     i = vivifyNext++;
        CRef    cr = learnts[i];
        Clause& c = ca[cr];
        if (c.mark() == 1 || c.lbd() > (unsigned)tier2Lbd || c.size() <= 2) continue;
        if (c.sizeWithoutSelectors() != (unsigned)c.size() || satisfied(c)) continue;
        vivified++;
        if (!vivifyClause(cr, out)) continue;

        vivifyStrengthened++;
        if (certifiedUNSAT) proofAdd(out);
        if (out.size() == 1) {
            uncheckedEnqueue(out[0]);
            refuted = propagate() != CRef_Undef;
        } else {
            CRef nr = ca.alloc(out, true);
            ca[nr].setLBD(ca[cr].lbd() < (unsigned)out.size() ? ca[cr].lbd() : out.size());
            ca[nr].setSizeWithoutSelectors(out.size());
            ca[nr].activity() = ca[cr].activity();
            attachClause(nr);
            learnts.push(nr);
        }
        removeClause(cr);
    }
    vivifyProps += propagations - start;
    vivifyPropsMark = propagations;

    int i, j;
    for (i = j = 0; i < learnts.size(); i++)
        if (ca[learnts[i]].mark() != 1) learnts[j++] = learnts[i];
    learnts.shrink(i - j);
    if (refuted) return ok = false;
    checkGarbage();
    return true;
}
