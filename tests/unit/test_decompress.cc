/*
 * Compresses texts with liblzma, bzlib and zlib, writes them to temporary files and checks what
 * InputStream makes of them. decode drains a file to raw bytes and records the detected kind,
 * while parse hands the stream's source to the DIMACS reader and a SimpSolver. The first test
 * compares kind and bytes for plain, empty, large and concatenated inputs. The second sends
 * damaged data down both routes and expects the same Error from each. Both routes start from a
 * gzFile, whatever the format, and close it only after the InputStream over it is gone.
 */
#include <gtest/gtest.h>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/support/cnf.h"
#include "tests/support/process.h"
#include "core/Dimacs.h"
#include "simp/SimpSolver.h"
#include "utils/Decompress.h"

using namespace Trevium;

namespace {

// The buffer gets liblzma's upper bound for a single-call encoding, so the encoder cannot run out
// of room; pos then holds the real size. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::string xz(const std::string& text)
{
    std::string out(lzma_stream_buffer_bound(text.size()), '\0');
    size_t      pos = 0;
    EXPECT_EQ(lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, (const uint8_t*)text.data(), text.size(),
                                      (uint8_t*)&out[0], &pos, out.size()),
              LZMA_OK);
    out.resize(pos);
    return out;
}

std::string bzip2(const std::string& text)
{
    // bzlib asks for room for the input plus one percent plus 600 bytes; the extra byte makes up
    // for the integer division. The call takes size as the capacity and leaves the compressed
    // length in it.
    unsigned    size = (unsigned)(text.size() + text.size() / 100 + 601);
    std::string out(size, '\0');
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(&out[0], &size, const_cast<char*>(text.data()), (unsigned)text.size(), 1, 0, 0), BZ_OK);
    out.resize(size);
    return out;
}

std::string gzip(const std::string& text)
{
    proc::TempDir tmp;
    std::string   path = tmp.file("text.gz");
    gzFile        f = gzopen(path.c_str(), "wb");
    EXPECT_EQ(gzwrite(f, text.data(), (unsigned)text.size()), (int)text.size());
    // The file is complete only after gzclose, so it has to come before the read.
    gzclose(f);
    return cnf::readFile(path);
}

// Everything the reader would see of the file, through the same route as the program takes.
struct Decoded {
    InputStream::Kind kind;
    std::string       bytes;
};

Decoded decode(const std::string& data)
{
    proc::TempDir tmp;
    std::string   path = tmp.file("input");
    cnf::writeFile(path, data);
    gzFile in = gzopen(path.c_str(), "rb");
    // A read error throws out of the loop below; the stream is closed either way.
    struct Close {
        gzFile in;
        ~Close() { gzclose(in); }
    } close{in};
    Decoded d;
    {
        // The stream lives in an inner scope and is destroyed before close, on a normal end as
        // well as on an exception.
        InputStream stream(in);
        d.kind = stream.kind();
        unsigned char buf[7777];  // an odd size: reads end in the middle of decoder blocks
        // Gzip data is read straight from the gzFile, the other kinds, plain text included,
        // through the stream's ByteSource. Both loops end when a read returns no more bytes.
        if (d.kind == InputStream::Gzip)
            for (int n; (n = gzReadBlock(in, buf, sizeof(buf))) > 0;) d.bytes.append((char*)buf, (size_t)n);
        else {
            ByteSource src = stream.source();
            for (int n; (n = src.read(src.context, buf, sizeof(buf))) > 0;) d.bytes.append((char*)buf, (size_t)n);
        }
    }
    return d;
}

// The same through the DIMACS reader, into a solver.
void parse(const std::string& data)
{
    proc::TempDir tmp;
    std::string   path = tmp.file("input.cnf");
    cnf::writeFile(path, data);
    gzFile in = gzopen(path.c_str(), "rb");
    // Declared before the stream and the solver, so it is destroyed after them, also when the
    // reader throws.
    struct Close {
        gzFile in;
        ~Close() { gzclose(in); }
    } close{in};
    InputStream stream(in);
    SimpSolver  S;
    parse_DIMACS(stream.source(), S);
}

std::string formulaText(int clauses)
{
    std::string text = "p cnf 1000 " + std::to_string(clauses) + "\n";
    // A fixed seed gives the same text on every run. The product wraps modulo 2^32, and the upper
    // 16 bits are used because the low bits of such a generator repeat quickly. The first step
    // gives 54236 in the upper bits, hence variable 237; the results stay within the 1000 declared
    // variables.
    unsigned    x = 12345;
    for (int i = 0; i < clauses; i++) {
        for (int k = 0; k < 3; k++) {
            x = x * 1103515245u + 12345u;
            text += std::to_string((int)(x >> 16) % 1000 + 1) + " ";
        }
        text += "0\n";
    }
    return text;
}

}

TEST(Decompress, EveryFormatYieldsTheOriginalBytes)
{
    const std::string small = "p cnf 2 1\n1 -2 0\n";
    const std::string large = formulaText(120000);  // beyond the 1 MiB blocks: refills of every buffer
    struct Case {
        const char*       name;
        std::string       data;
        InputStream::Kind kind;
        std::string       text;
    };
    // Two streams in a row must decode to both texts joined. "BZx" has the first two letters of
    // the bzip2 signature but not the rest, so it has to pass through unchanged as plain text.
    const Case cases[] = {
        {"plain", small, InputStream::Plain, small},
        {"plain shorter than a magic number", "0\n", InputStream::Plain, "0\n"},
        {"empty", "", InputStream::Plain, ""},
        {"plain large", large, InputStream::Plain, large},
        {"gzip", gzip(small), InputStream::Gzip, small},
        {"xz", xz(small), InputStream::Xz, small},
        {"xz large", xz(large), InputStream::Xz, large},
        {"xz of nothing", xz(""), InputStream::Xz, ""},
        {"two xz streams", xz(small) + xz("3 0\n"), InputStream::Xz, small + "3 0\n"},
        {"bzip2", bzip2(small), InputStream::Bzip2, small},
        {"bzip2 large", bzip2(large), InputStream::Bzip2, large},
        {"two bzip2 streams", bzip2(small) + bzip2("3 0\n"), InputStream::Bzip2, small + "3 0\n"},
        {"BZ without block size is plain", "BZx 1 0\n", InputStream::Plain, "BZx 1 0\n"},
    };
    for (const Case& c : cases) {
        Decoded d = decode(c.data);
        EXPECT_EQ(d.kind, c.kind) << c.name;
        // The strings are compared inside EXPECT_TRUE so that a mismatch reports two sizes instead
        // of printing megabytes of text.
        EXPECT_TRUE(d.bytes == c.text) << c.name << ": " << d.bytes.size() << " bytes instead of " << c.text.size();
    }
}

TEST(Decompress, DamagedDataIsReportedWithItsReason)
{
    const std::string text = formulaText(2000);
    std::string       xz_data = xz(text), bz_data = bzip2(text);
    std::string       xz_corrupt = xz_data, bz_corrupt = bz_data;
    // XOR with a nonzero value is sure to change the byte, and the middle of the data lies well
    // past the format's header, so the kind is still recognized.
    xz_corrupt[xz_corrupt.size() / 2] ^= 0x55;
    bz_corrupt[bz_corrupt.size() / 2] ^= 0x55;
    struct Case {
        const char* name;
        std::string data;
        const char* message;
    };
    // Eight bytes cut the 12-byte xz stream header short but keep its 6-byte signature, so the
    // input counts as truncated xz and not as plain text. After a complete bzip2 stream only
    // another one may follow.
    const Case cases[] = {
        {"truncated xz", xz_data.substr(0, xz_data.size() / 2), "ERROR! Could not read input: xz data is truncated"},
        {"truncated xz header", xz_data.substr(0, 8), "ERROR! Could not read input: xz data is truncated"},
        {"corrupt xz", xz_corrupt, "ERROR! Could not read input: xz data is corrupt"},
        {"truncated bzip2", bz_data.substr(0, bz_data.size() / 2), "ERROR! Could not read input: bzip2 data is truncated"},
        {"corrupt bzip2", bz_corrupt, "ERROR! Could not read input: bzip2 data is corrupt"},
        {"bzip2 then garbage", bz_data + "1 0\n", "ERROR! Could not read input: not in the bzip2 format"},
    };
    // The reader meets each error in its first block: under the leak checker, its buffer must be
    // released on the way out.
    for (const Case& c : cases)
        for (void (*read)(const std::string&) : {+[](const std::string& data) { decode(data); }, &parse}) {
            try {
                read(c.data);
                // Reached only when the read returns normally, which for these inputs is the
                // failure.
                ADD_FAILURE() << c.name << ": read without an error";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), Error::Input) << c.name;
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
        }
}
