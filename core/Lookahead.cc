#include <algorithm>
#include <vector>

#include "core/Solver.h"

using namespace Trevium;

//=================================================================================================
// Split variables for cubes: a short lookahead at the top level. A variable whose two phases
// both propagate far splits the formula into two much smaller ones; the product of the two counts
// rewards that balance over one long and one short branch.

static const int lookahead_candidates = 400;  // the most frequent variables are probed

void Solver::pickSplitVariables(int count, vec<Var>& picked) {
    picked.clear();
    if (count <= 0 || !ok || decisionLevel() != 0) return;
    if (propagate() != CRef_Undef) {
        ok = false;
        return;
    }

    std::vector<int> occurs(nVars(), 0);
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        for (int k = 0; k < c.size(); k++) occurs[var(c[k])]++;
    }
    std::vector<Var> candidates;
    for (Var v = 0; v < nVars(); v++)
        if (value(v) == l_Undef && decision[v] && occurs[v] > 0) candidates.push_back(v);
    std::stable_sort(candidates.begin(), candidates.end(), [&](Var a, Var b) { return occurs[a] > occurs[b]; });
    if ((int)candidates.size() > lookahead_candidates) candidates.resize(lookahead_candidates);

    std::vector<std::pair<double, Var>> scored;
    for (Var v : candidates) {
        double score = 1;
        for (int phase = 0; phase < 2; phase++) {
            newDecisionLevel();
            uncheckedEnqueue(mkLit(v, phase == 1));
            bool failed = propagate() != CRef_Undef;
            int  implied = trail.size() - trail_lim[0];
            cancelUntil(0);
            // A failed phase leaves one cube refuted at once: no split at all.
            score = failed ? 0 : score * implied;
        }
        if (score > 0) scored.emplace_back(score, v);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const std::pair<double, Var>& a, const std::pair<double, Var>& b) {
        return a.first > b.first;
    });
    for (int i = 0; i < (int)scored.size() && i < count; i++) picked.push(scored[i].second);
}
