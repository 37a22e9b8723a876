#include <cmath>

#include "core/Solver.h"

using namespace Trevium;

// A probabilistic walk over the irredundant clauses, started from the saved phases: pick a
// falsified clause at random and flip one of its variables, chosen with a weight that falls
// steeply with the number of clauses the flip would falsify. The best assignment found becomes
// the saved phases. The variables fixed at level 0 and the assumptions do not move.

namespace {

struct Walker {
    vec<int>  start;  // clause i holds lits[start[i] .. start[i + 1])
    vec<Lit>  lits;
    vec<int>  occStart;  // the clauses with literal p: occ[occStart[p] .. occStart[p + 1])
    vec<int>  occ;
    vec<int>  numTrue;
    vec<int>  falsified;  // the falsified clauses, and where each one is in that list
    vec<int>  where;
    vec<char> val;  // 1: the variable is true
    vec<double> weight;  // by break count
    uint64_t  ticks = 0;

    bool isTrue(Lit p) const { return val[var(p)] != sign(p); }

    void makeFalsified(int c) {
        where[c] = falsified.size();
        falsified.push(c);
    }
    void makeSatisfied(int c) {
        int last = falsified.last();
        falsified[where[c]] = last;
        where[last] = where[c];
        falsified.pop();
    }

    // The clauses that would lose their only true literal.
    int breakCount(Var v) {
        Lit p = mkLit(v, !val[v]);
        int b = 0;
        ticks += occStart[toInt(p) + 1] - occStart[toInt(p)];
        for (int i = occStart[toInt(p)]; i < occStart[toInt(p) + 1]; i++) b += numTrue[occ[i]] == 1;
        return b;
    }

    void flip(Var v) {
        Lit now = mkLit(v, !val[v]);  // true before the flip
        val[v] = !val[v];
        ticks += occStart[toInt(now) + 1] - occStart[toInt(now)] + occStart[toInt(~now) + 1] - occStart[toInt(~now)];
        for (int i = occStart[toInt(now)]; i < occStart[toInt(now) + 1]; i++)
            if (--numTrue[occ[i]] == 0) makeFalsified(occ[i]);
        for (int i = occStart[toInt(~now)]; i < occStart[toInt(~now) + 1]; i++)
            if (numTrue[occ[i]]++ == 0) makeSatisfied(occ[i]);
    }
};

}  // namespace

bool Solver::satisfiesClauses(const vec<char>& phases) const {
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        bool          sat = false;
        for (int k = 0; k < c.size() && !sat; k++) {
            lbool v = value(c[k]);
            sat = v == l_True || (v == l_Undef && phases[var(c[k])] == sign(c[k]));
        }
        if (!sat) return false;
    }
    return true;
}

// The adaptive budget: a walk that leaves fewer falsified clauses than every earlier one gets the
// next walk its full budget back (doubling); one that does not halves it, down to 1/64. On
// unsatisfiable formulas the walks soon stop improving and cost little.
void Solver::adaptWalkBudget(int falsified) {
    if (!walkAdapt) return;
    if (falsified < walkBestFalsified) {
        walkBestFalsified = falsified;
        walkScale = walkScale * 2 < 1 ? walkScale * 2 : 1;
    } else if (walkScale > 1.0 / 64)
        walkScale /= 2;
}

bool Solver::localSearch(bool fixedBudget) {
    assert(decisionLevel() == 0);
    assert(inputAttached());
    walks++;
    uint64_t budget = (fixedBudget ? 0 : (uint64_t)walkEffort * (propagations - walkPropsMark) / 1000) + 10 * (uint64_t)clauses.size();
    if (walkAdapt && walkScale < 1) {
        budget = (uint64_t)(budget * walkScale);
        walksShortened++;
    }
    walkPropsMark = propagations;

    Walker w;
    int    n = nVars();
    vec<char> fixed(n, 0);
    w.val.growTo(n);
    for (Var v = 0; v < n; v++) {
        if (value(v) != l_Undef) fixed[v] = 1, w.val[v] = value(v) == l_True;
        else w.val[v] = !polarity[v];
    }
    for (int i = 0; i < assumptions.size(); i++) {
        Lit p = assumptions[i];
        if (fixed[var(p)] && w.isTrue(p) == false) return false;  // refuted assumption or a clash
        fixed[var(p)] = 1, w.val[var(p)] = !sign(p);
    }

    // The clauses not satisfied by the fixed variables, without their fixed literals.
    vec<int> count(2 * n, 0);
    double   sumLength = 0;
    for (int i = 0; i < clauses.size(); i++) {
        const Clause& c = ca[clauses[i]];
        int           from = w.lits.size();
        bool          sat = false;
        for (int k = 0; k < c.size() && !sat; k++) {
            if (!fixed[var(c[k])])
                w.lits.push(c[k]);
            else
                sat = w.isTrue(c[k]);
        }
        if (sat) {
            w.lits.shrink(w.lits.size() - from);
            continue;
        }
        if (w.lits.size() == from) return false;  // falsified by the fixed variables
        w.start.push(from);
        sumLength += w.lits.size() - from;
        for (int k = from; k < w.lits.size(); k++) count[toInt(w.lits[k])]++;
    }
    int nc = w.start.size();
    w.start.push(w.lits.size());
    w.occStart.growTo(2 * n + 1, 0);
    for (int p = 0; p < 2 * n; p++) w.occStart[p + 1] = w.occStart[p] + count[p];
    w.occ.growTo(w.lits.size());
    for (int c = 0; c < nc; c++)
        for (int k = w.start[c]; k < w.start[c + 1]; k++) w.occ[w.occStart[toInt(w.lits[k])] + --count[toInt(w.lits[k])]] = c;

    // Weights as tuned for random k-SAT: polynomial in the break count for short clauses,
    // exponential for long ones, steeper as clauses grow.
    double avg = nc > 0 ? sumLength / nc : 3;
    w.weight.growTo(64);
    for (int b = 0; b < 64; b++) {
        if (avg < 3.5)
            w.weight[b] = pow(1.0 + b, -2.38);
        else
            w.weight[b] = pow(avg < 4.5 ? 3.0 : avg < 5.5 ? 3.7 : avg < 6.5 ? 5.1 : 5.4, -(double)b);
    }

    w.numTrue.growTo(nc, 0);
    w.where.growTo(nc, -1);
    for (int c = 0; c < nc; c++) {
        for (int k = w.start[c]; k < w.start[c + 1]; k++) w.numTrue[c] += w.isTrue(w.lits[k]);
        if (w.numTrue[c] == 0) w.makeFalsified(c);
    }

    vec<char> best;
    w.val.copyTo(best);
    int      bestFalsified = w.falsified.size();
    vec<double> p;
    for (uint64_t flips = 0; w.falsified.size() > 0 && w.ticks < budget; flips++) {
        if ((flips & 1023) == 0 && interrupted()) break;
        walkSeed = walkSeed * 6364136223846793005ULL + 1442695040888963407ULL;
        int c = w.falsified[(int)((walkSeed >> 33) % (uint64_t)w.falsified.size())];
        p.clear();
        double sum = 0;
        for (int k = w.start[c]; k < w.start[c + 1]; k++) {
            int b = w.breakCount(var(w.lits[k]));
            p.push(w.weight[b < 64 ? b : 63]);
            sum += p.last();
        }
        walkSeed = walkSeed * 6364136223846793005ULL + 1442695040888963407ULL;
        double r = (double)(walkSeed >> 11) * 0x1.0p-53 * sum;
        int    k = 0;
        while (k + 1 < p.size() && (r -= p[k]) > 0) k++;
        w.flip(var(w.lits[w.start[c] + k]));
        walkFlips++;
        if (w.falsified.size() < bestFalsified) {
            bestFalsified = w.falsified.size();
            w.val.copyTo(best);
        }
    }

    for (Var v = 0; v < n; v++)
        if (!fixed[v] || value(v) == l_Undef) polarity[v] = !best[v];
    adaptWalkBudget(bestFalsified);
    if (bestFalsified > 0) return false;
    // A model: the descent that follows the saved phases meets no conflict, so the search ends
    // with it, extended to the eliminated variables as any model is. Trust it only once checked.
    if (!satisfiesClauses(polarity)) return false;
    walkModels++;
    return true;
}
