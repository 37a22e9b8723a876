/*
 * Handles the command-line work around the option parser: early flags, version and help text, and
 * checks on file arguments. scanEarlyFlags looks at the raw arguments, so it runs before parsing,
 * while checkPositionalArguments counts what parsing leaves behind. checkOutputsAreNotInput needs
 * the input already open and must run before any output is created, since creating one could
 * truncate the input.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#ifndef TREVIUM_BUILD_TYPE
#define TREVIUM_BUILD_TYPE "unknown"
#endif
#ifndef TREVIUM_BUILD_SANITIZERS
#define TREVIUM_BUILD_SANITIZERS "off"
#endif

namespace Trevium {

static const char* const version = "3.0";

// One dash of a leading "--" is skipped, so "--cube-depth=3" and "-cube-depth=3" both match
// "cube-depth=". Since name_eq ends in '=', a match guarantees the caller's strchr finds one.
static bool isOption(const char* arg, const char* name_eq)
{
    if (strncmp(arg, "--", 2) == 0) arg++;
    return arg[0] == '-' && strncmp(arg + 1, name_eq, strlen(name_eq)) == 0;
}

EarlyFlags scanEarlyFlags(int argc, char** argv)
{
    EarlyFlags flags;
    bool       cubes_to_stdout = false, cube_output = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-q") == 0) flags.quiet = true;
        if (strcmp(argv[i], "-no-q") == 0) flags.quiet = false;
        if (strcmp(argv[i], "--version") == 0) flags.version = true;
        // The value is compared as text and the last occurrence wins: "-cube-depth=3
        // -cube-depth=0" leaves this false.
        if (isOption(argv[i], "cube-depth=")) cubes_to_stdout = strcmp(strchr(argv[i], '=') + 1, "0") != 0;
        if (isOption(argv[i], "cube-output=")) cube_output = true;
    }
    // A cube file written to standard output must hold nothing else.
    if (cubes_to_stdout && !cube_output) flags.quiet = true;
    return flags;
}

void printVersion()
{
    printf("trevium %s\n", version);
    printf("build: %s, compiler %s, sanitizers %s\n", TREVIUM_BUILD_TYPE, __VERSION__, TREVIUM_BUILD_SANITIZERS);
}

const char* const commandLineHelp =
    "  -h            The same as --help.\n"
    "  --version     Print the version and the build, then exit.\n"
    "  --NAME=VALUE  The same as -NAME=VALUE.\n"
    "  -             As the input file: read standard input.\n"
    "\n"
    "CONFIGURATIONS:\n"
    "\n"
    "  -config=best     The fastest answers: every technique on. Recommended.\n"
    "  -config=default  The reference search, without the techniques of best (the default).\n";

bool namesStandardInput(const char* name) { return strcmp(name, "-") == 0; }

bool checkPositionalArguments(int argc, char** argv)
{
    if (argc <= 3) return true;
    fprintf(stderr, "ERROR! Unexpected argument \"%s\": give at most an input file and a result file.\n", argv[3]);
    return false;
}

bool checkOutputsAreNotInput(int input, const OutputFile* outputs, int count)
{
    struct stat in;
    if (fstat(input, &in) != 0 || !S_ISREG(in.st_mode)) return true;
    bool ok = true;
    for (int i = 0; i < count; i++) {
        struct stat out;
        // A path that stat cannot resolve, such as a result file not created yet, is skipped.
        if (outputs[i].path == NULL || stat(outputs[i].path, &out) != 0) continue;
        // Device and inode together identify a file, whatever name leads to it.
        if (out.st_dev != in.st_dev || out.st_ino != in.st_ino) continue;
        fprintf(stderr, "ERROR! The %s \"%s\" is the input file.\n", outputs[i].what, outputs[i].path);
        ok = false;
    }
    return ok;
}

}  // namespace Trevium
