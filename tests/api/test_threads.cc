// A library solver with several search threads: the answers of one thread, checked on their own;
// failed assumptions that refute; the counters of all threads; every way to stop a call stops
// all threads; proof output refused.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/cnf.h"
#include "trevium/trevium.hpp"

using trevium::Result;
using trevium::Value;

namespace {

void load(trevium::Solver& s, const cnf::Formula& f) {
    for (const auto& c : f.clauses) s.addClause(c);
}

std::vector<bool> modelOf(const trevium::Solver& s, int nvars) {
    std::vector<bool> values((size_t)nvars);
    for (int v = 1; v <= nvars; v++) values[(size_t)v - 1] = s.modelValue(v) == Value::True;
    return values;
}

}  // namespace

// Each formula under each thread count and configuration, with and without assumptions: the
// verdict is the single thread's, a model satisfies the formula and the assumptions, failed
// assumptions refute it, and the counters add up over the threads.
TEST(Threads, AnswersAgreeWithOneThread) {
    cnf::Rng rng(1919);
    struct Case {
        std::string      name;
        cnf::Formula     f;
        std::vector<int> assumptions;
    };
    std::vector<Case> cases = {{"pigeons 7", cnf::pigeonhole(7), {}}, {"pigeons 6 under assumptions", cnf::pigeonhole(6), {1, -9, 15}}};
    for (int i = 0; i < 6; i++) {
        cnf::Formula f = cnf::random3Sat(rng, 120 + 20 * i, 4.2);
        cases.push_back({"random " + std::to_string(i), f, {}});
        cases.push_back({"random under assumptions " + std::to_string(i), f, {1, -2, 3, -4, 5}});
    }
    for (const Case& c : cases)
        for (const char* config : {"default", "best"})
            for (int threads : {2, 4, 8}) {
                SCOPED_TRACE(c.name + ", " + config + ", " + std::to_string(threads) + " threads");
                trevium::Solver one;
                one.setOption("config", config);
                load(one, c.f);
                Result want = one.solveLimited(c.assumptions);

                trevium::Solver s;
                ASSERT_TRUE(s.setOption("config", config));
                ASSERT_TRUE(s.setOption("threads", std::to_string(threads)));
                // These formulas are mostly solved before thread 0 would call the others in.
                ASSERT_TRUE(s.setOption("threads-delay", threads == 4 ? "1" : "0"));
                load(s, c.f);
                ASSERT_EQ(s.solveLimited(c.assumptions), want);
                if (want == Result::Sat) {
                    std::vector<bool> values = modelOf(s, c.f.nvars);
                    EXPECT_TRUE(cnf::satisfies(c.f, values));
                    for (int a : c.assumptions) EXPECT_TRUE(cnf::litTrue(a, values)) << a;
                } else {
                    std::vector<int> failed;
                    for (int a : c.assumptions)
                        if (s.failed(a)) failed.push_back(a);
                    trevium::Solver check;
                    load(check, c.f);
                    EXPECT_EQ(check.solveLimited(failed), Result::Unsat) << "the failed assumptions do not refute";
                    EXPECT_EQ(s.okay(), !c.assumptions.empty() || want != Result::Unsat);
                }
                if (s.statistic("winning-thread") > 0) {
                    EXPECT_GT(s.statistic("other-propagations"), 0);
                }
                EXPECT_GE(s.statistic("winning-thread"), 0);
                EXPECT_LT(s.statistic("winning-thread"), threads);
            }
}

// Clauses added between calls reach every thread: each call's verdict follows the formula so far,
// decided by brute force.
TEST(Threads, LaterClausesReachEveryThread) {
    cnf::Rng        rng(77);
    cnf::Formula    f = cnf::random3Sat(rng, 18, 2.5);
    trevium::Solver s;
    ASSERT_TRUE(s.setOption("threads", "4"));
    load(s, f);
    int sat = 0;
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        Result r = s.solveLimited();
        ASSERT_EQ(r == Result::Sat, cnf::bruteForceSat(f));
        if (r != Result::Sat) break;
        sat++;
        std::vector<bool> values = modelOf(s, f.nvars);
        EXPECT_TRUE(cnf::satisfies(f, values));
        // Block the model on its first variables.
        std::vector<int> block;
        for (int v = 1; v <= 6; v++) block.push_back(values[(size_t)v - 1] ? -v : v);
        f.add(block);
        s.addClause(block);
    }
    EXPECT_GT(sat, 5);
}

// An interrupt from another thread, the terminate callback and a conflict limit each stop a call
// whose threads cannot finish, and the next call answers.
TEST(Threads, EveryStopEndsAllThreads) {
    cnf::Formula hard = cnf::pigeonhole(11);
    {
        trevium::Solver s;
        s.setOption("threads", "4");
        load(s, hard);
        std::thread stopper([&s] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            s.interrupt();
        });
        EXPECT_EQ(s.solveLimited(), Result::Unknown);
        stopper.join();
    }
    {
        trevium::Solver s;
        s.setOption("threads", "3");
        load(s, hard);
        int polls = 0;
        s.setTerminate([&polls] { return ++polls > 3000; });
        EXPECT_EQ(s.solveLimited(), Result::Unknown);
        s.setTerminate(nullptr);
        s.setConflictLimit(500);
        EXPECT_EQ(s.solveLimited(), Result::Unknown);
        EXPECT_EQ(s.solveLimited({1, 12}), Result::Unsat) << "no stop outlives its call";
    }
}

// Proof output covers one search: with more than one thread the call is refused.
TEST(Threads, ProofOutputIsRefused) {
    const std::string path = ::testing::TempDir() + "threads-proof.drup";
    trevium::Solver   s;
    std::string       error;
    ASSERT_TRUE(s.setOption("certified-output", path, &error)) << error;
    ASSERT_TRUE(s.setOption("threads", "2", &error)) << error;
    load(s, cnf::pigeonhole(4));
    try {
        s.solve();
        ADD_FAILURE() << "a threaded call with proof output answered";
    } catch (std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ERROR! Proof output is refused with more than one thread: the threads' clauses make no single proof.");
    }
}
