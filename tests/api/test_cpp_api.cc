// The C++ class: the convenience forms, results of a call, interruption from another thread,
// errors as exceptions.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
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

// Factoring adds variables of the solver's own during the first call: the caller's later ones are
// new variables all the same, models name the caller's only, and every answer stays right.
TEST(CppApi, VariablesAfterFactoringAreTheCallersOwn) {
    cnf::Rng rng(1717);
    for (int round = 0; round < 20; round++) {
        trevium::Solver s;
        ASSERT_TRUE(s.setOption("factor", "on"));
        // The products {1, 2, 3} x {4, 5 v -9, 6} and {-1, 7, 8} x {-4, -6, 9}.
        cnf::Formula f;
        f.nvars = 9;
        for (int a : {1, 2, 3})
            for (std::vector<int> r : {std::vector<int>{4}, {5, -9}, {6}}) {
                r.push_back(a);
                f.add(r);
            }
        for (int a : {-1, 7, 8})
            for (int b : {-4, -6, 9}) f.add({a, b});
        for (const auto& c : f.clauses) s.addClause(c);
        ASSERT_EQ(s.solveLimited(), Result::Sat);
        EXPECT_GT(s.statistic("factored-vars"), 0);
        EXPECT_EQ(s.nVars(), 9);
        for (int step = 0; step < 6; step++) {
            // New variables, clauses over old and new ones, and assumptions on them.
            int v = s.newVar();
            EXPECT_EQ(v, f.nvars + 1);
            f.nvars = v;
            for (int k = rng.range(1, 3); k > 0; k--) {
                std::vector<int> c = {rng.chance(0.5) ? v : -v, rng.lit(v), rng.lit(v)};
                f.add(c);
                s.addClause(c);
            }
            std::vector<int> as = {rng.lit(v)};
            Result           r = s.solveLimited(as);
            ASSERT_EQ(r == Result::Sat, cnf::bruteForceSat(f, as)) << round << " " << step;
            if (r != Result::Sat) continue;
            std::vector<bool> m(v);
            for (int x = 1; x <= v; x++) {
                ASSERT_NE(s.modelValue(x), Value::Undef) << x;
                m[x - 1] = s.modelValue(x) == Value::True;
            }
            EXPECT_EQ(s.modelValue(v + 1), Value::Undef);
            EXPECT_TRUE(cnf::satisfies(f, m)) << round << " " << step;
        }
    }
}

// Sweeping and backbones fix and substitute variables during the first call: clauses and
// assumptions that mention them afterwards bring them back, and every answer stays right.
TEST(CppApi, SweptVariablesMentionedAgain) {
    cnf::Rng rng(1919);
    int64_t  swept = 0;
    for (int round = 0; round < 20; round++) {
        trevium::Solver s;
        ASSERT_TRUE(s.setOption("sweep", "on"));
        ASSERT_TRUE(s.setOption("backbone", "on"));
        // Two AND chains and two XOR chains over inputs 1..4 in two orders, asserted equal
        // (satisfiable): the second copy's signals are equal to the first's.
        cnf::Formula f;
        f.nvars = 4;
        auto gate = [&](bool isXor, int a, int b) {
            int o = ++f.nvars;
            if (isXor) {
                f.add({-o, a, b});
                f.add({-o, -a, -b});
                f.add({o, -a, b});
                f.add({o, a, -b});
            } else {
                f.add({-o, a});
                f.add({-o, b});
                f.add({o, -a, -b});
            }
            return o;
        };
        int outs[2][2];
        for (int copy = 0; copy < 2; copy++) {
            std::vector<int> order = {1, 2, 3, 4};
            if (copy == 1)
                for (int i = 3; i > 0; i--) std::swap(order[(size_t)i], order[(size_t)rng.below(i + 1)]);
            for (int k = 0; k < 2; k++) {
                int acc = order[0];
                for (int i = 1; i < 4; i++) acc = gate(k == 1, acc, order[(size_t)i]);
                outs[copy][k] = acc;
            }
        }
        f.add({-outs[0][0], outs[1][0]});
        f.add({outs[0][0], -outs[1][0]});
        f.add({outs[0][1], outs[1][1]});
        if (round % 2) f.add({1, 2});
        for (const auto& c : f.clauses) s.addClause(c);
        ASSERT_EQ(s.solveLimited(), Result::Sat);
        EXPECT_GT(s.statistic("sweep-queries"), 0);
        swept += s.statistic("sweep-equivalences");
        int n = f.nvars;
        for (int step = 0; step < 8; step++) {
            // Clauses and assumptions over the circuits' variables, the swept ones among them.
            std::vector<int> c = {rng.lit(n), rng.lit(n)};
            if (rng.chance(0.5)) c.push_back(rng.lit(n));
            f.add(c);
            s.addClause(c);
            std::vector<int> as = {rng.lit(n)};
            if (rng.chance(0.5)) as.push_back(rng.lit(n));
            Result r = s.solveLimited(as);
            ASSERT_EQ(r == Result::Sat, cnf::bruteForceSat(f, as)) << round << " " << step;
            if (r != Result::Sat) continue;
            std::vector<bool> m(n);
            for (int x = 1; x <= n; x++) {
                ASSERT_NE(s.modelValue(x), Value::Undef) << x;
                m[x - 1] = s.modelValue(x) == Value::True;
            }
            EXPECT_TRUE(cnf::satisfies(f, m)) << round << " " << step;
            for (int a : as) EXPECT_TRUE(cnf::litTrue(a, m)) << round << " " << step;
        }
    }
    EXPECT_GT(swept, 20);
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
    EXPECT_EQ(error, "ERROR! Could not open file: /nonexistent/formula.cnf");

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
        // Factoring answers the fixture within the limit: without it, the search reaches it.
        {{{"config", "best"}, {"factor", "off"}}, "inprocess-int", "1", 4900, "inprocess-rounds", 0, php},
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

// Braces with nothing in them are the empty clause, not the literal 0; with one literal, a unit.
TEST(CppApi, BracedClausesIncludingTheEmptyOne) {
    trevium::Solver s;
    EXPECT_TRUE(s.addClause({3}));
    EXPECT_TRUE(s.addClause({-3, 4}));
    ASSERT_TRUE(s.solve());
    EXPECT_EQ(s.modelValue(4), Value::True);
    EXPECT_FALSE(s.addClause({}));
    EXPECT_FALSE(s.okay());
    EXPECT_FALSE(s.solve());
    EXPECT_TRUE(s.conflict().empty());
}

// An unknown name or a bad value is named as such before and after the first solving call; only a
// name and value a solver would take get the late-call message. Every text, from the C++ class and
// the C extension alike, has the one form.
TEST(CppApi, ErrorTextsHaveOneFormAndNameTheFault) {
    struct Case {
        const char* name;
        const char* value;
        const char* before;  // the whole text before any clause, "" when accepted
        const char* late;    // after a solving call
    };
    const Case cases[] = {
        {"nosuch", "1", "ERROR! unknown option \"nosuch\".", "ERROR! unknown option \"nosuch\"."},
        {"K", "2", "ERROR! value <2> is too large for option \"K\".", "ERROR! value <2> is too large for option \"K\"."},
        {"mcv", "maybe", "ERROR! value <maybe> is not a switch for option \"mcv\".",
         "ERROR! value <maybe> is not a switch for option \"mcv\"."},
        {"mdm", "3", "", "ERROR! option \"mdm\" set after the first solving call."},
        {"config", "fastest", "ERROR! unknown configuration \"fastest\" (known: default, best).",
         "ERROR! unknown configuration \"fastest\" (known: default, best)."},
        {"config", "best", "", "ERROR! option \"config\" set after the first solving call."},
        {"certified-output", "", "ERROR! option \"certified-output\" needs a file name.",
         "ERROR! option \"certified-output\" set after the first solving call."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        trevium::Solver s;
        std::string     error;
        EXPECT_EQ(s.setOption(c.name, c.value, &error), *c.before == '\0');
        if (*c.before != '\0') {
            EXPECT_EQ(error, c.before);
        }
        s.addClause(1, 2);
        s.solve();
        error.clear();
        EXPECT_FALSE(s.setOption(c.name, c.value, &error));
        EXPECT_EQ(error, c.late);

        void* cs = ipasir_init();
        ipasir_add(cs, 1);
        ipasir_add(cs, 0);
        ASSERT_EQ(ipasir_solve(cs), 10);
        EXPECT_EQ(trevium_set_option(cs, c.name, c.value), -1);
        EXPECT_STREQ(trevium_error(cs), c.late);
        ipasir_release(cs);
    }

    // The faults of the other calls, each text whole.
    std::vector<std::pair<std::string, std::string>> texts;
    auto thrown = [&](const char* expected, const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error for " << expected;
        } catch (std::exception& e) {
            texts.push_back({e.what(), expected});
        }
    };
    trevium::Solver s;
    thrown("ERROR! invalid literal 0.", [&] { s.addClause(1, 0); });
    thrown("ERROR! invalid literal -2147483648.", [&] { s.solveLimited({INT32_MIN}); });
    thrown("ERROR! invalid variable 0.", [&] { s.setFrozen(0, true); });
    thrown("ERROR! phase saving 3 is not 0, 1 or 2.", [&] {
        std::vector<int> implied;
        s.propagate({1}, implied, 3);
    });
    std::string error;
    s.readDimacs("/nonexistent/f.cnf", &error);
    texts.push_back({error, "ERROR! Could not open file: /nonexistent/f.cnf"});
    void* cs = ipasir_init();
    trevium_set_option(cs, nullptr, "1");
    texts.push_back({trevium_error(cs), "ERROR! option name or value missing."});
    trevium_read_dimacs(cs, nullptr);
    texts.push_back({trevium_error(cs), "ERROR! no file name."});
    ipasir_add(cs, 0x7fffffff);
    ipasir_add(cs, 0);
    texts.push_back({trevium_error(cs), "ERROR! invalid literal 2147483647."});
    ipasir_release(cs);
    for (const auto& t : texts) EXPECT_EQ(t.first, t.second);
}

// Unit propagation without a search: before any call it is exactly the closure of the clauses;
// after one, it may use learnt clauses but implies nothing the formula does not; an eliminated
// variable comes back with its clauses; the phases it leaves follow phase_saving.
TEST(CppApi, PropagateImpliesWhatUnitPropagationDoes) {
    // The closure by repeated passes over the clauses; false on a conflict.
    auto closure = [](const cnf::Formula& f, const std::vector<int>& assumptions, std::vector<int>& out) {
        std::vector<int> value((size_t)f.nvars + 1, 0);
        auto             val = [&](int l) { return l > 0 ? value[(size_t)l] : -value[(size_t)-l]; };
        out.clear();
        for (int a : assumptions) {
            if (val(a) < 0) return false;
            if (val(a) > 0) continue;
            value[(size_t)std::abs(a)] = a > 0 ? 1 : -1;
            out.push_back(a);
            for (bool changed = true; changed;) {
                changed = false;
                for (const auto& c : f.clauses) {
                    int free = 0, last = 0;
                    bool sat = false;
                    for (int l : c) {
                        if (val(l) > 0) sat = true;
                        if (val(l) == 0) free++, last = l;
                    }
                    if (sat || free > 1) continue;
                    if (free == 0) return false;
                    value[(size_t)std::abs(last)] = last > 0 ? 1 : -1;
                    out.push_back(last);
                    changed = true;
                }
            }
        }
        return true;
    };
    int conflicts = 0;
    for (uint64_t seed = 1; seed <= 40; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        cnf::Rng     rng(seed);
        cnf::Formula f = cnf::random3Sat(rng, 14, 3.0);
        // Units the formula alone makes true stay out of the closure: none here.
        trevium::Solver s;
        for (const auto& c : f.clauses) s.addClause(c);
        for (int round = 0; round < 6; round++) {
            std::vector<int> assumptions, implied, expected;
            for (int k = 0, n = rng.range(1, 4); k < n; k++) assumptions.push_back(rng.lit(14));
            bool ok = s.propagate(assumptions, implied);
            if (round < 3) {
                bool want = closure(f, assumptions, expected);
                ASSERT_EQ(ok, want) << "round " << round;
                conflicts += !ok;
                if (ok) {
                    std::sort(implied.begin(), implied.end());
                    std::sort(expected.begin(), expected.end());
                    EXPECT_EQ(implied, expected) << "round " << round;
                }
            } else {
                if (!ok) {
                    EXPECT_FALSE(cnf::bruteForceSat(f, assumptions)) << "round " << round;
                }
                for (int lit : implied) {
                    std::vector<int> units = assumptions;
                    units.push_back(-lit);
                    EXPECT_FALSE(ok && cnf::bruteForceSat(f, units)) << "implied " << lit << ", round " << round;
                }
            }
            if (round == 2) s.solve();
        }
    }
    EXPECT_GT(conflicts, 5);

    // The first call eliminates variables; -3 propagates through their clauses once they are back.
    trevium::Solver s;
    for (const std::vector<int>& c : {std::vector<int>{1, 2, 4}, {-1, 3}, {-2, 3}, {-4, 5}, {-5, 6, 3}}) s.addClause(c);
    ASSERT_TRUE(s.solve());
    std::vector<int> implied;
    ASSERT_TRUE(s.propagate({-3}, implied));
    EXPECT_EQ(implied, (std::vector<int>{-3, -1, -2, 4, 5, 6}));
    // An assumption false on level 0 gives no level to report.
    s.addClause(7);
    EXPECT_FALSE(s.propagate({-7}, implied));
    EXPECT_TRUE(implied.empty());

    // The last phase of a free variable is its saved one only when phase saving keeps it.
    for (int saving : {0, 2}) {
        trevium::Solver t;
        ASSERT_TRUE(t.setOption("elim", "off"));
        t.addClause(1, 2);
        t.newVar();
        ASSERT_TRUE(t.propagate({3}, implied, saving));
        EXPECT_EQ(implied, std::vector<int>{3});
        ASSERT_TRUE(t.solve());
        EXPECT_EQ(t.modelValue(3), saving ? Value::True : Value::False) << "saving " << saving;
    }
}

// A caller's phases steer every decision on their variables; limits on decisions hold for one
// call, and an interrupt given between calls can be withdrawn.
TEST(CppApi, PhasesDecisionLimitAndWithdrawnInterrupt) {
    // Without elimination, which would give the variables the values their clauses leave.
    trevium::Solver s;
    ASSERT_TRUE(s.setOption("elim", "off"));
    s.addClause({1, 2, 3, 4, 5, 6});
    s.setPhases({-1, 2, -3, 4, 5, -6});
    ASSERT_TRUE(s.solve());
    for (int lit : {-1, 2, -3, 4, 5, -6}) EXPECT_EQ(s.modelValue(lit), Value::True) << lit;
    s.setPhases({1, -2});
    ASSERT_TRUE(s.solve());
    EXPECT_EQ(s.modelValue(1), Value::True);
    EXPECT_EQ(s.modelValue(2), Value::False);

    trevium::Solver h;
    addPigeonHole(h, 8);
    h.setDecisionLimit(50);
    EXPECT_EQ(h.solveLimited(), Result::Unknown);
    uint64_t decisions = h.statistics().decisions;
    EXPECT_GE(decisions, 50u);
    h.interrupt();
    h.clearInterrupt();
    EXPECT_EQ(h.solveLimited(), Result::Unsat) << "neither the limit nor the withdrawn interrupt stays";
    EXPECT_GT(h.statistics().decisions, decisions + 50);
}
