// The buffered stream against a plain model: every read, write and seek must give the same
// bytes and positions as unbuffered access, whatever the buffer boundaries.
#include "engine/stream/buffer_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/tempfile.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// Fills n bytes with a pattern in which the i >> 8 term shifts each 256-byte run. As a result,
// bytes read from a wrong offset, even one 256 bytes away, differ. The seed varies the pattern for
// writes.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 31 + seed + (i >> 8));
    return v;
}

TEST(BufferStream, WritesWholeBlocksAndKeepsTheRest) {
    TMemoryStream inner;
    std::vector<uint8_t> data = Pattern(20000);
    {
        int flushes = 0;  // outlives the stream, whose destruction flushes once more
        TS_BufferStream s(inner, 8192);
        s.OnFlushBuffer = [&](TS_BufferStream&) { ++flushes; };
        EXPECT_EQ(s.Write(data.data(), data.size()), data.size());
        // 20,000 bytes fill two 8,192-byte blocks, each written as soon as it is full, so 16,384
        // bytes reach the inner stream at once.
        EXPECT_EQ(flushes, 2);
        EXPECT_EQ(inner.Data.size(), 16384u);  // two full blocks; 3,616 bytes wait
        EXPECT_EQ(s.Position(), 20000);
        EXPECT_EQ(s.Size(), 20000);
        // Bytes still waiting in the buffer keep the stream in the writing state.
        EXPECT_EQ(s.State(), bsWriting);
    }
    EXPECT_EQ(inner.Data, data);  // destruction wrote the rest
}

TEST(BufferStream, SeekFromEndIgnoresTheSignAndWritesLandAtTheLogicalPosition) {
    TMemoryStream inner(Pattern(100));
    TS_BufferStream s(inner, 16);
    // Both signs give 90 on a 100-byte stream, because the distance counts back from the end.
    EXPECT_EQ(s.Seek(-10, soEnd), 90);
    EXPECT_EQ(s.Seek(10, soEnd), 90);
    EXPECT_EQ(s.Seek(5, soBeginning), 5);
    uint8_t buf[3];
    EXPECT_EQ(s.Read(buf, 3), 3u);  // the buffer now holds bytes 5..20
    EXPECT_EQ(s.Position(), 8);
    // The write lands in the buffer at logical position 8, not at the inner stream's position
    // after the fill.
    EXPECT_EQ(s.Write("XY", 2), 2u);
    EXPECT_EQ(s.Position(), 10);
    // This read returns the original byte 10 from the filled buffer.
    EXPECT_EQ(s.Read(buf, 1), 1u);
    // Only after Flush do the written bytes reach the inner stream.
    s.Flush();
    EXPECT_EQ(inner.Data[8], 'X');
    EXPECT_EQ(inner.Data[9], 'Y');
    EXPECT_EQ(buf[0], Pattern(100)[10]);
    // 3 is not one of the seek origins, so Seek throws.
    EXPECT_THROW(s.Seek(0, 3), EStreamError);
}

// A seek that stays within the bytes read ahead (back or forth) reads nothing again.
TEST(BufferStream, SeekWithinTheBufferKeepsIt) {
    TMemoryStream inner(Pattern(100));
    // A 32-byte buffer holds bytes 0 to 31 after the first read.
    TS_BufferStream s(inner, 32);
    int fills = 0;
    s.OnFillBuffer = [&](TS_BufferStream&) { ++fills; };
    uint8_t buf[10];
    s.Read(buf, 10);
    EXPECT_EQ(s.Seek(0, soCurrent), 10);
    EXPECT_EQ(s.Seek(10, soBeginning), 10);
    s.Read(buf, 10);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(s.Seek(5, soCurrent), 25);
    s.Read(buf, 1);
    EXPECT_EQ(buf[0], Pattern(100)[25]);
    EXPECT_EQ(s.Seek(0, soBeginning), 0);
    s.Read(buf, 1);
    EXPECT_EQ(buf[0], Pattern(100)[0]);
    EXPECT_EQ(fills, 1);
    // 40 lies past byte 31, the last one buffered.
    EXPECT_EQ(s.Seek(40, soBeginning), 40);  // past the buffer: read again
    s.Read(buf, 1);
    EXPECT_EQ(buf[0], Pattern(100)[40]);
    EXPECT_EQ(fills, 2);
}

TEST(BufferStream, PutBackStepsBackInTheBuffer) {
    TMemoryStream inner(Pattern(10));
    TS_BufferStream s(inner, 4);
    // PutBack needs a byte already read from the buffer to step back over.
    EXPECT_THROW(s.PutBack('x'), EStreamError);  // nothing read yet
    uint8_t b;
    s.Read(&b, 1);
    s.PutBack('x');
    EXPECT_EQ(s.Position(), 0);
    s.Read(&b, 1);
    // The read returns the put-back byte, not the original byte 0.
    EXPECT_EQ(b, 'x');
    // The read of x left the position at 1; y steps back to 0, and z would step before the start,
    // so it throws.
    EXPECT_THROW(
        {
            s.PutBack('y');
            s.PutBack('z');
        },
        EStreamError);
}

// Random reads, writes and seeks, each checked against a plain memory stream.
TEST(BufferStream, MatchesUnbufferedAccessAcrossBufferBoundaries) {
    // The fixed seed gives the same operations on every run.
    std::mt19937 rng(42);
    // Sizes 1 and 3 put a buffer boundary in nearly every access; 4096 is larger than the whole
    // 300-byte stream.
    for (size_t bufSize : {1, 3, 16, 4096}) {
        TMemoryStream model(Pattern(300));
        TMemoryStream inner(Pattern(300));
        TS_BufferStream s(inner, bufSize);
        for (int step = 0; step < 2000; ++step) {
            // Ops 0 and 1 both read, so about half of all steps read; lengths run from 0 to 39.
            int op = int(rng() % 4);
            size_t n = rng() % 40;
            if (op == 0 || op == 1) {
                std::vector<uint8_t> got(n), want(n);
                ASSERT_EQ(s.Read(got.data(), n), model.Read(want.data(), n));
                ASSERT_EQ(got, want) << "step " << step << " buffer " << bufSize;
            } else if (op == 2) {
                std::vector<uint8_t> bytes = Pattern(n, uint8_t(step));
                ASSERT_EQ(s.Write(bytes.data(), n), model.Write(bytes.data(), n));
            } else {
                // Targets run from 0 to the current size inclusive, so seeks to the end followed
                // by writes that grow the stream are covered.
                int64_t to = int64_t(rng() % (model.Size() + 1));
                ASSERT_EQ(s.Seek(to, soBeginning), model.Seek(to, soBeginning));
            }
            ASSERT_EQ(s.Position(), model.Position()) << "step " << step;
            ASSERT_EQ(s.Size(), model.Size()) << "step " << step;
        }
        // Flush pushes the pending writes so the inner bytes can be compared with the model.
        s.Flush();
        EXPECT_EQ(inner.Data, model.Data) << "buffer " << bufSize;
    }
}

TEST(LFNFileStream, WritesReadsAndRefusesAFileBeingWritten) {
    test::TestDir scratch;
    const std::string& dir = scratch.path();
    std::string name = dir + "/f.bin";
    std::vector<uint8_t> data = Pattern(20000);
    {
        TLFNFileStream out(name, StreamBufferSize, true, fmCreate);
        // A stream created for writing flushes on destruction; one opened for reading does not.
        EXPECT_TRUE(out.FlushOnDestroy);
        out.WriteBuffer(data.data(), data.size());
        out.Close();
    }
    {
        TLFNFileStream in(name, StreamBufferSize, true, fmOpenReadDenyWrite);
        EXPECT_FALSE(in.FlushOnDestroy);
        std::vector<uint8_t> back(data.size());
        in.ReadBuffer(back.data(), back.size());
        EXPECT_EQ(back, data);
        // All 20,000 bytes are already consumed, so ReadBuffer, which needs its full count,
        // throws.
        EXPECT_THROW(in.ReadBuffer(back.data(), 1), EReadError);
    }
    {
        File writer(name, FileMode::ReadWrite);
        // An exclusive lock held through another handle makes the deny-write open fail, while a
        // plain read open, which asks for no lock, succeeds.
        writer.lock(LockKind::Exclusive);
        EXPECT_THROW(TLFNFileStream(name, StreamBufferSize, false, fmOpenReadDenyWrite),
                     EFileError);
        TLFNFileStream plain(name, StreamBufferSize, false, fmOpenRead);  // no lock asked
        EXPECT_EQ(plain.Size(), 20000);
    }
    // A missing file throws at construction.
    EXPECT_THROW(TLFNFileStream(dir + "/missing", 8192, false, fmOpenRead), EFileError);
}

}  // namespace
}  // namespace brx
