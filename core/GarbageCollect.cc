#include "core/Solver.h"

using namespace Trevium;

// Clauses are copied in the order of their first watcher, which keeps the clauses watched by one
// literal close together in the new arena.
void Solver::relocAll(ClauseAllocator& to) {
    assert(inputAttached());
    watches.cleanAll();
    watchesBin.cleanAll();
    // Lists by literal, their clauses anywhere: fetch a later list's entries, then their clauses.
    const int nlits = 2 * nVars();
    auto      ahead = [&](const OccLists<Lit, WatchList, WatcherDeleted>& wl, int k) {
        if (k + 8 < nlits) __builtin_prefetch((const Watcher*)wl[toLit(k + 8)]);
        if (k + 4 >= nlits) return;
        const WatchList& ws = wl[toLit(k + 4)];
        for (int j = 0; j < ws.size(); j++) __builtin_prefetch(&ca[ws[j].cref]);
    };
    for (int v = 0; v < nVars(); v++)
        for (int s = 0; s < 2; s++) {
            Lit           p = mkLit(v, s);
            ahead(watches, toInt(p));
            ahead(watchesBin, toInt(p));
            WatchList& ws = watches[p];
            for (int j = 0; j < ws.size(); j++) ca.reloc(ws[j].cref, to);
            WatchList& ws2 = watchesBin[p];
            for (int j = 0; j < ws2.size(); j++) ca.reloc(ws2[j].cref, to);
        }

    for (int i = 0; i < trail.size(); i++) {
        Var v = var(trail[i]);
        CRef& r = vardata[v].reason;
        if (r == CRef_Undef) continue;
        if (ca[r].reloced() || locked(ca[r]))
            ca.reloc(r, to);
        else
            // Nothing else keeps this clause alive; a reason into the old arena would dangle.
            r = CRef_Undef;
    }

    for (int i = 0; i < learnts.size(); i++) ca.reloc(learnts[i], to);
    for (int i = 0; i < clauses.size(); i++) ca.reloc(clauses[i], to);
    if (sharing != nullptr) relocShared();
}

void Solver::garbageCollect() {
    assert(inputAttached());
    ClauseAllocator to(ca.size() - ca.wasted());
    relocAll(to);
    if (verbosity >= 2)
        printf("|  Garbage collection:   %12d bytes => %12d bytes             |\n",
               (int)(ca.size() * ClauseAllocator::Unit_Size), (int)(to.size() * ClauseAllocator::Unit_Size));
    to.moveTo(ca);
}
