// The DIMACS reader: what it builds from the text, its warnings and parse errors (texts, streams
// and status), gzip input, read errors and exaggerated headers.

#include <sys/resource.h>
#include <zlib.h>

#include "core/Dimacs.h"
#include "test_core_helpers.h"

using namespace coretest;

namespace {

// Parses 'path' in a child; on success the child prints the result as "vars N ok B clauses ... units ...".
// A reader error is printed as the program prints it: a header error on standard output, the
// others on standard error, with status 3 for parse errors and 1 for read errors.
proc::Captured parseFile(const std::string& path)
{
    // The body runs in the child process, so the _exit calls below end only the child and their
    // codes come back to the test as the status.
    return proc::runCaptured([&] {
        TestSolver S;
        gzFile     in = gzopen(path.c_str(), "rb");
        // 99 is a status that no expectation in the table uses, so a file that cannot be opened is
        // not mistaken for a parse or read error.
        if (in == nullptr) _exit(99);
        try {
            parse_DIMACS(in, S, stderr);
        } catch (const Error& e) {
            fprintf(e.kind() == Error::ParseHeader ? stdout : stderr, "%s\n", e.what());
            // _exit does not flush stdio buffers; without this flush a message still buffered for
            // the captured stream would be lost.
            fflush(nullptr);
            _exit(e.kind() == Error::Input ? 1 : 3);
        }
        gzclose(in);
        printf("vars %d ok %d clauses", S.nVars(), (int)S.okay());
        // Clauses are listed as stored, also when units already satisfy them: for "1 2 0" and "-1
        // 0" the line shows (1 2) and then the units -1 2. A unit clause such as "1 0" is not
        // listed here and shows only on the trail.
        for (int i = 0; i < S.clauses.size(); i++) {
            const Clause& c = S.ca[S.clauses[i]];
            printf(" (");
            for (int k = 0; k < c.size(); k++) printf(k ? " %d" : "%d", dimacs(c[k]));
            printf(")");
        }
        printf(" units");
        // The trail is in order of assignment and includes what propagation derived: the 2 in
        // "units -1 2" comes from (1 2) once -1 is set.
        for (int i = 0; i < S.trail.size(); i++) printf(" %d", dimacs(S.trail[i]));
        printf("\n");
    });
}

// The ASSERT macros return from the enclosing function, so this helper has to be void; a failure
// in it is recorded but does not stop the test that called it.
void writeGzip(const std::string& path, const std::string& text)
{
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, text.data(), (unsigned)text.size()), (int)text.size());
    // gzclose writes the compressed data still buffered and the gzip trailer, so the file is
    // complete, and its errors are known, only here.
    ASSERT_EQ(gzclose(out), Z_OK);
}

const char* const varsWarning = "WARNING! DIMACS header mismatch: wrong number of variables.\n";
const char* const clausesWarning = "WARNING! DIMACS header mismatch: wrong number of clauses.\n";

// One input with everything parseFile should give for it. The two expected streams are std::string
// so that a row can join both warnings, variables first.
struct Case {
    const char*  name;
    const char*  text;
    int          status;
    std::string  out;  // standard output: the parse summary, or the error printed there
    std::string  err;
};

const Case cases[] = {
    {"plain", "c a comment\np cnf 3 2\n1 -2 0\n2 3 0\n", 0, "vars 3 ok 1 clauses (1 -2) (2 3) units\n", ""},
    {"clause across lines", "p cnf 3 1\n1 -2\n3 0\n", 0, "vars 3 ok 1 clauses (1 -2 3) units\n", ""},
    {"clauses sharing a line", "p cnf 3 2\n1 -2 0 2 3 0\n", 0, "vars 3 ok 1 clauses (1 -2) (2 3) units\n", ""},
    {"other white space and signs", "p cnf 2 1\r\n\t+1 \v-2\f0\r\n", 0, "vars 2 ok 1 clauses (1 -2) units\n", ""},
    {"comment between clauses", "p cnf 2 2\n1 2 0\nc between\n-1 0\n", 0, "vars 2 ok 1 clauses (1 2) units -1 2\n", ""},
    {"fewer variables than declared", "p cnf 10 1\n1 8 0\n", 0, "vars 8 ok 1 clauses (1 8) units\n", varsWarning},
    {"more clauses than declared", "p cnf 2 1\n1 0\n2 0\n", 0, "vars 2 ok 1 clauses units 1 2\n", clausesWarning},
    {"no header", "1 2 0\n-1 0\n", 0, "vars 2 ok 1 clauses (1 2) units -1 2\n", std::string(varsWarning) + clausesWarning},
    {"later header replaces", "p cnf 9 9\np cnf 2 1\n1 2 0\n", 0, "vars 2 ok 1 clauses (1 2) units\n", ""},
    {"empty input", "", 0, "vars 0 ok 1 clauses units\n", ""},
    {"comments only", "c one\nc two", 0, "vars 0 ok 1 clauses units\n", ""},
    {"lone zero", "p cnf 0 1\n0\n", 0, "vars 0 ok 0 clauses units\n", ""},
    {"duplicates and tautologies", "p cnf 2 2\n1 1 -2 0\n2 -2 0\n", 0, "vars 2 ok 1 clauses (1 -2) units\n", ""},
    {"two spaces after p", "p  cnf 1 1\n1 0\n", 3, "PARSE ERROR! Unexpected char:   (line 1)\n", ""},
    {"not cnf", "c x\n\np dnf 1 1\n1 0\n", 3, "PARSE ERROR! Unexpected char: d (line 3)\n", ""},
    {"c inside a clause", "p cnf 2 1\n1 c 2 0\n", 3, "", "PARSE ERROR! Unexpected char: c (line 2)\n"},
    {"unterminated last clause", "p cnf 2 1\n1 2", 3, "", "PARSE ERROR! Unexpected char: end of input inside a clause (line 2)\n"},
    {"unterminated before a newline", "p cnf 2 1\n1\n2\n", 3, "", "PARSE ERROR! Unexpected char: end of input inside a clause (line 3)\n"},
    {"unterminated problem line", "c\np cnf 2", 3, "", "PARSE ERROR! Unexpected char: end of input inside the problem line (line 2)\n"},
    {"percent end marker", "p cnf 1 1\n1 0\n%\n0\n", 3, "", "PARSE ERROR! Unexpected char: % (line 3)\n"},
    {"header number missing", "p cnf x 1\n", 3, "", "PARSE ERROR! Unexpected char: x (line 1)\n"},
    {"carriage returns end no line", "p cnf 2 1\r\n1 2 0\r\n\r\nx\r\n", 3, "", "PARSE ERROR! Unexpected char: x (line 4)\n"},
    {"problem line with other blanks", "p cnf\t2 \v 1 \f\r\n1 -2 0\n", 0, "vars 2 ok 1 clauses (1 -2) units\n", ""},
    {"problem line with leading zeros", "p cnf 002 01\n1 -2 0\n", 0, "vars 2 ok 1 clauses (1 -2) units\n", ""},
    {"problem line at the end of the input", "p cnf 0 0", 0, "vars 0 ok 1 clauses units\n", ""},
    {"problem line without counts", "p cnf\n1 2 0\n-1 0\n", 3, "", "PARSE ERROR! The problem line ends before its two counts (line 1)\n"},
    {"problem line with one count", "c\np cnf 2 \n1 2 0\n-2 0\n", 3, "",
     "PARSE ERROR! The problem line ends before its two counts (line 2)\n"},
    {"counts on lines of their own", "p cnf 1\n1\n1 0\n", 3, "", "PARSE ERROR! The problem line ends before its two counts (line 1)\n"},
    {"third count", "p cnf 1 2 5\n-1 0\n1 0\n", 3, "", "PARSE ERROR! Text after the two counts on the problem line (line 1)\n"},
    {"clause after a carriage return", "p cnf 1 1\r1 0\n", 3, "", "PARSE ERROR! Text after the two counts on the problem line (line 1)\n"},
    {"negative counts", "p cnf -1 -1\n1 0\n", 3, "", "PARSE ERROR! Negative count on the problem line (line 1)\n"},
    {"signed count", "p cnf +1 1\n1 0\n", 3, "", "PARSE ERROR! Unexpected char: + (line 1)\n"},
    {"count against the word", "p cnf1 1\n1 0\n", 3, "", "PARSE ERROR! Unexpected char: 1 (line 1)\n"},
    {"index within the header", "p cnf 1200000 1\n1200000 0\n", 0, "vars 1200000 ok 1 clauses units 1200000\n", ""},
    {"index within the free range", "1048576 0\n", 0, "vars 1048576 ok 1 clauses units 1048576\n",
     std::string(varsWarning) + clausesWarning},
    {"index far beyond the header", "p cnf 1 1\n1000000000 0\n", 3, "",
     "PARSE ERROR! Variable out of range: 1000000000, far beyond the 1 variables of the header (line 2)\n"},
    {"index far beyond the input", "1 0 -1048577 0\n", 3, "",
     "PARSE ERROR! Variable out of range: -1048577, far beyond what the input can use (line 1)\n"},
};

// GoogleTest finds this overload through the namespace of Case; without it a failing parameter
// would be printed as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Reader : public ::testing::TestWithParam<Case> {};

// Each row runs twice, as plain text and gzip-compressed, against the same expectations, so
// compression may change neither the summary nor the line numbers in the messages.
TEST_P(Reader, PlainAndGzipAlike)
{
    const Case&   c = GetParam();
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("plain.cnf"), c.text);
    writeGzip(tmp.file("packed.cnf.gz"), c.text);
    for (const char* file : {"plain.cnf", "packed.cnf.gz"}) {
        proc::Captured r = parseFile(tmp.file(file));
        EXPECT_TRUE(r.exited) << file;
        EXPECT_EQ(r.status, c.status) << file;
        EXPECT_EQ(r.out, c.out) << file;
        EXPECT_EQ(r.err, c.err) << file;
    }
}

// GoogleTest allows only letters, digits and underscores in parameter names and wants them
// distinct, while the names in the table contain spaces; hence the detour through nameOf.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Dimacs, Reader, ::testing::ValuesIn(cases), caseName);

// Numbers beyond 32 bits are refused, not wrapped into other literals.
TEST(ReaderLimits, OverflowIsParseError)
{
    proc::TempDir tmp;
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become variable 1, which the header
    // declares, and the formula would be accepted with a wrong literal. 2147483647 still fits a
    // signed 32-bit integer but lies far beyond the single declared variable.
    for (const char* text : {"p cnf 1 1\n4294967297 0\n", "p cnf 1 1\n-4294967297 0\n", "p cnf 99999999999 1\n1 0\n",
                             "p cnf 1 1\n2147483647 0\n"}) {
        cnf::writeFile(tmp.file("f.cnf"), text);
        proc::Captured r = parseFile(tmp.file("f.cnf"));
        EXPECT_TRUE(r.exited && r.status == 3) << text << r.out << r.err;
        // rfind with position 0 tests for a prefix. The oversized header count is expected on
        // standard error as well, so its error must not be of the kind ParseHeader, which
        // parseFile prints on standard output.
        EXPECT_EQ(r.err.rfind("PARSE ERROR! ", 0), 0u) << text << r.err;
    }
}

// A header may declare any count; the reader must not allocate for variables that never occur.
TEST(ReaderLimits, HugeHeaderAllocatesForUsedVariablesOnly)
{
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("f.cnf"), "p cnf 2147483647 1\n1 0\n");
    proc::Captured r = proc::runCaptured([&] {
        struct rusage before, after;
        // ru_maxrss is a peak that does not fall when memory is freed, so the second reading still
        // counts what the solver used, although it is destroyed by then.
        getrusage(RUSAGE_SELF, &before);
        {
            TestSolver S;
            gzFile     in = gzopen(tmp.file("f.cnf").c_str(), "rb");
            parse_DIMACS(in, S, stderr);
            gzclose(in);
            printf("vars %d\n", S.nVars());
        }
        getrusage(RUSAGE_SELF, &after);
        // Linux gives ru_maxrss in kilobytes, so the division yields megabytes.
        printf("grew %ld MB\n", (after.ru_maxrss - before.ru_maxrss) / 1024);
    });
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    // "vars 1\n" is exactly seven characters long, which is why the scan below starts at offset 7.
    EXPECT_EQ(r.out.substr(0, 7), "vars 1\n");
    long grew = -1;
    ASSERT_EQ(sscanf(r.out.c_str() + 7, "grew %ld MB", &grew), 1) << r.out;
    // A single byte touched for each of the 2147483647 declared variables would already take about
    // 2048 MB.
    EXPECT_LT(grew, 256);
    // One clause is declared and one is read, so only the number of variables draws a warning.
    EXPECT_EQ(r.err, varsWarning);
}

// A read error must not pass for the end of the formula, or a prefix of it would be answered.
TEST(ReaderLimits, ReadErrorsAreReported)
{
    proc::TempDir tmp;
    std::string   big = "p cnf 3 200000\n";
    // The clauses cycle through "1 -2 0", "2 -3 0" and "3 -1 0", seven bytes each with the
    // newline, or about 1.4 MB in all. They match the header, so nothing but the damage can cause
    // an error.
    for (int i = 0; i < 200000; i++) big += std::to_string(i % 3 + 1) + " -" + std::to_string((i + 1) % 3 + 1) + " 0\n";
    writeGzip(tmp.file("whole.gz"), big);
    std::string packed = cnf::readFile(tmp.file("whole.gz"));
    // Half of the compressed file still decodes to many whole clauses, the prefix that must not be
    // answered.
    cnf::writeFile(tmp.file("cut.gz"), packed.substr(0, packed.size() / 2));
    std::string corrupt = packed;
    // Inverting 64 bytes from a third of the way in damages the compressed data and leaves the
    // gzip header and trailer intact.
    for (size_t i = packed.size() / 3; i < packed.size() / 3 + 64; i++) corrupt[i] = (char)~corrupt[i];
    cnf::writeFile(tmp.file("corrupt.gz"), corrupt);

    // Corrupt data may decode into garbage that fails to parse before the stream reports it.
    const std::pair<std::string, const char*> inputs[] = {
        {tmp.file("cut.gz"), "ERROR! Could not read input: "},
        {tmp.file("corrupt.gz"), ""},
        {tmp.path(), "ERROR! Could not read input: "},
    };
    // The last input is the temporary directory itself, which can be opened for reading but fails
    // at the first read.
    for (const auto& in : inputs) {
        proc::Captured r = parseFile(in.first);
        EXPECT_TRUE(r.exited) << in.first;
        // Corrupt data may end as a read error with status 1 or as a parse error with status 3, so
        // any failure is accepted.
        EXPECT_NE(r.status, 0) << in.first;
        // parseFile prints "vars" only after the reader has returned normally.
        EXPECT_EQ(r.out.find("vars"), std::string::npos) << in.first << ": answered a prefix";
        EXPECT_EQ(r.err.rfind(in.second, 0), 0u) << in.first << ": " << r.err;
        // For the corrupt file the expected prefix is empty and the check above holds for any
        // text; this one still demands a message, and "PARSE ERROR! " contains the searched text
        // too.
        EXPECT_NE(r.err.find("ERROR! "), std::string::npos) << in.first << ": " << r.err;
    }
}

}  // namespace
