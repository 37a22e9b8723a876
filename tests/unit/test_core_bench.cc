// The benchmark formulas of the shared folder through the core solver: every answer checked by its
// model or its DRUP proof. CI runs a sample; the sanitizer build a smaller one.

#include <dirent.h>

#include <algorithm>

#include "test_core_helpers.h"

using namespace coretest;

namespace {

struct BenchCase {
    std::string path;
    lbool       expected;
};

std::vector<std::string> cnfFiles(const std::string& dir)
{
    std::vector<std::string> names;
    DIR*                     d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".cnf") == 0) names.push_back(dir + "/" + n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The first 'count' files of a set, or the named ones: for the hard sets CI takes members that
// the solver answers in a few seconds, so that the proofs stay cheap to check.
std::vector<BenchCase> sample(const std::string& set, lbool expected, int count,
                              const std::vector<std::string>& names = {})
{
    std::vector<BenchCase> out;
    std::string            dir = benchDir() + "/" + set;
    std::vector<std::string> files = names.empty() ? cnfFiles(dir) : std::vector<std::string>();
    for (const std::string& n : names) files.push_back(dir + "/" + n + ".cnf");
    for (size_t i = 0; i < files.size() && (int)out.size() < count; i++) out.push_back({files[i], expected});
    return out;
}

bool benchPresent() { return !cnfFiles(benchDir() + "/3-SAT/UF100").empty(); }

std::vector<BenchCase> benchCases()
{
    std::vector<BenchCase> cases;
    if (!benchPresent()) return cases;
    auto add = [&](std::vector<BenchCase> more) { cases.insert(cases.end(), more.begin(), more.end()); };
    add(sample("3-SAT/UF100", l_True, scaled(100, 25)));
    add(sample("3-SAT/UF250", l_True, scaled(10, 4),
               {"uf250-021", "uf250-083", "uf250-049", "uf250-08", "uf250-060", "uf250-064", "uf250-095", "uf250-01",
                "uf250-091", "uf250-030"}));
    add(sample("3-SAT/UUF250", l_False, scaled(6, 2),
               {"uuf250-090", "uuf250-055", "uuf250-068", "uuf250-098", "uuf250-062", "uuf250-083"}));
    add(sample("sudoku", l_True, 5));
    return cases;
}

void PrintTo(const BenchCase& bc, std::ostream* os) { *os << bc.path; }

class Bench : public ::testing::TestWithParam<BenchCase> {};

TEST_P(Bench, AnswerIsCertified)
{
    const BenchCase& bc = GetParam();
    proc::TempDir    tmp;
    cnf::Formula     f = cnf::readDimacs(bc.path);
    TestSolver       S;
    std::string      proof = tmp.file("proof");
    lbool            st = solveWithProof(S, f, proof);
    expectCertified(S, st, f, bc.path, proof, bc.expected, bc.path);
}

std::string caseName(const ::testing::TestParamInfo<BenchCase>& info)
{
    std::string p = info.param.path;
    std::string dir = p.substr(0, p.rfind('/'));
    return nameOf(dir.substr(dir.rfind('/') + 1) + "_" + p.substr(p.rfind('/') + 1));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shared, Bench, ::testing::ValuesIn(benchCases()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Bench);

TEST(BenchSet, SharedFolderPresent)
{
    if (!benchPresent()) GTEST_SKIP() << "no benchmark formulas at " << benchDir();
    EXPECT_EQ(benchCases().size(), (size_t)scaled(121, 36));
}
