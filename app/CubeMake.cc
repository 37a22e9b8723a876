#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/Cubes.h"
#include "utils/Compress.h"

namespace Trevium {

bool writeCubeFile(SimpSolver& S, const CubeInput& input, const CubeOptions& opts)
{
    vec<Var> split;
    S.pickSplitVariables(opts.depth, split);

    const char* name = opts.output;
    FILE*       out = name != nullptr ? openOutput(name) : stdout;
    if (out == NULL) {
        fprintf(stderr, "ERROR! Could not open cube file: %s (%s)\n", name, strerror(errno));
        return false;
    }
    // The formula as it was read, so that every cube's model is one of the input.
    fprintf(out, "p inccnf\n");
    for (int lit : input.clauses) {
        if (lit == 0)
            fputs("0\n", out);
        else
            fprintf(out, "%d ", lit);
    }
    // Every sign combination of the split variables, the first variable's sign changing slowest.
    int       k = split.size();
    long long cubes = 1LL << k;
    for (long long m = 0; m < cubes; m++) {
        fprintf(out, "a ");
        for (int i = 0; i < k; i++) {
            bool negative = (m >> (k - 1 - i)) & 1;
            fprintf(out, "%s%d ", negative ? "-" : "", split[i] + 1);
        }
        fprintf(out, "0\n");
    }
    bool failed = ferror(out) != 0;
    failed |= (out == stdout ? fflush(out) : fclose(out)) != 0;
    if (failed) {
        fprintf(stderr, "ERROR! Could not write cube file: %s\n", name != nullptr ? name : "<stdout>");
        return false;
    }
    if (S.verbosity > 0 && name != nullptr)
        printf("c Wrote %lld cubes over %d variables to %s\n", cubes, k, name);
    return true;
}

}  // namespace Trevium
