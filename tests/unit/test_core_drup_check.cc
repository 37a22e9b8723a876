// The DRUP checker that judges the solver's refutations: it must reject what is not a proof, and
// honour deletions strictly, reasons of top-level facts included.

#include <lzma.h>
#include <zlib.h>

#include <cstdlib>
#include <sstream>

#include "test_core_helpers.h"

using namespace coretest;

namespace {

// x1 and x2 with all four binary clauses: unsatisfiable.
const char* const full2 = "p cnf 2 4\n1 2 0\n1 -2 0\n-1 2 0\n-1 -2 0\n";
// 5 follows from the unit 1 and forces the unsatisfiable core over 2 and 3.
const char* const guarded = "p cnf 5 6\n1 0\n-1 5 0\n-5 2 3 0\n-5 2 -3 0\n-5 -2 3 0\n-5 -2 -3 0\n";

// The product {1, 2} x {3, 4}, and its factored form through the new variable 5 as RAT lines.
const char* const product = "p cnf 4 4\n1 3 0\n1 4 0\n2 3 0\n2 4 0\n";
const char* const factored = "5 3 0\n5 4 0\n-5 1 0\n-5 2 0\nd 1 3 0\nd 1 4 0\nd 2 3 0\nd 2 4 0\n";

struct Case {
    const char* name;
    const char* formula;
    const char* proof;
    bool        needEmpty;
    bool        accepted;
    const char* output;  // expected part of the checker's output
    bool        rat = false;
};

const Case cases[] = {
    {"refutation", full2, "1 0\n0\n", true, true, "s VERIFIED"},
    {"empty clause directly", "p cnf 2 3\n1 0\n-1 2 0\n-2 -1 0\n", "0\n", true, true, "s VERIFIED"},
    {"empty clause needs propagation to conflict", full2, "0\n", true, false, "line 1: lemma is not RUP: 0"},
    {"lemma not implied", "p cnf 3 2\n1 2 0\n-1 3 0\n", "2 1 3 0\n1 0\n", true, false, "proof line 2: lemma is not RUP: 1 0"},
    {"no empty clause", full2, "1 0\n", true, false, "does not derive the empty clause"},
    {"lemmas only", full2, "1 0\n", false, true, "s LEMMAS VERIFIED"},
    {"empty clause not implied", "p cnf 2 1\n1 2 0\n", "1 2 0\n0\n", false, false, "line 2: lemma is not RUP: 0"},
    {"deleted clause is gone", full2, "d 1 2 0\n1 0\n", false, false, "line 2: lemma is not RUP"},
    {"deletion in any order", full2, "d -2 1 1 0\n2 0\n", false, true, "deletions 1 ignored 0"},
    {"one copy of a repeated clause", "p cnf 2 5\n1 2 0\n1 2 0\n1 -2 0\n-1 2 0\n-1 -2 0\n", "d 2 1 0\n1 0\n0\n", true,
     true, "s VERIFIED"},
    {"absent clause", full2, "d 1 2 -3 0\n1 0\n0\n", true, true, "ignored 1"},
    {"reason deleted", guarded, "d -1 5 0\n2 0\n", false, false, "line 2: lemma is not RUP: 2 0"},
    {"reason restated first", guarded, "5 0\nd -1 5 0\n2 0\n-2 0\n0\n", true, true, "s VERIFIED"},
    {"unit deleted", "p cnf 2 3\n1 0\n-1 2 0\n-1 -2 0\n", "d 1 0\n0\n", true, false, "lemma is not RUP: 0"},
    {"empty clause in formula", "p cnf 1 2\n1 0\n0\n", "0\n", true, true, "s VERIFIED"},
    {"tautologies", "p cnf 2 5\n1 -1 0\n1 2 0\n1 -2 0\n-1 2 0\n-1 -2 0\n", "2 -2 0\nd -1 1 0\n1 0\n0\n", true, true,
     "ignored 0"},
    {"rest after the empty clause", full2, "1 0\n0\nnot read\n", true, true, "s VERIFIED"},
    {"malformed literal", full2, "1 x 0\n", true, false, "proof line 1: unexpected character 'x'"},
    {"unterminated lemma", full2, "1 0\n-1", true, false, "proof line 2: unexpected end of file"},
    {"definition by rat", product, factored, false, true, "rat 4 deletions 4 ignored 0", true},
    {"definition without rat", product, factored, false, false, "line 1: lemma is not RUP: 5 3 0"},
    {"rat pivot not first", product, "3 5 0\n", false, false, "line 1: lemma is not RUP: 3 5 0", true},
    {"rat resolvent deleted", product, "5 3 0\nd 1 3 0\n-5 1 0\n", false, false, "line 3: lemma is not RUP: -5 1 0", true},
    {"rat on a formula variable", "p cnf 2 1\n1 2 0\n", "-1 -2 0\n", false, false, "line 1: lemma is not RUP: -1 -2 0",
     true},
    {"refutation through a definition", "p cnf 2 4\n1 2 0\n1 -2 0\n-1 2 0\n-1 -2 0\n", "3 1 0\n-3 1 0\n1 0\n0\n", true,
     true, "s VERIFIED", true},
};

class DrupCheckCase : public ::testing::TestWithParam<Case> {};

TEST_P(DrupCheckCase, Verdict)
{
    const Case&   c = GetParam();
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("f.cnf"), c.formula);
    cnf::writeFile(tmp.file("p"), c.proof);
    std::vector<std::string> argv = {DRUP_CHECK_PATH};
    if (!c.needEmpty) argv.push_back("--no-empty");
    if (c.rat) argv.push_back("--rat");
    argv.push_back(tmp.file("f.cnf"));
    argv.push_back(tmp.file("p"));
    proc::Captured r = proc::runProgram(argv);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.accepted ? 0 : 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.output), std::string::npos) << r.out << r.err;
}

// The text proof in the binary form: 'a' or 'd', 2 * variable + sign in seven-bit groups, a zero
// byte. Null for a proof that is not made of well-formed lines.
bool binaryForm(const std::string& text, std::string& out)
{
    std::istringstream in(text);
    std::string        line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string        tok;
        bool               first = true, ended = false;
        while (ls >> tok) {
            if (first) out += tok == "d" ? 'd' : 'a';
            bool deletion = first && tok == "d";
            first = false;
            if (deletion) continue;
            if (tok.find_first_not_of("-0123456789") != std::string::npos || ended) return false;
            long v = std::stol(tok);
            unsigned long u = v == 0 ? 0 : 2 * (unsigned long)std::labs(v) + (v < 0);
            do {
                unsigned char b = u & 0x7f;
                u >>= 7;
                out += (char)(u ? b | 0x80 : b);
            } while (u);
            ended = v == 0;
        }
        if (!first && !ended) return false;
    }
    return true;
}

void gzipFile(const std::string& path, const std::string& data)
{
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, data.data(), (unsigned)data.size()), (int)data.size());
    ASSERT_EQ(gzclose(f), Z_OK);
}

std::string xzBytes(const std::string& data)
{
    std::string out(data.size() * 2 + 1024, '\0');
    size_t      pos = 0;
    EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, (const uint8_t*)data.data(), data.size(),
                                      (uint8_t*)&out[0], &pos, out.size()),
              LZMA_OK);
    out.resize(pos);
    return out;
}

// Each case gives the same verdict in the binary form, and plain, gzip or xz compressed.
TEST_P(DrupCheckCase, SameVerdictBinaryAndCompressed)
{
    const Case& c = GetParam();
    std::string binary;
    if (!binaryForm(c.proof, binary)) GTEST_SKIP() << "not made of whole lines";
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("f.cnf"), c.formula);
    cnf::writeFile(tmp.file("p.bin"), binary);
    gzipFile(tmp.file("p.bin.gz"), binary);
    gzipFile(tmp.file("p.txt.gz"), c.proof);
    cnf::writeFile(tmp.file("p.bin.xz"), xzBytes(binary));
    cnf::writeFile(tmp.file("p.txt.xz"), xzBytes(c.proof));
    for (const char* name : {"p.bin", "p.bin.gz", "p.txt.gz", "p.bin.xz", "p.txt.xz"}) {
        std::vector<std::string> argv = {DRUP_CHECK_PATH};
        if (!c.needEmpty) argv.push_back("--no-empty");
        if (c.rat) argv.push_back("--rat");
        argv.push_back(tmp.file("f.cnf"));
        argv.push_back(tmp.file(name));
        proc::Captured r = proc::runProgram(argv);
        ASSERT_TRUE(r.exited) << name;
        EXPECT_EQ(r.status, c.accepted ? 0 : 1) << name << ": " << r.out << r.err;
    }
}

TEST(DrupCheck, MalformedBinaryProofs)
{
    struct Bad {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Bad bads[] = {
        {"clause without its end", std::string("a\x02", 2), "proof byte 2: unexpected end of file inside a clause"},
        {"group without its end", std::string("a\x82", 2), "proof byte 1: unexpected end of file inside a clause"},
        {"unknown kind", std::string("a\x02\0x\x02\0", 6), "proof byte 3: expected 'a' or 'd'"},
        {"variable 0", std::string("a\x01\0", 3), "proof byte 1: literal out of range"},
        {"too many groups", std::string("a\xff\xff\xff\xff\xff\x01\0", 8), "proof byte 1: literal out of range"},
        {"lemma not implied", std::string("a\x06\0", 3), "proof byte 0: lemma is not RUP: 3 0"},
    };
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("f.cnf"), full2);
    for (const Bad& b : bads) {
        cnf::writeFile(tmp.file("p"), b.bytes);
        proc::Captured r = proc::runProgram({DRUP_CHECK_PATH, "--binary", tmp.file("f.cnf"), tmp.file("p")});
        ASSERT_TRUE(r.exited) << b.name;
        EXPECT_EQ(r.status, 1) << b.name;
        EXPECT_NE(r.err.find(b.message), std::string::npos) << b.name << ": " << r.err;
    }
    // A form named on the command line wins over what the bytes look like.
    cnf::writeFile(tmp.file("p"), "1 0\n0\n");
    EXPECT_EQ(proc::runProgram({DRUP_CHECK_PATH, "--text", tmp.file("f.cnf"), tmp.file("p")}).status, 0);
    EXPECT_EQ(proc::runProgram({DRUP_CHECK_PATH, "--binary", tmp.file("f.cnf"), tmp.file("p")}).status, 1);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Checker, DrupCheckCase, ::testing::ValuesIn(cases), caseName);

TEST(DrupCheck, UnreadableInputAndUsage)
{
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("f.cnf"), full2);
    for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
             {DRUP_CHECK_PATH, tmp.file("f.cnf")},
             {DRUP_CHECK_PATH, tmp.file("f.cnf"), tmp.file("missing")},
             {DRUP_CHECK_PATH, tmp.file("missing"), tmp.file("f.cnf")}}) {
        proc::Captured r = proc::runProgram(argv);
        EXPECT_TRUE(r.exited && r.status == 1) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

// A proof of a larger formula in which a clause is the reason of a literal deep in the top-level
// trail: the checker retracts it and what depends on it, and re-derives the rest.
TEST(DrupCheck, RetractionKeepsWhatStillFollows)
{
    proc::TempDir tmp;
    // A chain 1 -> 2 -> ... -> 30 with a second route 1 -> 16; the last variables form an
    // unsatisfiable core guarded by 30.
    cnf::Formula f;
    f.add({1});
    for (int v = 1; v < 30; v++) f.add({-v, v + 1});
    f.add({-1, 16});
    for (int a : {31, -31})
        for (int b : {32, -32}) f.add({-30, a, b});
    cnf::writeDimacs(tmp.file("f.cnf"), f);
    struct Proof {
        const char* text;
        bool        accepted;
    };
    const Proof proofs[] = {
        // 15 -> 16 is gone, but 16 follows from 1 directly: the chain after it survives.
        {"d -15 16 0\n31 0\n-31 0\n0\n", true},
        // Cutting the chain after 16 loses 30 and the core with it.
        {"d -20 21 0\n31 0\n", false},
        {"30 0\nd -20 21 0\n31 0\n-31 0\n0\n", true},
    };
    for (const Proof& p : proofs) {
        cnf::writeFile(tmp.file("p"), p.text);
        DrupResult r = drupCheck(tmp.file("f.cnf"), tmp.file("p"));
        EXPECT_EQ(r.ok, p.accepted) << p.text << r.text;
    }
}

}  // namespace
