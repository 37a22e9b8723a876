#ifndef Trevium_ParseUtils_h
#define Trevium_ParseUtils_h

#include <cerrno>
#include <cstdint>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// A byte scanner over large blocks of input: a zlib stream (plain and gzip input alike) or any
// other byte source, such as a decompressor.

static const int buffer_size = 1048576;

// A failed read must not pass for the end of the formula: a prefix could be answered.
[[noreturn]] static inline void inputReadError(const char* reason)
{
    fprintf(stderr, "ERROR! Could not read input: %s\n", reason);
    exit(1);
}

// Reads up to 'size' bytes; 0 only at the end of the input. A read error ends the process.
static inline int gzReadBlock(gzFile in, unsigned char* buf, int size)
{
    int n = gzread(in, buf, (unsigned)size);
    if (n > 0) return n;
    int         err = Z_OK;
    const char* msg = gzerror(in, &err);
    if (n == 0 && (err == Z_OK || err == Z_STREAM_END)) return 0;
    inputReadError(err == Z_ERRNO ? strerror(errno) : (msg != NULL && *msg ? msg : "read error"));
}

// A source of input bytes: 'read' fills up to 'size' bytes of 'buf' and returns how many, 0 only
// at the end of the input; it reports its own errors (inputReadError) and does not return then.
struct ByteSource {
    int (*read)(void* context, unsigned char* buf, int size);
    void* context;
};

class StreamBuffer {
    gzFile         in;
    ByteSource     source;
    unsigned char* buf;
    int            pos;
    int            size;

    void refill() {
        pos = 0;
        size = in != NULL ? gzReadBlock(in, buf, buffer_size) : source.read(source.context, buf, buffer_size);
    }

    void allocate() {
        buf = (unsigned char*)malloc(buffer_size);
        if (buf == NULL) {
            fprintf(stderr, "ERROR! Out of memory for the input buffer.\n");
            exit(1);
        }
        refill();
    }

public:
    explicit StreamBuffer(gzFile i) : in(i), source{NULL, NULL}, buf(NULL), pos(0), size(0) { allocate(); }
    explicit StreamBuffer(ByteSource s) : in(NULL), source(s), buf(NULL), pos(0), size(0) { allocate(); }
    ~StreamBuffer() { free(buf); }
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    int  operator*() const { return (pos >= size) ? EOF : buf[pos]; }
    void operator++() {
        pos++;
        if (pos >= size) refill();
    }
    int position() const { return pos; }
};

//-------------------------------------------------------------------------------------------------
// Scanning.

template<class B>
static inline void skipWhitespace(B& in)
{
    while ((*in >= 9 && *in <= 13) || *in == 32) ++in;
}

template<class B>
static inline void skipLine(B& in)
{
    for (;;) {
        if (*in == EOF) return;
        if (*in == '\n') {
            ++in;
            return;
        }
        ++in;
    }
}

// Numbers beyond 32 bits are refused rather than wrapped into other literals.
template<class B>
static inline int parseInt(B& in)
{
    int64_t val = 0;
    bool    neg = false;
    skipWhitespace(in);
    if (*in == '-')
        neg = true, ++in;
    else if (*in == '+')
        ++in;
    if (*in < '0' || *in > '9') {
        fprintf(stderr, "PARSE ERROR! Unexpected char: %c\n", *in);
        exit(3);
    }
    while (*in >= '0' && *in <= '9') {
        val = val * 10 + (*in - '0');
        if (val > (int64_t)INT_MAX + (neg ? 1 : 0)) {
            fprintf(stderr, "PARSE ERROR! Number out of range.\n");
            exit(3);
        }
        ++in;
    }
    return (int)(neg ? -val : val);
}

// Compares character by character, advancing over every match; stops at the first mismatch.
template<class B>
static bool eagerMatch(B& in, const char* str)
{
    for (; *str != '\0'; ++str, ++in)
        if (*str != *in) return false;
    return true;
}

// Prefix test: on success 'in' is advanced past 'str', otherwise it is left unchanged.
template<class B>
static bool match(B& in, const char* str)
{
    int i;
    for (i = 0; str[i] != '\0'; i++)
        if (in[i] != str[i]) return false;
    in += i;
    return true;
}

}

#endif
