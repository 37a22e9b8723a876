#ifndef Trevium_Cubes_h
#define Trevium_Cubes_h

#include <vector>

#include <zlib.h>

#include "simp/SimpSolver.h"
#include "utils/Decompress.h"

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// Cube files: an input starting with "p inccnf" holds clauses, then cubes, one "a <lits> 0" line
// each. Every cube is solved under assumptions in the same solver, in order. -cube-depth writes
// such a file instead of solving: the formula as read and 2^D cubes over D split variables.

// The options -cube-range, -cube-depth and -cube-output (app/ProgramOptions.h).
struct CubeOptions {
    const char* range;
    int         depth;
    const char* output;
};

// What the input turned out to be, with what cube solving or cube making needs of it.
struct CubeInput {
    bool                           is_cube_file = false;
    std::vector<std::vector<Lit>>  cubes;
    bool                           record = false;  // keep the formula's clauses as read (-cube-depth)
    std::vector<int>               clauses;         // DIMACS literals, each clause ended by 0
    int                            declared_vars = 0;
};

// Reads a DIMACS CNF formula or a cube file from the opened input (whose compression 'stream'
// has recognised); errors are thrown as the DIMACS reader throws them.
void readFormulaOrCubes(gzFile in, InputStream& stream, SimpSolver& S, CubeInput& input);

// Checks the options' values alone; false after a message on standard error.
bool checkCubeOptions(const CubeOptions& opts);

// Checks the options against the input and keeps the cube variables from elimination. False,
// after a message on standard error, for a combination that cannot run.
bool prepareCubes(SimpSolver& S, const CubeInput& input, const CubeOptions& opts);

// Solves the cubes of the chosen range; one line per cube unless the run is quiet. The result is
// l_True with the first satisfiable cube's model in S.model, l_False when every cube is
// unsatisfiable, l_Undef otherwise.
lbool solveCubes(SimpSolver& S, const CubeInput& input, const CubeOptions& opts);

// The cube lines of a formula refuted before any cube is solved.
void reportCubesRefuted(const SimpSolver& S, const CubeInput& input, const CubeOptions& opts);

// Writes the cube file for -cube-depth; returns false after a message when it cannot be written.
bool writeCubeFile(SimpSolver& S, const CubeInput& input, const CubeOptions& opts);

}  // namespace Trevium

#endif
