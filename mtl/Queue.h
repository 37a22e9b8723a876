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
        vec<T> tmp((buf.size() * 3 + 1) >> 1);
        int i = 0;
        for (int k = first; k < buf.size(); k++) tmp[i++] = buf[k];
        for (int k = 0; k < end; k++) tmp[i++] = buf[k];
        first = 0;
        end   = buf.size();
        tmp.moveTo(buf);
    }
};

}

#endif
