// Reads arbitrary bytes as the program does (through zlib, then the xz or bzip2 decoder when the
// magic bytes say so) and, when the formula is small, solves it under a small budget. Malformed
// input must end as an Error, never as a crash, a sanitizer report or memory out of proportion.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "core/Dimacs.h"
#include "simp/SimpSolver.h"
#include "tests/fuzz/libfuzzer/techniques.h"
#include "utils/Decompress.h"

using namespace Trevium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("dimacs", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) != (ssize_t)size || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return 0;
    }
    gzFile in = gzdopen(fd, "rb");
    if (in == NULL) {
        close(fd);
        return 0;
    }
    SimpSolver S(techniqueOptions(techniquesOf(data, size)));
    S.verbosity = 0;
    bool read = false;
    try {
        InputStream stream(in);
        if (stream.kind() == InputStream::Gzip)
            parse_DIMACS(in, S);
        else
            parse_DIMACS(stream.source(), S);
        read = true;
    } catch (const Error&) {
    }
    gzclose(in);
    if (read && S.nVars() <= 2000 && S.nClauses() <= 5000) {
        S.setConfBudget(500);
        S.setPropBudget(200000);
        vec<Lit> none;
        S.solveLimited(none, true, false);
    }
    return 0;
}
