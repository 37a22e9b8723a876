#include "core/Solver.h"

using namespace Trevium;

// Reason-side bumping: the variables that imply the learnt clause's literals are close to the
// conflict too, one step further from it than the analysed ones; bumping them as well spreads the
// heuristic's attention over the part of the formula the conflict depends on.
//
// It does not pay everywhere. A conflict whose reasons hold many more variables than the clause
// bumps none of them, and the next conflicts wait, longer after each such conflict; a search
// that makes many decisions per conflict is not in a refutation, and waits too.
void Solver::bumpReasonSide(const vec<Lit>& learnt) {
    double made = (double)(decisions - reasonDecisionsMark);
    reasonDecisionsMark = decisions;
    reasonDecisionRate += (made - reasonDecisionRate) / 64;
    if (reasonBumpWait > 0) {
        reasonBumpWait--;
        reasonBumpsSkipped++;
        return;
    }
    if (reasonDecisionRate > bumpReasonsRate) {
        reasonBumpsSkipped++;
        return;
    }

    // The analysis leaves 'seen' set on the clause's variables until it clears analyze_toclear.
    int limit = bumpReasonsLimit * learnt.size();
    reasonVars.clear();
    for (int i = 0; i < learnt.size() && reasonVars.size() <= limit; i++) {
        // The reasons lie apart in the arena: load a few ahead.
        if (i + 4 < learnt.size() && reason(var(learnt[i + 4])) != CRef_Undef)
            __builtin_prefetch(&ca[reason(var(learnt[i + 4]))]);
        Var v = var(learnt[i]);
        if (isSelector(v) || reason(v) == CRef_Undef) continue;
        const Clause& c = ca[reason(v)];
        for (int k = 0; k < c.size(); k++) {
            Var u = var(c[k]);
            if (u == v || seen[u] || level(u) == 0 || isSelector(u)) continue;
            seen[u] = 1;
            reasonVars.push(u);
        }
    }
    for (int i = 0; i < reasonVars.size(); i++) seen[reasonVars[i]] = 0;
    if (reasonVars.size() > limit) {
        reasonBumpDelay = 2 * reasonBumpDelay + 1;
        reasonBumpWait = reasonBumpDelay;
        reasonBumpsSkipped++;
        return;
    }
    reasonBumpDelay /= 2;
    reasonBumps += reasonVars.size();
    const bool toQueue = vmtfActive();
    for (int i = 0; i < reasonVars.size(); i++) bumpVar(reasonVars[i], toQueue);
}
