#include <cstring>
#include <string>

#include "core/Dimacs.h"
#include "app/Cubes.h"

namespace Trevium {

namespace {

//-------------------------------------------------------------------------------------------------
// The input's first bytes decide its kind: they are read ahead until the first item that is not a
// comment, and then handed to the reader again before the rest, so nothing needs to seek.

class PeekSource {
    ByteSource  inner;
    std::string head;
    size_t      served = 0;

    static const size_t peek_limit = 1 << 24;  // comments beyond this: take the input as CNF

    bool more() {
        unsigned char buf[1 << 16];
        int           n = inner.read(inner.context, buf, sizeof(buf));
        if (n <= 0) return false;
        head.append((const char*)buf, (size_t)n);
        return true;
    }

    static int read(void* self, unsigned char* buf, int size) {
        PeekSource* p = (PeekSource*)self;
        if (p->served < p->head.size()) {
            size_t n = p->head.size() - p->served;
            if (n > (size_t)size) n = (size_t)size;
            memcpy(buf, p->head.data() + p->served, n);
            p->served += n;
            return (int)n;
        }
        return p->inner.read(p->inner.context, buf, size);
    }

public:
    explicit PeekSource(ByteSource s) : inner(s) {}

    // True when the first item that is not a comment is the problem line "p inccnf".
    bool startsCubeFile() {
        static const char   word[] = "p inccnf";
        static const size_t word_size = sizeof(word) - 1;
        size_t              i = 0;
        for (;;) {
            if (i >= head.size() && (head.size() > peek_limit || !more())) return false;
            char c = head[i];
            if (c == ' ' || (c >= 9 && c <= 13)) {
                i++;
            } else if (c == 'c') {
                size_t nl;
                while ((nl = head.find('\n', i)) == std::string::npos)
                    if (head.size() > peek_limit || !more()) return false;
                i = nl + 1;
            } else {
                while (head.size() < i + word_size + 1 && more()) {}
                if (head.compare(i, word_size, word) != 0) return false;
                // The word must end there.
                return head.size() == i + word_size || isspace((unsigned char)head[i + word_size]);
            }
        }
    }

    ByteSource source() { return ByteSource{read, this}; }
};

int readGzip(void* in, unsigned char* buf, int size) { return gzReadBlock((gzFile)in, buf, size); }

// The reader's view of the solver while -cube-depth keeps the formula as read.
struct RecordingSolver {
    SimpSolver& S;
    CubeInput&  input;

    Var  newVar(bool sign, bool dvar) { return S.newVar(sign, dvar); }
    int  nVars() const { return S.nVars(); }
    void mdm_alloc(const int& vars) {
        input.declared_vars = vars;
        S.mdm_alloc(vars);
    }
    bool addClause_(vec<Lit>& ps) {
        for (int i = 0; i < ps.size(); i++) input.clauses.push_back(sign(ps[i]) ? -(var(ps[i]) + 1) : var(ps[i]) + 1);
        input.clauses.push_back(0);
        return S.addClause_(ps);
    }
};

// Clauses, then "a <lits> 0" cubes; comments anywhere.
template<class B>
void parseCubeFile(B& in, SimpSolver& S, CubeInput& input)
{
    vec<Lit> lits;
    if (!eagerMatch(in, "p inccnf")) unexpectedChar(in, "the problem line", Error::ParseHeader);
    endProblemLine(in, "\"p inccnf\"");
    for (;;) {
        skipWhitespace(in);
        if (*in == EOF) break;
        if (*in == 'c') {
            skipLine(in);
        } else if (*in == 'a') {
            ++in;
            readClause(in, S, lits);
            input.cubes.emplace_back((const Lit*)lits, (const Lit*)lits + lits.size());
        } else if (*in == 'p') {
            throw Error(Error::Parse, atLine(in, "PARSE ERROR! A second problem line in a cube file"));
        } else {
            // Clauses after a cube would change the formula between cubes, which one solver
            // with eliminated variables cannot follow.
            if (!input.cubes.empty()) throw Error(Error::Parse, atLine(in, "PARSE ERROR! A clause after the first cube"));
            readClause(in, S, lits);
            S.addClause_(lits);
        }
    }
}

}  // namespace

void readFormulaOrCubes(gzFile in, InputStream& stream, SimpSolver& S, CubeInput& input)
{
    PeekSource peek(stream.kind() == InputStream::Gzip ? ByteSource{readGzip, in} : stream.source());
    if (peek.startsCubeFile()) {
        input.is_cube_file = true;
        StreamBuffer buf(peek.source());
        skipWhitespace(buf);
        while (*buf == 'c') {
            skipLine(buf);
            skipWhitespace(buf);
        }
        parseCubeFile(buf, S, input);
    } else if (input.record) {
        RecordingSolver R{S, input};
        parse_DIMACS(peek.source(), R, stderr);
    } else
        parse_DIMACS(peek.source(), S, stderr);
}

}  // namespace Trevium
