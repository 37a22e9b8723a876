// The C interfaces: IPASIR call sequences judged by brute force, the faults a library caller
// met, terminate and learn callbacks, and the trevium_ extension.

#include <chrono>
#include <climits>
#include <cstring>
#include <string>

#include "tests/api/sequence.h"
#include "trevium/ipasir.h"
#include "trevium/trevium.h"
#include "trevium/trevium.hpp"

using namespace apitest;

namespace {

bool bruteForce(const cnf::Formula& f, const std::vector<int>& units) { return cnf::bruteForceSat(f, units); }

void addClause(void* s, std::initializer_list<int> lits) {
    for (int l : lits) ipasir_add(s, l);
    ipasir_add(s, 0);
}

// n + 1 pigeons in n holes: hard for resolution from about ten holes on.
void addPigeonHole(void* s, int holes) {
    auto p = [holes](int i, int j) { return i * holes + j + 1; };
    for (int i = 0; i <= holes; i++) {
        for (int j = 0; j < holes; j++) ipasir_add(s, p(i, j));
        ipasir_add(s, 0);
    }
    for (int j = 0; j < holes; j++)
        for (int i = 0; i <= holes; i++)
            for (int k = i + 1; k <= holes; k++) addClause(s, {-p(i, j), -p(k, j)});
}

}  // namespace

TEST(IpasirSequence, RandomCallsAgreeWithBruteForce) {
    const SequenceShape shapes[] = {
        // start, max vars, calls, ratio, limit chance[, threads]
        {5, 12, 40, 4.3, 0.0},
        {8, 14, 60, 3.5, 0.2},
        {3, 10, 30, 6.0, 0.1},
        {5, 12, 40, 4.3, 0.0, 2},
        {8, 14, 60, 3.5, 0.2, 4},
        {3, 10, 30, 6.0, 0.1, 3},
    };
    int sat = 0, unsat = 0;
    for (const SequenceShape& shape : shapes)
        for (uint64_t seed = 1; seed <= 40; seed++) {
            auto counts = runSequence(seed * 7919 + (uint64_t)shape.max_vars, shape, bruteForce);
            sat += counts.first;
            unsat += counts.second;
            if (HasFailure()) return;
        }
    // The sequences must exercise both answers, or they test little.
    EXPECT_GT(sat, 200);
    EXPECT_GT(unsat, 200);
}

TEST(IpasirState, ValuesFailedAndSignature) {
    void* s = ipasir_init();
    EXPECT_NE(std::strstr(ipasir_signature(), "trevium"), nullptr);
    addClause(s, {1, 2});
    addClause(s, {-1, 2});
    ASSERT_EQ(ipasir_solve(s), 10);
    EXPECT_EQ(ipasir_val(s, 2), 2);
    EXPECT_EQ(ipasir_val(s, -2), 2);
    // Never seen by the solver: any value satisfies, it reports false.
    EXPECT_EQ(ipasir_val(s, 77), -77);
    // Adding a clause ends the satisfied state.
    addClause(s, {3});
    EXPECT_EQ(ipasir_val(s, 2), 0);

    ipasir_assume(s, -2);
    ipasir_assume(s, 3);
    ASSERT_EQ(ipasir_solve(s), 20);
    EXPECT_EQ(ipasir_failed(s, -2), 1);
    EXPECT_EQ(ipasir_failed(s, 3), 0);
    EXPECT_EQ(ipasir_val(s, 2), 0);
    // Assumptions hold for one call only.
    ASSERT_EQ(ipasir_solve(s), 10);
    EXPECT_EQ(ipasir_failed(s, -2), 0);
    ipasir_release(s);
}

// An int that is no literal has no value and is no failed assumption in any state: 0 (and under
// the sanitizers no negation of INT_MIN). The largest variable is still a literal.
TEST(IpasirState, IntsThatAreNoLiteralsAnswerZero) {
    const int outside[] = {0, INT_MIN, INT_MIN + 1, -trevium::maxVar - 1, trevium::maxVar + 1, INT_MAX};
    void* s = ipasir_init();
    addClause(s, {1, 2});
    addClause(s, {-1, 2});
    for (int lit : outside) EXPECT_EQ(ipasir_val(s, lit) + ipasir_failed(s, lit), 0) << "input state, " << lit;
    ASSERT_EQ(ipasir_solve(s), 10);
    for (int lit : outside) EXPECT_EQ(ipasir_val(s, lit) + ipasir_failed(s, lit), 0) << "satisfied, " << lit;
    EXPECT_EQ(ipasir_val(s, 2), 2);
    EXPECT_EQ(ipasir_val(s, trevium::maxVar), -trevium::maxVar);
    EXPECT_EQ(ipasir_val(s, -trevium::maxVar), trevium::maxVar);

    ipasir_assume(s, -2);
    ASSERT_EQ(ipasir_solve(s), 20);
    for (int lit : outside) EXPECT_EQ(ipasir_val(s, lit) + ipasir_failed(s, lit), 0) << "refuted, " << lit;
    EXPECT_EQ(ipasir_failed(s, -2), 1);
    EXPECT_EQ(ipasir_failed(s, -trevium::maxVar), 0);
    ipasir_release(s);

    // The C++ class gives the same rule its own way.
    trevium::Solver cpp;
    cpp.addClause(1);
    ASSERT_TRUE(cpp.solve());
    for (int lit : outside) EXPECT_EQ(cpp.modelValue(lit), trevium::Value::Undef) << lit;
    ASSERT_FALSE(cpp.solve({-1}));
    for (int lit : outside) EXPECT_FALSE(cpp.failed(lit)) << lit;
    EXPECT_TRUE(cpp.failed(-1));
}

// After a call that failed under assumptions, a formula refuted outright must not report the
// earlier call's failed assumptions.
TEST(IpasirFaults, RefutedFormulaBlamesNoAssumption) {
    void* s = ipasir_init();
    addClause(s, {1, 2});
    ipasir_assume(s, -1);
    ipasir_assume(s, -2);
    ASSERT_EQ(ipasir_solve(s), 20);
    EXPECT_EQ(ipasir_failed(s, -1), 1);
    EXPECT_EQ(ipasir_failed(s, -2), 1);
    addClause(s, {-1});
    addClause(s, {-2});
    ASSERT_EQ(ipasir_solve(s), 20);
    EXPECT_EQ(ipasir_failed(s, -1), 0);
    EXPECT_EQ(ipasir_failed(s, -2), 0);
    ipasir_release(s);
}

// A variable that simplification could remove is used again by a later call.
TEST(IpasirFaults, VariablesStayUsableAcrossCalls) {
    void* s = ipasir_init();
    addClause(s, {1, 2});
    addClause(s, {-1, 3});
    addClause(s, {-2, 3});
    ipasir_assume(s, 1);
    ipasir_assume(s, -1);
    ASSERT_EQ(ipasir_solve(s), 20);
    ipasir_assume(s, 1);
    ipasir_assume(s, -3);
    ASSERT_EQ(ipasir_solve(s), 20);
    EXPECT_EQ(ipasir_failed(s, 1) + ipasir_failed(s, -3), 2);
    addClause(s, {-3, 2});
    addClause(s, {-2, -1});
    ASSERT_EQ(ipasir_solve(s), 10);
    EXPECT_EQ(ipasir_val(s, 1), -1);
    EXPECT_EQ(ipasir_val(s, 2), 2);
    EXPECT_EQ(ipasir_val(s, 3), 3);
    ipasir_release(s);
}

namespace {

struct Deadline {
    std::chrono::steady_clock::time_point at;
    int                                   polls = 0;
};

int pastDeadline(void* data) {
    Deadline* d = static_cast<Deadline*>(data);
    d->polls++;
    return std::chrono::steady_clock::now() >= d->at ? 1 : 0;
}

}  // namespace

TEST(IpasirTerminate, StopsAHardFormulaPromptly) {
    void* s = ipasir_init();
    addPigeonHole(s, 11);
    Deadline d{std::chrono::steady_clock::now() + std::chrono::milliseconds(200)};
    ipasir_set_terminate(s, &d, pastDeadline);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ipasir_solve(s), 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
    EXPECT_GT(d.polls, 1);

    // Without the callback the same solver answers an easy question again.
    ipasir_set_terminate(s, nullptr, nullptr);
    ipasir_assume(s, 1);
    ipasir_assume(s, 12);
    EXPECT_EQ(ipasir_solve(s), 20);
    ipasir_release(s);
}

namespace {

// Says stop from its fire-th poll on, counting the polls after that.
struct StopAtPoll {
    int fire;
    int polls = 0;
    int after = 0;
};

int stopAtPoll(void* data) {
    StopAtPoll* d = static_cast<StopAtPoll*>(data);
    if (++d->polls < d->fire) return 0;
    if (d->polls > d->fire) d->after++;
    return 1;
}

}  // namespace

// The first call simplifies a large formula before any decision; a stop requested then ends the
// call at the next poll, and the solver answers the next call about the whole formula.
TEST(IpasirTerminate, StopsPreprocessingAndLeavesAUsableSolver) {
    cnf::Rng         rng(11);
    const int        nvars = 20000;
    std::vector<int> planted(nvars + 1);
    for (int v = 1; v <= nvars; v++) planted[v] = rng.chance(0.5) ? v : -v;
    cnf::Formula f;
    while ((int)f.clauses.size() < 3 * nvars) {
        std::vector<int> c = {rng.lit(nvars), rng.lit(nvars), rng.lit(nvars)};
        bool             sat = false;
        for (int l : c) sat |= planted[std::abs(l)] == l;
        if (sat) f.add(c);
    }
    void* s = ipasir_init();
    for (const auto& c : f.clauses) addClause(s, {c[0], c[1], c[2]});
    StopAtPoll stop{3};
    ipasir_set_terminate(s, &stop, stopAtPoll);
    EXPECT_EQ(ipasir_solve(s), 0);
    EXPECT_EQ(trevium_decisions(s), 0) << "the stop came after the search began";
    // Each step the stop unwinds through may ask once more, none goes on working.
    EXPECT_LE(stop.after, 4) << "polled on after the stop";

    ipasir_set_terminate(s, nullptr, nullptr);
    ASSERT_EQ(ipasir_solve(s), 10);
    checkModel(s, f, {});
    ipasir_release(s);
}

namespace {

struct Learnt {
    int                           max_length;
    std::vector<std::vector<int>> clauses;
    bool                          terminated = false;
};

void collect(void* data, int* clause) {
    Learnt* l = static_cast<Learnt*>(data);
    std::vector<int> c;
    while (*clause != 0) c.push_back(*clause++);
    l->clauses.push_back(c);
}

}  // namespace

// Every clause passed on must follow from the formula: the formula with its negation as units is
// unsatisfiable.
TEST(IpasirLearn, ReceivesOnlyImpliedClausesUpToTheLength) {
    int received = 0;
    for (uint64_t seed = 1; seed <= 30; seed++) {
        cnf::Rng     rng(seed);
        cnf::Formula f = cnf::random3Sat(rng, 16, 4.4);
        void*        s = ipasir_init();
        Learnt       learnt{(int)seed % 5, {}};
        ipasir_set_learn(s, &learnt, learnt.max_length, collect);
        for (const auto& c : f.clauses) {
            for (int l : c) ipasir_add(s, l);
            ipasir_add(s, 0);
        }
        ipasir_solve(s);
        ipasir_assume(s, rng.lit(16));
        ipasir_solve(s);
        ipasir_release(s);
        for (const auto& c : learnt.clauses) {
            EXPECT_LE((int)c.size(), learnt.max_length);
            std::vector<int> negation;
            for (int l : c) negation.push_back(-l);
            EXPECT_FALSE(cnf::bruteForceSat(f, negation)) << "seed " << seed << ": a learnt clause is not implied";
        }
        received += (int)learnt.clauses.size();
    }
    EXPECT_GT(received, 20);
}

TEST(TreviumExtension, LimitsStatisticsAndVersion) {
    void* s = ipasir_init();
    addPigeonHole(s, 7);
    EXPECT_STREQ(trevium_version(), "3.0");
    trevium_limit_conflicts(s, 10);
    EXPECT_EQ(ipasir_solve(s), 0);
    // Checked where no conflict is pending: a run of conflicts may pass the limit a little.
    int64_t conflicts = trevium_conflicts(s);
    EXPECT_GE(conflicts, 10);
    EXPECT_LE(conflicts, 60);
    EXPECT_GT(trevium_decisions(s), 0);
    EXPECT_GT(trevium_propagations(s), 0);
    // The limit held for that call only; this one may take as long as it needs.
    trevium_limit_propagations(s, 100);
    EXPECT_EQ(ipasir_solve(s), 0);
    EXPECT_EQ(ipasir_solve(s), 20);
    ipasir_release(s);
}

TEST(TreviumExtension, OptionsAreCheckedAndBelongToOneSolver) {
    struct Case {
        const char* name;
        const char* value;
        bool        accepted;
        const char* message;  // part of the error text
    };
    const Case cases[] = {
        {"var-decay", "0.9", true, ""},
        {"mdm", "3", true, ""},
        {"mcv", "false", true, ""},
        {"elim", "0", true, ""},
        {"rnd-freq", "1", true, ""},
        {"K", "1", false, "too large"},
        {"K", "0", false, "too small"},
        {"szLBDQueue", "9", false, "too small"},
        {"minSizeMinimizingClause", "2", false, "too small"},
        {"ccmin-mode", "3", false, "too large"},
        {"mdm", "3x", false, "not a number"},
        {"mdm", "", false, "not a number"},
        {"rnd-seed", "nan", false, "not a number"},
        {"mcv", "maybe", false, "not a switch"},
        {"no-such-option", "1", false, "unknown option"},
        {"config", "best", true, ""},
        {"config", "default", true, ""},
        {"config", "fastest", false, "unknown configuration"},
        {"tiers", "on", true, ""},
        {"xor-size", "7", false, "too large"},
        {"probe-props", "-1", false, "too small"},
        {"inprocess-int", "0", false, "too small"},
    };
    for (const Case& c : cases) {
        void* s = ipasir_init();
        EXPECT_EQ(trevium_set_option(s, c.name, c.value), c.accepted ? 0 : -1) << c.name << "=" << c.value;
        EXPECT_NE(std::strstr(trevium_error(s), c.message), nullptr) << trevium_error(s);
        ipasir_release(s);
    }

    // The same search twice, and once with another decay on a third solver set up between them.
    auto run = [](void* s) {
        cnf::Rng rng(5);
        for (const auto& c : cnf::random3Sat(rng, 120, 4.26).clauses) {
            for (int l : c) ipasir_add(s, l);
            ipasir_add(s, 0);
        }
        ipasir_solve(s);
        return trevium_conflicts(s);
    };
    void* a = ipasir_init();
    void* b = ipasir_init();
    void* c = ipasir_init();
    ASSERT_EQ(trevium_set_option(b, "var-decay", "0.95"), 0);
    ASSERT_EQ(trevium_set_option(b, "phase-saving", "0"), 0);
    int64_t first = run(a), other = run(b), again = run(c);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(trevium_set_option(a, "mdm", "2"), -1) << "options are fixed after the first call";
    for (void* s : {a, b, c}) ipasir_release(s);

    // A configuration leaves the options this solver was given by name be, in either order.
    void* best = ipasir_init();
    void* before = ipasir_init();
    void* after = ipasir_init();
    ASSERT_EQ(trevium_set_option(best, "config", "best"), 0);
    ASSERT_EQ(trevium_set_option(before, "bump-reasons", "off"), 0);
    ASSERT_EQ(trevium_set_option(before, "config", "best"), 0);
    ASSERT_EQ(trevium_set_option(after, "config", "best"), 0);
    ASSERT_EQ(trevium_set_option(after, "bump-reasons", "off"), 0);
    int64_t with_best = run(best), reasons_off_first = run(before), reasons_off_last = run(after);
    EXPECT_NE(with_best, first);
    EXPECT_EQ(reasons_off_first, reasons_off_last);
    EXPECT_NE(reasons_off_first, with_best);
    for (void* s : {best, before, after}) ipasir_release(s);
}

TEST(TreviumExtension, ReadsDimacsFilesAndReportsMissingOnes) {
    std::string broken = ::testing::TempDir() + "broken.cnf";
    cnf::writeFile(broken, "p cnf 3 2\n1 -2 0\n-1 x 0\n");
    struct Case {
        std::string file;
        int         read;
        const char* message;
        int         answer;
    };
    const std::string examples = std::string(TREVIUM_SOURCE_DIR) + "/examples/";
    const Case cases[] = {
        {examples + "simple-sat.cnf", 0, "", 10},
        {examples + "uf100-01.cnf.gz", 0, "", 10},
        {examples + "php-4-3.cnf", 0, "", 20},
        {examples + "no-such-file.cnf", -1, "ERROR! Could not open file: ", 10},
        // The clause before the error stays; the solver lives on.
        {broken, -1, "PARSE ERROR", 10},
    };
    for (const Case& c : cases) {
        void* s = ipasir_init();
        EXPECT_EQ(trevium_read_dimacs(s, c.file.c_str()), c.read) << c.file;
        EXPECT_NE(std::strstr(trevium_error(s), c.message), nullptr) << trevium_error(s);
        EXPECT_EQ(ipasir_solve(s), c.answer) << c.file;
        ipasir_release(s);
    }
}

TEST(IpasirInput, InvalidLiteralsLeaveNoFalseAnswer) {
    void* s = ipasir_init();
    addClause(s, {1, 2});
    ipasir_add(s, INT32_MIN);
    ipasir_add(s, 0);
    EXPECT_EQ(ipasir_solve(s), 0);
    EXPECT_NE(std::strstr(trevium_error(s), "invalid literal"), nullptr) << trevium_error(s);
    ipasir_release(s);
}
