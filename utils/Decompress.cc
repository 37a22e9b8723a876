/*
 * Decodes xz and bzip2 data on top of a zlib stream and passes plain data through. The constructor
 * peeks at the first bytes to pick the format, and readSource sends each read to the matching
 * reader. The decoders refill 'packed' through fillPacked and readRaw, which hands out the peeked
 * bytes before reading on. input_end says that the raw data is used up, decoded_end that the
 * decoder is done; the two differ while decoded bytes are still pending.
 */
#include "utils/Decompress.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Trevium;

static const unsigned char xz_magic[6] = {0xFD, '7', 'z', 'X', 'Z', 0x00};

static bool isBzip2Magic(const unsigned char* head, int size)
{
    // The size is tested first because a short input leaves the rest of 'head' unset.
    return size >= 4 && head[0] == 'B' && head[1] == 'Z' && head[2] == 'h' && head[3] >= '1' && head[3] <= '9';
}

static const char* xzError(lzma_ret r)
{
    switch (r) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_FORMAT_ERROR: return "not in the xz format";
    case LZMA_OPTIONS_ERROR: return "unsupported xz options";
    case LZMA_DATA_ERROR: return "xz data is corrupt";
    case LZMA_BUF_ERROR: return "xz data is truncated";
    default: return "xz decoding failed";
    }
}

static const char* bzip2Error(int r)
{
    switch (r) {
    case BZ_MEM_ERROR: return "out of memory";
    case BZ_DATA_ERROR_MAGIC: return "not in the bzip2 format";
    case BZ_DATA_ERROR: return "bzip2 data is corrupt";
    default: return "bzip2 decoding failed";
    }
}

// The decoders report their own failures, out of memory included, so that no exception
// crosses the reader's buffer.
InputStream::InputStream(gzFile i)
    : in(i), format(Gzip), head_size(0), head_pos(0), input_end(false), decoded_end(false), packed(NULL), bz_open(false)
{
    memset(&xz, 0, sizeof(xz));
    memset(&bz, 0, sizeof(bz));
    // Zero means that zlib is decompressing gzip data, so there is nothing to peek at and no
    // buffer is needed.
    if (gzdirect(in) == 0) return;

    head_size = gzReadBlock(in, head, magic_size);
    if (head_size == magic_size && memcmp(head, xz_magic, magic_size) == 0)
        format = Xz;
    else if (isBzip2Magic(head, head_size))
        format = Bzip2;
    else {
        format = Plain;
        return;
    }

    packed = (unsigned char*)malloc(buffer_size);
    if (packed == NULL) inputReadError("out of memory");
    // A constructor that throws runs no destructor: the buffer goes here.
    try {
        if (format == Bzip2) {
            openBzip2(NULL, 0);
            return;
        }
        // No memory limit is set, and concatenated xz streams are decoded as one. In that mode the
        // end is reported only after LZMA_FINISH, which readXz passes once the input is exhausted.
        lzma_ret r = lzma_stream_decoder(&xz, UINT64_MAX, LZMA_CONCATENATED);
        if (r != LZMA_OK) inputReadError(xzError(r));
    } catch (...) {
        free(packed);
        throw;
    }
}

InputStream::~InputStream()
{
    if (format == Xz) lzma_end(&xz);
    // Needs no test of the format, since bz_open is set only after a successful init.
    closeBzip2();
    free(packed);
}

int InputStream::readSource(void* self, unsigned char* buf, int size)
{
    InputStream& s = *(InputStream*)self;
    switch (s.format) {
    case Xz: return s.readXz(buf, size);
    case Bzip2: return s.readBzip2(buf, size);
    default: return s.readRaw(buf, size);
    }
}

// The peeked bytes first, then the rest of the zlib stream.
int InputStream::readRaw(unsigned char* buf, int size)
{
    if (head_pos == head_size) return gzReadBlock(in, buf, size);
    // With 6 peeked bytes and a size of 4, the first call returns 4, the second 2, and later ones
    // read from zlib. A short count is therefore not the end; only 0 is.
    int n = head_size - head_pos < size ? head_size - head_pos : size;
    memcpy(buf, head + head_pos, (size_t)n);
    head_pos += n;
    return n;
}

int InputStream::fillPacked()
{
    int n = readRaw(packed, buffer_size);
    if (n == 0) input_end = true;
    return n;
}

int InputStream::readXz(unsigned char* buf, int size)
{
    if (decoded_end) return 0;
    xz.next_out = buf;
    xz.avail_out = (size_t)size;
    while (xz.avail_out > 0) {
        if (xz.avail_in == 0 && !input_end) {
            xz.avail_in = (size_t)fillPacked();
            xz.next_in = packed;
        }
        lzma_ret r = lzma_code(&xz, input_end ? LZMA_FINISH : LZMA_RUN);
        if (r == LZMA_STREAM_END) {
            decoded_end = true;
            break;
        }
        if (r != LZMA_OK) inputReadError(xzError(r));
    }
    return size - (int)xz.avail_out;
}

void InputStream::openBzip2(char* next, unsigned avail)
{
    // The memset below also clears the output position, which must survive when a new stream
    // starts in the middle of the caller's buffer.
    char*    out = bz.next_out;
    unsigned out_avail = bz.avail_out;
    memset(&bz, 0, sizeof(bz));
    int r = BZ2_bzDecompressInit(&bz, 0, 0);
    if (r != BZ_OK) inputReadError(bzip2Error(r));
    bz_open = true;
    bz.next_in = next;
    bz.avail_in = avail;
    bz.next_out = out;
    bz.avail_out = out_avail;
}

void InputStream::closeBzip2()
{
    if (!bz_open) return;
    BZ2_bzDecompressEnd(&bz);
    bz_open = false;
}

int InputStream::readBzip2(unsigned char* buf, int size)
{
    if (decoded_end) return 0;
    bz.next_out = (char*)buf;
    bz.avail_out = (unsigned)size;
    while (bz.avail_out > 0) {
        if (bz.avail_in == 0 && !input_end) {
            bz.avail_in = (unsigned)fillPacked();
            bz.next_in = (char*)packed;
        }
        // At a truncated end bzip2 keeps returning BZ_OK without progress. These two values let
        // the check below detect that and keep the loop from running forever.
        unsigned in_before = bz.avail_in;
        unsigned out_before = bz.avail_out;
        int      r = BZ2_bzDecompress(&bz);
        if (r == BZ_STREAM_END) {
            // Parallel compressors write several streams one after another.
            char*    next = bz.next_in;
            // Saved before the decoder is closed and reset: these unread bytes already belong to
            // the next stream.
            unsigned avail = bz.avail_in;
            closeBzip2();
            // The stream ended exactly at the end of the buffer, so only another read can tell
            // whether one more follows.
            if (avail == 0 && !input_end) {
                avail = (unsigned)fillPacked();
                next = (char*)packed;
            }
            if (avail == 0) {
                decoded_end = true;
                break;
            }
            openBzip2(next, avail);
            continue;
        }
        if (r != BZ_OK) inputReadError(bzip2Error(r));
        if (input_end && in_before == 0 && bz.avail_out == out_before) inputReadError("bzip2 data is truncated");
    }
    return size - (int)bz.avail_out;
}
