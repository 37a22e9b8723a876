#ifndef Trevium_Dimacs_h
#define Trevium_Dimacs_h

#include <cstdio>
#include <cstdlib>

#include "core/SolverTypes.h"
#include "utils/Error.h"
#include "utils/ParseUtils.h"

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// The DIMACS CNF reader. Malformed input throws an Error (kind Parse, or ParseHeader for a problem
// line that is not "p cnf"; a read error is kind Input); the clauses read before it stay in the
// solver. The problem line is "p cnf" and two non-negative counts, all on one line. The
// header-mismatch warnings are written to 'warnings' when it is given.

// Largest DIMACS variable whose two literal codes fit in an int.
static const int dimacs_max_var = INT_MAX / 2;

// The header's count only reserves room; variables are created as literals name them, so an
// exaggerated header must not allocate for variables that never occur.
static const int dimacs_max_reserve = 1 << 22;

// Indices up to this many are always accepted; beyond it an index must be declared by the header
// or be covered by the bytes read so far, so that memory stays in proportion to the input.
static const int dimacs_free_vars = 1 << 20;

// What the problem line declared; both counts are 0 without one.
struct DimacsHeader {
    bool seen = false;
    int  vars = 0;
    int  clauses = 0;
};

template<class B>
[[noreturn]] __attribute__((noinline, cold)) static void variableOutOfRange(const B& in, int lit, const DimacsHeader& h)
{
    std::string text = "PARSE ERROR! Variable out of range: " + std::to_string(lit);
    if (lit <= dimacs_max_var && lit >= -dimacs_max_var) {
        if (h.seen)
            text += ", far beyond the " + std::to_string(h.vars) + " variables of the header";
        else
            text += ", far beyond what the input can use";
    }
    throw Error(Error::Parse, atLine(in, text));
}

// Reads one clause (its literals up to the terminating 0) into 'lits', creating the variables it
// names. Also the clause step of other line-based formats over the same scanner.
template<class B, class Solver>
static void readClause(B& in, Solver& S, vec<Lit>& lits, const DimacsHeader& header = DimacsHeader())
{
    int parsed_lit, var;
    lits.clear();
    for (;;) {
        parsed_lit = parseInt(in, "a clause");
        if (parsed_lit == 0) break;
        var = abs(parsed_lit) - 1;
        if (var >= S.nVars()) {
            if (parsed_lit > dimacs_max_var || parsed_lit < -dimacs_max_var) variableOutOfRange(in, parsed_lit, header);
            if (var >= dimacs_free_vars && var >= header.vars && (int64_t)var >= in.consumed())
                variableOutOfRange(in, parsed_lit, header);
            while (var >= S.nVars()) S.newVar(true, true);
        }
        lits.push((parsed_lit > 0) ? mkLit(var) : ~mkLit(var));
    }
}

// The problem line holds nothing after its last word ('after'): a count taken from the next line,
// or a token left over as a literal, would read another formula.
template<class B>
static void endProblemLine(B& in, const char* after)
{
    skipBlanks(in);
    if (*in != '\n' && *in != EOF)
        throw Error(Error::Parse, atLine(in, std::string("PARSE ERROR! Text after ") + after + " on the problem line"));
}

// One count of the problem line: blanks, then decimal digits, on the same line.
template<class B>
static int readCount(B& in)
{
    if (!isBlank(*in) && *in != '\n' && *in != EOF) unexpectedChar(in, "the problem line");
    skipBlanks(in);
    if (*in == '\n') throw Error(Error::Parse, atLine(in, "PARSE ERROR! The problem line ends before its two counts"));
    if (*in == '-') {
        ++in;
        if (*in >= '0' && *in <= '9') throw Error(Error::Parse, atLine(in, "PARSE ERROR! Negative count on the problem line"));
    }
    if (*in < '0' || *in > '9') unexpectedChar(in, "the problem line");
    return parseInt(in, "the problem line");
}

// Reads the problem line's two counts after its "p cnf" and sizes the solver's round tables.
template<class B, class Solver>
static void readHeader(B& in, Solver& S, DimacsHeader& header)
{
    header.seen = true;
    header.vars = readCount(in);
    header.clauses = readCount(in);
    endProblemLine(in, "the two counts");
    int reserve = header.vars < dimacs_max_reserve ? header.vars : dimacs_max_reserve;
    S.mdm_alloc(reserve);
}

template<class B, class Solver>
static void parse_DIMACS_main(B& in, Solver& S, FILE* warnings)
{
    vec<Lit>     lits;
    DimacsHeader header;
    int          cnt = 0;
    for (;;) {
        skipWhitespace(in);
        if (*in == EOF) break;
        if (*in == 'p') {
            if (!eagerMatch(in, "p cnf")) unexpectedChar(in, "the problem line", Error::ParseHeader);
            readHeader(in, S, header);
        } else if (*in == 'c')
            skipLine(in);
        else {
            cnt++;
            readClause(in, S, lits, header);
            S.addClause_(lits);
        }
    }
    if (warnings == NULL) return;
    if (header.vars != S.nVars()) fprintf(warnings, "WARNING! DIMACS header mismatch: wrong number of variables.\n");
    if (cnt != header.clauses) fprintf(warnings, "WARNING! DIMACS header mismatch: wrong number of clauses.\n");
}

// Reads a DIMACS CNF formula from a zlib stream into the solver.
template<class Solver>
static void parse_DIMACS(gzFile input_stream, Solver& S, FILE* warnings = NULL)
{
    StreamBuffer in(input_stream);
    parse_DIMACS_main(in, S, warnings);
}

// The same from any byte source (decompressed input).
template<class Solver>
static void parse_DIMACS(ByteSource input_stream, Solver& S, FILE* warnings = NULL)
{
    StreamBuffer in(input_stream);
    parse_DIMACS_main(in, S, warnings);
}

}  // namespace Trevium

#endif
