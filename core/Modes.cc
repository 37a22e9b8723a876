#include <cinttypes>

#include "core/Solver.h"

using namespace Trevium;

// Two rhythms of search. Focused mode restarts on LBD, often: it moves quickly to where short
// clauses are learnt. Stable mode restarts rarely, by the reluctant-doubling sequence, with a
// slower activity decay and target phases: it stays long enough near a model to complete it.

// The reluctant-doubling sequence 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ...; i counts from 1. Its
// prefixes of length 2^k - 1 end in 2^(k-1), and each repeats the shorter prefix twice first.
uint64_t Solver::luby(uint64_t i) {
    uint64_t x = i - 1, size = 1;
    int      k = 0;
    while (size < x + 1) {
        k++;
        size = 2 * size + 1;
    }
    while (size - 1 != x) {
        size = (size - 1) >> 1;
        k--;
        x = x % size;
    }
    return (uint64_t)1 << k;
}

bool Solver::restartDue(int conflictC) {
    // A mode switch or rephase waits for the next restart; it need not wait long. Vivification
    // waits for a restart that is due anyway: forcing one costs more than its rounds gain where
    // the search restarts rarely.
    if (modeSwitchDue()) return true;
    if (decisionLevel() > 0 && rephaseDue()) return true;
    if (stable) return (uint64_t)conflictC >= lubyLimit;
    if (restartEma) return lbdAveragesRestartDue(conflictC);
    // Recent conflicts much worse than the average: restart.
    return lbdQueue.isvalid() && ((double)lbdQueue.getavg() * K) > (double)(sumLBD / (float)conflictsRestarts);
}

void Solver::restart() {
    lbdQueue.fastclear();
    progress_estimate = progressEstimate();
    if (targetPhases || rephasing) savePhases(trail.size());
    int bt = 0;
    // Rephasing and vivification work on level 0; otherwise the assumptions stay.
    if (incremental && !rephaseDue() && !vivifyDue())
        bt = decisionLevel() < assumptions.size() ? decisionLevel() : assumptions.size();
    // A mode switch changes the heuristic: it starts afresh.
    if (trailReuse && !rephaseDue() && !vivifyDue() && !modeSwitchDue()) bt = reuseTrailLevel(bt);
    cancelUntil(bt);
    if (stable) {
        stableRestarts++;
        // The next conflicts start a new target from the trails after this restart.
        if (targetReset && targetPhases) {
            targetAssigned = 0;
            targetResets++;
        }
        lubyLimit = (uint64_t)lubyBase * luby(++lubyIndex);
    }
    switchModeIfDue();
}

// With mode-ticks, the first mode is measured in conflicts and the propagations it took become the
// unit of the later modes: a stable mode's conflicts cost more propagations than a focused
// mode's, so equal conflict counts give the stable mode the larger share of the time.
bool Solver::modeSwitchDue() const {
    if (!modes) return false;
    if (modeTicks && modeSwitchTicksAt != 0) return propagations >= modeSwitchTicksAt;
    return conflicts >= modeSwitchAt;
}

void Solver::switchModeIfDue() {
    if (!modeSwitchDue()) return;
    modeSwitches++;
    bool byTicks = modeTicks && modeSwitchTicksAt != 0;
    if (byTicks) modeTickSwitches++;
    if (modeTicks && !byTicks) modeLength = (double)(propagations - modeStartTicks);
    stable = !stable;
    if (stable) {
        if (rephaseStable && rephaseDue()) rephasesPostponed++;
        focusedVarDecay = var_decay;
        var_decay = stableVarDecay;
        lubyIndex = 1;
        lubyLimit = (uint64_t)lubyBase * luby(lubyIndex);
    } else {
        var_decay = focusedVarDecay;
        // Both modes get the same length; each pair of modes lasts longer than the one before.
        modeLength *= modeGrow;
    }
    modeSwitchAt = conflicts + (uint64_t)modeLength;
    if (modeTicks) modeSwitchTicksAt = propagations + (modeLength >= 1 ? (uint64_t)modeLength : 1);
    if (verbosity >= 1) printModeLine();
}

void Solver::printModeLine() const {
    if (modeTicks) {
        printf("c | %-7s mode from propagation %12" PRIu64 " to %12" PRIu64 "                                                |\n",
               stable ? "stable" : "focused", propagations, modeSwitchTicksAt);
        return;
    }
    printf("c | %-7s mode from conflict %12" PRIu64 " to %12" PRIu64 "                                                   |\n",
           stable ? "stable" : "focused", conflicts, modeSwitchAt);
}
