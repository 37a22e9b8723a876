/*
 * Prints the solver's simplified formula to a stream or a named file. The header states the
 * variable count ahead of the clauses, so a first pass numbers the variables and a second prints
 * through the same map. Both passes must skip the same satisfied clauses and false literals, or
 * the header would not match the body.
 */
#include <cstdio>
#include <string>

#include "core/Solver.h"
#include "utils/Error.h"

using namespace Trevium;

// The problem clauses under the level-0 assignment as DIMACS, variables renumbered densely in
// the order they are met, each assumption as a unit.

static Var mapVar(Var x, vec<Var>& map, Var& max) {
    // -1 marks a variable without a number. Numbers start at 0 and are printed plus one: if
    // variables 7 and 3 are met first, in that order, they print as 1 and 2.
    if (map.size() <= x || map[x] == -1) {
        map.growTo(x + 1, -1);
        map[x] = max++;
    }
    return map[x];
}

void Solver::toDimacs(FILE* f, Clause& c, vec<Var>& map, Var& max) {
    if (satisfied(c)) return;
    for (int i = 0; i < c.size(); i++)
        if (value(c[i]) != l_False) fprintf(f, "%s%d ", sign(c[i]) ? "-" : "", mapVar(var(c[i]), map, max) + 1);
    fprintf(f, "0\n");
}

void Solver::toDimacs(const char* file, const vec<Lit>& assumps) {
    FILE* f = fopen(file, "w");
    if (f == NULL) throw Error(Error::DimacsOutput, std::string("could not open file ") + file);
    toDimacs(f, assumps);
    bool failed = ferror(f) != 0;
    // Closing flushes buffered output and can itself fail, so its result counts too; '|=' closes
    // the file even after an earlier error.
    failed |= fclose(f) != 0;
    if (failed) throw Error(Error::DimacsOutput, std::string("could not write file ") + file);
}

void Solver::toDimacs(FILE* f, const vec<Lit>& assumps) {
    if (!ok) {
        // The formula is already refuted: two opposite units keep the output unsatisfiable.
        fprintf(f, "p cnf 1 2\n1 0\n-1 0\n");
        return;
    }
    const vec<Lit>& assumptions = assumps;

    vec<Var> map;
    Var      max = 0;
    int      cnt = 0;
    for (int i = 0; i < clauses.size(); i++)
        if (!satisfied(ca[clauses[i]])) cnt++;

    for (int i = 0; i < clauses.size(); i++) {
        Clause& c = ca[clauses[i]];
        if (satisfied(c)) continue;
        for (int j = 0; j < c.size(); j++)
            if (value(c[j]) != l_False) mapVar(var(c[j]), map, max);
    }

    cnt += assumptions.size();
    for (int i = 0; i < assumptions.size(); i++) mapVar(var(assumptions[i]), map, max);

    fprintf(f, "p cnf %d %d\n", max, cnt);

    for (int i = 0; i < assumptions.size(); i++) {
        assert(value(assumptions[i]) != l_False);
        fprintf(f, "%s%d 0\n", sign(assumptions[i]) ? "-" : "", mapVar(var(assumptions[i]), map, max) + 1);
    }

    for (int i = 0; i < clauses.size(); i++) toDimacs(f, ca[clauses[i]], map, max);

    if (verbosity > 0) printf("Wrote %d clauses with %d variables.\n", cnt, max);
}
