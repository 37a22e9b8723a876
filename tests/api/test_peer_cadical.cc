// IPASIR call sequences on formulas too large for brute force, judged by an independent peer
// solver that decides each question afresh. A separate program: both libraries define ipasir_*.

#include <cadical.hpp>

#include "tests/api/sequence.h"

using namespace apitest;

namespace {

bool peer(const cnf::Formula& f, const std::vector<int>& units) {
    CaDiCaL::Solver s;
    for (const auto& c : f.clauses) {
        for (int l : c) s.add(l);
        s.add(0);
    }
    for (int u : units) {
        s.add(u);
        s.add(0);
    }
    int r = s.solve();
    EXPECT_TRUE(r == 10 || r == 20);
    return r == 10;
}

}  // namespace

TEST(IpasirPeer, RandomCallsAgreeWithThePeer) {
    const SequenceShape shapes[] = {
        // start, max vars, calls, ratio, limit chance
        {40, 80, 60, 4.2, 0.1},
        {100, 150, 40, 4.26, 0.0},
        {20, 60, 80, 5.0, 0.2},
        {40, 80, 60, 4.2, 0.1, 3},
        {100, 150, 40, 4.26, 0.0, 4},
        // Every backjump chronological, alone and under best.
        {40, 80, 60, 4.2, 0.1, 1, {{"chrono", "1"}, {"chrono-levels", "0"}}},
        {100, 150, 40, 4.26, 0.1, 1, {{"config", "best"}, {"chrono", "1"}, {"chrono-levels", "0"}}},
        // and in the threads, which share their clauses.
        {40, 80, 60, 4.2, 0.1, 3, {{"chrono", "1"}, {"chrono-levels", "0"}}},
        // Replacement-watch searches resuming in every clause past two literals, alone and under best.
        {40, 80, 60, 4.2, 0.1, 1, {{"watch-resume", "1"}, {"watch-resume-size", "2"}}},
        {100, 150, 40, 4.26, 0.1, 1, {{"config", "best"}, {"watch-resume", "1"}, {"watch-resume-size", "2"}}},
    };
    int sat = 0, unsat = 0;
    for (const SequenceShape& shape : shapes)
        for (uint64_t seed = 1; seed <= 8; seed++) {
            auto counts = runSequence(seed * 104729 + (uint64_t)shape.start_vars, shape, peer);
            sat += counts.first;
            unsat += counts.second;
            if (HasFailure()) return;
        }
    EXPECT_GT(sat, 50);
    EXPECT_GT(unsat, 50);
}
