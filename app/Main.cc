#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#if __has_include(<fpu_control.h>)
#include <fpu_control.h>
#define TREVIUM_X87_CONTROL
#endif
#endif

#include "core/Dimacs.h"
#include "app/CommandLine.h"
#include "app/Cubes.h"
#include "app/ProgramOptions.h"
#include "simp/SimpSolver.h"
#include "utils/Decompress.h"
#include "utils/Error.h"
#include "utils/Options.h"
#include "utils/System.h"

using namespace Trevium;

namespace Trevium {

// The one solver of the run, for the signal handlers only; NULL until it is made.
static Solver* solver;

//=================================================================================================
// Statistics report. It is written once, for two outputs: formatted standard output, and a raw
// buffer that the interrupt handler can fill and write without any unsafe call.

struct StdoutText {
    void text(const char* s) { fputs(s, stdout); }
    void count(uint64_t v) { printf("%" PRIu64, v); }
    void column(uint64_t v) { printf("%-12" PRIu64, v); }
    void rate(double x) { printf("%.0f", x); }
    void percent(double x) { printf("%4.2f", x); }
    void seconds(double x) { printf("%g", x); }
};

// No allocation, lock or locale: safe inside a signal handler. Counts and fixed-point figures
// come out as the formatted output prints them; seconds are rounded on whole microseconds.
class SignalText {
    char buf[4096];
    int  len = 0;

    void put(char c) {
        if (len < (int)sizeof(buf)) buf[len++] = c;
    }
    void pad(int n) {
        for (int i = 0; i < n; i++) put(' ');
    }
    static int toDigits(uint64_t v, char* d) {
        int n = 0;
        do {
            d[n++] = (char)('0' + v % 10);
            v /= 10;
        } while (v != 0);
        return n;  // least significant first
    }
    void digits(uint64_t v) {
        char d[20];
        for (int n = toDigits(v, d); n > 0;) put(d[--n]);
    }
    // The decimal digits of a finite non-negative double with 'decimals' (0 or 2) places,
    // rounded half to even on its exact binary value, as the formatted output rounds it.
    void fixedDigits(double x, int decimals) {
        uint64_t bits;
        memcpy(&bits, &x, sizeof(bits));
        int      exponent = (int)((bits >> 52) & 0x7ff);
        uint64_t mantissa = (bits & ((UINT64_C(1) << 52) - 1)) | (exponent != 0 ? UINT64_C(1) << 52 : 0);
        int      shift = 1075 - (exponent != 0 ? exponent : 1);  // x = mantissa / 2^shift
        uint64_t scale = decimals == 2 ? 100 : 1;
        if (shift <= 0) {
            // An integer; from 2^64 on only its leading digits are exact (no such figure occurs).
            int zeros = 0;
            if (shift >= -11)
                digits(mantissa << -shift);
            else {
                for (; x >= 1e19; x /= 10) zeros++;
                digits((uint64_t)x);
            }
            for (int i = 0; i < zeros; i++) put('0');
            if (decimals == 2) text(".00");
            return;
        }
        uint64_t whole = shift < 64 ? mantissa >> shift : 0;
        uint64_t frac = shift < 64 ? mantissa & ((UINT64_C(1) << shift) - 1) : mantissa;
        uint64_t part = 0;
        if (shift < 64) {
            uint64_t scaled = frac * scale;  // below 2^60
            part = scaled >> shift;
            uint64_t rest = scaled & ((UINT64_C(1) << shift) - 1);
            uint64_t half = UINT64_C(1) << (shift - 1);
            uint64_t last = decimals == 2 ? part : whole;
            if (rest > half || (rest == half && (last & 1) != 0)) part++;
        }
        if (part == scale) whole++, part = 0;
        digits(whole);
        if (decimals != 2) return;
        put('.');
        put((char)('0' + part / 10));
        put((char)('0' + part % 10));
    }

    void fixed(double x, int decimals, int width) {
        int start = len;
        if (std::isnan(x))
            text(std::signbit(x) ? "-nan" : "nan");
        else if (std::isinf(x))
            text(x < 0 ? "-inf" : "inf");
        else {
            if (std::signbit(x)) put('-'), x = -x;
            fixedDigits(x, decimals);
        }
        int fill = width - (len - start);
        if (fill <= 0) return;
        pad(fill);
        for (int i = len - 1; i >= start + fill; i--) buf[i] = buf[i - fill];
        for (int i = start; i < start + fill && i < len; i++) buf[i] = ' ';
    }

public:
    void text(const char* s) {
        while (*s != '\0') put(*s++);
    }
    void count(uint64_t v) { digits(v); }
    void column(uint64_t v) {
        char d[20];
        int  n = toDigits(v, d);
        digits(v);
        pad(12 - n);
    }
    void rate(double x) { fixed(x, 0, 0); }
    void percent(double x) { fixed(x, 2, 4); }

    // "%g" of a time in whole microseconds: six significant digits, trailing zeros dropped.
    void seconds(double x) {
        uint64_t us = x > 0 ? (uint64_t)(x * 1e6 + 0.5) : 0;
        if (us == 0) {
            put('0');
            return;
        }
        char rev[20], d[20];
        int  n = toDigits(us, rev);
        for (int i = 0; i < n; i++) d[i] = rev[n - 1 - i];
        int exp10 = n - 1 - 6;
        if (n > 6) {
            bool up = d[6] >= '5';
            n = 6;
            int i = 5;
            for (; up && i >= 0 && d[i] == '9'; i--) d[i] = '0';
            if (up && i < 0) {
                d[0] = '1';
                exp10++;
            } else if (up)
                d[i]++;
        }
        while (n > 1 && d[n - 1] == '0') n--;
        if (exp10 < -4 || exp10 >= 6) {
            put(d[0]);
            if (n > 1) put('.');
            for (int i = 1; i < n; i++) put(d[i]);
            put('e');
            put(exp10 < 0 ? '-' : '+');
            int e = exp10 < 0 ? -exp10 : exp10;
            if (e < 10) put('0');
            digits((uint64_t)e);
            return;
        }
        if (exp10 < 0) {
            text("0.");
            for (int i = 0; i < -exp10 - 1; i++) put('0');
            for (int i = 0; i < n; i++) put(d[i]);
            return;
        }
        for (int i = 0; i <= exp10; i++) put(i < n ? d[i] : '0');
        if (n > exp10 + 1) put('.');
        for (int i = exp10 + 1; i < n; i++) put(d[i]);
    }

    void flush() {
        const char* p = buf;
        int         left = len;
        while (left > 0) {
            ssize_t n = write(1, p, (size_t)left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            p += n;
            left -= (int)n;
        }
        len = 0;
    }
};

template<class Out>
static void countLine(Out& out, const char* label, uint64_t v)
{
    out.text(label);
    out.count(v);
    out.text("\n");
}

// "label count   (rate /sec)", the count left-aligned in 12 columns.
template<class Out>
static void rateLine(Out& out, const char* label, uint64_t v, double cpu_time)
{
    out.text(label);
    out.column(v);
    out.text("   (");
    out.rate((double)v / cpu_time);
    out.text(" /sec)\n");
}

// One line per counter of each technique that is switched on; the default search has none.
template<class Out>
static void techniqueLines(const Solver& s, Out& out)
{
    for (int i = 0; i < statistic_count; i++) {
        const StatisticInfo& st = statistic_table[i];
        if (!st.technique || !st.on(s)) continue;
        out.text("c ");
        out.text(st.description);
        for (int n = (int)strlen(st.description); n < 22; n++) out.text(" ");
        out.text(": ");
        out.count((uint64_t)st.get(s));
        out.text("\n");
    }
}

template<class Out>
static void report(Solver& s, Out& out, double cpu_time)
{
    out.text("c restarts              : ");
    out.count(s.starts);
    out.text(" (");
    out.count(s.starts == 0 ? 0 : s.conflicts / s.starts);
    out.text(" conflicts in avg)\n");
    out.text("c blocked restarts      : ");
    out.count(s.nbstopsrestarts);
    out.text(" (multiple: ");
    out.count(s.nbstopsrestartssame);
    out.text(") \n");
    countLine(out, "c last block at restart : ", s.lastblockatrestart);
    countLine(out, "c nb ReduceDB           : ", s.nbReduceDB);
    countLine(out, "c nb removed Clauses    : ", s.nbRemovedClauses);
    countLine(out, "c nb learnts DL2        : ", s.nbDL2);
    countLine(out, "c nb learnts size 2     : ", s.nbBin);
    countLine(out, "c nb learnts size 1     : ", s.nbUn);
    rateLine(out, "c conflicts             : ", s.conflicts, cpu_time);
    out.text("c MDM calls             : ");
    out.column((uint64_t)s.mdm_calls);
    out.text("   \n");
    rateLine(out, "c multiple decisions    : ", (uint64_t)s.all_MDs, cpu_time);
    out.text("c decisions             : ");
    out.column(s.decisions);
    out.text("   (");
    out.percent((float)s.rnd_decisions * 100 / (float)s.decisions);
    out.text(" % random) (");
    out.rate((double)s.decisions / cpu_time);
    out.text(" /sec)\n");
    rateLine(out, "c propagations          : ", s.propagations, cpu_time);
    out.text("c conflict literals     : ");
    out.column(s.tot_literals);
    out.text("   (");
    out.percent((double)((s.max_literals - s.tot_literals) * 100) / (double)s.max_literals);
    out.text(" % deleted)\n");
    countLine(out, "c nb reduced Clauses    : ", s.nbReducedClauses);
    techniqueLines(s, out);
    out.text("c CPU time              : ");
    out.seconds(cpu_time);
    out.text(" s\n");
}

void printStats(Solver& solver)
{
    StdoutText out;
    report(solver, out, cpuTime());
}

//=================================================================================================
// Interrupts. While the input is read a signal ends the process at once; from preprocessing on
// it only asks the solver to stop.

void SIGINT_exit(int)
{
    SignalText out;
    out.text("\n*** INTERRUPTED ***\n");
    if (solver != NULL && solver->verbosity > 0) {
        // getrusage is a plain system call on Linux: no lock, no allocation.
        report(*solver, out, cpuTime());
        out.text("\n*** INTERRUPTED ***\n");
    }
    out.flush();
    _exit(1);
}

void SIGINT_interrupt(int) { solver->interrupt(); }

}  // namespace Trevium

//=================================================================================================
// The run.

namespace {

// The solver outlives no handler that could reach it. A CPU limit passed during the search keeps
// signalling every second; the run's answer is out by then, so the clean-up ignores it.
struct DefaultSignals {
    ~DefaultSignals() {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGXCPU, SIG_IGN);
    }
};

// An answer whose result file or proof could not be written is not a success.
bool output_failed = false;

// -q: standard output carries the status line and the model only.
bool quiet = false;

// An answer that did not reach standard output (a full disk, a closed pipe with SIGPIPE ignored,
// a closed descriptor) is not a success either.
int runStatus(const Solver& S, int status)
{
    if (S.proofError) fprintf(stderr, "ERROR! Could not write the proof file.\n");
    bool stdout_failed = fflush(stdout) != 0 || ferror(stdout) != 0;
    if (stdout_failed) fprintf(stderr, "ERROR! Could not write standard output.\n");
    return (output_failed || S.proofError || stdout_failed) ? 1 : status;
}

// A closed standard output or error would give its number to the next file opened, the proof or
// the result file, which would then receive the report. A read-only /dev/null holds the number:
// writes to the stream fail, and the failure is reported, instead of landing in a file.
void holdClosedStandardStreams()
{
    for (int fd = 1; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int held = open("/dev/null", O_RDONLY);
        if (held < 0 || held == fd) continue;
        dup2(held, fd);
        close(held);
    }
}

void setDoublePrecision()
{
#ifdef TREVIUM_X87_CONTROL
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(cw);
#endif
}

void limitResource(int resource, int limit, rlim_t unit, const char* what)
{
    if (limit == INT32_MAX) return;
    rlim_t wanted = (rlim_t)limit * unit;
    rlimit rl;
    if (getrlimit(resource, &rl) != 0) {
        if (!quiet) printf("WARNING! Could not set resource limit: %s.\n", what);
        return;
    }
    if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max <= wanted) return;
    rl.rlim_cur = wanted;
    if (setrlimit(resource, &rl) == -1 && !quiet) printf("WARNING! Could not set resource limit: %s.\n", what);
}

bool readsStandardInput(int argc, char** argv) { return argc == 1 || namesStandardInput(argv[1]); }

// The input's descriptor, or -1 when it cannot be opened.
int openInput(int argc, char** argv)
{
    if (!readsStandardInput(argc, argv)) return open(argv[1], O_RDONLY);
    if (argc == 1 && !quiet) printf("Reading from standard input... Use '--help' for help.\n");
    // zlib would take a closed descriptor and fail only on the first read.
    return fcntl(0, F_GETFL) == -1 ? -1 : 0;
}

// Reads the whole input and closes it, also when the reader reports an error.
void readInput(gzFile in, SimpSolver& S, CubeInput& input)
{
    try {
        InputStream stream(in);
        readFormulaOrCubes(in, stream, S, input);
    } catch (...) {
        gzclose(in);
        throw;
    }
    gzclose(in);
}

// The message, stream and exit status of each error the library reports.
int reportError(const Error& e)
{
    bool on_stdout = e.kind() == Error::ParseHeader || e.kind() == Error::Usage;
    fprintf(on_stdout ? stdout : stderr, "%s\n", e.what());
    switch (e.kind()) {
        case Error::Parse:
        case Error::ParseHeader: return 3;
        case Error::Usage: return 255;
        default: return 1;
    }
}

void writeModel(FILE* f, const Solver& S)
{
    for (int i = 0; i < S.nVars(); i++)
        if (S.model[i] != l_Undef) fprintf(f, "%s%s%d", (i == 0) ? "" : " ", (S.model[i] == l_True) ? "" : "-", i + 1);
}

void closeResult(FILE* res, const char* name)
{
    bool failed = ferror(res) != 0;
    failed |= fclose(res) != 0;
    if (!failed) return;
    fprintf(stderr, "ERROR! Could not write result file: %s\n", name);
    output_failed = true;
}

// A status line like every other: scripts read the answer from the line that begins with "s ".
[[noreturn]] void outOfMemory()
{
    if (!quiet) printf("c =========================================================================================================\n");
    printf("s INDETERMINATE\n");
    exit(0);
}

// Large blocks (the clause arena, the occurrence lists, big queues) are mapped on their own, so that
// each goes back to the system when it is freed. Left to itself the allocator raises this threshold
// after every large block it frees and keeps later blocks in its heap, which only grows.
void tuneAllocator()
{
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

}  // namespace

int main(int argc, char** argv)
{
    holdClosedStandardStreams();
    tuneAllocator();
    try {
        EarlyFlags early = scanEarlyFlags(argc, argv);
        if (early.version) {
            printVersion();
            return 0;
        }
        quiet = early.quiet;
        if (!quiet) printf("c\nc This is trevium 3.0 --  based on Pellmar (Many thanks to Pellmar team)\nc Simplification mode is turned on\nc\n");
        setUsageHelp("c USAGE: %s [options] <input-file> <result-output-file>\n\n  where input may be either in plain or gzipped DIMACS.\n");
        setHelpExtra(commandLineHelp);
        setDoublePrecision();
        if (!quiet) printf("WARNING: for repeatability, setting FPU to use double precision\n");

        CommandLineOptions command_line;
        parseOptions(argc, argv, true);
        ProgramOptions opts;
        if (!command_line.read(opts)) {
            fprintf(stderr, "ERROR! Unknown configuration \"%s\" (known: %s).\n", opts.config, SolverOptions::configNames());
            exit(1);
        }
        // Refused before any output, as an option error: the proof would cover one thread only.
        if (opts.solver.threads > 1 && (opts.solver.certified || opts.solver.binaryProof)) {
            fprintf(stderr, "%s\n", Solver::parallelProofRefusal);
            exit(1);
        }
        CubeOptions cube_opts{opts.cube_range, opts.cube_depth, opts.cube_output};
        if (!checkPositionalArguments(argc, argv) || !checkCubeOptions(cube_opts)) exit(1);

        // A scheduler's or timeout's SIGTERM is taken as a Ctrl-C, so its stop leaves well-formed
        // output; opening the input (a FIFO) may already wait.
        signal(SIGINT, SIGINT_exit);
        signal(SIGTERM, SIGINT_exit);
        signal(SIGXCPU, SIGINT_exit);

        // The input is opened, and no output may be the input file, before the first output (the
        // proof, opened with the solver) is created.
        int    in_fd = openInput(argc, argv);
        gzFile in = in_fd < 0 ? NULL : gzdopen(in_fd, "rb");
        if (in == NULL) {
            printf("ERROR! Could not open file: %s\n", readsStandardInput(argc, argv) ? "<stdin>" : argv[1]);
            exit(1);
        }
        const char*      res_name = argc >= 3 ? argv[argc - 1] : NULL;
        const OutputFile outputs[] = {{"result file", res_name},
                                      {"proof file", opts.solver.proofFile()},
                                      {"DIMACS output file", opts.dimacs},
                                      {"cube file", cube_opts.depth > 0 ? cube_opts.output : NULL}};
        if (!checkOutputsAreNotInput(in_fd, outputs, (int)(sizeof(outputs) / sizeof(outputs[0])))) exit(1);

        SimpSolver     S(opts.solver);
        DefaultSignals default_signals;
        double         initial_time = cpuTime();

        // One solving call and no clause after it: eliminations keep only what models need.
        S.restorable = false;
        if (!opts.pre) S.eliminate(true);

        S.verbosity = quiet ? -1 : opts.verb;  // below 0: not even the lines verbosity 0 keeps
        S.verbEveryConflicts = opts.vv;
        S.showModel = opts.model;
        S.lastRestartLine = true;
        solver = &S;

        limitResource(RLIMIT_CPU, opts.cpu_lim, 1, "CPU-time");
        limitResource(RLIMIT_AS, opts.mem_lim, 1048576, "Virtual memory");

        if (S.verbosity > 0) {
            printf("c ========================================[ Problem Statistics ]===========================================\n");
            printf("c |                                                                                                       |\n");
            // The default, the reference search, goes unnamed: its report keeps its lines.
            if (strcmp(opts.config, "default") != 0)
                printf("c |  Configuration:        %12s                                                                   |\n", opts.config);
        }

        FILE* res = NULL;
        if (res_name != NULL) {
            res = fopen(res_name, "wb");
            if (res == NULL) fprintf(stderr, "WARNING! Could not open result file: %s (%s)\n", res_name, strerror(errno));
        }

        // An interrupt while reading writes past the stream buffer: nothing may wait in it.
        fflush(stdout);
        CubeInput cube_input;
        cube_input.record = cube_opts.depth > 0;
        readInput(in, S, cube_input);

        if (S.verbosity > 0) {
            printf("c |  Number of variables:  %12d                                                                   |\n", S.nVars());
            printf("c |  Number of clauses:    %12d                                                                   |\n", S.nClauses());
        }

        double parsed_time = cpuTime();
        if (S.verbosity > 0) {
            printf("c |  Parse time:           %12.2f s                                                                 |\n", parsed_time - initial_time);
            printf("c |                                                                                                       |\n");
        }

        signal(SIGINT, SIGINT_interrupt);
        signal(SIGTERM, SIGINT_interrupt);
        signal(SIGXCPU, SIGINT_interrupt);
        S.endOfInput();

        if (!prepareCubes(S, cube_input, cube_opts)) exit(1);
        if (cube_opts.depth > 0) exit(writeCubeFile(S, cube_input, cube_opts) ? runStatus(S, 0) : 1);

        S.eliminate(true);
        double simplified_time = cpuTime();
        if (S.verbosity > 0) {
            printf("c |  Simplification time:  %12.2f s                                                                 |\n", simplified_time - parsed_time);
            printf("c |                                                                                                       |\n");
        }

        if (!S.okay()) {
            if (cube_input.is_cube_file) reportCubesRefuted(S, cube_input, cube_opts);
            if (S.certifiedUNSAT) {
                S.proofEmpty();
                S.closeProof();
            }
            if (res != NULL) {
                fprintf(res, "UNSAT\n");
                closeResult(res, res_name);
            }
            if (S.verbosity > 0) {
                printf("c =========================================================================================================\n");
                printf("Solved by simplification\n");
                printStats(S);
                printf("\n");
            }
            printf("s UNSATISFIABLE\n");
            exit(runStatus(S, 20));
        }

        if (opts.dimacs) {
            if (S.verbosity > 0)
                printf("c =======================================[ Writing DIMACS ]===============================================\n");
            vec<Lit> none;
            S.toDimacs(opts.dimacs, none);
            if (S.verbosity > 0) printStats(S);
            if (res != NULL) closeResult(res, res_name);
            S.closeProof();
            exit(runStatus(S, 0));
        }

        vec<Lit> none;
        lbool    ret = cube_input.is_cube_file ? solveCubes(S, cube_input, cube_opts) : S.solveLimited(none, true, false);
        if (S.verbosity > 0) {
            printStats(S);
            printf("\n");
        }
        printf(ret == l_True ? "s SATISFIABLE\n" : ret == l_False ? "s UNSATISFIABLE\n" : "s INDETERMINATE\n");

        if (res != NULL) {
            if (ret == l_True) {
                fprintf(res, "SAT\n");
                writeModel(res, S);
                fprintf(res, " 0\n");
            } else if (ret == l_False)
                fprintf(res, "UNSAT\n");
            closeResult(res, res_name);
        } else if (S.showModel && ret == l_True) {
            printf("v ");
            writeModel(stdout, S);
            printf(" 0\n");
        }

        // Freeing a large formula's memory piece by piece takes a noticeable share of the run; the
        // system takes it back at once.
        exit(runStatus(S, ret == l_True ? 10 : ret == l_False ? 20 : 0));
    } catch (const Error& e) {
        exit(reportError(e));
    } catch (OutOfMemoryException&) {
        outOfMemory();
    } catch (std::bad_alloc&) {
        // The standard containers fail as the solver's own memory does.
        outOfMemory();
    }
}
