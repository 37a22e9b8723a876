#ifndef Trevium_XAlloc_h
#define Trevium_XAlloc_h

#include <cerrno>
#include <cstdlib>

namespace Trevium {

class OutOfMemoryException {};

// A null result for a non-empty request is never a usable block, whatever errno says.
static inline void* xrealloc(void* ptr, size_t size)
{
    void* mem = realloc(ptr, size);
    if (mem == nullptr && size != 0) throw OutOfMemoryException();
    return mem;
}

}

#endif
