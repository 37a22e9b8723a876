#ifndef Trevium_CommandLine_h
#define Trevium_CommandLine_h

namespace Trevium {

// Flags the program must see before it prints its banner: they silence or replace it.
struct EarlyFlags {
    bool quiet = false;    // -q: the status line and the model only
    bool version = false;  // --version
};

EarlyFlags scanEarlyFlags(int argc, char** argv);

// "trevium <version>" and a line describing the build, on standard output.
void printVersion();

// Help lines of the flags above that are not options, listed after the help flags, and the
// configuration to choose.
extern const char* const commandLineHelp;

// A lone dash as the input file name stands for standard input.
bool namesStandardInput(const char* name);

// After option parsing only the input file and the result file may remain: anything beyond is
// reported on standard error and false is returned.
bool checkPositionalArguments(int argc, char** argv);

// A file the run writes: what it is, for the message, and its path (NULL when it is not written).
struct OutputFile {
    const char* what;
    const char* path;
};

// An output that is the input file itself, by any path or link, would overwrite the formula: each
// such output is reported on standard error and false is returned. 'input' is the descriptor of
// the open input; only a regular file is compared, so that devices such as /dev/null stay usable.
bool checkOutputsAreNotInput(int input, const OutputFile* outputs, int count);

}  // namespace Trevium

#endif
