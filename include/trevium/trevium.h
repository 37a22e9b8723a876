/* trevium's extension of the IPASIR interface (ipasir.h): per-instance options, limits,
 * statistics, DIMACS input and the version. The solver pointer is the one ipasir_init returns. */
#ifndef TREVIUM_TREVIUM_H
#define TREVIUM_TREVIUM_H

#include <stdint.h>

#include "trevium/ipasir.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The version text, for example "3.0". */
const char* trevium_version(void);

/* Sets an option of this solver only, by its command-line name ("mdm", "var-decay", ...) and its
 * value as text; "config" takes "default" or "best". Returns 0 on success, -1 for an unknown
 * name, a bad value, or a call after the first ipasir_solve (the message: trevium_error).
 * "certified-output" names a file for the DRUP proof of the next solving call ("certified-binary"
 * "on": binary DRAT), both before the first clause; a later ipasir_solve is refused: it returns 0
 * and trevium_error says why. */
int trevium_set_option(void* solver, const char* name, const char* value);

/* Limits for the next ipasir_solve only; a negative value removes the limit. */
void trevium_limit_conflicts(void* solver, int64_t conflicts);
void trevium_limit_propagations(void* solver, int64_t propagations);
void trevium_limit_decisions(void* solver, int64_t decisions);

/* Adds the XOR constraint literals[0] xor ... xor literals[count - 1] = value (value 0 or not);
 * a negative literal stands for the negation of its variable. Long ones are cut into chunks
 * chained by variables of the solver's own, which ipasir_val, ipasir_failed and the learn callback
 * never name (see addXor in trevium.hpp). Returns 0, or -1 for an invalid literal or an XOR of
 * more than 4 variables with proof output (the message: trevium_error); the formula then lacks
 * the constraint, and every later ipasir_solve answers 0, as after an invalid ipasir_add. */
int trevium_add_xor(void* solver, const int* literals, int count, int value);

/* Counters summed over all calls of this solver. */
int64_t trevium_conflicts(void* solver);
int64_t trevium_decisions(void* solver);
int64_t trevium_propagations(void* solver);
/* Any counter by its name, as trevium::Solver::statistic names them ("restarts", "eliminated",
 * "gates", ...); -1 for an unknown name. */
int64_t trevium_statistic(void* solver, const char* name);

/* Reads a DIMACS CNF file (plain, gzip, xz or bzip2) into the solver. Returns 0 on success and
 * -1 on failure; the message is then available from trevium_error. The clauses read before a
 * parse error stay in the solver. */
int trevium_read_dimacs(void* solver, const char* path);

/* The message of this solver's last failed call, or "" when there is none. Every message is
 * "ERROR! " and a sentence, or the reader's "PARSE ERROR! ..." for a malformed file. */
const char* trevium_error(void* solver);

#ifdef __cplusplus
}
#endif

#endif
