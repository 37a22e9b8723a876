#include "simp/SimpSolver.h"

using namespace Trevium;

static const int gather_ahead = 4;
static const int subsume_ahead = 8;  // list entries between a clause's prefetch and its test

// Every clause of a touched variable enters the queue once: mark 2 flags the clauses already
// waiting there.
void SimpSolver::gatherTouchedClauses() {
    assert(registered());
    if (n_touched == 0) return;

    for (int i = 0; i < subsumption_queue.size(); i++)
        if (ca[subsumption_queue[i]].mark() == 0) ca[subsumption_queue[i]].mark(2);

    for (Var x = 0; x < nVars(); x++) {
        if (!touched[x]) continue;
        // The lists lie in variable order, their clauses anywhere: load a later list's clauses early.
        if (x + gather_ahead < nVars() && touched[x + gather_ahead]) {
            const auto ahead = occurs[x + gather_ahead];
            for (int j = 0; j < ahead.size(); j++) __builtin_prefetch(&ca[ahead[j]]);
        }
        const auto cs = occurs.lookup(x);
        for (int j = 0; j < cs.size(); j++)
            if (ca[cs[j]].mark() == 0) {
                subsumption_queue.insert(cs[j]);
                ca[cs[j]].mark(2);
            }
        touched[x] = 0;
    }

    for (int i = 0; i < subsumption_queue.size(); i++)
        if (ca[subsumption_queue[i]].mark() == 2) ca[subsumption_queue[i]].mark(0);

    n_touched = 0;
}

// Each queued clause costs a few misses: its own header, its variables' list sizes, the list it
// scans and the clauses on it. They are fetched in stages for the clauses 2, 4, 12 and 24 places
// ahead, each stage reading only what the one before it has brought in.
void SimpSolver::prefetchSubsumptionAhead() const {
    const int n = subsumption_queue.size();
    if (n > 24) __builtin_prefetch(&ca[subsumption_queue[24]]);
    if (n > 12) prefetchListSizes(subsumption_queue[12]);
    if (n > 4) prefetchShortestList(subsumption_queue[4]);
    if (n > 2) prefetchCandidates(subsumption_queue[2]);
}

void SimpSolver::prefetchListSizes(CRef cr) const {
    const Clause& c = ca[cr];
    for (int i = 0; i < c.size() && i < 4; i++) occurs.prefetchSpan(var(c[i]));
}

Var SimpSolver::shortestList(const Clause& c) const {
    Var best = var(c[0]);
    for (int i = 1; i < c.size(); i++)
        if (occurs.size(var(c[i])) < occurs.size(best)) best = var(c[i]);
    return best;
}

void SimpSolver::prefetchShortestList(CRef cr) const {
    const Clause& c = ca[cr];
    if (c.size() <= 4) occurs.prefetchList(shortestList(c));
}

void SimpSolver::prefetchCandidates(CRef cr) const {
    const Clause& c = ca[cr];
    if (c.size() > 4) return;
    Var         v = shortestList(c);
    const CRef* l = occurs.entries(v);
    for (int j = 0; j < occurs.size(v) && j < subsume_ahead; j++) __builtin_prefetch(&ca[l[j]]);
}

// Top-level assignments are presented as one-literal clauses, so that they delete the clauses
// they satisfy and strengthen those containing their negation.
bool SimpSolver::backwardSubsumptionCheck(bool verbose) {
    assert(decisionLevel() == 0);
    assert(registered());
    int cnt = 0;
    int subsumed = 0;
    int deleted_literals = 0;

    while (subsumption_queue.size() > 0 || bwdsub_assigns < trail.size()) {
        if (interrupted()) {
            subsumption_queue.clear();
            bwdsub_assigns = trail.size();
            break;
        }

        if (subsumption_queue.size() == 0) {
            Clause& unit = ca[bwdsub_tmpunit];
            unit[0] = trail[bwdsub_assigns++];
            unit.calcAbstraction();
            subsumption_queue.insert(bwdsub_tmpunit);
        }

        CRef cr = subsumption_queue.peek();
        subsumption_queue.pop();
        prefetchSubsumptionAhead();
        Clause& c = ca[cr];
        if (c.mark()) continue;

        // A line that overwrites itself would glue onto a proof line sharing standard output.
        if (verbose && verbosity >= 2 && cnt++ % 1000 == 0 && certifiedOutput != stdout)
            printf("subsumption left: %10d (%10d subsumed, %10d deleted literals)\r", subsumption_queue.size(), subsumed,
                   deleted_literals);

        assert(c.size() > 1 || value(c[0]) == l_True);

        // Scan the shortest occurrence list among the clause's variables.
        Var best = shortestList(c);

        // Only a clause with all of c's abstraction bits can be subsumed or strengthened by it.
        // The list's clauses lie anywhere: a later one is fetched while this one is tested.
        const uint32_t  abs = c.abstraction();
        const auto cs = occurs.lookup(best);
        for (int j = 0; j < cs.size(); j++) {
            if (c.mark()) break;
            if (j + subsume_ahead < cs.size()) __builtin_prefetch(&ca[cs[j + subsume_ahead]]);
            CRef    dr = cs[j];
            Clause& d = ca[dr];
            if ((abs & ~d.abstraction()) != 0) continue;
            if (d.mark() != 0 || dr == cr || (subsumption_lim != -1 && d.size() >= subsumption_lim)) continue;

            Lit l = c.subsumes(d);
            if (l == lit_Undef) {
                subsumed++;
                removeProblemClause(dr);
            } else if (l != lit_Error) {
                deleted_literals++;
                if (!strengthenClause(dr, ~l)) return false;
                // The strengthened clause may have left this very list.
                if (var(l) == best) j--;
            }
        }
    }
    // The input's queue held every clause: its room would stay through elimination unused.
    if (subsumption_queue.slots() > subsumption_queue_keep) subsumption_queue.clear(true);
    return true;
}

bool SimpSolver::implied(const vec<Lit>& c) {
    assert(decisionLevel() == 0);
    newDecisionLevel();
    for (int i = 0; i < c.size(); i++) {
        if (value(c[i]) == l_True) {
            // Satisfied, not implied: the core discards it.
            cancelUntil(0);
            return false;
        }
        if (value(c[i]) == l_False) continue;
        assert(value(c[i]) == l_Undef);
        uncheckedEnqueue(~c[i]);
    }
    bool result = propagate() != CRef_Undef;
    cancelUntil(0);
    return result;
}

bool SimpSolver::asymm(Var v, CRef cr) {
    assert(decisionLevel() == 0);
    Clause& c = ca[cr];
    if (c.mark()) return true;
    // Every literal is tested: in incremental mode 'satisfied' looks at the first two only, and a
    // true literal further on must not be assigned false below.
    for (int i = 0; i < c.size(); i++)
        if (value(c[i]) == l_True) return true;

    newDecisionLevel();
    Lit l = lit_Undef;
    for (int i = 0; i < c.size(); i++)
        if (var(c[i]) != v && value(c[i]) != l_False)
            uncheckedEnqueue(~c[i]);
        else
            l = c[i];

    if (propagate() == CRef_Undef) {
        cancelUntil(0);
        return true;
    }
    cancelUntil(0);
    asymm_lits++;
    return strengthenClause(cr, l);
}

bool SimpSolver::asymmVar(Var v) {
    assert(use_simplification);
    assert(registered());
    const auto cls = occurs.lookup(v);
    if (value(v) != l_Undef || cls.size() == 0) return true;

    for (int i = 0; i < cls.size(); i++)
        if (!asymm(v, cls[i])) return false;

    return backwardSubsumptionCheck();
}
