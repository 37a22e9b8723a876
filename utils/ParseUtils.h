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
// A byte scanner over large blocks of a zlib stream (plain and gzip input alike).

static const int buffer_size = 1048576;

class StreamBuffer {
    gzFile         in;
    unsigned char* buf;
    int            pos;
    int            size;

    // A failed read must not pass for the end of the formula: a prefix could be answered.
    void refill() {
        pos = 0;
        size = gzread(in, buf, buffer_size);
        int         err = Z_OK;
        const char* msg = NULL;
        if (size < 0)
            msg = gzerror(in, &err);
        else if (size == 0) {
            msg = gzerror(in, &err);
            if (err == Z_OK || err == Z_STREAM_END) return;
        } else
            return;
        fprintf(stderr, "ERROR! Could not read input: %s\n",
                err == Z_ERRNO ? strerror(errno) : (msg != NULL && *msg ? msg : "read error"));
        exit(1);
    }

public:
    explicit StreamBuffer(gzFile i) : in(i), buf((unsigned char*)malloc(buffer_size)), pos(0), size(0) {
        if (buf == NULL) {
            fprintf(stderr, "ERROR! Out of memory for the input buffer.\n");
            exit(1);
        }
        refill();
    }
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
