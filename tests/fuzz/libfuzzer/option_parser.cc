// Parses arbitrary command lines (the input's bytes split at NUL into arguments) against every
// option the library declares, then solves two small formulas under them. An option error prints
// its message and ends the process with status 1 by design; the link wraps exit so that each run
// returns to the fuzzer instead.

#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "simp/SimpSolver.h"
#include "utils/Error.h"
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

// Four pigeons in three holes, or in four: the parsed options must not change the answer of a
// solver made under them, whether the budget ends its search or not.
static void solveUnder(const SolverOptions& options, bool unsat)
{
    const int  holes = unsat ? 3 : 4;
    SimpSolver S(options);
    S.verbosity = -1;
    auto in = [&](int p, int h) { return mkLit(p * holes + h); };
    while (S.nVars() < 4 * holes) S.newVar();
    for (int p = 0; p < 4; p++) {
        vec<Lit> c;
        for (int h = 0; h < holes; h++) c.push(in(p, h));
        S.addClause(c);
    }
    for (int h = 0; h < holes; h++)
        for (int p = 0; p < 4; p++)
            for (int q = p + 1; q < 4; q++) S.addClause(~in(p, h), ~in(q, h));
    S.setConfBudget(2000);
    S.setPropBudget(200000);
    vec<Lit> none;
    lbool    r = S.solveLimited(none, true, false);
    if (r == (unsat ? l_True : l_False)) {
        fprintf(stderr, "option_parser: wrong answer on %d pigeons in %d holes\n", 4, holes);
        abort();
    }
    if (r != l_True) return;
    for (int p = 0; p < 4; p++) {
        bool placed = false;
        for (int h = 0; h < holes; h++) placed = placed || S.modelValue(in(p, h)) == l_True;
        if (!placed) abort();
    }
}

// Proof output may go to a file or to standard output: files are made in a scratch directory,
// the proofs written to standard output are dropped, and a proof file that cannot be opened is
// the solver's Error, as the program reports it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/fuzz-option-parser-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0 || freopen("/dev/null", "w", stdout) == nullptr) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program's option objects, parsed, and a solver made with their values: both run every
    // time. A string option keeps a pointer into its argument, as into the program's argv, which
    // lives as long as the process: so do the arguments here, each kept once.
    static std::set<std::string> kept;
    std::vector<std::string>     args(1, "trevium");
    std::string                  cur;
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
    for (const std::string& a : args) argv.push_back(const_cast<char*>(kept.insert(a).first->c_str()));
    argv.push_back(nullptr);
    int argc = (int)args.size();
    // Option objects register for good: one set for every run, whose values carry over from one
    // input to the next.
    static CommandLineOptions* command_line = nullptr;
    if (command_line == nullptr) command_line = new CommandLineOptions();
    parsing = true;
    if (setjmp(back) == 0) {
        parseOptions(argc, argv.data(), true);
        parsing = false;
        ProgramOptions opts;
        try {
            if (command_line->read(opts)) {
                solveUnder(opts.solver, true);
                solveUnder(opts.solver, false);
            }
        } catch (const Error&) {
        }
    }
    parsing = false;
    return 0;
}
