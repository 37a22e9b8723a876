#ifndef Trevium_Compress_h
#define Trevium_Compress_h

#include <cstdio>

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// Output files whose name ends in ".gz" or ".xz" are written compressed (zlib, liblzma), behind
// an ordinary stdio stream so that writers stay the same for every kind of file.

enum class Compression { None, Gzip, Xz };

Compression compressionOfName(const char* path);

// Opens 'path' for writing, created or truncated, compressed as its name says. NULL with errno
// set on failure. fclose finishes the compressed stream and reports its errors.
FILE* openOutput(const char* path);

}  // namespace Trevium

#endif
