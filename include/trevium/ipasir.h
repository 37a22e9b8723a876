/* The standard incremental interface (IPASIR) of the trevium SAT solver.
 *
 * Literals are non-zero ints: variable v is v, its negation -v, for v from 1 to 1073741823
 * (2^30 - 1); any other int given as a literal is refused (see trevium_error in trevium.h).
 * Variables are created on demand from the literals a caller uses. A solver is in one of three
 * states: INPUT (after init, add or assume), SAT or UNSAT (after a solve call that answered so);
 * ipasir_val needs SAT and ipasir_failed needs UNSAT. One solver must not be used by two threads
 * at the same time; different solvers are independent. */
#ifndef TREVIUM_IPASIR_H
#define TREVIUM_IPASIR_H

#ifdef __cplusplus
extern "C" {
#endif

/* Name and version of the solver. */
const char* ipasir_signature(void);

/* A new solver in state INPUT; release it with ipasir_release. */
void* ipasir_init(void);

/* Frees the solver and everything it holds. */
void ipasir_release(void* solver);

/* Adds a literal to the clause being built, or ends it with 0. */
void ipasir_add(void* solver, int lit_or_zero);

/* Assumes a literal for the next solve call only. */
void ipasir_assume(void* solver, int lit);

/* Solves the formula under the assumptions given since the last call, which are then cleared.
 * Returns 10 (satisfiable), 20 (unsatisfiable) or 0 (stopped by the terminate callback or a
 * limit, or refused: see trevium_error in trevium.h). */
int ipasir_solve(void* solver);

/* After 10: lit if it is true in the model, -lit if it is false. A variable the solver has never
 * seen is false. 0 in any other state, and for an int that is no literal (0, INT_MIN, beyond
 * variable 1073741823). */
int ipasir_val(void* solver, int lit);

/* After 20: 1 if the assumption lit was used to refute the formula, 0 otherwise. Without
 * assumptions used the formula itself is unsatisfiable. 0 in any other state, and for an int that
 * is no literal (as for ipasir_val). */
int ipasir_failed(void* solver, int lit);

/* The callback is polled during solving and preprocessing; a non-zero return stops the call
 * (which returns 0) within a fraction of a second. NULL removes it. */
void ipasir_set_terminate(void* solver, void* data, int (*terminate)(void* data));

/* Each learnt clause of at most max_length literals is passed to the callback as a
 * zero-terminated array, valid only during the call. NULL removes it. */
void ipasir_set_learn(void* solver, void* data, int max_length, void (*learn)(void* data, int* clause));

#ifdef __cplusplus
}
#endif

#endif
