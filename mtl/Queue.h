#ifndef Trevium_Queue_h
#define Trevium_Queue_h

#include <cassert>

#include "mtl/Vec.h"

namespace Trevium {

// FIFO ring buffer; the slot at 'end' never holds a live element.
template<class T>
class Queue {
    vec<T> buf;
    int    first;
    int    end;

public:
    Queue() : buf(1), first(0), end(0) {}

    void clear(bool dealloc = false) {
        buf.clear(dealloc);
        buf.growTo(1);
        first = 0;
        end   = 0;
    }

    int size() const { return end >= first ? end - first : end - first + buf.size(); }
    int slots() const { return buf.size(); }

    const T& operator[](int index) const { return buf[(first + index) % buf.size()]; }
    T&       operator[](int index)       { return buf[(first + index) % buf.size()]; }

    T peek() const {
        assert(first != end);
        return buf[first];
    }

    void pop() {
        first++;
        if (first == buf.size()) first = 0;
    }

    void insert(T elem) {
        buf[end++] = elem;
        if (end == buf.size()) end = 0;
        if (first != end) return;
        // Full: the block grows in place (a large one is remapped, not copied), and the shorter
        // of the ring's two runs moves to make it contiguous again.
        int n = buf.size();
        buf.growTo((n * 3 + 1) >> 1);
        int added = buf.size() - n;
        if (end <= added) {
            for (int k = 0; k < end; k++) buf[n + k] = buf[k];
            end += n;
        } else {
            for (int k = n - 1; k >= first; k--) buf[k + added] = buf[k];
            first += added;
        }
        if (end == buf.size()) end = 0;
    }
};

}

#endif
