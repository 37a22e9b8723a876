#include "core/Solver.h"

using namespace Trevium;

// Focused restarts by two exponential moving averages of the learnt clauses' LBD: a fast one
// over the last few dozen conflicts and a slow one over about a hundred thousand. A restart is
// due when the recent clauses are clearly worse than the long-run level, checked a few conflicts
// after the last restart; the averages go on through restarts and modes, so a restart does not
// have to refill a window before the next can be judged. Both averages start at zero and are
// divided by the weight they have accumulated, which keeps the early values unbiased.

void Solver::LbdAverage::start(double window) {
    alpha = 1 / (window < 1 ? 1 : window);
    biased = 0;
    unweighted = 1;
}

void Solver::LbdAverage::update(double lbd) {
    biased += alpha * (lbd - biased);
    unweighted *= 1 - alpha;
}

double Solver::LbdAverage::value() const { return unweighted < 1 ? biased / (1 - unweighted) : 0; }

void Solver::startLbdAverages() {
    lbdFast.start(emaFast);
    lbdSlow.start(emaSlow);
}

void Solver::updateLbdAverages(unsigned lbd) {
    lbdFast.update(lbd);
    lbdSlow.update(lbd);
}

bool Solver::lbdAveragesRestartDue(int conflictC) {
    if (conflictC < restartMin || lbdFast.value() <= restartMargin * lbdSlow.value()) return false;
    emaRestarts++;
    return true;
}
