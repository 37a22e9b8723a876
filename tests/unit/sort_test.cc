/*
 * Exercises the sort and the vec helpers on small inputs with known results. The size limit
 * between selection sort and partitioning can't be read from sorted output, so a recording
 * comparator exposes it through the number and order of its calls. Tagged items with equal keys
 * likewise reveal the exact swaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "mtl/Alg.h"
#include "mtl/Sort.h"

using namespace Trevium;

namespace {

// Records every comparison, to tell the selection sort from a partition step.
struct RecordingLt {
    // A pointer, so that copies of the comparator made while sorting all append to the caller's
    // one log.
    std::vector<std::pair<int, int>>* calls;
    bool operator()(int a, int b) const {
        calls->push_back({a, b});
        return a < b;
    }
};

std::vector<int> scrambled(int n)
{
    std::vector<int> v;
    // 7 shares no factor with the sizes used here, so the values are a permutation of 0..n-1; n =
    // 2 gives 1, 0.
    for (int i = 0; i < n; i++) v.push_back((i * 7 + 3) % n);
    return v;
}

// A pair ordered by key only, to observe where equal keys end up.
struct Item {
    int key, tag;
};
struct KeyLt {
    bool operator()(const Item& a, const Item& b) const { return a.key < b.key; }
};

}

TEST(Sort, SelectionSortOnlyUpTo15Elements)
{
    struct Case {
        int  n;
        bool partitions;
    };
    for (Case c : {Case{2, false}, Case{15, false}, Case{16, true}, Case{40, true}}) {
        std::vector<int>                 v = scrambled(c.n);
        // Sorting is in place, while the expected first comparison is stated in the unsorted
        // values.
        std::vector<int>                 original = v;
        std::vector<std::pair<int, int>> calls;
        sort(v.data(), c.n, RecordingLt{&calls});
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << c.n;
        ASSERT_FALSE(calls.empty());
        if (c.partitions) {
            // The partition compares element 0 with the pivot copied from the middle.
            EXPECT_EQ(calls[0], std::make_pair(original[0], original[c.n / 2])) << c.n;
        } else {
            // Each pass compares every later element with the minimum so far: 14 + 13 + ... + 1 =
            // 105 calls for n = 15.
            EXPECT_EQ(calls.size(), (size_t)(c.n * (c.n - 1) / 2)) << c.n;
            EXPECT_EQ(calls[0], std::make_pair(original[1], original[0])) << c.n;
        }
    }
}

TEST(Sort, SortsVecsWithTheDefaultOrder)
{
    vec<int> v;
    // Nineteen values, enough to partition, with 5 and 8 repeated.
    for (int x : {9, -3, 5, 5, 0, 12, -7, 1, 8, 8, 2, 30, -1, 4, 6, 7, 3, 11, 10})
        v.push(x);
    sort(v);
    for (int i = 1; i < v.size(); i++) EXPECT_LE(v[i - 1], v[i]);
    vec<int> empty;
    sort(empty);
    EXPECT_EQ(empty.size(), 0);
}

TEST(Sort, SelectionSortIsUnstableByItsExactProcedure)
{
    // Swapping element 0 with the minimum moves the first 1 behind the second.
    Item items[] = {{1, 0}, {1, 1}, {0, 2}};
    // In the second pass the keys tie at 1, so nothing moves.
    selectionSort(items, 3, KeyLt());
    EXPECT_EQ(items[0].tag, 2);
    EXPECT_EQ(items[1].tag, 1);
    EXPECT_EQ(items[2].tag, 0);
}

TEST(Alg, RemoveAndFind)
{
    struct Case {
        std::vector<int> in;
        int              removed;
        std::vector<int> out;
    };
    const Case cases[] = {
        {{1, 2, 3}, 1, {2, 3}},
        {{1, 2, 3}, 3, {1, 2}},
        {{4, 2, 4}, 4, {2, 4}},
        {{5}, 5, {}},
    };
    for (const Case& c : cases) {
        vec<int> v;
        for (int x : c.in) v.push(x);
        EXPECT_TRUE(find(v, c.removed));
        remove(v, c.removed);
        // Stops here on a wrong size, before c.out could be indexed past its end.
        ASSERT_EQ(v.size(), (int)c.out.size());
        for (int i = 0; i < v.size(); i++) EXPECT_EQ(v[i], c.out[i]);
    }
    vec<int> v;
    v.push(1);
    EXPECT_FALSE(find(v, 2));
}
