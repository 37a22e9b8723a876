/*
 * Runs the solver's main loop. solve_() prepares one call and repeats search() until there is an
 * answer or the budget is spent, with inprocessing and the exchange of shared clauses between
 * rounds. Within a round, search() propagates, hands a conflict to learnFrom(), or else does the
 * maintenance that is due and asks decide() for the next step. Results pass upwards as an lbool,
 * where l_Undef from search() means that the round ended undecided. A non-empty conflict vector
 * marks failed assumptions, as opposed to a refuted formula.
 */
#include <cmath>

#include "core/Solver.h"
#include "utils/Error.h"
#include "utils/System.h"

using namespace Trevium;

//=================================================================================================
// Decisions.

Lit Solver::pickBranchLit() {
    if (mdm_rnds > 0 && nVars() - trail.size() > ref_vars) MDM();
    // With numPVs non-zero, this lit_Undef makes decide() add no decision of its own. With numPVs
    // at zero, the same value means that nothing is left to decide, and decide() reports a model.
    if (numPVs != 0) return lit_Undef;

    Var next = var_Undef;
    if (vmtfActive()) {
        next = vmtfNextVar();
        if (next == var_Undef) return lit_Undef;
        vmtfDecisions++;
    } else
        for (;;) {
            if (order_heap.empty()) return lit_Undef;
            next = order_heap.removeMin();
            // The heap may still hold variables that propagation has assigned, so each pick is
            // checked, and a rejected one is simply dropped from the heap.
            if (!lock[next] && value(next) == l_Undef && decision[next]) break;
        }
    return mkLit(next, rnd_pol ? drand(random_seed) < 0.5 : decisionPhase(next));
}

// Weights the literals of level i by (1 / nVars)^i, so the lowest levels dominate. With 100
// variables, 10 literals on level 0 and 20 on level 1, the sum is 10 + 20 * 0.01 = 10.2 and the
// result 0.102, printed as 10.2 %.
double Solver::progressEstimate() const {
    double progress = 0;
    double F = 1.0 / nVars();
    for (int i = 0; i <= decisionLevel(); i++) {
        int beg = i == 0 ? 0 : trail_lim[i - 1];
        int end = i == decisionLevel() ? trail.size() : trail_lim[i];
        progress += pow(F, i) * (end - beg);
    }
    return progress / nVars();
}

//=================================================================================================
// Report lines.

void Solver::printSearchHeader() const {
    printf("c ========================================[ MAGIC CONSTANTS ]==============================================\n");
    printf("c | Constants are supposed to work well together :-)                                                      |\n");
    printf("c | however, if you find better choices, please let us known...                                           |\n");
    printf("c |-------------------------------------------------------------------------------------------------------|\n");
    printf("c |                                |                                |                                     |\n");
    printf("c | - Restarts:                    | - Reduce Clause DB:            | - Minimize Asserting:               |\n");
    printf("c |   * LBD Queue    : %6d      |   * First     : %6d         |    * size < %3d                     |\n", (int)sizeLBDQueue, nbclausesbeforereduce, lbSizeMinimizingClause);
    printf("c |   * Trail  Queue : %6d      |   * Inc       : %6d         |    * lbd  < %3d                     |\n", (int)sizeTrailQueue, incReduceDB, (int)lbLBDMinimizingClause);
    printf("c |   * K            : %6.2f      |   * Special   : %6d         |                                     |\n", K, specialIncReduceDB);
    printf("c |   * R            : %6.2f      |   * Protected :  (lbd)< %2d     |                                     |\n", R, (int)lbLBDFrozenClause);
    printf("c |                                |                                |                                     |\n");
    printf("c ==================================[ Search Statistics (every %6d conflicts) ]=========================\n", verbEveryConflicts);
    printf("c |                                                                                                       |\n");
    printf("c |          RESTARTS           |          ORIGINAL         |              LEARNT              | Progress |\n");
    printf("c |       NB   Blocked  Avg Cfc |    Vars  Clauses Literals |   Red   Learnts    LBD2  Removed |          |\n");
    printf("c =========================================================================================================\n");
}

// The variables column subtracts only the literals of level 0 from the decision variables: with no
// decision open that is the whole trail, otherwise the part before trail_lim[0].
void Solver::printProgressLine() const {
    printf("c | %8d   %7d    %5d | %7d %8d %8d | %5d %8d   %6d %8d | %6.3f %% |\n", (int)starts, (int)nbstopsrestarts,
           (int)(conflicts / starts), (int)dec_vars - (trail_lim.size() == 0 ? trail.size() : trail_lim[0]), nClauses(),
           (int)clauses_literals, (int)nbReduceDB, nLearnts(), (int)nbDL2, (int)nbRemovedClauses,
           progressEstimate() * 100);
}

//=================================================================================================
// One restart: propagate, analyse, restart?, rephase?, reduce?, vivify?, decide.

lbool Solver::search(int) {
    assert(ok);
    int      conflictC = 0;
    vec<Lit> learnt_clause, selectors;
    bool     blocked = false;
    // Counted before the loop, because the progress line divides by starts.
    starts++;

    for (;;) {
        if (tracing()) printf("c Current Decision Level = %d.\n", decisionLevel());
        CRef confl = propagate();

        if (confl != CRef_Undef) {
            conflicts++;
            conflictC++;
            conflictsRestarts++;
            // The decay factor rises by 0.01 every 5000 conflicts until it reaches about 0.95;
            // from 0.80 that takes some 75000 conflicts.
            if (conflicts % 5000 == 0 && var_decay < 0.95) var_decay += 0.01;
            if (verbosity >= 1 && conflicts % verbEveryConflicts == 0) printProgressLine();
            if (chrono) {
                ConflictLevel at = backToConflictLevel(confl);
                if (at == ConflictLevel::Refuted) return l_False;
                // Nothing is learnt from a repaired conflict, but the trail has changed and must
                // be propagated again before any decision.
                if (at == ConflictLevel::Repaired) continue;
            }
            // No decision or assumption is left to blame here, so the formula itself is refuted.
            // learnFrom() also relies on this test, since it reads trail_lim[decisionLevel() - 1].
            if (decisionLevel() == 0) return l_False;
            learnFrom(confl, learnt_clause, selectors, blocked);
        } else {
            // An interrupt or an exhausted budget is honoured here, where the trail is fully
            // propagated, so that a signal, a CPU limit or a caller's limit stops the run promptly.
            if (interrupted() || !withinBudget()) return l_Undef;
            if (restartDue(conflictC)) {
                restart();
                return l_Undef;
            }
            // The other threads' clauses are imported on level 0: a search that seldom gets there
            // goes back for them now and then.
            if (sharing != nullptr && share_interval > 0 && conflicts >= sharing->importAt) {
                // solve_() calls exchangeShared() only on level 0. That call also moves importAt
                // on by share_interval conflicts, so the next round does not return here at once.
                cancelUntil(0);
                return l_Undef;
            }
            if (decisionLevel() == 0 && !simplify()) return l_False;
            if (decisionLevel() == 0 && rephaseDue()) rephase();
            if (reduceDue()) reduce();
            if (decisionLevel() == 0 && vivifyDue() && !vivify()) return l_False;

            lbool status = decide();
            if (status == l_True && lastRestartLine && verbosity >= 0)
                printf("c last restart ## conflicts  :  %d %d \n", conflictC, decisionLevel());
            if (status != l_Undef) return status;
        }

        if (tracing())
            for (int i = 0; i < trail.size(); i++)
                printf("c trail[%d] = %d@%d\n", i, sign(trail[i]) ? -(var(trail[i]) + 1) : var(trail[i]) + 1,
                       level(var(trail[i])));
    }
}

// Analyses a conflict above level 0, backtracks and stores the learnt clause; the trail length
// also feeds restart blocking and the saved trails of the phases.
void Solver::learnFrom(CRef confl, vec<Lit>& learnt_clause, vec<Lit>& selectors, bool& blocked) {
    int          backtrack_level;
    unsigned int nblevels, szWoutSelectors;

    // Taken before backtracking, so that the average describes trail lengths at conflicts.
    trailQueue.push(trail.size());
    // A trail much longer than usual suggests a model is near: postpone the restart. The LBD
    // averages restart without blocking.
    if (!stable && !restartEma && conflictsRestarts > 10000 && lbdQueue.isvalid() && trail.size() > R * trailQueue.getavg()) {
        // With R at 1.4 and an average trail of 1000 literals, a trail of 1401 gets here. This
        // conflict's own LBD is pushed after the clearing and so still counts towards the next
        // restart.
        lbdQueue.fastclear();
        nbstopsrestarts++;
        // The flag belongs to one search() call: nbstopsrestarts counts every blocking,
        // nbstopsrestartssame at most one per round.
        if (!blocked) {
            lastblockatrestart = starts;
            nbstopsrestartssame++;
            blocked = true;
        }
    }

    learnt_clause.clear();
    selectors.clear();
    analyze(confl, learnt_clause, selectors, backtrack_level, nblevels, szWoutSelectors);

    lbdQueue.push(nblevels);
    sumLBD += nblevels;
    if (restartEma) updateLbdAverages(nblevels);

    // Must precede cancelUntil(), which removes the assignments to be saved. The length passed
    // leaves out the conflicting level, whose literals led to the conflict.
    if (targetPhases || rephasing) savePhases(trail_lim[decisionLevel() - 1]);
    cancelUntil(chrono ? chronoTarget(backtrack_level) : backtrack_level);
    if (certifiedUNSAT) proofAdd(learnt_clause);
    // Units and binary clauses are shared whatever their LBD; longer ones must meet share_lbd.
    if (sharing != nullptr && (learnt_clause.size() <= 2 || nblevels <= (unsigned)share_lbd))
        exportClause(learnt_clause, nblevels);
    if (learn_hook != nullptr && learnt_clause.size() <= learn_max_size) learn_hook(learn_data, learnt_clause);

    if (learnt_clause.size() == 1) {
        // A unit holds without any decision, so it is given level 0 and no reason, and no clause
        // is allocated for it.
        uncheckedEnqueue(learnt_clause[0], 0, CRef_Undef);
        nbUn++;
    } else {
        unsigned lbd = eagerSubsume && !(stable && eagerSubsumeFocused) ? eagerSubsumeRecent(learnt_clause) : UINT32_MAX;
        CRef     cr = ca.alloc(learnt_clause, true);
        // Keeps the smaller of the two LBDs: 3 and 5 give 3, while UINT32_MAX, used when eager
        // subsumption is off, leaves nblevels.
        ca[cr].setLBD(lbd < nblevels ? lbd : nblevels);
        ca[cr].setSizeWithoutSelectors(szWoutSelectors);
        if (nblevels <= 2) nbDL2++;
        if (ca[cr].size() == 2) nbBin++;
        learnts.push(cr);
        attachClause(cr);
        claBumpActivity(ca[cr]);
        // The literal gets backtrack_level, the level at which the clause became unit, even if
        // chronoTarget() kept the trail on a higher one.
        uncheckedEnqueue(learnt_clause[0], backtrack_level, cr);
    }
    // The queue needs no decay: the scores decay only while they decide.
    if (!vmtfActive()) varDecayActivity();
    claDecayActivity();
}

// The next decision: the pending assumptions first, then the heuristic's choice. l_True when
// every variable is assigned, l_False when an assumption is refuted, otherwise l_Undef.
lbool Solver::decide() {
    Lit next = lit_Undef;
    while (decisionLevel() < assumptions.size()) {
        Lit p = assumptions[decisionLevel()];
        // Assumption i owns level i + 1, so one that already holds still opens an empty level. If
        // a implies b, the assumptions a, b, c take levels 1, 2 and 3, with level 2 empty; without
        // it the loop would look at b forever.
        if (value(p) == l_True)
            newDecisionLevel();
        else if (value(p) == l_False) {
            // Fills conflict, by which solve_() tells failed assumptions from a refuted formula.
            analyzeFinal(~p, conflict);
            return l_False;
        } else {
            next = p;
            break;
        }
    }

    if (next == lit_Undef) {
        next = pickBranchLit();
        if (next == lit_Undef && numPVs == 0) return l_True;
    }

    if (numPVs == 0) {
        decisions++;
        newDecisionLevel();
        uncheckedEnqueue(next);
    }
    // Cleared for the next call, which would otherwise skip its own decision.
    numPVs = 0;
    return l_Undef;
}

//=================================================================================================
// One solving call.

void Solver::checkSolvingCall() const {
    if (incremental && certifiedUNSAT)
        throw Error(Error::Usage, "Can not use incremental and certified unsat in the same time");
    if (threads > 1 && certifiedUNSAT) throw Error(Error::Usage, parallelProofRefusal);
    if (proofClosed)
        throw Error(Error::Usage, "ERROR! The proof covers one solving call: a later call with proof output is refused.");
}

// Solves under the current assumptions and returns on level 0 with the model or the failed
// assumptions stored. The option check comes first, so a refused call changes nothing.
lbool Solver::solve_() {
    checkSolvingCall();
    // Must run before printSearchHeader(), which prints the reduction limit derived here.
    startSchedules();
    endOfInput();
    model.clear();
    conflict.clear();
    if (!ok) {
        // Refuted while the clauses were added: the trace still has to end in the empty clause.
        if (certifiedUNSAT) {
            proofEmpty();
            closeProof();
        }
        return l_False;
    }

    double curTime = cpuTime();
    solves++;
    if (!incremental && verbosity >= 1) printSearchHeader();

    startTechniques();
    // Only multiple decision making reads the occurrence order and its scores: without it (the
    // default) a call skips their pass over every clause.
    if (mdm_rnds > 0 || tracing()) VAR_order();
    // The first round decides on level 0 upwards; the assumptions own those levels.
    if (mdm_rnds > 0 && assumptions.size() == 0) MDM_init();
    // Kept because the loop below restores mdm_rnds from it.
    int rnds = mdm_rnds;
    numPVs = 0;

    lbool status = l_Undef;
    while (status == l_Undef) {
        status = search(0);
        // A spent budget ends the loop but keeps an answer that search() has just found.
        if (!withinBudget()) break;
        if (status == l_Undef && !inprocess()) status = l_False;
        if (status == l_Undef && sharing != nullptr && decisionLevel() == 0 && !exchangeShared()) status = l_False;
        if (rnds != 0 && mdm_div != 0) {
            // With 2500 conflicts and mdm_div at 1000, d is 3, so the rounds are renewed whenever
            // starts is a multiple of 3. Setting ref_vars to 0 lets pickBranchLit() use them as
            // soon as any variable is unassigned.
            int d = (int)(conflictsRestarts / (uint64_t)mdm_div) + 1;
            if (d > 0 && starts % (uint64_t)d == 0) {
                ref_vars = 0;
                mdm_rnds = rnds;
            }
            int q = (int)(conflictsRestarts / (uint64_t)mdm_freq);
            // A larger mdm_div makes d smaller and renewals more frequent. It grows only while q
            // is 1 to 4: with mdm_freq at 10000, from 10000 to 49999 conflicts.
            if (q != 0 && q <= 4) mdm_div = saturatingAdd(mdm_div, mdm_inc);
        }
    }

    if (!incremental && verbosity >= 1)
        printf("c =========================================================================================================\n");

    if (certifiedUNSAT) {
        // Failed assumptions refute nothing: the empty clause belongs only to a real refutation.
        if (status == l_False && conflict.size() == 0) proofEmpty();
        closeProof();
    }

    if (status == l_True) {
        // The values are copied before cancelUntil(0) below unassigns them.
        model.growTo(nVars());
        for (int i = 0; i < nVars(); i++) model[i] = value(i);
    } else if (status == l_False && conflict.size() == 0)
        ok = false;

    cancelUntil(0);

    double finalTime = cpuTime();
    if (status == l_True) {
        nbSatCalls++;
        totalTime4Sat += (finalTime - curTime);
    }
    if (status == l_False) {
        nbUnsatCalls++;
        totalTime4Unsat += (finalTime - curTime);
    }
    return status;
}
