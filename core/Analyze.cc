/*
 * Turns a conflict into a learnt clause: analyze resolves backwards along the trail until one
 * literal of the conflict level is left, minimises the result, then derives the backjump level and
 * the LBD. The helpers share scratch state. Marks in seen must be zero between calls, and
 * analyze_toclear lists those still to be reset. permDiff holds stamps compared with MYFLAG,
 * indexed by level when counting levels and by variable in the binary minimisation, so each use
 * first raises MYFLAG. analyzeFinal works apart from this and traces one literal back to the
 * decisions behind it.
 */
#include "core/Solver.h"

using namespace Trevium;

//=================================================================================================
// Literal block distance.

// In incremental mode only the first `end` non-selector literals count, selectors skipped. The
// count stops at 'limit': a caller that only compares it with a bound needs no more.
template <class Lits>
unsigned int Solver::countLevels(const Lits& lits, int n, int end, unsigned int limit) {
    unsigned int nblevels = 0;
    int          nbDone = 0;
    // A new stamp value makes the old entries of permDiff stale without clearing the array.
    // Literals at levels 7, 7, 3, 5 give 3; with a limit of 2 the loop stops at the literal of
    // level 3 and returns 2.
    MYFLAG++;
    for (int i = 0; i < n; i++) {
        if (incremental) {
            if (nbDone >= end) break;
            if (isSelector(var(lits[i]))) continue;
            nbDone++;
        }
        int l = level(var(lits[i]));
        if (permDiff[l] != MYFLAG) {
            permDiff[l] = MYFLAG;
            if (++nblevels >= limit) break;
        }
    }
    return nblevels;
}

// An end of -1 means the whole clause, and the UINT32_MAX limit keeps the count from stopping
// early.
unsigned int Solver::computeLBD(const vec<Lit>& lits, int end) {
    return countLevels(lits, lits.size(), end == -1 ? lits.size() : end, UINT32_MAX);
}

unsigned int Solver::computeLBD(const Clause& c, unsigned int limit) {
    return countLevels(c, c.size(), (int)c.sizeWithoutSelectors(), limit);
}

//=================================================================================================
// Minimisation with the binary clauses of the asserting literal.

void Solver::minimisationWithBinaryResolution(vec<Lit>& out_learnt) {
    unsigned int lbd = computeLBD(out_learnt);
    if (lbd > lbLBDMinimizingClause) return;

    // The literals of the learnt clause are all false here, so p is true. A binary clause of
    // out_learnt[0] and a true literal imp resolves with the learnt clause on imp, which removes
    // ~imp and adds nothing.
    Lit p = ~out_learnt[0];
    MYFLAG++;
    for (int i = 1; i < out_learnt.size(); i++) permDiff[var(out_learnt[i])] = MYFLAG;

    WatchList& wbin = watchesBin[p];
    int           nb = 0;
    for (int k = 0; k < wbin.size(); k++) {
        Lit imp = wbin[k].blocker;
        if (permDiff[var(imp)] == MYFLAG && value(imp) == l_True) {
            nb++;
            // The older stamp marks the literal for removal and keeps a repeated binary clause
            // from counting it twice in nb.
            permDiff[var(imp)] = MYFLAG - 1;
        }
    }
    if (nb == 0) return;

    nbReducedClauses++;
    int l = out_learnt.size() - 1;
    // Swaps the dropped literals to the tail, and i-- examines the literal just swapped in. With
    // [a b c d e] and b, d dropped, b changes places with e, then e and c are kept, and the loop
    // ends at i = 3 with d and b in the two places cut off.
    for (int i = 1; i < out_learnt.size() - nb; i++) {
        if (permDiff[var(out_learnt[i])] != MYFLAG) {
            Lit tmp = out_learnt[l];
            out_learnt[l] = out_learnt[i];
            out_learnt[i] = tmp;
            l--;
            i--;
        }
    }
    out_learnt.shrink(nb);
}

//=================================================================================================
// First-UIP analysis.

void Solver::analyze(CRef confl, vec<Lit>& out_learnt, vec<Lit>& selectors, int& out_btlevel,
                     unsigned int& lbd, unsigned int& szWithoutSelectors) {
    int        pathC = 0;
    Lit        p = lit_Undef;
    const bool toQueue = vmtfActive();

    // Reserves slot 0 for the asserting literal, known only once the loop has ended.
    out_learnt.push();
    int index = trail.size() - 1;
    if (tracing()) {
        printf("Analyzing conflict:");
        printClause(confl);
    }

    do {
        assert(confl != CRef_Undef);
        Clause& c = ca[confl];

        // A two-literal reason may hold its implied literal second; bring it to the front.
        if (p != lit_Undef && c.size() == 2 && value(c[0]) == l_False) {
            assert(value(c[1]) == l_True);
            Lit tmp = c[0];
            c[0] = c[1], c[1] = tmp;
        }

        noteShared(confl);
        if (c.learnt()) {
            claBumpActivity(c);
            if (tiers)
                markUsed(c);
            else if (c.lbd() > 2) {
                // Only a drop of at least two is stored, so counting may stop at one below the old
                // LBD. For an old value of 6, a count of 4 is stored, while 5 leaves the clause as
                // it is.
                unsigned int nblevels = computeLBD(c, c.lbd() - 1);
                if (nblevels + 1 < c.lbd()) {
                    if (c.lbd() <= lbLBDFrozenClause) c.setCanBeDel(false);
                    c.setLBD(nblevels);
                }
            }
        }

        // The conflict clause is read whole; in a reason, c[0] is the literal being resolved on
        // and is skipped.
        for (int j = (p == lit_Undef) ? 0 : 1; j < c.size(); j++) {
            Lit q = c[j];
            Var v = var(q);
            if (seen[v] || level(v) == 0) continue;
            if (!isSelector(v)) bumpVar(v, toQueue);
            seen[v] = 1;
            // pathC counts marked literals of the conflict level not yet resolved. If the conflict
            // has two, taking the later leaves 1; a reason adding one makes 2, and the next step
            // leaves 1 again. If that reason adds none, the next literal taken brings 0 and is the
            // first UIP.
            if (level(v) >= decisionLevel()) {
                pathC++;
                // The queue has no second bump (below): there the reason, resolved soon, is only
                // started loading instead of waited for.
                if (toQueue && !tracing()) {
                    if (reason(v) != CRef_Undef) __builtin_prefetch(&ca[reason(v)]);
                } else if (lbdBump && !isSelector(v) && reason(v) != CRef_Undef && ca[reason(v)].learnt()) {
                    if (tracing()) {
                        printLearntLit(q);
                        printf(" Learnt before in clause: ");
                        printClause(reason(v));
                    }
                    // Put off until the LBD of the new clause is known, since the bump depends on
                    // comparing with it.
                    lastDecisionLevel.push(q);
                }
            } else if (isSelector(v)) {
                assert(value(q) == l_False);
                selectors.push(q);
            } else
                out_learnt.push(q);
        }

        // Under chronological backtracking literals of lower levels may lie above the conflict
        // level's on the trail.
        while (!seen[var(trail[index])] || (chrono && level(var(trail[index])) < decisionLevel())) index--;
        p = trail[index--];
        confl = reason(var(p));
        seen[var(p)] = 0;
        pathC--;
    } while (pathC > 0);

    out_learnt[0] = ~p;
    for (int i = 0; i < selectors.size(); i++) out_learnt.push(selectors[i]);
    if (tracing()) printLearnt(out_learnt);

    // Copied before minimisation, so that the marks of literals dropped below are still reset at
    // the end.
    out_learnt.copyTo(analyze_toclear);
    int i, j;
    if (ccmin_mode == 2) {
        uint32_t abstract_level = 0;
        // Gathers the levels of the clause as a bit set, with which litRedundant can give up early
        // on a literal from a level outside it.
        for (i = 1; i < out_learnt.size(); i++) abstract_level |= abstractLevel(var(out_learnt[i]));
        for (i = j = 1; i < out_learnt.size(); i++)
            if (reason(var(out_learnt[i])) == CRef_Undef || !litRedundant(out_learnt[i], abstract_level))
                out_learnt[j++] = out_learnt[i];
    } else if (ccmin_mode == 1) {
        for (i = j = 1; i < out_learnt.size(); i++) {
            Var x = var(out_learnt[i]);
            if (reason(x) == CRef_Undef) {
                out_learnt[j++] = out_learnt[i];
                continue;
            }
            const Clause& c = ca[reason(x)];
            // A two-literal reason may hold its implied literal second: examine both positions.
            for (int k = c.size() == 2 ? 0 : 1; k < c.size(); k++) {
                // In a two-literal reason this also meets x itself, whose mark is set, so it does
                // not block the removal.
                Var y = var(c[k]);
                if (!seen[y] && level(y) > 0) {
                    out_learnt[j++] = out_learnt[i];
                    break;
                }
            }
        }
    } else
        i = j = out_learnt.size();

    max_literals += out_learnt.size();
    // With minimisation off i equals j, and nothing is removed.
    out_learnt.shrink(i - j);
    if (shrinking && !incremental && shrinkPays()) shrinkLearnt(out_learnt);
    tot_literals += out_learnt.size();
    if (tracing()) printLearnt(out_learnt);

    if (!incremental && out_learnt.size() <= lbSizeMinimizingClause) minimisationWithBinaryResolution(out_learnt);

    if (out_learnt.size() == 1)
        out_btlevel = 0;
    else {
        // Slot 1 must hold a literal of the highest level after the asserting one, since that is
        // the level to jump back to. With levels 9, 3, 6, 2 the third literal moves to slot 1 and
        // out_btlevel is 6.
        int max_i = 1;
        for (int k = 2; k < out_learnt.size(); k++)
            if (level(var(out_learnt[k])) > level(var(out_learnt[max_i]))) max_i = k;
        Lit tmp = out_learnt[max_i];
        out_learnt[max_i] = out_learnt[1];
        out_learnt[1] = tmp;
        out_btlevel = level(var(tmp));
    }

    if (incremental) {
        szWithoutSelectors = 0;
        for (int k = 0; k < out_learnt.size(); k++) {
            if (isSelector(var(out_learnt[k]))) {
                // A selector in slot 0 is only skipped, as ordinary literals may follow it; a
                // later one ends the count.
                if (k > 0) break;
                continue;
            }
            szWithoutSelectors++;
        }
    } else
        szWithoutSelectors = out_learnt.size();

    lbd = computeLBD(out_learnt, out_learnt.size() - selectors.size());
    if (tracing()) printf(" LBD of learnt clause = %d\n", lbd);

    if (bumpReasons) bumpReasonSide(out_learnt);
    // Literals of the conflict level implied by better learnt clauses get one more bump; the queue
    // has no second bump. Best leaves it out (the list stays empty): it costs circuit and random
    // refutations conflicts.
    if (toQueue)
        vmtfBump();
    else
        for (int k = 0; k < lastDecisionLevel.size(); k++)
            if (ca[reason(var(lastDecisionLevel[k]))].lbd() < lbd) varBumpActivity(var(lastDecisionLevel[k]));
    // Needed with the queue too: tracing can fill the list although no bump reads it then.
    lastDecisionLevel.clear();

    for (int k = 0; k < analyze_toclear.size(); k++) seen[var(analyze_toclear[k])] = 0;
    for (int k = 0; k < selectors.size(); k++) seen[var(selectors[k])] = 0;
}

// Tests whether p is implied by the other marked literals, by following reasons with an explicit
// stack. It succeeds when every path ends in a marked or level 0 literal, and fails on reaching an
// unmarked decision or a level outside abstract_levels. p must have a reason. Marks set on success
// stay, so later calls reuse what was proved.
bool Solver::litRedundant(Lit p, uint32_t abstract_levels) {
    analyze_stack.clear();
    analyze_stack.push(p);
    int top = analyze_toclear.size();
    while (analyze_stack.size() > 0) {
        assert(reason(var(analyze_stack.last())) != CRef_Undef);
        Clause& c = ca[reason(var(analyze_stack.last()))];
        analyze_stack.pop();
        if (c.size() == 2 && value(c[0]) == l_False) {
            assert(value(c[1]) == l_True);
            Lit tmp = c[0];
            c[0] = c[1], c[1] = tmp;
        }
        for (int i = 1; i < c.size(); i++) {
            Lit l = c[i];
            Var x = var(l);
            if (seen[x] || level(x) == 0) continue;
            if (reason(x) != CRef_Undef && (abstractLevel(x) & abstract_levels) != 0) {
                __builtin_prefetch(&ca[reason(x)]);
                seen[x] = 1;
                analyze_stack.push(l);
                analyze_toclear.push(l);
            } else {
                // Marks made by a failed call prove nothing and must go. If top is 8 and the list
                // has grown to 11, entries 8 to 10 are unmarked and cut off, while earlier ones
                // stay.
                for (int j = top; j < analyze_toclear.size(); j++) seen[var(analyze_toclear[j])] = 0;
                analyze_toclear.shrink(analyze_toclear.size() - top);
                return false;
            }
        }
    }
    return true;
}

// Collects p and the negations of the decisions that led to its variable's value. Going down the
// trail, each marked literal is either a decision, which is output, or passes its mark on to the
// literals of its reason.
void Solver::analyzeFinal(Lit p, vec<Lit>& out_conflict) {
    out_conflict.clear();
    out_conflict.push(p);
    // A literal of level 0 may lie above the first decision (chronological backtracking).
    if (decisionLevel() == 0 || level(var(p)) == 0) return;

    seen[var(p)] = 1;
    for (int i = trail.size() - 1; i >= trail_lim[0]; i--) {
        Var x = var(trail[i]);
        if (!seen[x]) continue;
        if (reason(x) == CRef_Undef) {
            assert(level(x) > 0);
            out_conflict.push(~trail[i]);
        } else {
            const Clause& c = ca[reason(x)];
            for (int j = c.size() == 2 ? 0 : 1; j < c.size(); j++)
                if (level(var(c[j])) > 0) seen[var(c[j])] = 1;
        }
        // Has to come after the reason is scanned: a two-literal reason is read from position 0
        // and may mark x again.
        seen[x] = 0;
    }
    // Covers the case where the walk did not meet the variable of p and so left its mark set.
    seen[var(p)] = 0;
}

//=================================================================================================
// Trace printers.

void Solver::printLearntLit(Lit l) { printf("%s%d@%d", sign(l) ? "-" : "", var(l) + 1, level(var(l))); }

void Solver::printClause(CRef cr) { printClause(ca[cr]); }

void Solver::printClause(Clause& c) {
    printf("c (");
    for (int i = 0; i < c.size(); i++) {
        printLit(c[i]);
        printf("  ");
    }
    printf(")\n");
}

// Each literal appears as its signed variable number, counted from 1, with its level: the negative
// literal of variable index 4 at level 3 prints as -5@3.
void Solver::printLearnt(vec<Lit>& lits) {
    printf("c Learnt(");
    for (int i = 0; i < lits.size(); i++) {
        printLearntLit(lits[i]);
        printf("  ");
    }
    printf(")\n");
}
