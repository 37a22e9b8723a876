/*
 * Checks the cube options, prepares the solver for a cube file and solves the selected cubes one
 * after another under assumptions. checkCubeOptions must accept the range text first, because
 * Selection parses it again and ignores the result. prepareCubes has to run before variables are
 * eliminated; afterwards either solveCubes gives the combined answer or, if the formula is already
 * refuted, reportCubesRefuted prints the matching lines.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Cubes.h"

namespace Trevium {

namespace {

// The cubes A to B, counted from 1, of "A:B", "A:" (to the last) or "A"; false when malformed.
bool parseRange(const char* text, int& from, int& to)
{
    char* end = nullptr;
    // strtol would accept leading spaces and a sign, so the first character must be a digit; the
    // same holds after the colon.
    if (!isdigit((unsigned char)text[0])) return false;
    long a = strtol(text, &end, 10);
    long b = a;
    if (*end == ':') {
        const char* rest = end + 1;
        if (*rest == '\0') {
            // An open end becomes the largest int, which Selection later cuts to the number of
            // cubes: "5:" gives 5 to INT32_MAX.
            b = INT32_MAX;
            end = (char*)rest;
        } else {
            if (!isdigit((unsigned char)rest[0])) return false;
            b = strtol(rest, &end, 10);
        }
    }
    // The outputs are written only after every check passes, so a malformed range such as "0:3" or
    // "4:2" leaves the caller's values untouched.
    if (*end != '\0' || a < 1 || b < a || a > INT32_MAX || b > INT32_MAX) return false;
    from = (int)a;
    to = (int)b;
    return true;
}

void printLits(const vec<lbool>& model)
{
    for (int i = 0; i < model.size(); i++)
        if (model[i] != l_Undef) printf("%s%s%d", i == 0 ? "" : " ", model[i] == l_True ? "" : "-", i + 1);
}

}  // namespace

bool checkCubeOptions(const CubeOptions& opts)
{
    int from, to;
    if (opts.range == nullptr || parseRange(opts.range, from, to)) return true;
    fprintf(stderr, "ERROR! value <%s> is not a cube range (A:B, A: or A, from 1) for option \"cube-range\".\n", (const char*)opts.range);
    return false;
}

bool prepareCubes(SimpSolver& S, const CubeInput& input, const CubeOptions& opts)
{
    if (!input.is_cube_file) {
        if (opts.range == nullptr) return true;
        fprintf(stderr, "ERROR! -cube-range applies to cube files (\"p inccnf\") only.\n");
        return false;
    }
    if (opts.depth > 0) {
        fprintf(stderr, "ERROR! -cube-depth makes cubes of a CNF formula; the input is a cube file already.\n");
        return false;
    }
    // One refutation per cube would need a proof of its own; one trace cannot hold them.
    if (S.certifiedUNSAT) {
        fprintf(stderr, "ERROR! Proofs are not written for cube files: solve each cube as a formula of its own to certify it.\n");
        return false;
    }
    // Cube literals are assumed during solving, so their variables must survive elimination. Those
    // of all cubes are frozen, including cubes outside the chosen range.
    for (const std::vector<Lit>& cube : input.cubes)
        for (Lit l : cube) S.setFrozen(var(l), true);
    return true;
}

// The cubes to solve, 'from' to 'last' counted from 1; a cube file without cubes asks about the
// formula itself, as one empty cube.
struct Selection {
    // Holds one empty cube, which adds no assumptions. It is declared before the reference
    // 'cubes', which may bind to it, so it is constructed first.
    std::vector<std::vector<Lit>>        whole;
    const std::vector<std::vector<Lit>>& cubes;
    int                                  from = 1, to = INT32_MAX, last;

    Selection(const CubeInput& input, const CubeOptions& opts) : whole(1), cubes(input.cubes.empty() ? whole : input.cubes) {
        if (opts.range != nullptr) parseRange(opts.range, from, to);
        // With 7 cubes, "5:9" gives last = 7, while "8:9" gives last = 7 below from = 8, so the
        // loops over the selection do not run.
        last = to < (int)cubes.size() ? to : (int)cubes.size();
    }
};

void reportCubesRefuted(const SimpSolver& S, const CubeInput& input, const CubeOptions& opts)
{
    Selection sel(input, opts);
    if (S.verbosity < 0) return;
    for (int n = sel.from; n <= sel.last; n++) printf("c cube %d: UNSATISFIABLE\n", n);
}

lbool solveCubes(SimpSolver& S, const CubeInput& input, const CubeOptions& opts)
{
    Selection                            sel(input, opts);
    const std::vector<std::vector<Lit>>& cubes = sel.cubes;
    int                                  from = sel.from, to = sel.to, last = sel.last;
    bool                                 talk = S.verbosity >= 0;

    vec<Lit>   assumps;
    vec<lbool> first_model;
    int        first = 0, solved = 0;
    bool       all_unsat = true;
    for (int n = from; n <= last; n++) {
        const std::vector<Lit>& cube = cubes[n - 1];
        assumps.clear();
        for (Lit l : cube) assumps.push(l);
        lbool r = S.solveLimited(assumps, true, false);
        solved++;
        if (talk) printf("c cube %d: %s\n", n, r == l_True ? "SATISFIABLE" : r == l_False ? "UNSATISFIABLE" : "INDETERMINATE");
        if (r == l_True) {
            if (talk && S.showModel) {
                printf("c cube %d model: ", n);
                printLits(S.model);
                printf(" 0\n");
            }
            // The loop goes on after a satisfiable cube, and later calls may change S.model, so
            // the first model is copied here and put back at the end.
            if (first == 0) {
                first = n;
                S.model.copyTo(first_model);
            }
        }
        all_unsat &= r == l_False;
    }
    if (first != 0) {
        first_model.copyTo(S.model);
        if (talk) printf("c first satisfiable cube: %d\n", first);
        return l_True;
    }
    // This test must precede the final return: with no cube solved all_unsat is still true and
    // would wrongly answer l_False.
    if (solved == 0) {
        if (talk) printf("c no cube in the range %d to %d: the file has %d\n", from, to, (int)cubes.size());
        return l_Undef;
    }
    // A single indeterminate cube clears all_unsat, so the combined answer is then l_Undef even if
    // the other cubes were refuted.
    return all_unsat ? l_False : l_Undef;
}

}  // namespace Trevium
