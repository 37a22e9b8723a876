// Parses arbitrary command lines (the input's bytes split at NUL into arguments) against every
// option the library declares. An option error prints its message and ends the process with
// status 1 by design; the link wraps exit so that each run returns to the fuzzer instead.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "simp/SimpSolver.h"
#include "utils/Options.h"

using namespace Trevium;

static jmp_buf back;
static bool    parsing = false;  // the fuzzer's own exit must still end the process

extern "C" [[noreturn]] void __real_exit(int);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (parsing) longjmp(back, 1);
    __real_exit(status);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Constructing a solver reads the option values the parser set: both run every time.
    static std::vector<std::string> args;
    args.assign(1, "trevium");
    std::string cur;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else
            cur += (char)data[i];
    }
    args.push_back(cur);
    static std::vector<char*> argv;
    argv.clear();
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = (int)args.size();
    parsing = true;
    if (setjmp(back) == 0) {
        parseOptions(argc, argv.data(), true);
        parsing = false;
        SimpSolver S;
        S.verbosity = 0;
    }
    parsing = false;
    return 0;
}
