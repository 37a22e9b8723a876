#ifndef Trevium_ProgramOptions_h
#define Trevium_ProgramOptions_h

#include <memory>
#include <vector>

#include "core/SolverOptions.h"
#include "utils/Options.h"

namespace Trevium {

// The program's own options, in the shape of the solver's table (core/OptionTable.h).
#define TREVIUM_PROGRAM_OPTIONS(X)                                                                                       \
    X("MAIN", Int, int, verb, "verb", 1, 1, 0, true, 2, true, "Verbosity level (0=silent, 1=some, 2=more).")              \
    X("MAIN", Bool, bool, model, "model", false, false, 0, true, 1, true, "show model.")                                  \
    X("MAIN", Int, int, vv, "vv", 10000, 10000, 1, true, TREVIUM_IMAX, true, "Verbosity every vv conflicts")              \
    X("MAIN", Bool, bool, pre, "pre", true, true, 0, true, 1, true, "Completely turn on/off any preprocessing.")          \
    X("MAIN", String, const char*, dimacs, "dimacs", nullptr, nullptr, 0, true, 0, true,                                 \
      "If given, stop after preprocessing and write the result to this file.")                                          \
    X("MAIN", Int, int, cpu_lim, "cpu-lim", TREVIUM_IMAX, TREVIUM_IMAX, 0, true, TREVIUM_IMAX, true,                      \
      "Limit on CPU time allowed in seconds.\n")                                                                         \
    X("MAIN", Int, int, mem_lim, "mem-lim", TREVIUM_IMAX, TREVIUM_IMAX, 0, true, TREVIUM_IMAX, true,                      \
      "Limit on memory usage in megabytes.\n")

#define TREVIUM_PROGRAM_ADDED_OPTIONS(X)                                                                                 \
    X("MAIN", Bool, bool, quiet, "q", false, false, 0, true, 1, true, "Print nothing but the status line and the model.") \
    X("MAIN", String, const char*, cube_range, "cube-range", nullptr, nullptr, 0, true, 0, true,                         \
      "Solve only the cubes A to B (counted from 1) of a cube file: A:B, A: or A.")                                      \
    X("MAIN", Int, int, cube_depth, "cube-depth", 0, 0, 0, true, 24, true,                                                \
      "Write the formula and 2^D cubes over D lookahead variables instead of solving (0: off).")                         \
    X("MAIN", String, const char*, cube_output, "cube-output", nullptr, nullptr, 0, true, 0, true,                       \
      "The file -cube-depth writes (.gz and .xz compressed); standard output without it.")                               \
    X("MAIN", String, const char*, config, "config", "default", "default", 0, true, 0, true,                             \
      "Configuration: best (every technique on, the fastest answers) or default (the reference search, without the techniques of best).")

// What the command line says: the program's options and those of the solver it makes.
struct ProgramOptions {
#define TREVIUM_PROGRAM_FIELD(group, kind, type, field, name, def, ...) type field = def;
    TREVIUM_PROGRAM_OPTIONS(TREVIUM_PROGRAM_FIELD)
    TREVIUM_PROGRAM_ADDED_OPTIONS(TREVIUM_PROGRAM_FIELD)
#undef TREVIUM_PROGRAM_FIELD
    SolverOptions solver;
};

// The option objects of the command line, one per table entry, registered in the order the help
// listing is made from: the simplifier's, the core's, the program's, then the added ones.
class CommandLineOptions {
    std::vector<std::unique_ptr<Option>> options;

public:
    CommandLineOptions();
    // The values after parseOptions: given options as given, the others from the configuration
    // named by -config. False for an unknown configuration.
    bool read(ProgramOptions& out) const;
};

}  // namespace Trevium

#endif
