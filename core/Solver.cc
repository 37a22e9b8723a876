#include "core/Solver.h"

#include <cstring>

#include "mtl/Sort.h"

using namespace Trevium;

//=================================================================================================
// Construction.

Solver::Solver(const SolverOptions& options)
    : SolverOptions(options),
      verbosity(0),
      verbEveryConflicts(10000),
      showModel(0),
      lastRestartLine(false),
      rnd_pol(false),
      certifiedOutput(NULL),
      certifiedUNSAT(proofOn()),
      proofError(false),
      proofClosed(false),
      dec_vars(0), clauses_literals(0), learnts_literals(0),
      nextReduceRound(1),
      ok(true),
      cla_inc(1),
      var_inc(1),
      watches(WatcherDeleted(ca)),
      watchesBin(WatcherDeleted(ca)),
      qhead(0),
      simpDB_assigns(-1),
      simpDB_props(0),
      order_heap(VarOrderLt(activity)),
      progress_estimate(0),
      remove_satisfied(true),
      nbclausesbeforereduce(0),
      sumLBD(0),
      MYFLAG(0),
      loading(true),
      conflict_budget(-1),
      propagation_budget(-1),
      decision_budget(-1),
      asynch_interrupt(false),
      nbVarsInitialFormula(INT32_MAX),
      totalTime4Sat(0.),
      totalTime4Unsat(0.),
      nbSatCalls(0),
      nbUnsatCalls(0),
      numPVs(0),
      numFree(0),
      ref_vars(0) {
    // One stamp slot for level 0; newVar adds one per variable, so levels up to nVars() fit.
    permDiff.push(0);
    initTechniques();
    if (certifiedUNSAT) openProof(certifiedFile);
}

// A proof of a run that ended early (a parse error, no solving call) is complete as far as it
// goes: flushed and closed, which also finishes a compressed one.
Solver::~Solver() { closeProof(); }

//=================================================================================================
// Variables.

Var Solver::newVar(bool sign, bool dvar) {
    int v = nVars();
    watches.init(mkLit(v, false));
    watches.init(mkLit(v, true));
    watchesBin.init(mkLit(v, false));
    watchesBin.init(mkLit(v, true));
    assigns.push(l_Undef);
    vardata.push(mkVarData(CRef_Undef, 0));
    activity.push(rnd_init_act ? drand(random_seed) * 0.00001 : 0);
    seen.push(0);
    permDiff.push(0);
    polarity.push(sign);
    targetPhase.push(sign);
    bestPhase.push(sign);
    decision.push();
    trail.capacity(v + 1);
    // The round tables must cover every variable, also those a header did not declare.
    if (lock.size() <= v) mdm_alloc(v + 1);
    if (vmtfLive) vmtfAppend(v);
    setDecisionVar(v, dvar);
    return v;
}

void Solver::setDecisionVar(Var v, bool b) {
    if (b && !decision[v])
        dec_vars++;
    else if (!b && decision[v])
        dec_vars--;
    decision[v] = b;
    insertVarOrder(v);
}

void Solver::setUserPhase(Lit p) {
    userPhase.growTo(nVars(), 2);
    userPhase[var(p)] = sign(p);
}

//=================================================================================================
// Clause store.

bool Solver::addClause_(vec<Lit>& ps) {
    assert(decisionLevel() == 0);
    if (!ok) return false;

    sort(ps);

    vec<Lit> oc;
    bool     assigned = false;
    if (certifiedUNSAT) {
        ps.copyTo(oc);
        for (int i = 0; i < ps.size(); i++)
            if (value(ps[i]) != l_Undef) assigned = true;
    }

    Lit p;
    int i, j;
    for (i = j = 0, p = lit_Undef; i < ps.size(); i++)
        if (value(ps[i]) == l_True || ps[i] == ~p)
            return true;
        else if (value(ps[i]) != l_False && ps[i] != p)
            ps[j++] = p = ps[i];
    ps.shrink(i - j);

    if (certifiedUNSAT && assigned) {
        proofAdd(ps);
        proofDelete(oc);
    }

    if (ps.size() == 0) return ok = false;
    if (ps.size() == 1) {
        // A unit read while loading propagates over the clauses before it: they are watched first.
        if (loading) attachPending();
        uncheckedEnqueue(ps[0]);
        return ok = (propagate() == CRef_Undef);
    }
    CRef cr = ca.alloc(ps, false);
    clauses.push(cr);
    if (loading)
        pending_attach.push(cr);
    else
        attachClause(cr);
    return true;
}

void Solver::endOfInput() {
    if (!loading) return;
    loading = false;
    attachPending();
}

void Solver::attachClause(CRef cr) {
    assert(inputAttached());
    attachNow(cr);
}

void Solver::attachPending() {
    if (pending_attach.size() == 0) return;
    // Count the batch's watchers per list, so that each list grows once.
    attach_count.growTo(4 * nVars(), 0);
    for (int i = 0; i < pending_attach.size(); i++) {
        const Clause& c = ca[pending_attach[i]];
        int           isLong = c.size() > 2;
        attach_count[2 * toInt(~c[0]) + isLong]++;
        attach_count[2 * toInt(~c[1]) + isLong]++;
    }
    for (int i = 0; i < pending_attach.size(); i++) {
        const Clause& c = ca[pending_attach[i]];
        int           isLong = c.size() > 2;
        OccLists<Lit, WatchList, WatcherDeleted>& ws = isLong ? watches : watchesBin;
        for (int k = 0; k < 2; k++) {
            int& n = attach_count[2 * toInt(~c[k]) + isLong];
            if (n == 0) continue;
            WatchList& list = ws[~c[k]];
            list.capacity(list.size() + n);
            n = 0;
        }
    }
    // The watch lists are reached at random: fetch a later clause's list headers, then their ends.
    for (int i = 0; i < pending_attach.size(); i++) {
        if (i + 16 < pending_attach.size()) prefetchWatchHeaders(pending_attach[i + 16]);
        if (i + 8 < pending_attach.size()) prefetchWatchEnds(pending_attach[i + 8]);
        attachNow(pending_attach[i]);
    }
    // A batch as large as the input does not come again: its list and counters would only hold
    // memory. Smaller batches keep them, so that a caller's many small batches do not pay for
    // counters over every literal each time.
    bool large = pending_attach.size() >= 4096 && pending_attach.size() >= nVars();
    pending_attach.clear(large);
    if (large) attach_count.clear(true);
}

void Solver::prefetchWatchHeaders(CRef cr) const {
    const Clause& c = ca[cr];
    const auto&   ws = c.size() == 2 ? watchesBin : watches;
    __builtin_prefetch(&ws[~c[0]]);
    __builtin_prefetch(&ws[~c[1]]);
}

void Solver::prefetchWatchEnds(CRef cr) const {
    const Clause& c = ca[cr];
    const auto&   ws = c.size() == 2 ? watchesBin : watches;
    for (int k = 0; k < 2; k++) {
        const WatchList& list = ws[~c[k]];
        __builtin_prefetch((const Watcher*)list + list.size(), 1);
    }
}

void Solver::attachNow(CRef cr) {
    const Clause& c = ca[cr];
    assert(c.size() > 1);
    OccLists<Lit, WatchList, WatcherDeleted>& ws = c.size() == 2 ? watchesBin : watches;
    ws[~c[0]].push(Watcher(cr, c[1]));
    ws[~c[1]].push(Watcher(cr, c[0]));
    if (c.learnt())
        learnts_literals += c.size();
    else
        clauses_literals += c.size();
}

void Solver::detachClause(CRef cr, bool strict) {
    assert(inputAttached());
    const Clause& c = ca[cr];
    assert(c.size() > 1);
    OccLists<Lit, WatchList, WatcherDeleted>& ws = c.size() == 2 ? watchesBin : watches;
    if (strict) {
        remove(ws[~c[0]], Watcher(cr, c[1]));
        remove(ws[~c[1]], Watcher(cr, c[0]));
    } else {
        ws.smudge(~c[0]);
        ws.smudge(~c[1]);
    }
    if (c.learnt())
        learnts_literals -= c.size();
    else
        clauses_literals -= c.size();
}

void Solver::removeClause(CRef cr) {
    Clause& c = ca[cr];
    // Only the literal this clause implied loses its reason; a binary clause may have implied its
    // second literal, and its first literal's reason is then another clause that must stay known.
    for (int k = 0; k < (c.size() == 2 ? 2 : 1); k++) {
        if (value(c[k]) != l_True || reason(var(c[k])) != cr) continue;
        // A checker that drops the reason of a fixed literal loses the literal with it; state the
        // literal as a unit of its own first, so the deletion cannot weaken the trace.
        if (certifiedUNSAT) proofAdd(&c[k], 1);
        vardata[var(c[k])].reason = CRef_Undef;
    }
    if (certifiedUNSAT) proofDelete((const Lit*)c, c.size());
    detachClause(cr);
    c.mark(1);
    ca.free(cr);
}

bool Solver::satisfied(const Clause& c) const {
    if (incremental) return value(c[0]) == l_True || value(c[1]) == l_True;
    for (int i = 0; i < c.size(); i++)
        if (value(c[i]) == l_True) return true;
    return false;
}

//=================================================================================================
// Incremental mode.

void Solver::setIncrementalMode() { incremental = 1; }

void Solver::initNbInitialVars(int nb) { nbVarsInitialFormula = nb; }

void Solver::printIncrementalStats() {
    printf("c---------- Trevium Stats -------------------------\n");
    printf("c restarts              : %lld\n", (long long)starts);
    printf("c nb ReduceDB           : %lld\n", (long long)nbReduceDB);
    printf("c nb removed Clauses    : %lld\n", (long long)nbRemovedClauses);
    printf("c nb learnts DL2        : %lld\n", (long long)nbDL2);
    printf("c nb learnts size 2     : %lld\n", (long long)nbBin);
    printf("c nb learnts size 1     : %lld\n", (long long)nbUn);
    printf("c conflicts             : %lld \n", (long long)conflicts);
    printf("c decisions             : %lld\n", (long long)decisions);
    printf("c propagations          : %lld\n", (long long)propagations);
    printf("c SAT Calls             : %d in %g seconds\n", nbSatCalls, totalTime4Sat);
    printf("c UNSAT Calls           : %d in %g seconds\n", nbUnsatCalls, totalTime4Unsat);
    printf("c--------------------------------------------------\n");
}
