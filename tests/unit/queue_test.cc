/*
 * Checks the growing ring queue by running it beside a std::deque and comparing size and order
 * after each batch of operations, with insert and pop patterns chosen so that growth meets
 * differently placed rings. The bounded queue is checked with hand-computed averages: its window
 * must fill before the average counts as valid, and then each push drops the oldest value.
 */
#include <gtest/gtest.h>

#include <deque>

#include "core/BoundedQueue.h"
#include "mtl/Queue.h"

using namespace Trevium;

namespace {

// Index 0 is the front of the queue, wherever it lies in the ring. A failed ASSERT leaves only
// this helper, not the calling test.
void expectSameOrder(const Queue<int>& q, const std::deque<int>& model)
{
    ASSERT_EQ(q.size(), (int)model.size());
    for (int i = 0; i < q.size(); i++) ASSERT_EQ(q[i], model[i]) << i;
}

}

TEST(Queue, StartsEmptyAndKeepsFifoOrderAcrossGrowth)
{
    Queue<int>      q;
    std::deque<int> model;
    EXPECT_EQ(q.size(), 0);
    for (int i = 0; i < 100; i++) {
        q.insert(i);
        model.push_back(i);
        expectSameOrder(q, model);
    }
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(q.peek(), i);
        q.pop();
    }
    EXPECT_EQ(q.size(), 0);
}

TEST(Queue, KeepsFifoOrderAcrossWrapAroundAndGrowth)
{
    // Interleaved pops make 'first' wander, so growth happens with a wrapped ring.
    Queue<int>      q;
    std::deque<int> model;
    int             next = 0;
    // Each round adds one element net, so the queue holds 60 at the end after 120 pops.
    for (int round = 0; round < 60; round++) {
        for (int k = 0; k < 3; k++) {
            q.insert(next);
            model.push_back(next++);
        }
        for (int k = 0; k < 2; k++) {
            ASSERT_EQ(q.peek(), model.front());
            q.pop();
            model.pop_front();
        }
        expectSameOrder(q, model);
    }
}

TEST(Queue, GrowthWithEitherRunOfTheRingMovedKeepsFifoOrder)
{
    // Growth moves the shorter run of a full ring: the wrapped front run when the ring filled with
    // 'first' late, the back run when early. The patterns fill it at both.
    struct Case {
        int inserts, pops;
    };
    // The net gain per round ranges from 1 for {2, 1} to 5 for {7, 2}, which varies the front's
    // position when the ring fills.
    for (Case c : {Case{2, 1}, Case{5, 4}, Case{7, 2}, Case{9, 8}, Case{3, 1}}) {
        Queue<int>      q;
        std::deque<int> model;
        int             next = 0;
        for (int round = 0; round < 200; round++) {
            for (int k = 0; k < c.inserts; k++) {
                q.insert(next);
                model.push_back(next++);
            }
            for (int k = 0; k < c.pops; k++) {
                ASSERT_EQ(q.peek(), model.front()) << c.inserts << "/" << c.pops;
                q.pop();
                model.pop_front();
            }
            expectSameOrder(q, model);
        }
    }
}

TEST(Queue, ClearEmptiesAndStaysUsable)
{
    struct Case {
        bool dealloc;
    };
    for (Case c : {Case{false}, Case{true}}) {
        Queue<int> q;
        for (int i = 0; i < 10; i++) q.insert(i);
        // Moves the front off its starting slot, so clear has to reset the position too.
        q.pop();
        q.clear(c.dealloc);
        EXPECT_EQ(q.size(), 0);
        q.insert(7);
        q.insert(8);
        EXPECT_EQ(q.peek(), 7);
        EXPECT_EQ(q.size(), 2);
    }
}

TEST(BQueue, MovingAverageOverTheWindow)
{
    bqueue<unsigned int> b;
    // With a window of 3, 5 + 7 + 9 gives 21 / 3 = 7; pushing 11 drops the 5, giving 27 / 3 = 9.
    b.initSize(3);
    b.push(5);
    b.push(7);
    EXPECT_FALSE(b.isvalid());
    b.push(9);
    EXPECT_TRUE(b.isvalid());
    EXPECT_EQ(b.getavg(), 7u);
    b.push(11);
    EXPECT_TRUE(b.isvalid());
    EXPECT_EQ(b.getavg(), 9u);
    b.push(2);
    EXPECT_EQ(b.getavg(), 7u); // floor of 22 / 3

    // The window size survives, but the old values must not count: 1 + 1 + 4 gives 6 / 3 = 2.
    b.fastclear();
    EXPECT_FALSE(b.isvalid());
    b.push(1);
    b.push(1);
    EXPECT_FALSE(b.isvalid());
    b.push(4);
    EXPECT_TRUE(b.isvalid());
    EXPECT_EQ(b.getavg(), 2u);
}

TEST(BQueue, SumDoesNotOverflow32Bits)
{
    bqueue<unsigned int> b;
    b.initSize(4);
    // Four values sum to 16000000000, beyond 32 bits; nine pushes also exercise the removal of old
    // values.
    for (int i = 0; i < 9; i++) b.push(4000000000u);
    EXPECT_EQ(b.getavg(), 4000000000u);
}
