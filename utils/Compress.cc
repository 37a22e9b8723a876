/*
 * Opens output files and hides gzip or xz compression behind a stdio stream made with fopencookie.
 * The file name picks the format; stdio then passes its buffered data to the write callback and,
 * on fclose, calls the close callback, which finishes the compressed data and frees the state.
 * Once fopencookie succeeds the cookie belongs to the stream; until then openOutput releases it
 * itself.
 */
#include "utils/Compress.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <lzma.h>
#include <zlib.h>

namespace Trevium {

static bool endsWith(const char* s, const char* suffix)
{
    size_t n = strlen(s), m = strlen(suffix);
    // The strict comparison asks for at least one character before the suffix, so a file named
    // just ".gz" is written plain.
    return n > m && strcmp(s + n - m, suffix) == 0;
}

Compression compressionOfName(const char* path)
{
    if (endsWith(path, ".gz")) return Compression::Gzip;
    if (endsWith(path, ".xz")) return Compression::Xz;
    return Compression::None;
}

//-------------------------------------------------------------------------------------------------
// gzip: zlib buffers itself.

static ssize_t gzWrite(void* cookie, const char* buf, size_t size)
{
    // gzwrite returns 0 for an empty write, which the test below would take for a failure.
    if (size == 0) return 0;
    int n = gzwrite((gzFile)cookie, buf, (unsigned)size);
    if (n <= 0) {
        errno = EIO;
        return -1;
    }
    return n;
}

static int gzClose(void* cookie) { return gzclose((gzFile)cookie) == Z_OK ? 0 : EOF; }

//-------------------------------------------------------------------------------------------------
// xz: the encoder's output is written to the file in blocks.

namespace {
struct XzWriter {
    FILE*       file;
    lzma_stream strm = LZMA_STREAM_INIT;
    uint8_t     out[1 << 16];
    bool        failed = false;

    // Runs the encoder until it wants more input (or, finishing, until the stream ends).
    bool pump(lzma_action action) {
        for (;;) {
            strm.next_out = out;
            strm.avail_out = sizeof(out);
            lzma_ret ret = lzma_code(&strm, action);
            size_t   have = sizeof(out) - strm.avail_out;
            // Written before the return code is examined, because the last bytes arrive together
            // with LZMA_STREAM_END.
            if (have > 0 && fwrite(out, 1, have, file) != have) return false;
            if (ret == LZMA_STREAM_END) return true;
            if (ret != LZMA_OK) return false;
            // The encoder may still hold data back at this point; it comes out in a later call or
            // under LZMA_FINISH.
            if (action == LZMA_RUN && strm.avail_in == 0) return true;
        }
    }
};
}  // namespace

static ssize_t xzWrite(void* cookie, const char* buf, size_t size)
{
    XzWriter* w = (XzWriter*)cookie;
    // The buffer is only borrowed: a successful pump has consumed all of it before this call
    // returns.
    w->strm.next_in = (const uint8_t*)buf;
    w->strm.avail_in = size;
    // A failure is permanent. After a lost block, further output could not form a valid stream, so
    // the encoder is not run again.
    if (w->failed || !w->pump(LZMA_RUN)) {
        w->failed = true;
        errno = EIO;
        return -1;
    }
    return (ssize_t)size;
}

static int xzClose(void* cookie)
{
    XzWriter* w = (XzWriter*)cookie;
    bool      ok = !w->failed && w->pump(LZMA_FINISH);
    lzma_end(&w->strm);
    // The &= does not short-circuit, so the file is closed even after an earlier failure, and
    // ferror is asked while the FILE still exists.
    ok &= ferror(w->file) == 0;
    ok &= fclose(w->file) == 0;
    delete w;
    return ok ? 0 : EOF;
}

FILE* openOutput(const char* path)
{
    switch (compressionOfName(path)) {
    case Compression::None:
        return fopen(path, "wb");
    case Compression::Gzip: {
        gzFile gz = gzopen(path, "wb");
        if (gz == NULL) {
            if (errno == 0) errno = ENOMEM;
            return NULL;
        }
        FILE* f = fopencookie(gz, "wb", cookie_io_functions_t{NULL, gzWrite, NULL, gzClose});
        // With no stream, nothing would ever call gzClose.
        if (f == NULL) gzclose(gz);
        return f;
    }
    case Compression::Xz: {
        FILE* file = fopen(path, "wb");
        if (file == NULL) return NULL;
        XzWriter* w = new (std::nothrow) XzWriter;
        if (w == NULL) {
            fclose(file);
            errno = ENOMEM;
            return NULL;
        }
        w->file = file;
        // A fast preset: proofs are written while the search runs.
        if (lzma_easy_encoder(&w->strm, 1, LZMA_CHECK_CRC64) != LZMA_OK) {
            fclose(file);
            delete w;
            errno = ENOMEM;
            return NULL;
        }
        FILE* f = fopencookie(w, "wb", cookie_io_functions_t{NULL, xzWrite, NULL, xzClose});
        if (f == NULL) {
            lzma_end(&w->strm);
            fclose(file);
            delete w;
        }
        return f;
    }
    }
    return NULL;
}

}  // namespace Trevium
