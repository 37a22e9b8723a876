/*
 * Keeps a ring of slots and its sum, so the average needs no pass over the values. A push into a
 * full window takes the oldest value out of the sum, then overwrites its slot. initSize must come
 * before the first push.
 */
#ifndef Trevium_BoundedQueue_h
#define Trevium_BoundedQueue_h

#include <cassert>
#include <cstdint>

#include "mtl/Vec.h"

namespace Trevium {

// Window over the last 'maxsize' values pushed, with their running sum.
template<class T>
class bqueue {
    vec<T>   elems;
    int      first;
    int      last;
    uint64_t sumofqueue;
    int      maxsize;
    int      queuesize;

public:
    bqueue() : first(0), last(0), sumofqueue(0), maxsize(0), queuesize(0) {}

    void initSize(int sz) {
        elems.growTo(sz);
        maxsize   = sz;
        queuesize = 0;
        first     = 0;
        last      = 0;
    }

    void push(T x) {
        if (queuesize == maxsize) {
            assert(last==first);
            sumofqueue -= elems[last];
            if (++last == maxsize) last = 0;
        } else {
            queuesize++;
        }
        sumofqueue += x;
        elems[first] = x;
        // With three slots, the third push wraps 'first' to 0, where 'last' still stands; from
        // then on both move together.
        if (++first == maxsize) {
            first = 0;
            last  = 0;
        }
    }

    bool isvalid() const { return queuesize == maxsize; }

    // Needs at least one value in the window, or it divides by zero; 3 and 4 average to 3.
    unsigned int getavg() const { return (unsigned int)(sumofqueue / (uint64_t)queuesize); }

    void fastclear() {
        first      = 0;
        last       = 0;
        queuesize  = 0;
        sumofqueue = 0;
    }
};

}

#endif
