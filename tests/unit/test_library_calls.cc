// The solver as a library caller meets it: it prints nothing unless asked and reports errors
// instead of ending the process.

#include <zlib.h>

#include "core/Dimacs.h"
#include "simp/SimpSolver.h"
#include "test_core_helpers.h"

using namespace coretest;

namespace {

void addFormula(SimpSolver& S, const cnf::Formula& f)
{
    while (S.nVars() < f.nvars) S.newVar();
    vec<Lit> ps;
    for (const auto& c : f.clauses) {
        toLits(c, ps);
        S.addClause(ps);
    }
}

// Every kind of call a caller makes, at the constructor's verbosity: not one byte on either stream.
TEST(LibraryCalls, SilentAtVerbosityZero)
{
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("mismatch.cnf"), "p cnf 9 9\n1 2 0\n");
    cnf::writeFile(tmp.file("bad.cnf"), "p cnf 2 2\n1 2 0\n1 x 0\n");
    proc::Captured r = proc::runCaptured([&] {
        cnf::Rng   rng(11);
        SimpSolver S;
        addFormula(S, cnf::random3Sat(rng, 120, 4.0));
        bool sat = S.solve();
        vec<Lit> as;
        toLits({1, -2, 3}, as);
        S.solve(as);
        S.eliminate(true);
        S.solve();
        for (const char* name : {"mismatch.cnf", "bad.cnf"}) {
            SimpSolver R;
            gzFile     in = gzopen(tmp.file(name).c_str(), "rb");
            try {
                parse_DIMACS(in, R);
            } catch (const Error&) {
            }
            gzclose(in);
        }
        _exit(sat && S.conflicts > 0 ? 0 : 7);
    });
    EXPECT_TRUE(r.exited && r.status == 0) << r.status;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// A reader error leaves the clauses read before it in the solver, which stays usable.
TEST(LibraryCalls, ReaderErrorKeepsTheSolverUsable)
{
    proc::TempDir tmp;
    cnf::writeFile(tmp.file("bad.cnf"), "p cnf 3 3\n1 2 0\n-1 0\n3 x 0\n");
    SimpSolver S;
    gzFile     in = gzopen(tmp.file("bad.cnf").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    try {
        parse_DIMACS(in, S);
        ADD_FAILURE() << "parsed";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Parse);
        EXPECT_STREQ(e.what(), "PARSE ERROR! Unexpected char: x (line 4)");
    }
    gzclose(in);
    EXPECT_EQ(S.nVars(), 3);
    ASSERT_EQ(S.solveLimited(vec<Lit>()), l_True);
    EXPECT_EQ(S.modelValue(mkLit(0)), l_False);
    EXPECT_EQ(S.modelValue(mkLit(1)), l_True);
}

}  // namespace
