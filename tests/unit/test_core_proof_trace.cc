// The proof trace and the DIMACS export at their edges (assumptions, removed reasons, a shared
// output stream, later calls, unwritable files), and the reduction and MDM settings that reach them.

#include "test_core_helpers.h"

using namespace coretest;

namespace {

cnf::Formula formula(const std::vector<std::vector<int>>& clauses)
{
    cnf::Formula f;
    for (const auto& c : clauses) f.add(c);
    return f;
}

// The first reduction point with an interval of 0, also when every learnt clause is a unit (none
// stored), must neither divide by zero nor reduce an empty list.
TEST(Reduction, ZeroReductionIntervalIsHarmless)
{
    const std::vector<cnf::Formula> cases = {
        // Learns only units, then is refuted.
        formula({{1, 2}, {1, -2}, {-1, 3}, {-1, -3}}),
        // Learns a unit, then finds a model.
        formula({{1, 2}, {1, -2}, {3, 4}, {-3, -4}}),
    };
    proc::TempDir tmp;
    for (int inc : {0, 1}) {
        std::vector<cnf::Formula> all = cases;
        for (uint64_t seed = 1; seed <= 4; seed++) {
            cnf::Rng rng(seed);
            all.push_back(cnf::random3Sat(rng, 60));
        }
        for (size_t i = 0; i < all.size(); i++) {
            TestSolver S;
            S.firstReduceDB = S.nbclausesbeforereduce = 0;
            S.incReduceDB = inc;
            std::string cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("p");
            cnf::writeDimacs(cnfPath, all[i]);
            lbool st = solveWithProof(S, all[i], proofPath);
            expectCertified(S, st, all[i], cnfPath, proofPath, i < 2 ? (i == 0 ? l_False : l_True) : l_Undef,
                            "case " + std::to_string(i) + " inc " + std::to_string(inc));
        }
    }
}

// The first MDM round of a call would take the levels that belong to the assumptions.
TEST(Mdm, MdmKeepsAssumptionLevels)
{
    int failedOnAssumptions = 0, n = scaled(300, 80);
    for (int i = 0; i < n && !HasFailure(); i++) {
        cnf::Rng     rng(700 + i);
        cnf::Formula f = cnf::random3Sat(rng, rng.range(10, 16), 2.5 + rng.below(20) * 0.1);
        TestSolver   S;
        S.mdm_rnds = rng.range(1, 8);
        S.mdm_div = rng.below(2);
        S.mdm_freq = 1;
        if (rng.chance(0.5)) S.setIncrementalMode();
        load(S, f);
        for (int call = 0; call < 3 && S.okay(); call++) {
            std::vector<int> as;
            int              k = rng.range(1, 5);
            for (int j = 0; j < k; j++) as.push_back(rng.lit(f.nvars));
            vec<Lit> ps;
            toLits(as, ps);
            lbool st = S.solveLimited(ps);
            expectAssumptionAnswer(S, st, f, as, "seed " + std::to_string(700 + i) + " call " + std::to_string(call));
            failedOnAssumptions += st == l_False && S.conflict.size() > 0;
        }
    }
    EXPECT_GT(failedOnAssumptions, 0);
}

// A refutation of the assumptions only is no refutation of the formula: no empty clause.
TEST(ProofTrace, FailedAssumptionsWriteNoEmptyClause)
{
    proc::TempDir tmp;
    int           checked = 0;
    for (uint64_t seed = 1; seed <= 40 && !HasFailure(); seed++) {
        cnf::Rng     rng(seed);
        cnf::Formula f = cnf::random3Sat(rng, 40, 3.6);
        std::string cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("p");
        cnf::writeDimacs(cnfPath, f);
        std::vector<int> as;
        for (int j = 0; j < 12; j++) as.push_back(rng.lit(f.nvars));
        vec<Lit> ps;
        toLits(as, ps);
        TestSolver S;
        lbool      st = solveWithProof(S, f, proofPath, ps);
        if (st != l_False || S.conflict.size() == 0) continue;
        checked++;
        std::string proof = cnf::readFile(proofPath);
        EXPECT_EQ(proof.find("\n0\n"), std::string::npos) << "seed " << seed;
        EXPECT_NE(proof.substr(0, 2), "0\n") << "seed " << seed;
        DrupResult r = drupCheck(cnfPath, proofPath, false);
        EXPECT_TRUE(r.ok) << "seed " << seed << "\n" << r.text;
    }
    EXPECT_GT(checked, 3);
}

// Removing a satisfied clause that is the reason of a top-level literal: a strict checker drops the
// literal with it unless the trace states it as a unit first.
TEST(ProofTrace, ReasonDeletionKeepsTraceValid)
{
    const std::vector<std::pair<const char*, cnf::Formula>> cases = {
        // 5 is implied by the binary clause (-1 5), whose stored order puts the implied literal second.
        {"binary reason", formula({{-1, 5}, {-5, 2, 3}, {-5, 2, -3}, {-5, -2, 3}, {-5, -2, -3}, {1}})},
        // 5 is implied by a long clause.
        {"long reason", formula({{-1, -4, 5}, {-5, 2, 3}, {-5, 2, -3}, {-5, -2, 3}, {-5, -2, -3}, {1}, {4}})},
        // -1 is implied by (-1 -3) and in turn implies 2 through (1 2), which is removed first: only
        // the literal a clause implied may lose its reason, or -1 goes unstated.
        {"chained binary reasons", formula({{1, 2}, {-1, -3}, {1, 4, 5}, {1, 4, -5}, {1, -4, 5}, {1, -4, -5}, {3}})},
    };
    proc::TempDir tmp;
    for (const auto& c : cases) {
        std::string cnfPath = tmp.file("f.cnf"), proofPath = tmp.file("p");
        cnf::writeDimacs(cnfPath, c.second);
        TestSolver S;
        lbool      st = solveWithProof(S, c.second, proofPath);
        expectCertified(S, st, c.second, cnfPath, proofPath, l_False, c.first);
    }
}

// "d " optionally, then literals each followed by one space, then "0".
bool isProofLine(const std::string& line)
{
    size_t i = line.compare(0, 2, "d ") == 0 ? 2 : 0;
    while (i < line.size()) {
        if (line.compare(i, std::string::npos, "0") == 0) return true;
        if (line[i] == '-') i++;
        if (i >= line.size() || line[i] < '1' || line[i] > '9') return false;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') i++;
        if (i >= line.size() || line[i] != ' ') return false;
        i++;
    }
    return false;
}

// With "NULL" the trace shares standard output with the report: one stream, nothing spliced or
// overwritten, also when standard output is a file.
TEST(ProofTrace, ProofOnStandardOutputInterleavesWholeLines)
{
    cnf::Formula f;
    for (uint64_t seed = 1; f.clauses.empty() || cnf::bruteForceSat(f); seed++) {
        cnf::Rng r(seed);
        f = cnf::random3Sat(r, 20, 5.0);
    }
    proc::Captured out = proc::runCaptured([&] {
        TestSolver S;
        S.verbosity = 1;
        S.verbEveryConflicts = 1;
        S.openProof("NULL");
        S.certifiedUNSAT = true;
        load(S, f);
        S.solveLimited(vec<Lit>());
    });
    ASSERT_TRUE(out.exited && out.status == 0) << out.err;

    std::istringstream lines(out.out);
    std::string        line, proof;
    int                report = 0, progress = 0;
    while (std::getline(lines, line)) {
        if (line.compare(0, 2, "c ") == 0) {
            report++;
            progress += line.compare(0, 4, "c | ") == 0 && line.find('%') != std::string::npos;
            continue;
        }
        EXPECT_TRUE(isProofLine(line)) << "spliced line: " << line;
        proof += line + "\n";
    }
    EXPECT_EQ(out.out.rfind("c ========================================[ MAGIC CONSTANTS ]", 0), 0u);
    EXPECT_GT(progress, 0);
    EXPECT_GT(report, 16);
    proc::TempDir tmp;
    cnf::writeDimacs(tmp.file("f.cnf"), f);
    cnf::writeFile(tmp.file("p"), proof);
    DrupResult r = drupCheck(tmp.file("f.cnf"), tmp.file("p"));
    EXPECT_TRUE(r.ok) << r.text;
}

// The trace ends with the first solving call; a second call writes nothing to the closed stream.
// The trace covers one solving call: a later call is refused with an error, before it changes
// anything, and leaves the trace alone; a caller that clears the refusal solves on without a proof.
TEST(ProofTrace, SecondCallIsRefusedAndLeavesTraceAlone)
{
    proc::TempDir tmp;
    cnf::Rng      rng(3);
    cnf::Formula  f = cnf::random3Sat(rng, 50, 3.0);
    TestSolver    S;
    ASSERT_EQ(solveWithProof(S, f, tmp.file("p")), l_True);
    std::string first = cnf::readFile(tmp.file("p"));
    vec<Lit>    ps;
    for (int v = 1; v <= 10; v++) {
        toLits({v % 2 ? v : -v, v + 10}, ps);
        S.addClause_(ps);
    }
    uint64_t conflicts = S.conflicts;
    for (int round = 0; round < 2; round++) {
        try {
            S.solveLimited(vec<Lit>());
            ADD_FAILURE() << "a second call with proof output was solved";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Usage);
            EXPECT_STREQ(e.what(), "ERROR! The proof covers one solving call: a later call with proof output is refused.");
        }
    }
    EXPECT_EQ(S.conflicts, conflicts);
    EXPECT_EQ(cnf::readFile(tmp.file("p")), first);
    S.proofClosed = false;
    EXPECT_EQ(S.solveLimited(vec<Lit>()), l_True);
    EXPECT_EQ(cnf::readFile(tmp.file("p")), first);
}

TEST(ProofTrace, UnopenableProofFileIsReported)
{
    TestSolver S;
    try {
        S.openProof("/nonexistent-dir/proof");
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::ProofOpen);
        EXPECT_STREQ(e.what(), "ERROR! Could not open proof file: /nonexistent-dir/proof (No such file or directory)");
    }
    EXPECT_EQ(S.certifiedOutput, nullptr);
}

// The DIMACS writer creates its file; a failed write or open is an error the caller catches.
TEST(Export, DimacsFileIsWrittenOrFailureReported)
{
    proc::TempDir tmp;
    TestSolver    S;
    load(S, formula({{1, -2}, {2, 3, -4}}));
    S.toDimacs(tmp.file("out.cnf").c_str(), vec<Lit>());
    EXPECT_EQ(cnf::readFile(tmp.file("out.cnf")), "p cnf 4 2\n1 -2 0\n2 3 -4 0\n");

    struct Case {
        const char* path;
        const char* message;
    };
    const Case failures[] = {
        {"/dev/full", "could not write file /dev/full\n"},
        {"/nonexistent-dir/out.cnf", "could not open file /nonexistent-dir/out.cnf\n"},
    };
    for (const Case& c : failures) {
        proc::Captured r = proc::runCaptured([&] {
            try {
                S.toDimacs(c.path, vec<Lit>());
            } catch (const Error& e) {
                printf("%d %s\n", (int)e.kind(), e.what());
            }
        });
        EXPECT_TRUE(r.exited && r.status == 0) << c.path << " status " << r.status;
        EXPECT_EQ(r.out, std::to_string((int)Error::DimacsOutput) + " " + c.message);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
