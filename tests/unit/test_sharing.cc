// The exchange of clauses between the threads of a parallel search: where a clause goes, the
// inbox limit, and what a thread makes of the clauses it imports on level 0.

#include <gtest/gtest.h>

#include <vector>

#include "core/Sharing.h"
#include "core/Solver.h"

using namespace Trevium;

namespace {

// A clause record: size, LBD, literal codes of DIMACS literals.
std::vector<uint32_t> record(std::vector<int> lits, uint32_t lbd) {
    std::vector<uint32_t> r = {(uint32_t)lits.size(), lbd};
    for (int l : lits) r.push_back((uint32_t)toInt(mkLit(std::abs(l) - 1, l < 0)));
    return r;
}

std::vector<uint32_t> records(const std::vector<std::vector<int>>& clauses) {
    std::vector<uint32_t> out;
    for (const auto& c : clauses) {
        std::vector<uint32_t> r = record(c, (uint32_t)c.size());
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

struct Opened : Solver {
    using Solver::exchangeShared;
    using Solver::ca;
    using Solver::learnts;
};

}  // namespace

TEST(Sharing, ClausesReachEveryOtherThreadWithinTheLimit) {
    std::vector<uint32_t> in;
    {
        ClauseExchange tight(2, 12);
        EXPECT_EQ(tight.publish(0, records({{1, 2}, {-3}, {1, 2, 3, 4}})), 1u) << "13 words over a limit of 12";
        tight.collect(1, in);
        EXPECT_EQ(in, records({{1, 2}, {-3}}));
    }
    ClauseExchange        exchange(3, 13);
    std::vector<uint32_t> out = records({{1, 2}, {-3}, {1, 2, 3, 4}});  // 4 + 3 + 6 words
    EXPECT_EQ(exchange.publish(1, out), 0u);
    in.clear();
    exchange.collect(1, in);
    EXPECT_TRUE(in.empty()) << "a thread receives nothing of its own";
    exchange.collect(0, in);
    EXPECT_EQ(in, out);
    // Thread 2's inbox holds the same 13 words, the limit: a clause more is dropped there, and
    // reaches thread 1, whose inbox is empty.
    std::vector<uint32_t> more = records({{5}});
    EXPECT_EQ(exchange.publish(0, more), 1u);
    in.clear();
    exchange.collect(2, in);
    EXPECT_EQ(in, out);
    in.clear();
    exchange.collect(1, in);
    EXPECT_EQ(in, more);
    in.clear();
    exchange.collect(2, in);
    EXPECT_TRUE(in.empty()) << "collecting empties the inbox";
}

// On level 0 an imported clause loses its false literals; a satisfied one and one over a variable
// that is no decision variable here (eliminated) are skipped; units propagate; an import that
// falsifies a clause refutes the formula.
TEST(Sharing, ImportsOnLevelZero) {
    Opened s;
    for (int v = 0; v < 6; v++) s.newVar();
    s.addClause(mkLit(4));                     // x5
    s.addClause(~mkLit(3), mkLit(1), mkLit(0)); // -x4 or x2 or x1
    s.setDecisionVar(5, false);                // x6 is gone
    s.endOfInput();
    ClauseExchange exchange(2, 1000);
    SharingPort    port{&exchange, 0, {}, {}, {}, 0};
    s.sharing = &port;
    exchange.publish(1, records({{5, 1}, {-5, 1, 2}, {6, 3}, {3}, {-3, 4}}));
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(s.sharedImported, 3u);
    ASSERT_EQ(s.learnts.size(), 1);
    EXPECT_EQ(s.ca[s.learnts[0]].size(), 2) << "x1 or x2, without the false x5";
    EXPECT_EQ(s.value(mkLit(2)), l_True);
    EXPECT_EQ(s.value(mkLit(3)), l_True) << "the unit x3 makes -x3 or x4 a unit";
    EXPECT_EQ(s.value(mkLit(5)), l_Undef);

    exchange.publish(1, records({{-1}, {-2}}));
    EXPECT_FALSE(s.exchangeShared());
    EXPECT_FALSE(s.okay());
    s.sharing = nullptr;
}

// Thread 0's port starts the others once, at the first exchange at which its propagations have
// reached the mark, and before it imports anything.
TEST(Sharing, StartsTheOthersOnceAtTheMark) {
    Opened s;
    for (int v = 0; v < 3; v++) s.newVar();
    s.addClause(~mkLit(0), mkLit(1), mkLit(2));
    s.endOfInput();
    ClauseExchange exchange(2, 1000);
    int            starts = 0;
    size_t         learntsAtStart = 99;
    SharingPort    port{&exchange, 0, {}, {}, {}, s.propagations + 2};
    port.start = [&] {
        starts++;
        learntsAtStart = (size_t)s.learnts.size();
    };
    s.sharing = &port;
    exchange.publish(1, records({{2, 3}}));
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(starts, 0) << "below the mark";
    s.propagations += 2;
    exchange.publish(1, records({{-2, 3}}));
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(learntsAtStart, 1u) << "started before this exchange's import";
    ASSERT_TRUE(s.exchangeShared());
    EXPECT_EQ(starts, 1) << "only once";
    s.sharing = nullptr;
}
