#include "simp/SimpSolver.h"

using namespace Trevium;

// Before the search, a few fixed assignments are tried: every decision the same sign, in forward
// or backward variable order, with unit propagation between them. Circuits whose inputs are all
// on or all off, and formulas with a positive or negative literal in every clause, are satisfied
// that way. Each try costs at most one propagation over the formula; the first that assigns every
// variable without a conflict is kept, and becomes the saved phases when the search starts (the
// simplification's own probes overwrite those), so the search walks straight into it. Tried
// once, on the formula as given: the simplified formula has fewer such models, and the one found
// stays a model of it (elimination and substitution keep the models' projections).
bool SimpSolver::luckyPhases() {
    assert(decisionLevel() == 0);
    if (lucky_tried || !ok || assumptions.size() > 0) return false;
    lucky_tried = true;
    if (propagate() != CRef_Undef) return ok = false;

    vec<char> phases;  // the tries' backtracking saves their signs as phases
    polarity.copyTo(phases);
    bool found = false;
    for (int attempt = 0; attempt < 4 && !found; attempt++) {
        bool negative = attempt % 2 == 0, backward = attempt >= 2;
        bool conflict = false;
        for (int i = 0; i < nVars() && !conflict && !interrupted(); i++) {
            Var v = backward ? nVars() - 1 - i : i;
            if (value(v) != l_Undef || !decision[v]) continue;
            newDecisionLevel();
            uncheckedEnqueue(mkLit(v, negative));
            conflict = propagate() != CRef_Undef;
        }
        found = !conflict && !interrupted();
        if (found) {
            lucky_phases.growTo(nVars(), 0);
            for (Var v = 0; v < nVars(); v++) lucky_phases[v] = value(v) == l_False;
        }
        cancelUntil(0);
    }
    phases.moveTo(polarity);
    if (found) lucky_models++;
    return found;
}

void SimpSolver::applyLuckyPhases() {
    for (Var v = 0; v < lucky_phases.size(); v++)
        if (value(v) == l_Undef) polarity[v] = lucky_phases[v];
    lucky_phases.clear(true);
}
