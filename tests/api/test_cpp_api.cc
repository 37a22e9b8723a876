// The C++ class: the convenience forms, results of a call, interruption from another thread,
// errors as exceptions.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/support/cnf.h"
#include "trevium/trevium.hpp"
#include "utils/Options.h"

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

// The registered options' names; the list is the option framework's own.
struct Registered : Trevium::Option {
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < getOptionList().size(); i++) out.push_back(getOptionList()[i]->*(&Registered::name));
        return out;
    }
};

}  // namespace

// Every option of the solver's own units can be set on one solver by name; only the proof options,
// which name a file for the program, are the program's alone.
TEST(CppApi, EverySolverOptionIsSetPerSolver) {
    const std::string programs[] = {"certified", "certified-output", "certified-binary"};
    int checked = 0;
    for (const std::string& name : Registered::names()) {
        if (std::find(std::begin(programs), std::end(programs), name) != std::end(programs)) continue;
        trevium::Solver s;
        std::string     error;
        EXPECT_FALSE(s.setOption(name, "no value", &error)) << name;
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
        checked++;
    }
    EXPECT_GT(checked, 50);
}
