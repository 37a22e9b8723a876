#include "core/Solver.h"

using namespace Trevium;

// Vivification of the learnt clauses of the upper tiers, and optionally of the irredundant ones:
// assign the negations of a clause's literals one by one at a level each and propagate. A
// conflict, or a literal of the clause that becomes true, shows that the literals assigned so far
// (and that one) already form a clause; a literal that becomes false can be left out. Each shorter
// clause follows from the clauses by unit propagation, so it is written to the proof before the
// clause it replaces is deleted. The clause itself may take part in the propagation: its shorter
// form subsumes it, so replacing it keeps the formula's models.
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
            if (vivifyAnalysis && level(var(p)) > 0 && reason(var(p)) != CRef_Undef) vivifyAnalyze(reason(var(p)), p, out);
            shorter = out.size() < vivify_lits.size();
            break;
        }
        newDecisionLevel();
        uncheckedEnqueue(~p);
        CRef confl = propagate();
        if (confl != CRef_Undef) {
            if (vivifyAnalysis) vivifyAnalyze(confl, lit_Undef, out);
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
    uint64_t searched = propagations - vivifyPropsMark;
    uint64_t start = propagations;
    bool     refuted = vivification && !vivifyRound(learnts, vivifyNext, (uint64_t)vivifyEffort * searched / 1000);
    vivifyProps += propagations - start;
    // While the preprocessor's occurrence lists are live, problem clauses are its to change.
    // Problem clauses are mostly short already: a round that shortens none halves the next one's
    // budget (down to 1/64), one that shortens some restores it.
    if (!refuted && vivifyIrred && remove_satisfied) {
        start = propagations;
        uint64_t was = vivifyIrredStrengthened;
        refuted = !vivifyRound(clauses, vivifyIrredNext, (uint64_t)(vivifyIrredEffort * vivifyIrredScale * searched / 1000));
        vivifyIrredProps += propagations - start;
        if (vivifyIrredStrengthened > was)
            vivifyIrredScale = 1;
        else if (vivifyIrredScale > 1.0 / 64)
            vivifyIrredScale /= 2;
    }
    vivifyPropsMark = propagations;
    if (refuted) return ok = false;
    checkGarbage();
    return true;
}

// One pass over 'list' (the learnt or the problem clauses) from 'next' on, until the budget is
// spent or every clause was tried once; false on a refutation. The shorter clause takes the
// place of the one it came from, in the same list.
bool Solver::vivifyRound(vec<CRef>& list, int& next, uint64_t budget) {
    bool     learnt = &list == &learnts;
    uint64_t limit = propagations + budget;
    vec<Lit> out;
    bool     refuted = false;
    int      n = list.size();
    // A refutation ends the round before the caller is asked whether to stop: its state is a conflict.
    for (int step = 0; step < n && !refuted && propagations < limit && !interrupted(); step++) {
        if (next >= list.size()) next = 0;
        CRef    cr = list[next++];
        Clause& c = ca[cr];
        if (c.mark() == 1 || c.size() <= 2 || (learnt && c.lbd() > (unsigned)tier2Lbd)) continue;
        if ((incremental && learnt && c.sizeWithoutSelectors() != (unsigned)c.size()) || satisfied(c)) continue;
        (learnt ? vivified : vivifiedIrred)++;
        if (!vivifyClause(cr, out)) continue;

        (learnt ? vivifyStrengthened : vivifyIrredStrengthened)++;
        if (certifiedUNSAT) proofAdd(out);
        if (out.size() == 1) {
            uncheckedEnqueue(out[0]);
            refuted = propagate() != CRef_Undef;
        } else {
            CRef nr = ca.alloc(out, learnt);
            if (learnt) {
                ca[nr].setLBD(ca[cr].lbd() < (unsigned)out.size() ? ca[cr].lbd() : out.size());
                ca[nr].setSizeWithoutSelectors(out.size());
                ca[nr].activity() = ca[cr].activity();
            }
            attachClause(nr);
            list.push(nr);
        }
        removeClause(cr);
    }

    int i, j;
    for (i = j = 0; i < list.size(); i++)
        if (ca[list[i]].mark() != 1) list[j++] = list[i];
    list.shrink(i - j);
    return !refuted;
}
