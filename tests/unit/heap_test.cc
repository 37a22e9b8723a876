/*
 * Checks the indexed heap through both the order in which elements leave it and the exact
 * positions they take in its array. Elements are small integers that index a key vector owned by
 * the test, so a test changes a key first and then tells the heap through decrease, increase or
 * update. The last test drives a second heap, which stores keys beside its entries, through the
 * same random operations and demands an identical layout after every step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mtl/Heap.h"
#include "mtl/KeyHeap.h"

using namespace Trevium;

namespace {

// Smaller key first, keys held by the test.
struct KeyLt {
    // Points at the live vector, so a changed key counts in the next comparison even before the
    // heap has moved the element.
    const std::vector<int>* keys;
    bool operator()(int a, int b) const { return (*keys)[a] < (*keys)[b]; }
};

struct HeapTest : ::testing::Test {
    std::vector<int> keys;
    Heap<KeyLt>      heap{KeyLt{&keys}};

    // Array positions from the root on, which is heap order and not sorted order.
    std::vector<int> contents() const {
        std::vector<int> out;
        for (int i = 0; i < heap.size(); i++) out.push_back(heap[i]);
        return out;
    }
    std::vector<int> drain() {
        std::vector<int> out;
        while (!heap.empty()) out.push_back(heap.removeMin());
        return out;
    }
    void expectIndexed() const {
        for (int i = 0; i < heap.size(); i++) EXPECT_TRUE(heap.inHeap(heap[i]));
    }
};

}

TEST_F(HeapTest, RemoveMinYieldsKeyOrder)
{
    keys = {5, 3, 8, 1, 9, 2, 7};
    for (int i = 0; i < (int)keys.size(); i++) heap.insert(i);
    // Keys leave as 1, 2, 3, 5, 7, 8, 9, which belong to elements 3, 5, 1, 0, 6, 2, 4.
    EXPECT_EQ(drain(), (std::vector<int>{3, 5, 1, 0, 6, 2, 4}));
    for (int i = 0; i < (int)keys.size(); i++) EXPECT_FALSE(heap.inHeap(i));
}

TEST_F(HeapTest, RemoveMinOfTheOnlyElementClearsItsIndex)
{
    keys = {4};
    heap.insert(0);
    EXPECT_EQ(heap.removeMin(), 0);
    EXPECT_TRUE(heap.empty());
    EXPECT_FALSE(heap.inHeap(0));
}

TEST_F(HeapTest, RemoveOfTheLastPositionOnlyDropsTheSlot)
{
    keys = {1, 2, 3, 4};
    for (int i = 0; i < 4; i++) heap.insert(i);
    heap.remove(3);
    EXPECT_EQ(contents(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(heap.inHeap(3));
    expectIndexed();
}

TEST_F(HeapTest, RemoveElsewhereSiftsTheMovedElementDownOnly)
{
    // Heap order 0(1) 1(10) 2(2) 3(11) 4(12) 5(3) 6(4); removing 3 moves 6 (key 4)
    // below 1 (key 10), where it stays since there is no upward pass.
    keys = {1, 10, 2, 11, 12, 3, 4};
    for (int i = 0; i < 7; i++) heap.insert(i);
    ASSERT_EQ(contents(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    heap.remove(3);
    // An upward pass would have swapped 6 with its parent 1 and given 0, 6, 2, 1, 4, 5, so this
    // pins the exact shape.
    EXPECT_EQ(contents(), (std::vector<int>{0, 1, 2, 6, 4, 5}));
    EXPECT_FALSE(heap.inHeap(3));
    expectIndexed();

    heap.remove(1); // moves 5 (key 3) to position 1; its children 6 (4) and 4 (12) stay below
    EXPECT_EQ(contents(), (std::vector<int>{0, 5, 2, 6, 4}));
}

TEST_F(HeapTest, UpdateInsertsAnAbsentElementAndRestoresOrder)
{
    keys = {5, 6, 7};
    heap.update(2);
    EXPECT_TRUE(heap.inHeap(2));
    heap.insert(0);
    heap.insert(1);
    // The key drops from 7 to 0, so this update must move 2 up; the next raises element 0 from 5
    // to 9 and must move it down.
    keys[2] = 0;
    heap.update(2);
    keys[0] = 9;
    heap.update(0);
    EXPECT_EQ(drain(), (std::vector<int>{2, 1, 0}));
}

TEST_F(HeapTest, DecreaseAndIncreaseMoveTheElement)
{
    keys = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; i++) heap.insert(i);
    keys[4] = 0;
    heap.decrease(4);
    keys[0] = 6;
    heap.increase(0);
    EXPECT_EQ(drain(), (std::vector<int>{4, 1, 2, 3, 0}));
}

TEST_F(HeapTest, EqualKeysStayInInsertionShape)
{
    keys = {1, 1, 1};
    for (int i = 0; i < 3; i++) heap.insert(i);
    // The comparison is strict, so a tie with the parent never swaps and each element stays where
    // it was appended.
    EXPECT_EQ(contents(), (std::vector<int>{0, 1, 2}));
}

TEST_F(HeapTest, ClearThenInsertReusesIndices)
{
    keys = {3, 2, 1, 0};
    for (int i = 0; i < 4; i++) heap.insert(i);
    heap.clear();
    EXPECT_TRUE(heap.empty());
    for (int i = 0; i < 4; i++) EXPECT_FALSE(heap.inHeap(i));
    // Inserting an element the heap still counts as present trips its assertion, so this also
    // needs clear to have reset the indices.
    heap.insert(1);
    heap.insert(3);
    EXPECT_EQ(drain(), (std::vector<int>{3, 1}));
    heap.insert(0);
    heap.clear(true);
    EXPECT_FALSE(heap.inHeap(0));
    heap.insert(0);
    EXPECT_EQ(heap.size(), 1);
}

TEST_F(HeapTest, BuildReplacesTheContent)
{
    keys = {4, 3, 2, 1, 0, 5};
    for (int i = 0; i < 6; i++) heap.insert(i);
    vec<int> ns;
    ns.push(0);
    ns.push(2);
    ns.push(4);
    ns.push(5);
    heap.build(ns);
    EXPECT_FALSE(heap.inHeap(1));
    EXPECT_FALSE(heap.inHeap(3));
    // Element 4 has key 0, the smallest of the four given, so it must be at the root although it
    // came third in the list.
    EXPECT_EQ(heap.h_ptr()[0], 4);
    EXPECT_EQ(drain(), (std::vector<int>{4, 2, 0, 5}));
}

// The heap that keeps each key beside its entry is the comparing heap with fewer loads: under
// random operations with many equal (non-negative) keys, where each key change is followed by an operation on
// that element, both hold the same elements in the same positions throughout.
TEST(KeyHeap, SameShapeAsTheComparingHeap)
{
    struct KeyOf {
        const std::vector<int>* keys;
        // A negative key would wrap to a huge unsigned value and order differently from the int
        // comparison, so the steps below clamp keys at 0.
        uint64_t operator()(int n) const { return (uint64_t)(*keys)[n]; }
    };
    // A fixed seed makes each run repeat the same operations, so the round and step in a failure
    // message can be reproduced.
    uint64_t state = 12345;
    auto     below = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Uses the upper 31 bits, which fit an int and vary better than the low bits of such a
        // generator; the result lies in 0 to n - 1.
        return (int)((state >> 33) % (uint64_t)n);
    };
    for (int round = 0; round < 20; round++) {
        const int        n = 1 + below(200);
        std::vector<int> keys(n, 0);
        Heap<KeyLt>      plain{KeyLt{&keys}};
        KeyHeap<KeyOf>   keyed{KeyOf{&keys}};
        for (int step = 0; step < 5000; step++) {
            int x = below(n);
            switch (below(6)) {
            case 0:
                if (!plain.inHeap(x)) {
                    plain.insert(x);
                    keyed.insert(x);
                }
                break;
            case 1:
                // Adds 0 to 2, so increase is also called with an unchanged key; an absent element
                // just takes its new key to its next insertion.
                keys[x] += below(3);
                if (plain.inHeap(x)) {
                    plain.increase(x);
                    keyed.increase(x);
                }
                break;
            case 2:
                keys[x] = std::max(0, keys[x] - below(3));
                if (plain.inHeap(x)) {
                    plain.decrease(x);
                    keyed.decrease(x);
                }
                break;
            case 3:
                // Shifts the key by -2 to 2, so update has to cope with both directions as well as
                // with an absent element.
                keys[x] = std::max(0, keys[x] + below(5) - 2);
                plain.update(x);
                keyed.update(x);
                break;
            case 4:
                if (!plain.empty()) {
                    ASSERT_EQ(plain.removeMin(), keyed.removeMin());
                }
                break;
            default:
                // Clears about once in 300 steps (1/6 times 1/50), rarely enough for the heaps to
                // fill up in between.
                if (below(50) == 0) {
                    plain.clear();
                    keyed.clear();
                }
            }
            // Comes before the position loop because a fatal mismatch here keeps that loop from
            // indexing past the end of a shorter keyed heap.
            ASSERT_EQ(plain.size(), keyed.size());
            for (int i = 0; i < plain.size(); i++) ASSERT_EQ(plain[i], keyed[i]) << "round " << round << " step " << step;
            for (int v = 0; v < n; v++) ASSERT_EQ(plain.inHeap(v), keyed.inHeap(v));
        }
    }
}
