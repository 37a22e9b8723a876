#include "core/Solver.h"

using namespace Trevium;

void Solver::traceAssign(Lit p) {
    printf("c New assign: ");
    printLit(p);
    printf("\n");
}

// Two-literal clauses are propagated from their watchers alone; longer clauses keep a blocker
// so that a satisfied clause is skipped without touching the arena.
CRef Solver::propagate() {
    assert(inputAttached());
    watches.cleanAll();
    watchesBin.cleanAll();
    // The options the loop tests stay fixed during a call: each combination gets its own loop.
    switch ((chrono ? 4 : 0) | (incremental ? 2 : 0) | (watchResume ? 1 : 0)) {
    case 0: return propagateWith<false, false, false>();
    case 1: return propagateWith<false, false, true>();
    case 2: return propagateWith<false, true, false>();
    case 3: return propagateWith<false, true, true>();
    case 4: return propagateWith<true, false, false>();
    case 5: return propagateWith<true, false, true>();
    case 6: return propagateWith<true, true, false>();
    default: return propagateWith<true, true, true>();
    }
}

template <bool Chrono, bool Incremental, bool Resume>
CRef Solver::propagateWith() {
    CRef      confl = CRef_Undef;
    int       num_props = 0;
    const int dl = decisionLevel();
    // Read once: the stores of assignments may alias the option.
    const int resumeSize = Resume ? watchResumeSize : 0;

    while (qhead < trail.size()) {
        Lit p = trail[qhead++];
        num_props++;
        // Out of level order (chronological backtracking), a literal implies on its own level.
        const int binLevel = Chrono ? level(var(p)) : dl;

        WatchList& wbin = watchesBin[p];
        for (int k = 0; k < wbin.size(); k++) {
            Lit imp = wbin[k].blocker;
            if (value(imp) == l_False) return wbin[k].cref;
            if (value(imp) == l_Undef) uncheckedEnqueue(imp, binLevel, wbin[k].cref);
        }

        WatchList& ws = watches[p];
        Watcher *i, *j, *end;
        for (i = j = (Watcher*)ws, end = i + ws.size(); i != end;) {
            Lit blocker = i->blocker;
            // The clause of the next watcher is likely visited too: start loading it now.
            if (i + 1 != end) __builtin_prefetch(&ca[i[1].cref]);
            if (value(blocker) == l_True) {
                *j++ = *i++;
                continue;
            }

            CRef    cr = i->cref;
            Clause& c = ca[cr];
            Lit     false_lit = ~p;
            if (c[0] == false_lit) c[0] = c[1], c[1] = false_lit;
            assert(c[1] == false_lit);
            i++;

            Lit     first = c[0];
            Watcher w = Watcher(cr, first);
            if (first != blocker && value(first) == l_True) {
                *j++ = w;
                continue;
            }

            // A long clause resumes where its last search stopped and wraps around, so the
            // literals found false last time are not read again first. The learnt clauses of
            // incremental mode keep their selector count in that word instead.
            int  from = 2;
            bool resumed = false;
            if constexpr (Resume) {
                resumed = c.size() > resumeSize && !(Incremental && c.learnt());
                if (resumed && c.watchPos() > 2 && c.watchPos() < (unsigned)c.size()) {
                    from = (int)c.watchPos();
                    watchResumes++;
                }
            }

            int found = -1;
            if constexpr (!Incremental) {
                for (int k = from; k < c.size(); k++)
                    if (value(c[k]) != l_False) {
                        found = k;
                        break;
                    }
                if constexpr (Resume)
                    for (int k = 2; found < 0 && k < from; k++)
                        if (value(c[k]) != l_False) found = k;
            } else {
                // Among the assumption levels an unassigned selector is watched only as a last resort.
                bool aboveAssumptions = dl > assumptions.size();
                int  lastSelector = -1;
                auto firstWatchable = [&](int lo, int hi) {
                    for (int k = lo; k < hi; k++) {
                        if (value(c[k]) == l_False) continue;
                        if (aboveAssumptions || value(c[k]) == l_True || !isSelector(var(c[k]))) return k;
                        lastSelector = k;
                    }
                    return -1;
                };
                found = firstWatchable(from, c.size());
                if (Resume && found < 0) found = firstWatchable(2, from);
                if (found < 0) found = lastSelector;
            }

            if (found >= 0) {
                if (Resume && resumed) c.setWatchPos((unsigned)found);
                c[1] = c[found];
                c[found] = false_lit;
                watches[~c[1]].push(w);
                continue;
            }

            *j++ = w;
            if (value(first) == l_False) {
                confl = cr;
                qhead = trail.size();
                while (i < end) *j++ = *i++;
                if (tracing()) printf("c Conflict on (%d@%d)\n", var(first) + 1, decisionLevel());
            } else
                uncheckedEnqueue(first, Chrono ? impliedLevel(c) : dl, cr);
        }
        ws.shrink_(i - j);
    }
    propagations += num_props;
    simpDB_props -= num_props;
    return confl;
}

void Solver::cancelUntil(int level, bool savePolarity) {
    if (decisionLevel() <= level) return;
    if (chrono) {
        cancelKeeping(level, savePolarity);
        return;
    }
    for (int c = trail.size() - 1; c >= trail_lim[level]; c--) {
        Var x = var(trail[c]);
        assigns[x] = l_Undef;
        if (savePolarity && (phase_saving > 1 || (phase_saving == 1 && c > trail_lim.last()))) polarity[x] = sign(trail[c]);
        insertVarOrder(x);
        lock[x] = false;
    }
    qhead = trail_lim[level];
    trail.shrink_(trail.size() - trail_lim[level]);
    trail_lim.shrink_(trail_lim.size() - level);
}

void Solver::printLit(Lit l) {
    printf("%s%d:%c", sign(l) ? "-" : "", var(l) + 1,
           value(l) == l_True ? '1' : (value(l) == l_False ? '0' : 'X'));
}

bool Solver::propagateUnder(const vec<Lit>& assumps, vec<Lit>& implied, int saving) {
    implied.clear();
    if (!ok) return false;
    // Between the clauses of an input still being read: over those stored so far.
    if (loading) attachPending();
    assert(decisionLevel() == 0);
    CRef confl = CRef_Undef;
    bool consistent = true;
    for (int i = 0; i < assumps.size() && consistent && confl == CRef_Undef; i++) {
        Lit p = assumps[i];
        if (value(p) == l_False)
            consistent = false;
        else if (value(p) == l_Undef) {
            newDecisionLevel();
            uncheckedEnqueue(p);
            confl = propagate();
        }
    }
    if (decisionLevel() > 0)
        for (int i = trail_lim[0]; i < trail.size(); i++) implied.push(trail[i]);
    int own = phase_saving;
    phase_saving = saving;
    cancelUntil(0, saving > 0);
    phase_saving = own;
    return consistent && confl == CRef_Undef;
}
