#ifndef Trevium_ParseUtils_h
#define Trevium_ParseUtils_h

#include <cerrno>
#include <cstdint>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include <algorithm>
#include <string>

#include "mtl/XAlloc.h"
#include "utils/Error.h"

namespace Trevium {

//-------------------------------------------------------------------------------------------------
// A byte scanner over large blocks of input: a zlib stream (plain and gzip input alike) or any
// other byte source, such as a decompressor.

static const int buffer_size = 1048576;

// A failed read must not pass for the end of the formula: a prefix could be answered.
[[noreturn]] static inline void inputReadError(const char* reason)
{
    throw Error(Error::Input, std::string("ERROR! Could not read input: ") + reason);
}

// Reads up to 'size' bytes; 0 only at the end of the input. A read error throws.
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
// at the end of the input; it reports its errors by throwing (inputReadError).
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
    // Where the block lies in the input, for messages and limits only: newlines are counted once
    // per block, never per character.
    int64_t lines_before;
    int64_t bytes_before;
    int     last_byte;  // the final byte of the blocks before, -1 before the first

    // Once per block, not inlined into the scanner.
    __attribute__((noinline)) void account() {
        lines_before += std::count(buf, buf + size, (unsigned char)'\n');
        bytes_before += size;
        last_byte = buf[size - 1];
    }

    void refill() {
        if (size > 0) account();
        pos = 0;
        size = 0;
        size = in != NULL ? gzReadBlock(in, buf, buffer_size) : source.read(source.context, buf, buffer_size);
    }

    // A constructor that throws runs no destructor: a first block that cannot be read (damaged
    // compressed input) must release the buffer itself.
    void allocate() {
        buf = (unsigned char*)malloc(buffer_size);
        if (buf == NULL) throw OutOfMemoryException();
        try {
            refill();
        } catch (...) {
            free(buf);
            buf = NULL;
            throw;
        }
    }

public:
    explicit StreamBuffer(gzFile i)
        : in(i), source{NULL, NULL}, buf(NULL), pos(0), size(0), lines_before(0), bytes_before(0), last_byte(-1) {
        allocate();
    }
    explicit StreamBuffer(ByteSource s)
        : in(NULL), source(s), buf(NULL), pos(0), size(0), lines_before(0), bytes_before(0), last_byte(-1) {
        allocate();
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

    // Bytes of the input before the current character.
    int64_t consumed() const { return bytes_before + pos; }

    // The line (from 1) of the current character; at the end of the input, of its last byte.
    int64_t line() const {
        int     here = pos < size ? pos : size;
        int64_t n = lines_before + std::count(buf, buf + here, (unsigned char)'\n') + 1;
        if (pos >= size) {
            int last = size > 0 ? buf[size - 1] : last_byte;
            if (last == '\n') n--;
        }
        return n < 1 ? 1 : n;
    }
};

//-------------------------------------------------------------------------------------------------
// Scanning.

// "TEXT (line N)": every parse error names the line where it happened.
template<class B>
static std::string atLine(const B& in, const std::string& text)
{
    return text + " (line " + std::to_string(in.line()) + ")";
}

// The character the reader did not expect; the end of the input is named, never printed as a byte.
// A byte outside printable ASCII is written as \xNN: a NUL would cut the message short, and a raw
// control or high byte garbles the terminal.
template<class B>
[[noreturn]] __attribute__((noinline, cold)) static void unexpectedChar(const B& in, const char* inside,
                                                                         Error::Kind kind = Error::Parse)
{
    std::string text = "PARSE ERROR! Unexpected char: ";
    int         c = *in;
    if (c == EOF)
        text += std::string("end of input inside ") + inside;
    else if (c >= 0x20 && c < 0x7f)
        text += (char)c;
    else {
        char hex[5];
        snprintf(hex, sizeof(hex), "\\x%02x", c);
        text += hex;
    }
    throw Error(kind, atLine(in, text));
}

template<class B>
static inline void skipWhitespace(B& in)
{
    while ((*in >= 9 && *in <= 13) || *in == 32) ++in;
}

// White space within the line: all but the newline.
static inline bool isBlank(int c) { return c == 9 || (c >= 11 && c <= 13) || c == 32; }

template<class B>
static inline void skipBlanks(B& in)
{
    while (isBlank(*in)) ++in;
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

// Numbers beyond 32 bits are refused rather than wrapped into other literals. 'inside' names
// what is being read, for the message at the end of the input.
template<class B>
static inline int parseInt(B& in, const char* inside = "a number")
{
    int64_t val = 0;
    bool    neg = false;
    skipWhitespace(in);
    if (*in == '-')
        neg = true, ++in;
    else if (*in == '+')
        ++in;
    if (*in < '0' || *in > '9') unexpectedChar(in, inside);
    while (*in >= '0' && *in <= '9') {
        val = val * 10 + (*in - '0');
        if (val > (int64_t)INT_MAX + (neg ? 1 : 0)) throw Error(Error::Parse, atLine(in, "PARSE ERROR! Number out of range."));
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
