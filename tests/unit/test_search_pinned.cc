// The search, pinned: on these fixtures, with the default configuration (and with `best`) and
// otherwise default options, the solver must make exactly the conflicts, decisions and
// propagations recorded here. A change of
// any count means the default search changed; that is only right when changing it is the point, and then the counts
// are recorded again on purpose. The fixtures reach restarts, reductions and MDM rounds.

#include "simp/SimpSolver.h"
#include "test_core_helpers.h"

using namespace coretest;

namespace {

enum class Path { Core, Simp };

struct Pinned {
    const char* config;
    const char* fixture;
    Path        path;  // Simp: preprocessing first, as the program does it
    int         mdm;   // MDM rounds, 0 = off
    bool        sat;
    uint64_t    conflicts, decisions, propagations, restarts, reductions;  // recorded counts
};

void PrintTo(const Pinned& p, std::ostream* os)
{
    *os << p.config << " " << p.fixture << (p.path == Path::Simp ? " simp" : " core") << " mdm=" << p.mdm;
}

const Pinned pinned[] = {
    {"default", "pigeons-8-7.cnf", Path::Core, 0, false, 7643, 9106, 70371, 18, 2},
    {"default", "pigeons-8-7.cnf", Path::Simp, 0, false, 6632, 7895, 53591, 15, 2},
    {"default", "random3-170-unsat.cnf", Path::Core, 0, false, 6732, 7828, 212756, 1, 2},
    {"default", "random3-170-unsat.cnf", Path::Simp, 0, false, 8101, 9402, 255118, 2, 2},
    {"default", "random3-150-sat.cnf", Path::Core, 0, true, 1864, 2208, 55453, 1, 0},
    {"default", "random3-150-sat.cnf", Path::Simp, 0, true, 3653, 4331, 109951, 3, 1},
    {"default", "random3-150-sat.cnf", Path::Core, 3, true, 617, 741, 18696, 1, 0},
    {"default", "pigeons-8-7.cnf", Path::Core, 3, false, 7421, 8621, 68867, 8, 2},
    {"best", "pigeons-8-7.cnf", Path::Core, 0, false, 6314, 7898, 51391, 15, 2},
    {"best", "pigeons-8-7.cnf", Path::Simp, 0, false, 423, 553, 6650, 1, 0},
    {"best", "random3-170-unsat.cnf", Path::Core, 0, false, 5486, 6310, 182538, 6, 2},
    {"best", "random3-170-unsat.cnf", Path::Simp, 0, false, 5382, 6276, 174083, 6, 2},
    {"best", "random3-150-sat.cnf", Path::Core, 0, true, 1000, 1194, 30869, 2, 0},
    {"best", "random3-150-sat.cnf", Path::Simp, 0, true, 1861, 2284, 55486, 2, 0},
};

class PinnedSearch : public ::testing::TestWithParam<Pinned> {};

// The counts and answer of one run; MDM rounds re-armed at every restart when switched on.
template <class S>
void solveAndCompare(S& s, const cnf::Formula& f, const Pinned& p)
{
    ASSERT_TRUE(s.applyConfig(p.config));
    if (p.mdm > 0) {
        s.mdm_rnds = p.mdm;
        s.mdm_div = 1;
        s.mdm_freq = 3;
    }
    // The variables and clauses go through the solver's own entry points, its preprocessor's too.
    while (s.nVars() < f.nvars) s.newVar();
    vec<Lit> ps;
    for (const auto& c : f.clauses) {
        toLits(c, ps);
        s.addClause_(ps);
    }
    lbool st;
    if constexpr (std::is_same<S, SimpSolver>::value) {
        s.eliminate(true);
        st = s.okay() ? s.solveLimited(vec<Lit>(), true, false) : l_False;
    } else {
        st = s.solveLimited(vec<Lit>());
    }
    if (p.mdm > 0) {
        EXPECT_GT(s.mdm_calls, 0) << "no MDM round ran";
    }
    EXPECT_EQ(st, p.sat ? l_True : l_False);
    EXPECT_EQ(s.conflicts, p.conflicts);
    EXPECT_EQ(s.decisions, p.decisions);
    EXPECT_EQ(s.propagations, p.propagations);
    EXPECT_EQ(s.starts, p.restarts);
    EXPECT_EQ(s.nbReduceDB, p.reductions);
}

TEST_P(PinnedSearch, CountsUnchanged)
{
    const Pinned&  p = GetParam();
    cnf::Formula   f = cnf::readDimacs(std::string(TREVIUM_SOURCE_DIR) + "/tests/fixtures/" + p.fixture);
    if (p.path == Path::Simp) {
        SimpSolver s;
        solveAndCompare(s, f, p);
    } else {
        TestSolver s;
        solveAndCompare(s, f, p);
    }
}

std::string pinnedName(const ::testing::TestParamInfo<Pinned>& info)
{
    const Pinned& p = info.param;
    return nameOf(std::string(p.config) + "_" + p.fixture + (p.path == Path::Simp ? "_simp" : "_core") + "_mdm" + std::to_string(p.mdm));
}

INSTANTIATE_TEST_SUITE_P(Search, PinnedSearch, ::testing::ValuesIn(pinned), pinnedName);

}  // namespace
