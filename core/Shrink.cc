#include "core/Solver.h"

using namespace Trevium;

// Shrinking of the learnt clause. The clause's literals of one lower decision level all follow,
// within that level, from a single literal: the first unique implication point of the level's
// implication graph restricted to them. Resolving them with their reasons, from the latest on
// the trail down, leaves that literal alone. Where every literal of a lower level met on the way
// is in the clause already (shrink-mode 2: or implied by the clause's literals, as minimisation
// finds them), the negation of that one literal can stand for all of them: each replaced literal
// is implied by it and by the rest of the clause, so the shorter clause is implied by unit
// propagation over the reasons as the first-UIP clause is, and its levels are the same.
//
// Without chronological backtracking the literals of a level lie between its decision and the
// next level's, and each level is resolved there alone. With it they may lie anywhere above their
// decision: each level is resolved from the top of the trail down, which costs more but makes the
// same clause when the trail is in level order.

namespace {
enum ShrinkState : char { ShrinkIdle, ShrinkActive, ShrinkFailed, ShrinkDone };
}

// One literal of the trail in the resolution of its level's block.
void Solver::shrinkStep(Lit t, uint32_t abstract_levels) {
    Var v = var(t);
    if (!shrinkMark[v]) return;
    int l = level(v);
    if (shrinkState[l] != ShrinkActive) return;
    if (shrinkOpen[l] == 1) {
        shrinkUip[l] = t;
        shrinkState[l] = ShrinkDone;
        // The clause holds the new literal from now on: the other levels may count on it, and
        // the heuristic bumps it as it bumps the clause's other literals.
        if (!seen[v]) {
            seen[v] = 1;
            analyze_toclear.push(~t);
            bumpVar(v, vmtfActive());
        }
        return;
    }
    shrinkOpen[l]--;
    // The level's decision is the lowest of its literals: it was the last one open.
    assert(reason(v) != CRef_Undef);
    const Clause& c = ca[reason(v)];
    for (int k = 0; k < c.size(); k++) {
        Var u = var(c[k]);
        if (u == v) continue;
        int lu = level(u);
        if (lu == l) {
            if (!shrinkMark[u]) {
                shrinkMark[u] = 1;
                shrinkMarked.push(u);
                shrinkOpen[l]++;
            }
        } else if (lu == 0 || seen[u])
            continue;
        else if (shrinkMode >= 2 && reason(u) != CRef_Undef && litRedundant(c[k], abstract_levels)) {
            seen[u] = 1;
            analyze_toclear.push(c[k]);
        } else {
            shrinkState[l] = ShrinkFailed;
            return;
        }
    }
}

void Solver::shrinkLearnt(vec<Lit>& learnt) {
    shrinkTries++;
    int top = decisionLevel();
    shrinkOpen.growTo(top + 1, 0);
    shrinkState.growTo(top + 1, ShrinkIdle);
    shrinkUip.growTo(top + 1, lit_Undef);
    shrinkMark.growTo(nVars(), 0);

    // The blocks: the clause's literals by level, beside the asserting one.
    shrinkLevels.clear();
    uint32_t abstract_levels = 0;
    for (int i = 1; i < learnt.size(); i++) {
        Var v = var(learnt[i]);
        abstract_levels |= abstractLevel(v);
        if (shrinkOpen[level(v)]++ == 0) shrinkLevels.push(level(v));
    }
    int active = 0;
    for (int i = 0; i < shrinkLevels.size(); i++)
        if (shrinkOpen[shrinkLevels[i]] > 1) {
            shrinkState[shrinkLevels[i]] = ShrinkActive;
            active++;
        }
    for (int i = 1; i < learnt.size() && active > 0; i++) {
        Var v = var(learnt[i]);
        if (shrinkState[level(v)] != ShrinkActive) continue;
        shrinkMark[v] = 1;
        shrinkMarked.push(v);
    }

    // The levels in the clause's order, each resolved before the next: a block may count on the
    // literals the blocks before it shrank to.
    for (int i = 0; i < shrinkLevels.size(); i++) {
        int l = shrinkLevels[i];
        if (!chrono)
            for (int pos = trail_lim[l] - 1; shrinkState[l] == ShrinkActive; pos--)
                shrinkStep(trail[pos], abstract_levels);
        else
            for (int pos = trail.size() - 1; shrinkState[l] == ShrinkActive; pos--)
                if (level(var(trail[pos])) == l) shrinkStep(trail[pos], abstract_levels);
    }

    // Each shrunk block leaves its literal in the place of its first one.
    int j = 1;
    for (int i = 1; i < learnt.size(); i++) {
        int l = level(var(learnt[i]));
        if (shrinkState[l] != ShrinkDone)
            learnt[j++] = learnt[i];
        else if (shrinkUip[l] != lit_Undef) {
            learnt[j++] = ~shrinkUip[l];
            shrinkUip[l] = lit_Undef;
        }
    }
    if (j < learnt.size()) {
        shrunkClauses++;
        shrunkLiterals += learnt.size() - j;
        learnt.shrink(learnt.size() - j);
    }

    for (int i = 0; i < shrinkLevels.size(); i++) {
        shrinkOpen[shrinkLevels[i]] = 0;
        shrinkState[shrinkLevels[i]] = ShrinkIdle;
    }
    for (int i = 0; i < shrinkMarked.size(); i++) shrinkMark[shrinkMarked[i]] = 0;
    shrinkMarked.clear();
}
