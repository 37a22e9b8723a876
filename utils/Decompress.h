#ifndef Trevium_Decompress_h
#define Trevium_Decompress_h

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include "utils/ParseUtils.h"

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// Input opened through zlib reads plain and gzip data alike. Data that zlib passes through
// unchanged may still be xz or bzip2 compressed: those are recognised by their magic bytes and
// decoded on top of the zlib stream, so standard input and pipes need no seeking.

class InputStream {
public:
    enum Kind { Gzip, Plain, Xz, Bzip2 };

    // Looks at the first bytes of 'in'; the stream stays owned by the caller.
    explicit InputStream(gzFile in);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    // Gzip data is decoded by zlib itself; read it from the zlib stream directly.
    Kind kind() const { return format; }
    // The decoded bytes of a Plain, Xz or Bzip2 input.
    ByteSource source() { return ByteSource{readSource, this}; }

private:
    static const int magic_size = 6;

    gzFile        in;
    Kind          format;
    unsigned char head[magic_size];  // bytes read while looking for a magic number
    int           head_size;
    int           head_pos;
    bool          input_end;         // the raw stream is exhausted
    bool          decoded_end;       // the decoder has delivered its last byte
    unsigned char* packed;           // raw bytes waiting for the decoder
    lzma_stream   xz;
    bz_stream     bz;
    bool          bz_open;

    static int readSource(void* self, unsigned char* buf, int size);

    int  readRaw(unsigned char* buf, int size);
    int  readPlain(unsigned char* buf, int size);
    int  readXz(unsigned char* buf, int size);
    int  readBzip2(unsigned char* buf, int size);
    int  fillPacked();
    void openBzip2(char* next, unsigned avail);
    void closeBzip2();
};

}

#endif
