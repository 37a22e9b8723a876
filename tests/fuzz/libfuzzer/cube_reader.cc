// Reads arbitrary bytes as the program reads a cube file (the "p inccnf" problem line, clauses,
// then "a <lits> 0" cubes; plain or compressed) and, when it is small, solves its cubes under a
// small budget each. Malformed input must end as an Error, never as a crash or sanitizer report.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Cubes.h"
#include "simp/SimpSolver.h"
#include "tests/fuzz/libfuzzer/techniques.h"
#include "utils/Decompress.h"

using namespace Trevium;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Most inputs start as a cube file; the rest leave the kind to the bytes.
    static const char head[] = "p inccnf\n";
    bool              prefix = size > 0 && (data[0] & 1);
    int               fd = memfd_create("cubes", 0);
    if (fd < 0) return 0;
    bool written = (!prefix || write(fd, head, sizeof(head) - 1) == (ssize_t)(sizeof(head) - 1)) &&
                   write(fd, data, size) == (ssize_t)size && lseek(fd, 0, SEEK_SET) == 0;
    gzFile in = written ? gzdopen(fd, "rb") : NULL;
    if (in == NULL) {
        close(fd);
        return 0;
    }
    CubeOptions opts{nullptr, 0, nullptr};
    SimpSolver  S(techniqueOptions(techniquesOf(data, size)));
    S.verbosity = -1;  // no cube lines
    CubeInput input;
    bool      read = false;
    try {
        InputStream stream(in);
        readFormulaOrCubes(in, stream, S, input);
        read = true;
    } catch (const Error&) {
    }
    gzclose(in);
    if (!read || S.nVars() > 2000 || S.nClauses() > 5000 || input.cubes.size() > 64) return 0;
    if (!input.is_cube_file) return 0;
    if (!prepareCubes(S, input, opts)) return 0;
    S.setConfBudget(300);
    if (S.okay()) solveCubes(S, input, opts);
    return 0;
}
