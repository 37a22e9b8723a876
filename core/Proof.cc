#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Solver.h"
#include "utils/Compress.h"
#include "utils/Error.h"

using namespace Trevium;

//=================================================================================================
// DRUP trace. Lines are formatted by hand: the trace of a long run holds millions of literals.

static inline void writeLit(FILE* f, Lit l) {
    char buf[16];
    char digits[12];
    int  n = 0, k = 0;
    unsigned v = (unsigned)var(l) + 1;
    do {
        digits[k++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    if (sign(l)) buf[n++] = '-';
    while (k) buf[n++] = digits[--k];
    buf[n++] = ' ';
    fwrite_unlocked(buf, 1, n, f);
}

// Binary form: 'a' or 'd', each literal as the unsigned 2 * (variable + 1) + sign in seven-bit
// groups, low group first, the high bit set on all but the last; a zero byte ends the clause.
static inline void writeBinaryLit(FILE* f, Lit l) {
    unsigned char buf[8];
    int           n = 0;
    uint32_t      u = 2 * ((uint32_t)var(l) + 1) + (uint32_t)sign(l);
    while (u > 0x7f) {
        buf[n++] = (unsigned char)(0x80 | (u & 0x7f));
        u >>= 7;
    }
    buf[n++] = (unsigned char)u;
    fwrite_unlocked(buf, 1, n, f);
}

static void writeBinaryClause(FILE* f, char kind, const Lit* lits, int n) {
    fputc_unlocked(kind, f);
    for (int i = 0; i < n; i++) writeBinaryLit(f, lits[i]);
    fputc_unlocked(0, f);
}

void Solver::openProof(const char* path) {
    // Standard output is shared with the report: one stream keeps both in order.
    if (strcmp(path, "NULL") == 0) {
        certifiedOutput = stdout;
        return;
    }
    certifiedOutput = openOutput(path);
    if (certifiedOutput == NULL)
        throw Error(Error::ProofOpen, std::string("ERROR! Could not open proof file: ") + path + " (" + strerror(errno) + ")");
}

void Solver::closeProof() {
    if (certifiedOutput == NULL) return;
    bool failed = ferror(certifiedOutput) != 0;
    if (certifiedOutput == stdout)
        failed |= fflush(stdout) != 0;
    else
        failed |= fclose(certifiedOutput) != 0;
    // The trace is complete: a later solving call is refused (checkSolvingCall).
    certifiedOutput = NULL;
    certifiedUNSAT = false;
    proofClosed = true;
    if (failed) proofError = true;
}

void Solver::proofAdd(const Lit* lits, int n) {
    if (binaryProof) {
        writeBinaryClause(certifiedOutput, 'a', lits, n);
        return;
    }
    for (int i = 0; i < n; i++) writeLit(certifiedOutput, lits[i]);
    fwrite_unlocked("0\n", 1, 2, certifiedOutput);
}

void Solver::proofDelete(const Lit* lits, int n) {
    if (binaryProof) {
        writeBinaryClause(certifiedOutput, 'd', lits, n);
        return;
    }
    fwrite_unlocked("d ", 1, 2, certifiedOutput);
    proofAdd(lits, n);
}

void Solver::proofEmpty() {
    if (binaryProof)
        writeBinaryClause(certifiedOutput, 'a', NULL, 0);
    else
        fwrite_unlocked("0\n", 1, 2, certifiedOutput);
}
