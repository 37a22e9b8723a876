#include "core/Solver.h"

using namespace Trevium;

// The first 'n' trail literals are conflict-free. The longest such trail since the last rephase
// gives the target phases (stable mode follows them back to where the search was closest to a
// model); the longest one seen at all gives the best phases, one of the rephasing choices.
void Solver::savePhases(int n) {
    if (targetPhases && n > targetAssigned) {
        if (phasesSaved) copySavedPhases(targetPhase);
        for (int i = 0; i < n; i++) targetPhase[var(trail[i])] = sign(trail[i]);
        targetAssigned = n;
    }
    if (rephasing && n > bestAssigned) {
        if (phasesSaved) copySavedPhases(bestPhase);
        for (int i = 0; i < n; i++) bestPhase[var(trail[i])] = sign(trail[i]);
        bestAssigned = n;
    }
}

// Variables off the trail would keep the phases of an older trail or rephase; their saved phases
// are more recent.
void Solver::copySavedPhases(vec<char>& phases) {
    savedPhaseCopies++;
    for (int v = 0; v < nVars(); v++) phases[v] = polarity[v];
}

// The saved phases are replaced on a growing schedule, to leave a part of the search space the
// saved phases keep returning to. The cycle: original, inverted (walks with walk-early), then
// best, walk, best, random.
void Solver::rephase() {
    assert(decisionLevel() == 0);
    rephases++;
    uint64_t k = rephaseCount++;
    rephaseAt = conflicts + (uint64_t)rephaseInt * (rephaseCount + 1);

    enum { Original, Inverted, Best, Walk, Random } kind;
    static const int cycle[] = {Best, Walk, Best, Random};
    if (k == 0)
        kind = Original;
    else if (k == 1)
        kind = Inverted;
    else
        kind = (decltype(kind))cycle[(k - 2) % 4];
    if (kind == Walk && !walk) kind = Best;
    // A satisfiable formula whose model lies near the first conflicts' phases is found there,
    // instead of after the fourth rephase.
    if (walkEarly && walk && k < 2) {
        kind = Walk;
        earlyWalks++;
    }

    // A conflict-free trail over nearly every free variable, as in circuits whose gates follow from
    // a few inputs, leaves the best phases little that the saved ones lack, and random phases undo
    // it; a walk there ends one clause short of a model, as the refutation would have it. Random
    // formulas' best trails stay near half the variables; there the best phases and long walks
    // are what finds the models.
    int64_t cover = (int64_t)(bestAssigned - trail.size()) * 100;
    bool covered = rephaseKeepCover > 0 && walk && k >= 2 && cover >= (int64_t)rephaseKeepCover * nFreeVars();
    // A best trail far short of the variables marks a random formula: its models and refutations
    // came faster with the small database of square-root reductions, while circuits need the
    // growing one.
    if (k == 2 && uniformCover > 0 && !uniformSearch && cover < (int64_t)uniformCover * nFreeVars()) {
        uniformSearch = true;
        uniformSwitches++;
        reduceAt = conflicts + (uint64_t)reduceInt;
    }
    // The phases stable mode has built up near the last conflicts are worth more to a refutation
    // than the best trail's or random ones; walks start from them and change few.
    if (walk && k >= 2 && kind != Walk) {
        if (rephaseKeep) {
            rephasesKept++;
            return;
        }
        if (covered) {
            rephasesKeptCovered++;
            return;
        }
    }
    switch (kind) {
    case Original:
        for (int v = 0; v < nVars(); v++) polarity[v] = true;
        break;
    case Inverted:
        for (int v = 0; v < nVars(); v++) polarity[v] = false;
        break;
    case Best:
        for (int v = 0; v < nVars(); v++) polarity[v] = bestPhase[v];
        bestAssigned = 0;
        break;
    case Walk:
        if (walkCover && covered) coverWalks++;
        localSearch(walkCover && covered);
        break;
    case Random:
        for (int v = 0; v < nVars(); v++) polarity[v] = (walkSeed = walkSeed * 6364136223846793005ULL + 1442695040888963407ULL) >> 63;
        break;
    }
    for (int v = 0; v < nVars(); v++) targetPhase[v] = polarity[v];
    targetAssigned = 0;
}
