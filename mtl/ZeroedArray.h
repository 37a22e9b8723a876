#ifndef Trevium_ZeroedArray_h
#define Trevium_ZeroedArray_h

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "mtl/XAlloc.h"

namespace Trevium {

// A fixed array of zero-filled trivially copyable elements from calloc, for scratch per literal of
// which a pass writes few entries: a large block is mapped zero-filled by the system, and pages
// never written cost no memory.
template<class T>
class ZeroedArray {
    T*     data;
    size_t sz;

    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

public:
    explicit ZeroedArray(size_t n) : data((T*)calloc(n > 0 ? n : 1, sizeof(T))), sz(n) {
        if (data == nullptr) throw OutOfMemoryException();
    }
    ~ZeroedArray() { free(data); }

    size_t size() const { return sz; }

    // Longer by zero-filled elements; the others keep their values.
    void growTo(size_t n) {
        if (n <= sz) return;
        data = (T*)xrealloc(data, n * sizeof(T));
        memset((void*)(data + sz), 0, (n - sz) * sizeof(T));
        sz = n;
    }

    T&       operator[](size_t i) { return data[i]; }
    const T& operator[](size_t i) const { return data[i]; }
};

}

#endif
