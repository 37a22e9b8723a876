#ifndef Trevium_KeyHeap_h
#define Trevium_KeyHeap_h

#include <cassert>
#include <cstdint>

#include "mtl/Vec.h"

namespace Trevium {

// Binary min-heap of non-negative ints ordered by a key that 'key(n)' computes, each entry with
// its key beside it: a comparison reads the heap array only, never the data the key comes from.
// The order is that of a heap comparing key(a) < key(b) afresh, provided every change of an
// element's key is followed by increase, decrease or update of that element before any other call.
template<class Key>
class KeyHeap {
    struct Entry {
        uint64_t key;
        int      n;
    };
    Key        key;
    vec<Entry> heap;     // elements in heap order
    vec<int>   indices;  // position of each element in 'heap', -1 when absent

    static inline int left(int i) { return i * 2 + 1; }
    static inline int right(int i) { return (i + 1) * 2; }
    static inline int parent(int i) { return (i - 1) >> 1; }

    void place(int i, const Entry& e) {
        heap[i] = e;
        indices[e.n] = i;
    }

    void percolateUp(int i) {
        Entry x = heap[i];
        int   p = parent(i);
        while (i != 0 && x.key < heap[p].key) {
            place(i, heap[p]);
            i = p;
            p = parent(p);
        }
        place(i, x);
    }

    void percolateDown(int i) {
        Entry x = heap[i];
        while (left(i) < heap.size()) {
            int child = right(i) < heap.size() && heap[right(i)].key < heap[left(i)].key ? right(i) : left(i);
            if (!(heap[child].key < x.key)) break;
            place(i, heap[child]);
            i = child;
        }
        place(i, x);
    }

    int refresh(int n) {
        int i = indices[n];
        heap[i].key = key(n);
        return i;
    }

public:
    explicit KeyHeap(const Key& k) : key(k) {}

    int  size() const { return heap.size(); }
    bool empty() const { return heap.size() == 0; }
    bool inHeap(int n) const { return n < indices.size() && indices[n] >= 0; }
    int  operator[](int index) const { return heap[index].n; }

    void prefetchIndex(int n) const {
        if (n < indices.size()) __builtin_prefetch(&indices[n]);
    }
    // Starts loading n's entry and its children's, which a call to come compares it with.
    void prefetch(int n) const {
        if (n >= indices.size() || indices[n] < 0) return;
        int i = indices[n];
        __builtin_prefetch(&heap[i], 1);
        if (left(i) < heap.size()) __builtin_prefetch(&heap[left(i)], 1);
    }

    void decrease(int n) { percolateUp(refresh(n)); }
    void increase(int n) { percolateDown(refresh(n)); }

    void update(int n) {
        if (!inHeap(n)) {
            insert(n);
            return;
        }
        percolateUp(refresh(n));
        percolateDown(indices[n]);
    }

    void insert(int n) {
        indices.growTo(n + 1, -1);
        assert(!inHeap(n));
        indices[n] = heap.size();
        heap.push(Entry{key(n), n});
        percolateUp(indices[n]);
    }

    int removeMin() {
        int x = heap[0].n;
        place(0, heap.last());
        indices[x] = -1;
        heap.pop();
        if (heap.size() > 1) percolateDown(0);
        return x;
    }

    void clear(bool dealloc = false) {
        for (int i = 0; i < heap.size(); i++) indices[heap[i].n] = -1;
        heap.clear(dealloc);
    }
};

}  // namespace Trevium

#endif
