#ifndef Trevium_StatTable_h
#define Trevium_StatTable_h

// Every counter of the solver, declared once. Each entry is
//   X(type, field, name, description), and for the techniques X(switch, type, field, name, description)
// switch: the option whose technique the counter belongs to (core/OptionTable.h), or a condition
// on options; name: how the
// library calls it. From
// these lists come the solver's counter fields (core/SolverStatistics.h), the lines of the final
// report for the techniques that are on, and the library's reading by name.

// The search and the preprocessor: the report's own lines show most of them.
#define TREVIUM_CORE_STATISTICS(X)                                                                        \
    X(uint64_t, solves, "solves", "solving calls")                                                 \
    X(uint64_t, starts, "restarts", "restarts")                                                    \
    X(uint64_t, decisions, "decisions", "decisions")                                              \
    X(uint64_t, rnd_decisions, "random-decisions", "random decisions")                            \
    X(uint64_t, propagations, "propagations", "propagations")                                     \
    X(uint64_t, conflicts, "conflicts", "conflicts")                                              \
    X(uint64_t, conflictsRestarts, "restart-conflicts", "conflicts counted by the restart policy") \
    X(uint64_t, nbstopsrestarts, "blocked-restarts", "blocked restarts")                          \
    X(uint64_t, nbstopsrestartssame, "blocked-restarts-multiple", "restarts blocked again")       \
    X(uint64_t, lastblockatrestart, "last-blocked-restart", "restarts at the last block")          \
    X(uint64_t, nbReduceDB, "reductions", "reductions of the learnt clauses")                     \
    X(uint64_t, nbRemovedClauses, "removed-clauses", "learnt clauses removed by reductions")       \
    X(uint64_t, nbReducedClauses, "reduced-clauses", "learnt clauses shortened by binary resolution") \
    X(uint64_t, nbDL2, "learnt-lbd2", "learnt clauses of LBD 2 or less")                          \
    X(uint64_t, nbBin, "learnt-binary", "learnt binary clauses")                                  \
    X(uint64_t, nbUn, "learnt-units", "learnt units")                                             \
    X(uint64_t, max_literals, "learnt-literals-before", "learnt literals before minimization")    \
    X(uint64_t, tot_literals, "learnt-literals", "learnt literals after minimization")            \
    X(int64_t, mdm_calls, "mdm-rounds", "multiple-decision rounds")                               \
    X(int64_t, all_MDs, "mdm-decisions", "decisions placed by multiple-decision rounds")         \
    X(int, merges, "resolvents", "resolvents tried by variable elimination")                      \
    X(int, asymm_lits, "asymm-literals", "literals removed by asymmetric branching")              \
    X(int, eliminated_vars, "eliminated", "eliminated variables")                                 \
    X(int, restored_vars, "restored", "eliminated variables brought back")

// The techniques beyond the default search: the report prints one line for each counter of a
// technique that is on.
#define TREVIUM_TECHNIQUE_STATISTICS(X)                                                                   \
    X(modes, uint64_t, modeSwitches, "mode-switches", "mode switches")                                    \
    X(modes, uint64_t, stableRestarts, "stable-restarts", "stable restarts")                              \
    X(rephasing, uint64_t, rephases, "rephases", "rephases")                                              \
    X(walk, uint64_t, walks, "walks", "walks")                                                            \
    X(walk, uint64_t, walkFlips, "walk-flips", "walk flips")                                              \
    X(walk, uint64_t, walkModels, "walk-models", "walk models")                                           \
    X(vivification, uint64_t, vivified, "vivified", "vivified clauses")                                   \
    X(vivification, uint64_t, vivifyStrengthened, "vivify-strengthened", "vivify strengthened")           \
    X(vivification, uint64_t, vivifyProps, "vivify-propagations", "vivify propagations")                  \
    X(vivifyAnalysis, uint64_t, vivifyAnalyzeRemoved, "vivify-analysis-removed", "vivify analysis removed") \
    X(vivifyIrred, uint64_t, vivifiedIrred, "vivified-irredundant", "vivified irredundant")               \
    X(vivifyIrred, uint64_t, vivifyIrredStrengthened, "vivify-irredundant-strengthened", "irredundant shortened") \
    X(vivifyIrred, uint64_t, vivifyIrredProps, "vivify-irredundant-propagations", "vivify irred props")   \
    X(trailReuse, uint64_t, reusedTrails, "reused-trails", "reused trails")                               \
    X(trailReuse, uint64_t, reusedLevels, "reused-levels", "reused levels")                               \
    X(rephaseStable, uint64_t, rephasesPostponed, "rephases-postponed", "postponed rephases")             \
    X(walkAdapt, uint64_t, walksShortened, "shortened-walks", "shortened walks")                          \
    X(walkEarly, uint64_t, earlyWalks, "early-walks", "early walks")                                      \
    X(phasesSaved, uint64_t, savedPhaseCopies, "saved-phase-copies", "saved-phase copies")  \
    X(targetReset, uint64_t, targetResets, "target-resets", "target resets")            \
    X(rephaseKeep, uint64_t, rephasesKept, "rephases-kept", "kept rephases")          \
    X(rephaseKeepCover, uint64_t, rephasesKeptCovered, "rephases-kept-covered", "rephases kept by the best trail's cover") \
    X(uniformCover, uint64_t, uniformSwitches, "uniform-switches", "switches to the uniform search") \
    X(walkCover, uint64_t, coverWalks, "cover-walks", "walks on the fixed budget by the best trail's cover") \
    X(modeTicks, uint64_t, modeTickSwitches, "mode-tick-switches", "tick mode switches")                  \
    X(eagerSubsume, uint64_t, eagerSubsumed, "eager-subsumed", "eager subsumed")                          \
    X(chrono, uint64_t, chronoBacktracks, "chrono-backtracks", "chronological backtracks")                \
    X(chrono, uint64_t, chronoRepairs, "chrono-repairs", "conflicts repaired by one implication")         \
    X(watchResume, uint64_t, watchResumes, "watch-resumes", "watch searches resumed past the clause's start") \
    X(tiers, uint64_t, reduceKeptUsed, "reduce-kept-used", "learnt clauses kept by reductions as used")   \
    X(tiers, uint64_t, tier2Demoted, "tier2-demoted", "middle-tier clauses reductions found idle")         \
    X(vmtfFocused, uint64_t, vmtfDecisions, "queue-decisions", "queue decisions")                         \
    X(vmtfFocused, uint64_t, vmtfBumps, "queue-bumps", "queue bumps")                                     \
    X(bumpReasons, uint64_t, reasonBumps, "reason-bumps", "reason bumps")                                 \
    X(bumpReasons, uint64_t, reasonBumpsSkipped, "reason-bumps-skipped", "reason bumps skipped")          \
    X(shrinking, uint64_t, shrinkTries, "shrink-tries", "shrinking tries")                                  \
    X(shrinking, uint64_t, shrunkClauses, "shrunk-clauses", "learnt clauses shrunk")                      \
    X(shrinking, uint64_t, shrunkLiterals, "shrunk-literals", "literals shrunk away")                    \
    X(restartEma, uint64_t, emaRestarts, "ema-restarts", "restarts by the LBD averages")                  \
    X(use_xor, int, xors_found, "xors", "XOR constraints")                                                \
    X(use_xor, int, xor_units, "xor-units", "XOR units")                                                  \
    X(use_xor, int, xor_equivs, "xor-equivalences", "XOR equivalences")                                   \
    X(use_equiv, int, substituted_vars, "substituted", "substituted variables")                           \
    X(use_probe, int, failed_literals, "failed-literals", "failed literals")                              \
    X(probe_hbr, int, hyper_binaries, "hyper-binaries", "hyper-binary clauses")                        \
    X(use_gates, int, gates_found, "gates", "gates")                                                      \
    X(use_subsume, int, subsumed_clauses, "subsumed", "subsumed clauses")                                 \
    X(use_subsume, int, strengthened_clauses, "strengthened", "strengthened clauses")                     \
    X(use_subsume, int, promoted_clauses, "promoted", "promoted clauses")                                 \
    X(use_lucky, int, lucky_models, "lucky-models", "lucky models")                                       \
    X(use_inprocess, int, inprocess_rounds, "inprocess-rounds", "simplification rounds")                \
    X(use_factor, int, factored_vars, "factored-vars", "factored variables")                    \
    X(use_factor, int, factored_clauses, "factored-clauses", "factored clauses")              \
    X(use_factor, int, factor_gates_kept, "factor-gates-kept", "gates left unfactored")                 \
    X(use_factor, int, factor_skipped, "factor-skipped", "factoring skipped")                         \
    X(use_congruence, int, congruence_gates, "congruence-gates", "congruence gates")   \
    X(use_congruence, int, congruence_merges, "congruence-merges", "congruence merges")   \
    X(use_sweep, int, sweep_rounds, "sweep-rounds", "sweeping rounds")                                   \
    X(use_sweep, int, sweep_queries, "sweep-queries", "sweeping queries")                               \
    X(use_sweep, int, sweep_equivalences, "sweep-equivalences", "swept equivalences")                   \
    X(use_sweep, int, sweep_units, "sweep-units", "swept constants")                                    \
    X(use_elim_grow, int, elim_grow_raises, "elim-grow-raises", "elimination bound raises")             \
    X(use_elim_grow, int, elim_grow_vars, "elim-grow-vars", "variables eliminated at a raised bound")   \
    X(use_backbone, int, backbones_found, "backbones", "backbone literals")                             \
    X(threads > 1, uint64_t, otherConflicts, "other-conflicts", "conflicts, other threads")              \
    X(threads > 1, uint64_t, otherDecisions, "other-decisions", "decisions, other threads")              \
    X(threads > 1, uint64_t, otherPropagations, "other-propagations", "propagations, other threads")    \
    X(threads > 1, uint64_t, sharedExported, "shared-exported", "shared clauses exported")             \
    X(threads > 1, uint64_t, sharedImported, "shared-imported", "shared clauses imported")             \
    X(threads > 1, uint64_t, sharedDropped, "shared-dropped", "shared clauses dropped")                \
    X(threads > 1, uint64_t, sharedUsed, "shared-used", "shared clauses used")                         \
    X(threads > 1, int, winningThread, "winning-thread", "winning thread")


#endif
