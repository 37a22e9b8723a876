/*
 * Elects many decisions at once, chosen so that no watched clause becomes unit when all of them
 * are taken before the next propagation. Candidates are ranked by occurrence counts or activity,
 * tested against their watch lists, and enqueued one per level. mdm_frozen and candSeen carry the
 * independence of a round: the first bars variables that share a watched clause with a decision,
 * the second marks the decisions themselves. mdm_alloc has to size these tables and VAR_order has
 * to fill mdm_order before MDM_init runs; MDM ranks the order heap afresh for itself. Both rounds
 * end in closeRound, which clears the marks.
 */
#include <algorithm>

#include "core/Solver.h"
#include "mtl/Sort.h"

using namespace Trevium;

//=================================================================================================
// Tables and occurrence order.

void Solver::mdm_alloc(const int& vars) {
    // These tables are indexed by variable, so vars has to cover every variable a round can meet.
    // growTo sets only the new entries to false and keeps the marks of the old ones.
    candSeen.growTo(vars, false);
    mdm_frozen.growTo(vars, false);
    lock.growTo(vars, false);
    // Reserves room only; find_decs fills the list, at most one entry per variable.
    free_decs.capacity(vars);
}

// Adds one clause to the counts in v_score, which must already have an entry for every variable of
// the clause. A satisfied clause counts for nothing, since no decision can make it propagate.
void Solver::clause_hist(CRef from) {
    assert(from != CRef_Undef);
    const Clause& c = ca[from];
    if (satisfied(c)) return;
    for (int i = 0; i < c.size(); i++) {
        // A false literal no longer takes part in the clause. With b false, (a b ~c) adds one
        // positive occurrence for a, one negative for c and nothing for b.
        if (value(c[i]) == l_False) continue;
        if (sign(c[i]))
            v_score[var(c[i])].second++;
        else
            v_score[var(c[i])].first++;
    }
}

// Counts the occurrences over a whole clause list. With rst the counts start from zero, without it
// they add to those already there, so that find_decs can sum over the irredundant and the learnt
// clauses.
void Solver::hist(vec<CRef>& cnf, bool rst) {
    if (cnf.size() == 0) return;
    if (rst)
        for (size_t i = 0; i < v_score.size(); i++) v_score[i] = uIntPair(0, 0);
    for (int i = 0; i < cnf.size(); i++) clause_hist(cnf[i]);
}

// Ranks all variables by their occurrences in the irredundant clauses, for MDM_init. A variable
// with 3 positive and 2 negative occurrences scores 6, one with 3 and 0 scores 3, so variables
// that occur in both signs tend to rank higher.
void Solver::VAR_order() {
    v_score.resize(nVars());
    mdm_order.resize(nVars());
    hist(clauses, true);
    for (int v = 0; v < nVars(); v++) mdm_order[v] = IntPair(v, occurrenceScore(v_score[v]));
    // The order is ascending, so the most frequent variables stand at the end; MDM_init reads from
    // there when mcv_en is set. Ties are settled by the variable's index, which makes the result
    // independent of the sort algorithm.
    std::sort(mdm_order.begin(), mdm_order.end(), VAR_CMP());
    // The listing appears at verbosity 4 exactly, not above it.
    if (verbosity != 4) return;
    printf("c | Ordered #occurs: \n");
    for (size_t i = 0; i < mdm_order.size(); i++) printf("c var(%d).occurs = %d\n", mdm_order[i].first, mdm_order[i].second);
}

//=================================================================================================
// Independence tests.

bool Solver::valid(WatchList& bins) {
    // The binary clauses watched under a decision contain its negation. Unless such a clause is
    // already satisfied, the decision would force its other literal at once, so a single open one
    // rules the candidate out. An empty list passes.
    for (int i = 0; i < bins.size(); i++) {
        const Clause& c = ca[bins[i].cref];
        if (value(c[0]) != l_True && value(c[1]) != l_True) return false;
    }
    return true;
}

// Freezes the variables of a clause touched by the decision on cand; fails on an elected one.
bool Solver::freezeClause(const Clause& cl, const Var& cand) {
    // The clause is watched by its first two literals, and one of them belongs to cand. The other
    // one is handled here, the unwatched rest in the loop below.
    Var u = var(cl[0]) == cand ? var(cl[1]) : var(cl[0]);
    // An elected variable in the same clause means two decisions would meet there, and together
    // they could make it unit. Marks set before such a failure stay until closeRound, so a
    // rejected candidate can still bar its neighbours for the rest of the round.
    if (candSeen[u]) return false;
    mdm_frozen[u] = true;
    for (int k = 2; k < cl.size(); k++) {
        Var x = var(cl[k]);
        if (candSeen[x]) return false;
        mdm_frozen[x] = true;
    }
    return true;
}

// The test of the first round: every long clause in the list must accept the freeze, with no look
// at current values. An empty list passes, so a candidate whose decision falsifies no watched
// literal is elected without freezing anything.
bool Solver::depFreeze_init(WatchList& ws, const Var& cand) {
    for (int i = 0; i < ws.size(); i++) {
        const Clause& cl = ca[ws[i].cref];
        assert(cl.size() > 2);
        if (!freezeClause(cl, cand)) return false;
    }
    return true;
}

// The test of the later rounds, where part of the formula is already assigned. It first makes sure
// that cand alone propagates nothing, then freezes the neighbours so that no later decision of the
// round can change that.
bool Solver::depFreeze(WatchList& ws, const Var& cand) {
    // A decision that would leave a watched clause with one open literal propagates: reject it.
    for (int i = 0; i < ws.size(); i++) {
        const Clause& cl = ca[ws[i].cref];
        assert(cl.size() > 2);
        // A true blocker satisfies the clause, so it can neither propagate nor tie its variables
        // to cand.
        if (value(ws[i].blocker) == l_True) continue;
        bool open = false;
        // Positions 0 and 1 are the watches, one of which cand falsifies, so a second open literal
        // has to come from position 2 on. In (~a b c d) with c false, deciding a leaves b and d if
        // d is open; if d is false too, only b is left and a is rejected.
        for (int k = 2; k < cl.size(); k++)
            if (value(cl[k]) != l_False) {
                open = true;
                break;
            }
        if (!open) return false;
    }
    // Freezing waits until all clauses have passed the loop above, so a candidate rejected there
    // leaves no marks behind.
    for (int i = 0; i < ws.size(); i++) {
        if (value(ws[i].blocker) == l_True) continue;
        if (!freezeClause(ca[ws[i].cref], cand)) return false;
    }
    return true;
}

//=================================================================================================
// Election rounds.

void Solver::closeRound() {
    // The decisions of the round are the trail entries not yet propagated. This count is right
    // only if propagation had reached the end of the trail when the round began.
    numPVs = trail.size() - qhead;
    if (tracing()) {
        printf("c Elected list (n = %d): \n", numPVs);
        printf("c [");
        printLits((Lit*)trail + qhead, numPVs);
        printf("]\n");
    }
    // The check's report names the round's table as the rounds have always named it.
    const vec<bool>& frozen = mdm_frozen;
    // Only elected variables have candSeen set, so walking the new part of the trail clears all of
    // its marks. The loop also checks the round's main rule: a frozen variable is not elected, and
    // an elected one is not frozen afterwards, because freezeClause fails on it.
    for (int i = qhead; i < trail.size(); i++) {
        Var v = var(trail[i]);
        candSeen[v] = false;
        if (frozen[v]) {
            printf("c | Var(%d) is elected and frozen.\n", v + 1);
            print_wt_clause_set(v);
            assert(!frozen[v]);
        }
    }
    // Frozen variables can lie anywhere in the clauses touched, so the whole table is cleared; a
    // mark left over would bar its variable from the next round.
    for (int v = 0; v < nVars(); v++) mdm_frozen[v] = false;
    ref_vars = nVars() - numPVs;
    all_MDs += numPVs;
    // An empty round uses up one of the rounds too.
    mdm_rnds--;
}

// Each elected decision opens a level of its own; nothing is propagated during the round.
void Solver::elect(Var cand, Lit dec) {
    // The level has to be opened first, because the literal is recorded with the level current
    // when it is enqueued; pumpFrozen later reads these levels.
    newDecisionLevel();
    uncheckedEnqueue(dec);
    if (order_heap.inHeap(cand)) order_heap.remove(cand);
    // From here on freezeClause rejects each candidate that shares a tested clause with this
    // variable.
    candSeen[cand] = true;
}

// The first round, a greedy pass over the static order of VAR_order. An early candidate freezes
// its neighbours and so takes precedence over them.
void Solver::MDM_init() {
    if (tracing()) printf("c Electing decisions..\n");
    mdm_calls++;
    int n = (int)mdm_order.size();
    for (int idx = 0; idx < n; idx++) {
        // mdm_order ascends by score: with mcv_en the pass runs from the most frequent variable
        // down, otherwise from the least frequent up.
        Var cand = mcv_en ? mdm_order[n - 1 - idx].first : mdm_order[idx].first;
        assert(cand < nVars());
        if (mdm_frozen[cand] || lock[cand]) continue;
        // The polarity with more long watchers touches more clauses when it is falsified.
        Lit dec = mkLit(cand, false);
        // On a tie the positive literal stays. Only the chosen sign is tested; if it fails, the
        // other is not tried and the variable is passed over.
        if (watches[dec].size() < watches[~dec].size()) dec = ~dec;
        // Stricter than valid(): any binary clause under the decision excludes it, even a
        // satisfied one.
        if (watchesBin[dec].size() > 0) continue;
        if (!depFreeze_init(watches[dec], cand)) continue;
        elect(cand, dec);
    }
    // closeRound comes first because it sets numPVs, which pumpFrozen divides by. It leaves the
    // trail and qhead alone, so the elected literals can still be found there.
    closeRound();
    pumpFrozen();
}

// Copies the order heap into free_decs and sorts the copy by activity, then occurrences, then
// index. The copy lets MDM walk the candidates while elect removes variables from the heap.
void Solver::find_decs() {
    int numVars = order_heap.size();
    free_decs.clear();
    for (int i = 0; i < numVars; i++) free_decs.push(order_heap[i]);

    // The first call resets the counts and the second adds the learnt clauses to them. v_score is
    // not resized here, so it must already cover all variables.
    hist(clauses, true);
    hist(learnts, false);

    // Sized by the number of variables and not of candidates, because the comparator looks scores
    // up by variable. The comparator keeps only a pointer to this table, which therefore has to
    // live until the sort is done.
    vec<int> free_occurs(nVars(), 0);
    for (int i = 0; i < numVars; i++) free_occurs[free_decs[i]] = occurrenceScore(v_score[free_decs[i]]);
    sort((int*)free_decs, numVars, KEY_CMP_ACTIVITY<double, int>((const double*)activity, (const int*)free_occurs));
    numFree = numVars;
}

// The round for use during the search: candidates come from the order heap, their signs from the
// phases, and clauses already satisfied no longer stand in the way.
void Solver::MDM() {
    if (tracing()) printf("c Electing decisions..\n");
    mdm_calls++;
    find_decs();
    // Every decision variable may already be assigned: the round then elects nothing.
    if (numFree == 0) {
        // Closing the empty round still matters: it sets numPVs to 0, so no count of an earlier
        // round is left, and lowers mdm_rnds.
        closeRound();
        return;
    }
    assert(numFree > 0);
    for (int i = 0; i < numFree; i++) {
        Var cand = free_decs[i];
        assert(cand < nVars());
        if (mdm_frozen[cand] || lock[cand]) continue;
        // The sign follows the phase heuristics, unlike the first round, which takes it from the
        // watch lists.
        Lit dec = mkLit(cand, phaseOf(cand, polarity[cand]));
        // The binary test comes before depFreeze because it marks nothing; a candidate failing it
        // freezes no neighbours.
        if (!valid(watchesBin[dec])) continue;
        if (!depFreeze(watches[dec], cand)) continue;
        elect(cand, dec);
    }
    closeRound();
}

// Seeds the untouched neighbours of each elected decision, higher levels first.
void Solver::pumpFrozen() {
    // An empty round has no neighbours to seed, and the division by numPVs below needs a count
    // above zero.
    if (numPVs == 0) return;
    assert(numPVs > 0);
    for (int i = trail.size() - 1; i >= qhead; i--) {
        Lit           p = trail[i];
        Var           v = var(p);
        // Later decisions give larger bumps. With four decisions elected from level 0 the levels
        // are 1 to 4 and the increments 0.25, 0.5, 0.75 and 1.
        double        inc = (double)level(v) / numPVs;
        WatchList& ws = watches[p];
        for (int k = 0; k < ws.size(); k++) {
            const Clause& c = ca[ws[k].cref];
            // Only the two watched literals of each clause are seeded, not its whole length.
            for (int j = 0; j < 2; j++) {
                Var u = var(c[j]);
                // The test for zero lets the first bump win: a neighbour shared by several
                // decisions gets the increment of the highest level, since the trail is walked
                // from its end. Variables that already have activity keep it unchanged.
                if (u != v && activity[u] == 0.0) varBumpActivity(u, inc);
            }
        }
    }
}

//=================================================================================================
// Diagnostics.

void Solver::printLits(Lit* lits, const int& n) {
    for (int i = 0; i < n; i++) {
        printLit(lits[i]);
        printf("  ");
    }
}

// Looks each clause up by its reference, so it serves the binary and the long lists alike.
void Solver::printWL(WatchList& ws) {
    for (int i = 0; i < ws.size(); i++) printClause(ws[i].cref);
}

// Prints the clauses that watch v in either sign, binary before long for each sign. Clauses
// holding v at an unwatched position do not appear. The number shown is v + 1, as variables count
// from 0 inside the solver.
void Solver::print_wt_clause_set(const Var& v) {
    printf("c                  OL of v(%d)\n", v + 1);
    printWL(watchesBin[mkLit(v, false)]);
    printWL(watches[mkLit(v, false)]);
    printWL(watchesBin[mkLit(v, true)]);
    printWL(watches[mkLit(v, true)]);
    printf("c--------------- End of clause set ---------------\n");
}
