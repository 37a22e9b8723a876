/*
 * Generates nothing by itself: each list is a macro that applies the caller's macro X to its
 * entries, so one table can be expanded into declarations, objects or a lookup without the copies
 * drifting apart. X must accept all twelve arguments, even those it ignores, such as the range of
 * a Bool. Kind and type are separate because they can differ: incremental is a Bool option kept in
 * an int, and sizeLBDQueue an Int option kept in a double. Default and best are separate too:
 * reduceFrac is 50 by default and 75 under best, while lbdBump is on by default and off there.
 */
#ifndef Trevium_OptionTable_h
#define Trevium_OptionTable_h

// Every option of the solver, declared once. Each entry is
//   X(group, kind, type, field, name, default, best, low, low included, high, high included, help)
// kind: Bool, Int (32 bits), Int64, Double or String; type: the field's C++ type; best: the value
// under `-config=best`. From these lists come the solver's option fields (core/SolverOptions.h),
// the program's option objects, --help and the man page, and the by-name setter of the library.
// Ranges of Bool and String entries are unused.
//
// The lists are in registration order, which the help listing's order depends on: the
// simplifier's first, then the core's; the added techniques are listed after these.

#define TREVIUM_IMAX 2147483647
// Stands as the high end of Double ranges with the end excluded, which admits every finite value
// above the low end but not infinity itself; TREVIUM_IMAX, by contrast, is the largest 32-bit int
// and is used as an included end. The name is replaced only where a list is expanded, so the
// expanding file needs HUGE_VAL from <cmath>, and likewise INT32_MIN and INT64_MAX from <cstdint>;
// this header includes neither. In the lists below, each line of a macro but its last must end in
// a backslash, and a // comment between entries would swallow the rest of the list.
#define TREVIUM_INF HUGE_VAL

// The preprocessor.
#define TREVIUM_SIMP_OPTIONS(X)                                                                                           \
    X("SIMP", Bool, bool, use_asymm, "asymm", false, false, 0, true, 1, true, "Shrink clauses by asymmetric branching.") \
    X("SIMP", Bool, bool, use_rcheck, "rcheck", false, false, 0, true, 1, true, "Check if a clause is already implied. (costly)") \
    X("SIMP", Bool, bool, use_elim, "elim", true, true, 0, true, 1, true, "Perform variable elimination.")                 \
    X("SIMP", Int, int, grow, "grow", 0, 0, INT32_MIN, true, TREVIUM_IMAX, true,                                          \
      "Allow a variable elimination step to grow by a number of clauses.")                                               \
    X("SIMP", Int, int, clause_lim, "cl-lim", 20, 20, -1, true, TREVIUM_IMAX, true,                                       \
      "Variables are not eliminated if it produces a resolvent with a length above this limit. -1 means no limit")       \
    X("SIMP", Int, int, subsumption_lim, "sub-lim", 1000, 1000, -1, true, TREVIUM_IMAX, true,                             \
      "Do not check if subsumption against a clause larger than this. -1 means no limit.")                               \
    X("SIMP", Double, double, simp_garbage_frac, "simp-gc-frac", 0.5, 0.5, 0, false, TREVIUM_INF, false,                   \
      "The fraction of wasted memory allowed before a garbage collection is triggered during simplification.")

// The CDCL core and multiple decision making.
#define TREVIUM_CORE_OPTIONS(X)                                                                                           \
    X("CORE", Bool, int, incremental, "incremental", false, false, 0, true, 1, true, "Use incremental SAT solving")       \
    X("CORE -- RESTART", Double, double, K, "K", 0.8, 0.8, 0, false, 1, false, "The constant used to force restart")      \
    X("CORE -- RESTART", Double, double, R, "R", 1.4, 1.4, 1, false, 5, false, "The constant used to block restart")      \
    X("CORE -- RESTART", Int, double, sizeLBDQueue, "szLBDQueue", 50, 50, 10, true, TREVIUM_IMAX, true,                   \
      "The size of moving average for LBD (restarts)")                                                                   \
    X("CORE -- RESTART", Int, double, sizeTrailQueue, "szTrailQueue", 5000, 5000, 10, true, TREVIUM_IMAX, true,           \
      "The size of moving average for trail (block restarts)")                                                           \
    X("CORE -- REDUCE", Int, int, firstReduceDB, "firstReduceDB", 2000, 2000, 0, true, TREVIUM_IMAX, true,                \
      "The number of conflicts before the first reduce DB")                                                              \
    X("CORE -- REDUCE", Int, int, incReduceDB, "incReduceDB", 300, 300, 0, true, TREVIUM_IMAX, true, "Increment for reduce DB") \
    X("CORE -- REDUCE", Int, int, specialIncReduceDB, "specialIncReduceDB", 1000, 1000, 0, true, TREVIUM_IMAX, true,      \
      "Special increment for reduce DB")                                                                                 \
    X("CORE -- REDUCE", Int, unsigned, lbLBDFrozenClause, "minLBDFrozenClause", 30, 30, 0, true, TREVIUM_IMAX, true,      \
      "Protect clauses if their LBD decrease and is lower than (for one turn)")                                          \
    X("CORE -- MINIMIZE", Int, int, lbSizeMinimizingClause, "minSizeMinimizingClause", 30, 30, 3, true, TREVIUM_IMAX, true, \
      "The min size required to minimize clause")                                                                        \
    X("CORE -- MINIMIZE", Int, unsigned, lbLBDMinimizingClause, "minLBDMinimizingClause", 6, 6, 3, true, TREVIUM_IMAX, true, \
      "The min LBD required to minimize clause")                                                                         \
    X("CORE", Double, double, var_decay, "var-decay", 0.8, 0.8, 0, false, 1, false, "The variable activity decay factor") \
    X("CORE", Double, double, clause_decay, "cla-decay", 0.999, 0.999, 0, false, 1, false, "The clause activity decay factor") \
    X("CORE", Double, double, random_var_freq, "rnd-freq", 0, 0, 0, true, 1, true,                                        \
      "The frequency with which the decision heuristic tries to choose a random variable")                               \
    X("CORE", Double, double, random_seed, "rnd-seed", 91648253, 91648253, 0, false, TREVIUM_INF, false,                  \
      "Used by the random variable selection")                                                                           \
    X("CORE", Int, int, ccmin_mode, "ccmin-mode", 2, 2, 0, true, 2, true,                                                 \
      "Controls conflict clause minimization (0=none, 1=basic, 2=deep)")                                                 \
    X("CORE", Int, int, phase_saving, "phase-saving", 2, 2, 0, true, 2, true,                                             \
      "Controls the level of phase saving (0=none, 1=limited, 2=full)")                                                  \
    X("CORE", Bool, bool, rnd_init_act, "rnd-init", false, false, 0, true, 1, true, "Randomize the initial activity")     \
    X("CORE", Double, double, garbage_frac, "gc-frac", 0.20, 0.20, 0, false, TREVIUM_INF, false,                          \
      "The fraction of wasted memory allowed before a garbage collection is triggered")                                  \
    X("CORE -- CERTIFIED UNSAT", Bool, bool, certified, "certified", false, false, 0, true, 1, true,                      \
      "Certified UNSAT using DRUP format")                                                                               \
    X("CORE -- CERTIFIED UNSAT", String, const char*, certifiedFile, "certified-output", "NULL", "NULL", 0, true, 0, true, \
      "Certified UNSAT output file")                                                                                     \
    X("CORE", Int, int, mdm_rnds, "mdm", 0, 0, 0, true, TREVIUM_IMAX, true, "MDM rounds")                                 \
    X("CORE", Int, int, mdm_freq, "mdm-freq", 100000, 100000, 1, true, TREVIUM_IMAX, true, "MDM execution frequency")     \
    X("CORE", Int, int, mdm_div, "mdm-div", 0, 0, 0, true, TREVIUM_IMAX, true, "MDM frequency dividor")                   \
    X("CORE", Int, int, mdm_inc, "mdm-inc", 1, 1, 0, true, TREVIUM_IMAX, true, "MDM dividor increment")                   \
    X("CORE", Bool, bool, mcv_en, "mcv", true, true, 0, true, 1, true, "enable MCV variables selection")

// Beyond the preprocessor and the core above: the binary proof form, the search techniques
// (core/Modes.cc, Phases.cc, LocalSearch.cc, Tiers.cc, Vivify.cc, Vmtf.cc, BumpReasons.cc) and the simplification
// techniques (simp/Xor.cc, Equivalences.cc, Probe.cc, Gates.cc, LearntSubsumption.cc,
// Inprocess.cc, Lucky.cc, Factor.cc, Congruence.cc, Sweep.cc, Backbone.cc). Each technique is off
// by default and on in `best` where it pays. The threads of a parallel search are a resource the
// caller grants, not a technique: `best` keeps one.
#define TREVIUM_ADDED_OPTIONS(X)                                                                                          \
    X("CORE -- CERTIFIED UNSAT", Bool, bool, binaryProof, "certified-binary", false, false, 0, true, 1, true,             \
      "Certified UNSAT in the binary DRAT format (implies -certified)")                                                   \
    X("CORE -- SEARCH", Bool, bool, modes, "modes", false, true, 0, true, 1, true, "Alternate focused and stable search modes") \
    X("CORE -- SEARCH", Int, int, modeInit, "mode-init", 1000, 1000, 1, true, TREVIUM_IMAX, true,                         \
      "Conflicts of the first search mode")                                                                              \
    X("CORE -- SEARCH", Double, double, modeGrow, "mode-grow", 2, 2, 1, true, 1000, true,                                 \
      "Growth of the search modes' length per pair of modes")                                                            \
    X("CORE -- SEARCH", Int, int, lubyBase, "luby-base", 1024, 1024, 1, true, TREVIUM_IMAX, true,                         \
      "Conflicts per unit of the stable mode's restart sequence")                                                        \
    X("CORE -- SEARCH", Double, double, stableVarDecay, "stable-var-decay", 0.975, 0.975, 0, false, 1, false,             \
      "The variable activity decay factor in stable mode")                                                               \
    X("CORE -- SEARCH", Bool, bool, targetPhases, "target-phase", false, true, 0, true, 1, true,                          \
      "Decide by target phases in stable mode")                                                                          \
    X("CORE -- SEARCH", Bool, bool, rephasing, "rephase", false, true, 0, true, 1, true,                                  \
      "Reset the saved phases on a growing schedule")                                                                    \
    X("CORE -- SEARCH", Int, int, rephaseInt, "rephase-int", 1000, 1000, 1, true, TREVIUM_IMAX, true,                     \
      "Conflicts before the first rephase; the interval grows by it")                                                    \
    X("CORE -- SEARCH", Bool, bool, walk, "walk", false, true, 0, true, 1, true, "Local search for phases when rephasing") \
    X("CORE -- SEARCH", Int, int, walkEffort, "walk-effort", 5000, 5000, 0, true, TREVIUM_IMAX, true,                     \
      "Local search work per thousand propagations")                                                                     \
    X("CORE -- SEARCH", Bool, bool, tiers, "tiers", false, true, 0, true, 1, true, "Three tiers of learnt clauses")       \
    X("CORE -- SEARCH", Int, int, tier1Lbd, "tier1-lbd", 2, 2, 0, true, TREVIUM_IMAX, true,                               \
      "Learnt clauses of at most this LBD are kept")                                                                     \
    X("CORE -- SEARCH", Int, int, tier2Lbd, "tier2-lbd", 6, 6, 0, true, TREVIUM_IMAX, true,                               \
      "Learnt clauses of at most this LBD are kept while used")                                                          \
    X("CORE -- SEARCH", Bool, bool, reduceSqrt, "reduce-sqrt", false, false, 0, true, 1, true,                          \
      "Reduce the learnt clauses at intervals of reduce-int conflicts times the square root of one more than the reductions so far") \
    X("CORE -- SEARCH", Int, int, reduceInt, "reduce-int", 300, 300, 1, true, TREVIUM_IMAX, true,                         \
      "Conflicts of the square-root reduction schedule's first interval")                                               \
    X("CORE -- SEARCH", Int, int, reduceFrac, "reduce-frac", 50, 75, 0, true, 100, true,                                  \
      "Percent of the reduction candidates removed")                                                                     \
    X("CORE -- SEARCH", Bool, bool, reduceKeepUsed, "reduce-keep-used", false, false, 0, true, 1, true,                 \
      "Learnt clauses of the lowest tier used in conflict analysis since the last reduction survive it (with -tiers)")   \
    X("CORE -- SEARCH", Bool, bool, reduceBySize, "reduce-by-size", false, false, 0, true, 1, true,                      \
      "Among reduction candidates of equal LBD the longest go first instead of the least active (with -tiers)")          \
    X("CORE -- SEARCH", Bool, bool, vivification, "vivify", false, true, 0, true, 1, true,                                \
      "Vivify learnt clauses of the upper tiers")                                                                        \
    X("CORE -- SEARCH", Int, int, vivifyEffort, "vivify-effort", 10, 10, 0, true, TREVIUM_IMAX, true,                     \
      "Vivification propagations per thousand of the search")                                                            \
    X("CORE -- SEARCH", Bool, bool, vivifyIrred, "vivify-irred", false, false, 0, true, 1, true,                          \
      "Vivify irredundant clauses too")                                                                                  \
    X("CORE -- SEARCH", Int, int, vivifyIrredEffort, "vivify-irred-effort", 20, 20, 0, true, TREVIUM_IMAX, true,          \
      "Irredundant-clause vivification propagations per thousand of the search")                                         \
    X("CORE -- SEARCH", Bool, bool, vivifyAnalysis, "vivify-analyze", false, false, 0, true, 1, true,                    \
      "Vivification keeps only the literals whose negations the conflict or implication depends on")                    \
    X("CORE -- SEARCH", Bool, bool, trailReuse, "reuse-trail", false, false, 0, true, 1, true,                            \
      "Restarts keep the decisions that would be taken again")                                                           \
    X("CORE -- SEARCH", Bool, bool, rephaseStable, "rephase-stable", false, false, 0, true, 1, true,                      \
      "Rephase only in stable mode (with -modes)")                                                                       \
    X("CORE -- SEARCH", Bool, bool, walkAdapt, "walk-adapt", false, false, 0, true, 1, true,                              \
      "Halve the walk budget after a walk that finds no assignment better than earlier walks'")                          \
    X("CORE -- SEARCH", Bool, bool, walkEarly, "walk-early", false, true, 0, true, 1, true,                              \
      "The first two rephases walk instead of taking the original and the inverted phases (with -walk)")                 \
    X("CORE -- SEARCH", Bool, bool, modeTicks, "mode-ticks", false, false, 0, true, 1, true,                              \
      "Measure the search modes after the first in propagations instead of conflicts")                                   \
    X("CORE -- SEARCH", Bool, bool, phasesSaved, "phases-saved", false, false, 0, true, 1, true,                          \
      "A longer conflict-free trail gives the target and best phases of the unassigned variables too: their saved phases") \
    X("CORE -- SEARCH", Bool, bool, targetReset, "target-reset", false, false, 0, true, 1, true,                          \
      "Target phases follow the longest conflict-free trail since the last stable restart instead of the last rephase")  \
    X("CORE -- SEARCH", Bool, bool, rephaseKeep, "rephase-keep", false, false, 0, true, 1, true,                          \
      "After the first two rephases only walks replace the saved phases; the best and random rephases keep them (with -walk)") \
    X("CORE -- SEARCH", Int, int, rephaseKeepCover, "rephase-keep-cover", 0, 90, 0, true, 100, true,                      \
      "The best and random rephases keep the saved phases while the longest conflict-free trail covers at least this percentage of the free variables (0: never; with -walk)") \
    X("CORE -- SEARCH", Bool, bool, walkCover, "walk-cover", false, true, 0, true, 1, true,                              \
      "Walks take only their fixed budget (ten ticks per clause) while the best trail covers the -rephase-keep-cover percentage") \
    X("CORE -- SEARCH", Int, int, uniformCover, "uniform-cover", 0, 70, 0, true, 100, true,                                \
      "At the third rephase, a best trail over less than this percentage of the free variables (random formulas) switches to square-root reductions (0: never)") \
    X("CORE -- SEARCH", Bool, bool, eagerSubsume, "eager-subsume", false, true,  0, true, 1, true,                        \
      "Remove recent learnt clauses that the new learnt clause subsumes")                                                \
    X("CORE -- SEARCH", Int, int, eagerSubsumeLimit, "eager-subsume-limit", 20, 20, 1, true, 1000, true,                 \
      "Recent learnt clauses checked against the new one")                                                               \
    X("CORE -- SEARCH", Bool, bool, eagerSubsumeFocused, "eager-subsume-focused", false, false, 0, true, 1, true,        \
      "Eager subsumption in focused mode only (with -eager-subsume and -modes)")                                        \
    X("CORE -- SEARCH", Bool, bool, chrono, "chrono", false, false, 0, true, 1, true,                                     \
      "Backtrack one level only where the backjump would undo more than chrono-levels levels")                          \
    X("CORE -- SEARCH", Int, int, chronoLevels, "chrono-levels", 100, 100, 0, true, TREVIUM_IMAX, true,                   \
      "Levels a backjump may undo before chronological backtracking takes its place (with -chrono)")                    \
    X("CORE -- SEARCH", Bool, bool, watchResume, "watch-resume", false, false, 0, true, 1, true,                          \
      "In long clauses the search for a replacement watch starts where the last one stopped and wraps around")         \
    X("CORE -- SEARCH", Int, int, watchResumeSize, "watch-resume-size", 10, 10, 2, true, TREVIUM_IMAX, true,             \
      "Clauses longer than this resume the search for a replacement watch (with -watch-resume)")                         \
    X("CORE -- SEARCH", Bool, bool, vmtfFocused, "vmtf-focused", false, false, 0, true, 1, true,                        \
      "Decide in focused mode by a queue of the variables in the order they were last bumped (scores stay the stable mode's)") \
    X("CORE -- SEARCH", Bool, bool, bumpReasons, "bump-reasons", false, true, 0, true, 1, true,                           \
      "Bump the variables of the reasons of the learnt clause's literals too")                                           \
    X("CORE -- SEARCH", Int, int, bumpReasonsLimit, "bump-reasons-limit", 10, 10, 1, true, 1000, true,                    \
      "Reason variables bumped per literal of the learnt clause at most; a conflict with more bumps none and waits longer") \
    X("CORE -- SEARCH", Int, int, bumpReasonsRate, "bump-reasons-rate", 100, 100, 1, true, TREVIUM_IMAX, true,            \
      "Reasons are not bumped while the search averages more decisions per conflict than this")                          \
    X("CORE -- SEARCH", Bool, bool, lbdBump, "lbd-bump", true, false, 0, true, 1, true,                                  \
      "Bump once more the conflict level's variables implied by learnt clauses of a lower LBD than the new one (scores only)") \
    X("CORE -- SEARCH", Bool, bool, shrinking, "shrink", false, true, 0, true, 1, true,                                   \
      "Replace the learnt clause's literals of one lower level by the one literal of that level they follow from")      \
    X("CORE -- SEARCH", Int, int, shrinkMode, "shrink-mode", 2, 2, 1, true, 2, true,                                      \
      "Literals of lower levels that shrinking meets must be in the clause (1), or implied by it as minimisation finds (2)") \
    X("CORE -- SEARCH", Int, int, shrinkRate, "shrink-rate", 10, 10, 0, true, 100, true,                                  \
      "Shrinking is tried on every conflict while at least this percent of its tries shrink, else on one in 16 (0: always)") \
    X("CORE -- SEARCH", Bool, bool, restartEma, "restart-ema", false, false, 0, true, 1, true,                          \
      "Restart in focused mode when the fast moving average of the learnt clauses' LBD exceeds restart-margin times the slow one") \
    X("CORE -- SEARCH", Int, int, emaFast, "ema-fast", 33, 33, 1, true, TREVIUM_IMAX, true,                              \
      "Conflicts in the window of the fast LBD average (with -restart-ema)")                                             \
    X("CORE -- SEARCH", Int, int, emaSlow, "ema-slow", 100000, 100000, 1, true, TREVIUM_IMAX, true,                      \
      "Conflicts in the window of the slow LBD average (with -restart-ema)")                                             \
    X("CORE -- SEARCH", Double, double, restartMargin, "restart-margin", 1.1, 1.1, 0, false, 100, true,                  \
      "Factor by which the fast LBD average must exceed the slow one for a restart (with -restart-ema)")                 \
    X("CORE -- SEARCH", Int, int, restartMin, "restart-min", 2, 2, 1, true, TREVIUM_IMAX, true,                          \
      "Conflicts since the last restart before the LBD averages may restart again (with -restart-ema)")                  \
    X("INPROC", Bool, bool, use_xor, "xor", false, true, 0, true, 1, true,                                                \
      "Find XOR constraints among the clauses and reason on them by Gauss-Jordan elimination (with a proof: sums of up to 5 variables).") \
    X("INPROC", Int, int, xor_max_size, "xor-size", 5, 5, 3, true, 6, true, "Longest XOR constraint searched for among the clauses.") \
    X("INPROC", Bool, bool, use_equiv, "equiv", false, true, 0, true, 1, true,                                            \
      "Substitute equivalent literals (cycles of binary clauses).")                                                      \
    X("INPROC", Bool, bool, use_probe, "probe", false, true, 0, true, 1, true,                                            \
      "Probe the roots of the binary implication graph for failed literals.")                                            \
    X("INPROC", Int64, int64_t, probe_budget, "probe-props", 10000000, 10000000, 0, true, INT64_MAX, true,                \
      "Propagations allowed to one probing pass.")                                                                       \
    X("INPROC", Bool, bool, probe_hbr, "probe-hbr", false, true, 0, true, 1, true,                                        \
      "Learn the hyper-binary resolvents found while probing.")                                                          \
    X("INPROC", Bool, bool, use_gates, "gates", false, true, 0, true, 1, true,                                            \
      "Eliminate variables defined by gates with the gate's resolvents only.")                                           \
    X("INPROC", Bool, bool, use_inprocess, "inprocess", false, true, 0, true, 1, true,                                    \
      "Simplify again at restarts during the search.")                                                                   \
    X("INPROC", Bool, bool, use_subsume, "subsume", false, true, 0, true, 1, true,                                        \
      "Subsume and strengthen learnt and irredundant clauses by each other in the simplification rounds.")               \
    X("INPROC", Int, int, subsume_effort, "subsume-effort", 1000, 1000, 0, true, TREVIUM_IMAX, true,                      \
      "Subsumption steps per thousand propagations of the search.")                                                      \
    X("INPROC", Int, int, subsume_max_size, "subsume-size", 100, 100, 2, true, TREVIUM_IMAX, true,                        \
      "Longest clause taking part in the subsumption of learnt clauses.")                                                \
    X("INPROC", Bool, bool, use_lucky, "lucky", false, true, 0, true, 1, true,                                            \
      "Try assignments of one sign in variable order before the search.")                                                \
    X("INPROC", Int, int, inprocess_interval, "inprocess-int", 5000, 5000, 1, true, TREVIUM_IMAX, true,                   \
      "Conflicts before the first simplification round; the k-th waits k times as long.")               \
    X("INPROC", Bool, bool, use_factor, "factor", false, true, 0, true, 1, true,                                          \
      "Replace products of clause sets by the definition of a new variable (bounded variable addition).")                \
    X("INPROC", Int, int, factor_effort, "factor-effort", 1000, 1000, 0, true, TREVIUM_IMAX, true,                        \
      "Factoring steps per thousand propagations of the search.")                                                        \
    X("INPROC", Bool, bool, factor_gates, "factor-gates", false, false, 0, true, 1, true,                                 \
      "Factoring also takes clauses that define AND, XOR and if-then-else gates (elimination would use them).")          \
    X("INPROC", Int, int, factor_fixed_max, "factor-fixed", 100, 20, 0, true, 100, true,                                 \
      "Skip factoring before the search when more than this percentage of the variables is fixed by then.")            \
    X("INPROC", Bool, bool, use_congruence, "congruence", false, false, 0, true, 1, true,                                 \
      "Merge the outputs of equal AND, XOR and if-then-else gates over equivalent inputs (congruence closure).")         \
    X("INPROC", Int, int, congruence_effort, "congruence-effort", 1000, 1000, 0, true, TREVIUM_IMAX, true,                \
      "Congruence closure steps per thousand propagations of the search.")                         \
    X("INPROC", Bool, bool, use_sweep, "sweep", false, false, 0, true, 1, true,                                            \
      "Prove the gate outputs that random simulation finds equal or constant by a sub-solver over the gates (SAT sweeping).") \
    X("INPROC", Int, int, sweep_effort, "sweep-effort", 100, 100, 0, true, TREVIUM_IMAX, true,                            \
      "Sweeping sub-solver propagations per thousand propagations of the search.")                                       \
    X("INPROC", Int, int, sweep_conflicts, "sweep-conflicts", 500, 500, 1, true, TREVIUM_IMAX, true,                       \
      "Conflicts the sweeping sub-solver spends on one candidate.")                                                      \
    X("INPROC", Bool, bool, use_elim_grow, "elim-grow", false, true, 0, true, 1, true,                                   \
      "Raise the clauses the elimination of a gate output may add (1, 2, 4, ... up to elim-grow-max) after each simplification round that eliminates no variable.") \
    X("INPROC", Bool, bool, use_elim_grow_pre, "elim-grow-pre", false, false, 0, true, 1, true,                          \
      "With -elim-grow: the preprocessor too, once its elimination stops, eliminates on at each raised bound.")          \
    X("INPROC", Int, int, elim_grow_max, "elim-grow-max", 16, 16, 1, true, 1024, true,                                  \
      "The largest growth -elim-grow allows the elimination of a gate output.")                                          \
    X("INPROC", Bool, bool, use_backbone, "backbone", false, false, 0, true, 1, true,                                      \
      "Fix the literals that both values of a probed variable imply (backbone literals).")                               \
    X("INPROC", Int, int, backbone_effort, "backbone-effort", 50, 50, 0, true, TREVIUM_IMAX, true,                        \
      "Backbone probing propagations per thousand propagations of the search.")                                          \
    X("PARALLEL", Int, int, threads, "threads", 1, 1, 1, true, 64, true,                                                  \
      "Searches run in threads over the simplified formula, sharing short learnt clauses (refused with proof output).")   \
    X("PARALLEL", Int, int, threads_delay, "threads-delay", 1, 1, 0, true, TREVIUM_IMAX, true,                            \
      "Thread 0 searches alone until its propagations reach this multiple of the formula's literals (0: all start at once).") \
    X("PARALLEL", Int, int, share_lbd, "share-lbd", 6, 6, 0, true, TREVIUM_IMAX, true,                                   \
      "Learnt clauses of at most this LBD are shared between the threads, besides units and binary clauses.")           \
    X("PARALLEL", Bool, bool, share_keep, "share-keep", false, false, 0, true, 1, true,                                   \
      "Imported clauses survive the next reduction of the learnt clauses, as if used.")                                  \
    X("PARALLEL", Int, int, share_interval, "share-interval", 2000, 2000, 0, true, TREVIUM_IMAX, true,                     \
      "Conflicts after which a thread that has not restarted returns to level 0 to import (0: only at restarts).")      \
    X("PARALLEL", Int, int, share_limit, "share-limit", 100000, 100000, 0, true, TREVIUM_IMAX, true,                      \
      "Literals a thread holds for import at most; clauses beyond are dropped.")

// Joins the three lists for users that need every option; their order here is the registration
// order, so swapping them would reorder the help listing. Nothing separates the entries or the
// lists, so the expansion of X has to bring its own semicolon or comma. A new entry needs a field
// and a name not used in any of the three lists, because they all end up in one set of fields and
// one set of option names. The two may differ: the field use_asymm is set by the option asymm.
#define TREVIUM_SOLVER_OPTIONS(X) TREVIUM_SIMP_OPTIONS(X) TREVIUM_CORE_OPTIONS(X) TREVIUM_ADDED_OPTIONS(X)

#endif
