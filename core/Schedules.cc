#include "core/Solver.h"

using namespace Trevium;

// The state the search derives from the options: set when the first solving call starts, so
// that options set after construction take effect, and moved on by later calls.

void Solver::initTechniques() {
    stable = false;
    modeSwitchAt = 0;
    modeLength = 0;
    lubyIndex = 1;
    lubyLimit = 0;
    modeSwitchTicksAt = modeStartTicks = 0;
    targetAssigned = bestAssigned = 0;
    rephaseAt = 0;
    rephaseCount = 0;
    uniformSearch = false;
    walkSeed = 0x9e3779b97f4a7c15ULL;
    walkPropsMark = 0;
    walkScale = 1;
    walkBestFalsified = INT32_MAX;
    vivifyAt = 0;
    vivifyPropsMark = 0;
    vivifyNext = 0;
    reduceAt = 0;
    vivifyIrredNext = 0;
    vivifyIrredScale = 1;
    vmtfFirst = vmtfLast = vmtfSearch = var_Undef;
    vmtfStamps = 0;
    vmtfLive = false;
    reasonDecisionRate = 0;
    reasonDecisionsMark = 0;
    reasonBumpWait = 0;
    reasonBumpDelay = 0;
}

// Once, at the first solving call: the restart queues, the reduction schedule and the focused
// mode's decay come from the options as they are then.
void Solver::startSchedules() {
    if (schedulesStarted) return;
    schedulesStarted = true;
    deriveSchedules();
}

void Solver::deriveSchedules() {
    lbdQueue.initSize((int)sizeLBDQueue);
    trailQueue.initSize((int)sizeTrailQueue);
    startLbdAverages();
    nbclausesbeforereduce = firstReduceDB;
    focusedVarDecay = var_decay;
}

// The techniques' schedules start with the first solving call that has the technique on.
void Solver::startTechniques() {
    // Each interval at least one conflict: a schedule that is always due would restart forever.
    if (modeInit < 1) modeInit = 1;
    if (modeGrow < 1) modeGrow = 1;
    if (lubyBase < 1) lubyBase = 1;
    if (rephaseInt < 1) rephaseInt = 1;
    if (restartMin < 1) restartMin = 1;
    if (modes && modeSwitchAt == 0) {
        modeLength = modeInit;
        modeSwitchAt = conflicts + (uint64_t)modeInit;
        modeStartTicks = propagations;
    }
    if (rephasing && rephaseAt == 0) rephaseAt = conflicts + (uint64_t)rephaseInt;
    if (vmtfFocused) vmtfStart();
    if (reduceInt < 1) reduceInt = 1;
    if (reduceSqrt && reduceAt == 0) reduceAt = conflicts + (uint64_t)reduceInt;
    if ((vivification || vivifyIrred) && vivifyAt == 0) vivifyAt = conflicts + (uint64_t)(firstReduceDB > 10 ? firstReduceDB : 10);
}
