#ifndef Trevium_Dimacs_h
#define Trevium_Dimacs_h

#include <cstdio>
#include <cstdlib>

#include "core/SolverTypes.h"
#include "utils/ParseUtils.h"

namespace Trevium {

// Largest DIMACS variable whose two literal codes fit in an int.
static const int dimacs_max_var = INT_MAX / 2;

// The header's count only reserves room; variables are created as literals name them, so an
// exaggerated header must not allocate for variables that never occur.
static const int dimacs_max_reserve = 1 << 22;

template<class B, class Solver>
static void readClause(B& in, Solver& S, vec<Lit>& lits)
{
    int parsed_lit, var;
    lits.clear();
    for (;;) {
        parsed_lit = parseInt(in);
        if (parsed_lit == 0) break;
        if (parsed_lit > dimacs_max_var || parsed_lit < -dimacs_max_var) {
            fprintf(stderr, "PARSE ERROR! Variable out of range: %d\n", parsed_lit);
            exit(3);
        }
        var = abs(parsed_lit) - 1;
        while (var >= S.nVars()) S.newVar(true, true);
        lits.push((parsed_lit > 0) ? mkLit(var) : ~mkLit(var));
    }
}

template<class B, class Solver>
static void parse_DIMACS_main(B& in, Solver& S)
{
    vec<Lit> lits;
    int      vars = 0;
    int      clauses = 0;
    int      cnt = 0;
    for (;;) {
        skipWhitespace(in);
        if (*in == EOF) break;
        if (*in == 'p') {
            if (eagerMatch(in, "p cnf")) {
                vars = parseInt(in);
                clauses = parseInt(in);
                int reserve = vars < dimacs_max_reserve ? vars : dimacs_max_reserve;
                S.mdm_alloc(reserve);
            } else {
                printf("PARSE ERROR! Unexpected char: %c\n", *in);
                exit(3);
            }
        } else if (*in == 'c')
            skipLine(in);
        else {
            cnt++;
            readClause(in, S, lits);
            S.addClause_(lits);
        }
    }
    if (vars != S.nVars()) fprintf(stderr, "WARNING! DIMACS header mismatch: wrong number of variables.\n");
    if (cnt != clauses) fprintf(stderr, "WARNING! DIMACS header mismatch: wrong number of clauses.\n");
}

// Reads a DIMACS CNF formula from a zlib stream into the solver.
template<class Solver>
static void parse_DIMACS(gzFile input_stream, Solver& S)
{
    StreamBuffer in(input_stream);
    parse_DIMACS_main(in, S);
}

// The same from any byte source (decompressed input).
template<class Solver>
static void parse_DIMACS(ByteSource input_stream, Solver& S)
{
    StreamBuffer in(input_stream);
    parse_DIMACS_main(in, S);
}

}  // namespace Trevium

#endif
