#include "core/Solver.h"

using namespace Trevium;

// Trail reuse: a restart undoes decisions that the heuristic would take again, in the same order,
// only to redo them and their propagations. The levels whose decision variable scores higher than
// the variable the next decision would pick come out the same: they are kept. The assumptions'
// levels are assumed again in any case.

// The level a restart goes back to, at least 'from'. In focused mode with the queue, a later
// stamp is what a higher score is to the heap.
int Solver::reuseTrailLevel(int from) {
    int level = assumptions.size() < decisionLevel() ? assumptions.size() : decisionLevel();
    if (level < from) level = from;
    if (vmtfActive()) {
        Var next = vmtfNextVar();
        if (next == var_Undef)
            level = decisionLevel();
        else
            while (level < decisionLevel() && vmtfStamp[var(trail[trail_lim[level]])] > vmtfStamp[next]) level++;
    } else {
        // The next decision's variable; the assigned variables above it are dropped from the heap
        // as picking does it, and backtracking puts them back.
        while (!order_heap.empty()) {
            Var v = order_heap[0];
            if (!lock[v] && value(v) == l_Undef && decision[v]) break;
            order_heap.removeMin();
        }
        if (order_heap.empty())
            level = decisionLevel();
        else {
            double next = activity[order_heap[0]];
            while (level < decisionLevel() && activity[var(trail[trail_lim[level]])] > next) level++;
        }
    }
    if (level > from) {
        reusedTrails++;
        reusedLevels += level - from;
    }
    return level;
}
