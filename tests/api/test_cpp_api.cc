// The C++ class: the convenience forms, results of a call, interruption from another thread,
// errors as exceptions.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/cnf.h"
#include "tests/support/proof.h"
#include "trevium/ipasir.h"
#include "trevium/trevium.h"
#include "trevium/trevium.hpp"
#include "core/SolverOptions.h"

using trevium::Result;
using trevium::Value;

namespace {

void addPigeonHole(trevium::Solver& s, int holes) {
    auto p = [holes](int i, int j) { return i * holes + j + 1; };
    for (int i = 0; i <= holes; i++) {
        std::vector<int> c;
        for (int j = 0; j < holes; j++) c.push_back(p(i, j));
        s.addClause(c);
    }
    for (int j = 0; j < holes; j++)
        for (int i = 0; i <= holes; i++)
            for (int k = i + 1; k <= holes; k++) s.addClause(-p(i, j), -p(k, j));
}

}  // namespace

TEST(CppApi, ClauseFormsModelAndConflict) {
    trevium::Solver s;
    EXPECT_TRUE(s.addClause(1, 2, 3));
    EXPECT_TRUE(s.addClause(-1, 2));
    EXPECT_TRUE(s.addClause(std::vector<int>{-2, 4}));
    EXPECT_EQ(s.nVars(), 4);
    EXPECT_EQ(s.newVar(), 5);
    ASSERT_FALSE(s.solve({-4, -3, 5}));
    std::vector<int> conflict = s.conflict();
    std::sort(conflict.begin(), conflict.end());
    EXPECT_EQ(conflict, (std::vector<int>{3, 4}));
    EXPECT_TRUE(s.failed(-4));
    EXPECT_FALSE(s.failed(4));
    EXPECT_FALSE(s.failed(5));
    EXPECT_EQ(s.modelValue(1), Value::Undef) << "no model after an unsatisfiable call";

    ASSERT_TRUE(s.solve({1}));
    EXPECT_TRUE(s.conflict().empty());
    EXPECT_EQ(s.modelValue(1), Value::True);
    EXPECT_EQ(s.modelValue(-1), Value::False);
    EXPECT_EQ(s.modelValue(4), Value::True);
    EXPECT_EQ(s.modelValue(99), Value::Undef);

    EXPECT_TRUE(s.addClause(-4));
    EXPECT_TRUE(s.okay());
    EXPECT_EQ(s.solveLimited(), Result::Sat);
    EXPECT_EQ(s.modelValue(3), Value::True);
    EXPECT_FALSE(s.addEmptyClause());
    EXPECT_FALSE(s.okay());
    EXPECT_EQ(s.solveLimited({1, 2}), Result::Unsat);
    EXPECT_TRUE(s.conflict().empty()) << "a refuted formula blames no assumption";
}

TEST(CppApi, RefutedAfterFailedAssumptionsHasEmptyConflict) {
    trevium::Solver s;
    s.addClause(1, 2);
    ASSERT_EQ(s.solveLimited({-1, -2}), Result::Unsat);
    EXPECT_EQ(s.conflict().size(), 2u);
    s.addClause(-1);
    s.addClause(-2);
    ASSERT_EQ(s.solveLimited(), Result::Unsat);
    EXPECT_FALSE(s.okay());
    EXPECT_TRUE(s.conflict().empty());
}

TEST(CppApi, FrozenAndUnfrozenVariablesStayUsable) {
    trevium::Solver s;
    s.addClause(1, 2);
    s.addClause(-1, 3);
    s.addClause(-2, 3);
    s.setFrozen(3, true);
    ASSERT_EQ(s.solveLimited({1, -1}), Result::Unsat);
    ASSERT_EQ(s.solveLimited({1, -3}), Result::Unsat);
    s.setFrozen(3, false);
    s.addClause(-3, -1);
    ASSERT_EQ(s.solveLimited({1}), Result::Unsat);
    ASSERT_EQ(s.solveLimited(), Result::Sat);
    EXPECT_EQ(s.modelValue(1), Value::False);
}

// The first call eliminates variables that later calls mention in assumptions and clauses: they
// come back with their clauses, and every answer stays right.
TEST(CppApi, EliminatedVariablesComeBackWhenMentioned) {
    trevium::Solver s;
    s.addClause(1, 2);
    s.addClause(-1, 3);
    s.addClause(-2, 3);
    ASSERT_EQ(s.solveLimited({1, -1}), Result::Unsat);
    ASSERT_EQ(s.solveLimited({1, -3}), Result::Unsat);
    std::vector<int> conflict = s.conflict();
    std::sort(conflict.begin(), conflict.end());
    EXPECT_EQ(conflict, (std::vector<int>{-1, 3}));
    ASSERT_EQ(s.solveLimited({-3}), Result::Unsat);
    EXPECT_EQ(s.conflict(), (std::vector<int>{3}));
    ASSERT_EQ(s.solveLimited({2, -1}), Result::Sat);
    EXPECT_EQ(s.modelValue(3), Value::True);
    s.addClause(-2);
    ASSERT_EQ(s.solveLimited(), Result::Sat);
    EXPECT_EQ(s.modelValue(1), Value::True);
    EXPECT_EQ(s.modelValue(2), Value::False);
    EXPECT_EQ(s.modelValue(3), Value::True);
    s.addClause(-3);
    EXPECT_EQ(s.solveLimited(), Result::Unsat);
    EXPECT_FALSE(s.okay());
    EXPECT_TRUE(s.conflict().empty());
}

TEST(CppApi, InterruptFromAnotherThreadStopsTheCall) {
    trevium::Solver s;
    addPigeonHole(s, 11);
    std::thread stopper([&s] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        s.interrupt();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.solveLimited(), Result::Unknown);
    stopper.join();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);

    // An interrupt between calls stops the next call, and only that one.
    s.interrupt();
    EXPECT_EQ(s.solveLimited({1, 12}), Result::Unknown);
    EXPECT_EQ(s.solveLimited({1, 12}), Result::Unsat);
}

TEST(CppApi, TerminateAndLearnCallbacks) {
    trevium::Solver s;
    addPigeonHole(s, 7);
    int polls = 0;
    s.setTerminate([&polls] { return ++polls > 2000; });
    int longest = 0, learnt = 0;
    s.setLearn(8, [&](const std::vector<int>& c) {
        learnt++;
        longest = std::max(longest, (int)c.size());
    });
    EXPECT_EQ(s.solveLimited(), Result::Unknown);
    EXPECT_EQ(polls, 2001);
    EXPECT_GT(learnt, 0);
    EXPECT_LE(longest, 8);
    s.setTerminate(nullptr);
    s.setLearn(0, nullptr);
    EXPECT_EQ(s.solveLimited(), Result::Unsat);
    EXPECT_GE(s.statistics().solves, 2u);
}

TEST(CppApi, ErrorsAreExceptionsOrFalse) {
    trevium::Solver s;
    EXPECT_THROW(s.addClause(1, 0), std::invalid_argument);
    EXPECT_THROW(s.addClause(INT32_MIN), std::invalid_argument);
    EXPECT_THROW(s.solveLimited({0}), std::invalid_argument);
    EXPECT_THROW(s.setFrozen(0, true), std::invalid_argument);
    std::string error;
    EXPECT_FALSE(s.setOption("K", "2", &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_FALSE(s.readDimacs("/nonexistent/formula.cnf", &error));
    EXPECT_NE(error.find("could not open"), std::string::npos) << error;

    // Moved from, the solver lives on in its new owner.
    s.addClause(1);
    trevium::Solver t(std::move(s));
    ASSERT_TRUE(t.solve());
    EXPECT_EQ(t.modelValue(1), Value::True);
}

namespace {

}  // namespace

// Every option of the solver's table can be set on one solver by name; only the switch that
// sends the proof to standard output is the program's alone.
TEST(CppApi, EverySolverOptionIsSetPerSolver) {
    const std::string programs[] = {"certified"};
    int checked = 0;
    for (const Trevium::OptionInfo& o : Trevium::option_table) {
        const std::string name = o.name;
        if (std::find(std::begin(programs), std::end(programs), name) != std::end(programs)) continue;
        trevium::Solver s;
        std::string     error;
        // Neither a number, a switch nor the name of a file that can be written.
        EXPECT_FALSE(s.setOption(name, "/nonexistent/no value", &error)) << name;
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
        checked++;
    }
    EXPECT_GT(checked, 50);
}

// Every counter is read by its name, the simplifier's and the techniques' too: each case runs a
// formula on which the counter must move, and the C interface reads the same numbers.
TEST(CppApi, EveryCounterIsReadByName) {
    // x1 + ... + x6 = 1 as a chain of XORs over fresh variables, and its negation: parity.
    auto parity = [](trevium::Solver& s) {
        int prev = 1;
        for (int v = 2; v <= 6; v++) {
            int t = 6 + v;  // t = prev xor v
            s.addClause({-prev, -v, -t});
            s.addClause({prev, v, -t});
            s.addClause({prev, -v, t});
            s.addClause({-prev, v, t});
            prev = t;
        }
        s.addClause({prev});
    };
    // Six pigeons in five holes: a search with conflicts.
    auto pigeons = [](trevium::Solver& s) {
        const int n = 6, m = 5;
        for (int p = 0; p < n; p++) {
            std::vector<int> c;
            for (int h = 1; h <= m; h++) c.push_back(m * p + h);
            s.addClause(c);
        }
        for (int h = 1; h <= m; h++)
            for (int p = 0; p < n; p++)
                for (int q = p + 1; q < n; q++) s.addClause({-(m * p + h), -(m * q + h)});
    };
    struct Case {
        const char*                           config;
        std::function<void(trevium::Solver&)> load;
        const char*                           counter;
    };
    const Case cases[] = {
        {"default", pigeons, "conflicts"}, {"default", pigeons, "solves"}, {"default", pigeons, "decisions"},
        {"default", pigeons, "propagations"}, {"best", parity, "xors"},   {"default", parity, "eliminated"},
    };
    for (const Case& c : cases) {
        trevium::Solver s;
        s.setOption("config", c.config);
        c.load(s);
        s.solve();
        EXPECT_GT(s.statistic(c.counter), 0) << c.config << " " << c.counter;
        trevium::Statistics st = s.statistics();
        EXPECT_EQ(s.statistic("conflicts"), (int64_t)st.conflicts);
        EXPECT_EQ(s.statistic("restarts"), (int64_t)st.restarts);
        for (const std::string& name : trevium::Solver::statisticNames()) EXPECT_GE(s.statistic(name), 0) << name;
    }
    trevium::Solver s;
    EXPECT_EQ(s.statistic("nosuch"), -1);
    EXPECT_GT(trevium::Solver::statisticNames().size(), 40u);

    void* c = ipasir_init();
    for (int p = 0; p < 6; p++) {
        for (int h = 1; h <= 5; h++) ipasir_add(c, 5 * p + h);
        ipasir_add(c, 0);
    }
    for (int h = 1; h <= 5; h++)
        for (int p = 0; p < 6; p++)
            for (int q = p + 1; q < 6; q++) {
                ipasir_add(c, -(5 * p + h));
                ipasir_add(c, -(5 * q + h));
                ipasir_add(c, 0);
            }
    EXPECT_EQ(ipasir_solve(c), 20);
    EXPECT_GT(trevium_statistic(c, "conflicts"), 0);
    EXPECT_EQ(trevium_statistic(c, "conflicts"), trevium_conflicts(c));
    EXPECT_EQ(trevium_statistic(c, "solves"), 1);
    EXPECT_EQ(trevium_statistic(c, "nosuch"), -1);
    EXPECT_EQ(trevium_statistic(c, nullptr), -1);
    ipasir_release(c);
}

// A schedule follows the option that sets it, whenever the option is set before the first
// solving call: here after the clauses, the configuration before or after it. Each case moves a
// counter within a conflict limit that the default value of its option does not reach.
TEST(CppApi, SchedulesFollowOptionsSetAfterConstruction) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> options;  // the technique, then its schedule
        const char*                                      schedule;
        const char*                                      value;
        int64_t                                          limit;
        const char*                                      counter;
        int64_t                                          unmoved;  // its value when the schedule is not reached
        const char*                                      fixture;
    };
    const char* php = "pigeons-8-7.cnf";
    const Case  cases[] = {
        {{{"inprocess", "on"}}, "inprocess-int", "1", 4900, "inprocess-rounds", 0, php},
        {{{"config", "best"}}, "inprocess-int", "1", 4900, "inprocess-rounds", 0, php},
        {{}, "firstReduceDB", "100", 1500, "reductions", 0, php},
        {{{"modes", "on"}}, "mode-init", "10", 500, "mode-switches", 0, php},
        {{{"rephase", "on"}}, "rephase-int", "10", 500, "rephases", 0, php},
        {{}, "szLBDQueue", "10", 100, "restarts", 1, "random3-170-unsat.cnf"},
    };
    for (const Case& c : cases)
        for (bool set : {false, true}) {
            trevium::Solver s;
            ASSERT_TRUE(s.readDimacs(std::string(TREVIUM_SOURCE_DIR) + "/tests/fixtures/" + c.fixture));
            if (set) {
                ASSERT_TRUE(s.setOption(c.schedule, c.value)) << c.schedule;
            }
            for (const auto& o : c.options) ASSERT_TRUE(s.setOption(o.first, o.second)) << o.first;
            s.setConflictLimit(c.limit);
            EXPECT_EQ(s.solveLimited(), trevium::Result::Unknown) << c.schedule;
            if (set) {
                EXPECT_GT(s.statistic(c.counter), c.unmoved) << c.schedule << "=" << c.value << ": " << c.counter;
            } else {
                EXPECT_EQ(s.statistic(c.counter), c.unmoved) << c.schedule << " at its default: " << c.counter;
            }
        }
}

// The proof covers one solving call: it is checked by the independent checker, and a later call is
// refused with an error instead of answering without a word in the proof.
TEST(CppApi, ProofOfOneCallAndRefusalOfTheNext) {
    const std::string cnf = ::testing::TempDir() + "api-php.cnf";
    // Six pigeons in five holes.
    cnf::Formula      php;
    auto              p = [](int i, int j) { return i * 5 + j + 1; };
    for (int i = 0; i <= 5; i++) {
        std::vector<int> c;
        for (int j = 0; j < 5; j++) c.push_back(p(i, j));
        php.add(c);
    }
    for (int j = 0; j < 5; j++)
        for (int i = 0; i <= 5; i++)
            for (int k = i + 1; k <= 5; k++) php.add({-p(i, j), -p(k, j)});
    cnf::writeDimacs(cnf, php);
    struct Case {
        const char* name;
        bool        binary;
        std::vector<int> assumptions;
    };
    const Case cases[] = {{"text", false, {}}, {"binary", true, {}}, {"under assumptions", false, {1, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + "api-proof-" + std::to_string(c.binary) + ".drup";
        trevium::Solver   s;
        std::string       error;
        ASSERT_TRUE(s.setOption("certified-output", path, &error)) << error;
        if (c.binary) {
            ASSERT_TRUE(s.setOption("certified-binary", "on", &error)) << error;
        }
        for (const auto& clause : php.clauses) s.addClause(clause);
        EXPECT_FALSE(s.setOption("certified-binary", "off", &error));
        EXPECT_NE(error.find("after the first clause"), std::string::npos) << error;
        ASSERT_EQ(s.solveLimited(c.assumptions), Result::Unsat);
        try {
            s.solve();
            ADD_FAILURE() << "a second call with proof output answered";
        } catch (std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("The proof covers one solving call"), std::string::npos) << e.what();
        }
        proof::Verdict v = proof::check(cnf, path, c.assumptions.empty());
        EXPECT_TRUE(v.accepted) << v.text;
    }

    // Through the C interface the refusal is an answer of 0 with the message.
    const std::string path = ::testing::TempDir() + "api-proof-c.drup";
    void*             s = ipasir_init();
    ASSERT_EQ(trevium_set_option(s, "certified-output", path.c_str()), 0) << trevium_error(s);
    for (const auto& clause : php.clauses) {
        for (int l : clause) ipasir_add(s, l);
        ipasir_add(s, 0);
    }
    EXPECT_EQ(ipasir_solve(s), 20);
    EXPECT_EQ(ipasir_solve(s), 0);
    EXPECT_NE(std::strstr(trevium_error(s), "The proof covers one solving call"), nullptr) << trevium_error(s);
    ipasir_release(s);
    EXPECT_TRUE(proof::check(cnf, path).accepted);

    struct Bad {
        const char* name;
        const char* value;
        const char* message;
    };
    const Bad bad[] = {
        {"certified-output", "/nonexistent/dir/proof.drup", "Could not open proof file"},
        {"certified-output", "", "needs a file name"},
        {"certified-binary", "perhaps", "not a switch"},
    };
    for (const Bad& b : bad) {
        trevium::Solver t;
        std::string     error;
        EXPECT_FALSE(t.setOption(b.name, b.value, &error)) << b.name;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}
