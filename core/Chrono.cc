#include "core/Solver.h"

using namespace Trevium;

// Chronological backtracking: a backjump over many levels throws away assignments that the search
// mostly makes again. Past chrono-levels levels, the solver goes back one level only and asserts
// the learnt clause's literal there, on the level the clause implies it on. The trail then holds
// literals out of level order: a literal's level is the highest among its reason's other literals,
// which may lie below the level it was assigned on. Backtracking keeps such literals and puts them
// back on the propagation queue, so that implications missed because of them are found again.
// A conflict may then lie wholly below the current level: the solver goes back to the clause's
// highest level first, and where one literal alone is on that level, backtracking below it makes
// the clause imply that literal, with nothing to learn.

// The level of the literal a clause implies: the highest among its other literals.
int Solver::impliedLevel(const Clause& c) const {
    int l = 0;
    for (int k = 1; k < c.size(); k++)
        if (level(var(c[k])) > l) l = level(var(c[k]));
    return l;
}

// Brings the two literals of the highest levels to the watched positions, highest first: they are
// the first to be unassigned by backtracking, so the clause's watches stay valid.
void Solver::watchHighest(CRef cr) {
    Clause& c = ca[cr];
    Lit     old0 = c[0], old1 = c[1];
    for (int pos = 0; pos < 2; pos++) {
        int best = pos;
        for (int k = pos + 1; k < c.size(); k++)
            if (level(var(c[k])) > level(var(c[best]))) best = k;
        Lit tmp = c[pos];
        c[pos] = c[best];
        c[best] = tmp;
    }
    if (c.size() == 2) return;
    for (int pos = 0; pos < 2; pos++) {
        Lit was = pos == 0 ? old0 : old1;
        if (was != c[0] && was != c[1]) remove(watches[~was], Watcher(cr, lit_Undef));
        if (c[pos] != old0 && c[pos] != old1) watches[~c[pos]].push(Watcher(cr, c[1 - pos]));
    }
}

Solver::ConflictLevel Solver::backToConflictLevel(CRef confl) {
    watchHighest(confl);
    const Clause& c = ca[confl];
    int           top = level(var(c[0]));
    if (top == 0) return ConflictLevel::Refuted;
    cancelUntil(top);
    if (level(var(c[1])) == top) return ConflictLevel::Analyse;
    cancelUntil(top - 1);
    uncheckedEnqueue(c[0], level(var(c[1])), confl);
    chronoRepairs++;
    return ConflictLevel::Repaired;
}

// The level to go back to after a conflict whose learnt clause asserts on 'backjump'.
int Solver::chronoTarget(int backjump) {
    if (decisionLevel() - backjump <= chronoLevels) return backjump;
    chronoBacktracks++;
    return decisionLevel() - 1;
}

// Unassigns the literals above 'level' and keeps the others on the trail in their order; the kept
// literals above the level's end are propagated again. The unassigned ones go back to the heap
// from the top of the trail down, as in-order backtracking puts them back.
void Solver::cancelKeeping(int level, bool savePolarity) {
    int start = trail_lim[level], j = start;
    for (int i = trail.size() - 1; i >= start; i--) {
        Lit p = trail[i];
        Var x = var(p);
        if (vardata[x].level <= level) continue;
        assigns[x] = l_Undef;
        if (savePolarity && (phase_saving > 1 || (phase_saving == 1 && vardata[x].level == decisionLevel()))) polarity[x] = sign(p);
        insertVarOrder(x);
        lock[x] = false;
    }
    for (int i = start; i < trail.size(); i++)
        if (value(trail[i]) == l_True) trail[j++] = trail[i];
    if (qhead > start) qhead = start;
    trail.shrink_(trail.size() - j);
    trail_lim.shrink_(trail_lim.size() - level);
}
