/* Many easy incremental calls through IPASIR: a formula, then thousands of solving calls under
 * random assumptions, with clauses that define new variables added between the calls. The same
 * source is linked once against each solver's IPASIR library; the sequence of calls depends only
 * on the seed, so both must print the same answers.
 *
 * usage: ipasir_bench [-f FILE.cnf] [-v VARS] [-r RATIO] [-n CALLS] [-a ASSUMPTIONS] [-g NEWVARS]
 *                     [-s SEED] [-k] [-p]
 *   -f  start from a plain DIMACS file instead of a random 3-SAT formula of VARS variables
 *   -r  clauses per variable of the random start formula (default 3.5)
 *   -g  new variables per call, each defined by three clauses over older ones (default 1)
 *   -k  check every model against every clause so far and the assumptions, and that a formula
 *       refuted without a failed assumption stays refuted (slower: for agreement runs, not timing)
 *   -p  print each answer on a line of its own
 * Prints the answer counts, a hash of the whole answer sequence and the CPU seconds. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "trevium/ipasir.h"

static uint64_t rng_state;

static uint64_t next_random(void) {
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return rng_state;
}

static int random_lit(int nvars) {
    int v = (int)(next_random() % (uint64_t)nvars) + 1;
    return (next_random() & 1) ? v : -v;
}

/* Every clause so far, zero-terminated, kept for the -k checks. */
static int*   kept;
static size_t kept_size, kept_cap;

static void keep(int lit) {
    if (kept_size == kept_cap) {
        kept_cap = kept_cap ? 2 * kept_cap : 1 << 16;
        kept = realloc(kept, kept_cap * sizeof *kept);
        if (!kept) {
            fprintf(stderr, "out of memory\n");
            exit(1);
        }
    }
    kept[kept_size++] = lit;
}

static int check;

static void add(void* s, int lit) {
    ipasir_add(s, lit);
    if (check) keep(lit);
}

static void add_random_clause(void* s, int nvars) {
    int lits[3];
    for (int i = 0; i < 3; i++) {
        int fresh;
        do {
            lits[i] = random_lit(nvars);
            fresh = 1;
            for (int j = 0; j < i; j++)
                if (abs(lits[j]) == abs(lits[i])) fresh = 0;
        } while (!fresh);
        add(s, lits[i]);
    }
    add(s, 0);
}

/* Defines the new variable x as the conjunction of two literals over the older variables: the
 * clauses never restrict those, so what makes a call hard is its assumptions, not the age of the
 * formula. */
static void add_definition(void* s, int x) {
    int a = random_lit(x - 1), b;
    do b = random_lit(x - 1);
    while (abs(b) == abs(a));
    add(s, -x), add(s, a), add(s, 0);
    add(s, -x), add(s, b), add(s, 0);
    add(s, x), add(s, -a), add(s, -b), add(s, 0);
}

static int read_dimacs(void* s, const char* path) {
    FILE* in = fopen(path, "r");
    if (!in) {
        fprintf(stderr, "cannot open %s\n", path);
        exit(1);
    }
    int nvars = 0, c;
    while ((c = fgetc(in)) != EOF) {
        if (c == 'c' || c == 'p') {
            if (c == 'p' && fscanf(in, " cnf %d %*d", &nvars) != 1) break;
            while ((c = fgetc(in)) != EOF && c != '\n') {}
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        ungetc(c, in);
        int lit;
        if (fscanf(in, "%d", &lit) != 1) break;
        add(s, lit);
        if (abs(lit) > nvars) nvars = abs(lit);
    }
    fclose(in);
    return nvars;
}

/* Asks for variables only: solvers differ in what ipasir_val answers for a negative literal. */
static int is_true(void* s, int lit) {
    int v = ipasir_val(s, abs(lit));
    return lit > 0 ? v > 0 : v < 0;
}

static int model_satisfies_all(void* s, const int* assumptions, int n) {
    size_t i = 0;
    while (i < kept_size) {
        int sat = 0;
        for (; kept[i] != 0; i++)
            if (is_true(s, kept[i])) sat = 1;
        i++;
        if (!sat) return 0;
    }
    for (int k = 0; k < n; k++)
        if (!is_true(s, assumptions[k])) return 0;
    return 1;
}

int main(int argc, char** argv) {
    const char* file = NULL;
    int    nvars = 200, calls = 5000, nassume = 10, grow = 1, print = 0;
    double ratio = 3.5;
    rng_state = 88172645463325252ull;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : NULL;
        if (!strcmp(a, "-k")) check = 1;
        else if (!strcmp(a, "-p")) print = 1;
        else if (v && !strcmp(a, "-f")) file = v, i++;
        else if (v && !strcmp(a, "-v")) nvars = atoi(v), i++;
        else if (v && !strcmp(a, "-r")) ratio = atof(v), i++;
        else if (v && !strcmp(a, "-n")) calls = atoi(v), i++;
        else if (v && !strcmp(a, "-a")) nassume = atoi(v), i++;
        else if (v && !strcmp(a, "-g")) grow = atoi(v), i++;
        else if (v && !strcmp(a, "-s")) rng_state ^= strtoull(v, NULL, 10) * 0x9e3779b97f4a7c15ull, i++;
        else {
            fprintf(stderr, "usage: %s [-f FILE.cnf] [-v VARS] [-r RATIO] [-n CALLS] [-a ASSUMPTIONS] [-g NEWVARS] [-s SEED] [-k] [-p]\n", argv[0]);
            return 2;
        }
    }
    if (nvars < 3 || calls < 0 || nassume < 0 || grow < 0 || ratio < 0) {
        fprintf(stderr, "bad parameters\n");
        return 2;
    }
    if (!rng_state) rng_state = 1;

    clock_t start = clock();
    void*   s = ipasir_init();
    if (file)
        nvars = read_dimacs(s, file);
    else
        for (int i = 0; i < (int)(ratio * nvars); i++) add_random_clause(s, nvars);

    int*     assumptions = malloc(((size_t)nassume + 1) * sizeof *assumptions);
    uint64_t hash = 1469598103934665603ull;
    int      sat = 0, unsat = 0, unknown = 0, faults = 0, refuted = 0;
    for (int call = 0; call < calls; call++) {
        for (int k = 0; k < grow; k++) add_definition(s, ++nvars);
        for (int k = 0; k < nassume; k++) {
            assumptions[k] = random_lit(nvars);
            ipasir_assume(s, assumptions[k]);
        }
        int r = ipasir_solve(s);
        if (check && refuted && r != 20) faults++;
        if (r == 10) {
            sat++;
            if (check && !model_satisfies_all(s, assumptions, nassume)) faults++;
        } else if (r == 20) {
            unsat++;
            int failed = 0;
            for (int k = 0; k < nassume; k++) failed += ipasir_failed(s, assumptions[k]);
            /* No assumption to blame: the formula is refuted, and stays so. */
            if (!failed) refuted = 1;
        } else {
            unknown++;
        }
        hash = (hash ^ (uint64_t)r) * 1099511628211ull;
        if (print) printf("%d %d\n", call, r);
    }
    ipasir_release(s);
    free(assumptions);
    free(kept);
    double seconds = (double)(clock() - start) / CLOCKS_PER_SEC;
    printf("solver %s\n", ipasir_signature());
    printf("answers sat %d unsat %d unknown %d hash %016llx\n", sat, unsat, unknown, (unsigned long long)hash);
    if (check) printf("check %s (%d faults)\n", faults ? "FAILED" : "passed", faults);
    printf("cpu %.3f s\n", seconds);
    return faults ? 1 : 0;
}
