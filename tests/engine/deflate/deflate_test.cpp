// What DeflateEntry promises for particular inputs: stored entries, flag bits, text/binary,
// block types and block ends, the far 3-byte match rule, and its behaviour towards the source
// and the sink.

#include "engine/deflate/deflate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/common/errors.h"
#include "tests/engine/deflate/deflate_test_util.h"
#include "tests/engine/deflate/deflate_trace.h"

namespace brx::test {
namespace {

Bytes FromString(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(DeflateEntry, FlagBitsFollowTheLevel) {
    const uint16_t expected[10] = {0, 4, 4, 0, 0, 0, 0, 0, 2, 2};
    Bytes input = WordText(2000, 1);
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(DeflateFlagBits(level), expected[level]);
        EXPECT_EQ(Compress(input, level).Result.Flags, expected[level]);
    }
}

TEST(DeflateEntry, RejectsLevelsOutsideOneToNine) {
    Bytes input = FromString("abc");
    for (int level : {-1, 0, 10}) EXPECT_THROW(Compress(input, level), EBrxError) << level;
}

// Inputs too small to gain anything are written as they are, with Method 0.
struct StoredWholeCase {
    const char* Name;
    Bytes Input;
    uint16_t InternalAttributes;
};

TEST(DeflateEntry, EntriesThatDoNotShrinkAreStoredWhole) {
    const StoredWholeCase cases[] = {
        {"empty", {}, 1},
        {"one letter", FromString("A"), 1},
        {"one zero byte", Bytes{0}, 0},
        {"three letters", FromString("abc"), 1},
        {"1000 random bytes", RandomBytes(1000, 7), 0},
    };
    for (const auto& c : cases) {
        for (int level = 1; level <= 9; ++level) {
            SCOPED_TRACE(std::string(c.Name) + " level " + std::to_string(level));
            Compressed out = Compress(c.Input, level);
            EXPECT_EQ(out.Result.Method, 0);
            EXPECT_EQ(out.Data, c.Input);
            EXPECT_EQ(out.Result.CompressedSize, c.Input.size());
            EXPECT_EQ(out.Result.UncompressedSize, c.Input.size());
            EXPECT_EQ(out.Result.InternalAttributes, c.InternalAttributes);
            EXPECT_EQ(out.Result.Crc32, crc32(0, c.Input.data(), uInt(c.Input.size())));
        }
    }
}

// Random data does not compress, but the first block ends after 32,767 items, so the entry is
// no longer one block: it becomes stored blocks of about that size and keeps Method 8.
TEST(DeflateEntry, RandomDataBecomesStoredBlocks) {
    Bytes input = RandomBytes(100000, 3);
    Compressed out = Compress(input, 6);
    EXPECT_EQ(out.Result.Method, 8);
    EXPECT_EQ(out.Result.InternalAttributes, 0);
    Trace t = TraceDeflate(out.Data);
    EXPECT_EQ(t.Output, input);
    ASSERT_EQ(t.Blocks.size(), 4u);
    for (size_t i = 0; i < t.Blocks.size(); ++i) {
        EXPECT_EQ(t.Blocks[i].Type, 0) << i;
        EXPECT_EQ(t.Blocks[i].Final, i == 3) << i;
        if (i < 3) {
            EXPECT_GE(t.Blocks[i].Length, 32767u) << i;
            EXPECT_LT(t.Blocks[i].Length, 33000u) << i;
        }
    }
    // Each stored block costs one header byte and four length bytes.
    EXPECT_EQ(out.Data.size(), input.size() + 4 * 5);
}

TEST(DeflateEntry, ShortTextUsesTheFixedCodesLongTextItsOwn) {
    Bytes shortText = FromString(
        "To be, or not to be, that is the question. To be, or not to be, that is the question.\n");
    Bytes longText = WordText(20000, 5);
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        Compressed s = Compress(shortText, level);
        Trace ts = TraceDeflate(s.Data);
        ASSERT_EQ(ts.Blocks.size(), 1u);
        EXPECT_EQ(ts.Blocks[0].Type, 1);
        EXPECT_TRUE(ts.Blocks[0].Final);
        EXPECT_EQ(ts.Output, shortText);

        Compressed l = Compress(longText, level);
        Trace tl = TraceDeflate(l.Data);
        ASSERT_EQ(tl.Blocks.size(), 1u);
        EXPECT_EQ(tl.Blocks[0].Type, 2);
        EXPECT_EQ(tl.Output, longText);
    }
}

// Text or binary from the literals of the first block: binary when bytes 0-6 and 128-255 are
// more than a quarter of bytes 7-127.
TEST(DeflateEntry, TextOrBinaryFromTheFirstBlock) {
    // No 3-byte string repeats in these, so every byte is a literal.
    auto mix = [](int textCount, int binaryCount) {
        std::mt19937 rng(11);
        Bytes b;
        const int total = textCount + binaryCount;
        for (int i = 0; i < total; ++i) {
            bool text = i % 5 != 4 ? textCount > 0 : binaryCount == 0;
            if (text) {
                b.push_back(uint8_t(32 + rng() % 95));
                --textCount;
            } else {
                b.push_back(uint8_t(i % 2 ? 128 + rng() % 128 : rng() % 7));
                --binaryCount;
            }
        }
        return b;
    };
    struct Case {
        const char* Name;
        Bytes Input;
        uint16_t Expected;
    } cases[] = {
        {"letters and line ends", FromString("abc def\nghi jkl\r\nmno pqr\tstu vwx\n"), 1},
        {"400 text, 100 binary", mix(400, 100), 1},
        {"400 text, 101 binary", mix(400, 101), 0},
        {"control bytes", Bytes{1, 2, 3, 4, 5, 6, 0, 200, 201, 202}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::set<std::string> strings;
        for (size_t i = 0; i + 3 <= c.Input.size(); ++i)
            ASSERT_TRUE(
                strings.insert(std::string(c.Input.begin() + i, c.Input.begin() + i + 3)).second);
        for (int level : {1, 6, 9})
            EXPECT_EQ(Compress(c.Input, level).Result.InternalAttributes, c.Expected);
    }

    // Only the first block counts (level 1 ends blocks at 32,767 items only).
    Bytes textThenBinary = WordText(300000, 2, 3000);
    Bytes binary = RandomBytes(200000, 2);
    textThenBinary.insert(textThenBinary.end(), binary.begin(), binary.end());
    EXPECT_EQ(Compress(textThenBinary, 1).Result.InternalAttributes, 1);
    Bytes binaryThenText = RandomBytes(40000, 4);
    Bytes text = WordText(200000, 4);
    binaryThenText.insert(binaryThenText.end(), text.begin(), text.end());
    EXPECT_EQ(Compress(binaryThenText, 1).Result.InternalAttributes, 0);
}

// 70,000 equal bytes: the window slides once in the middle of the block, which goes on.
TEST(DeflateEntry, LongRunAtLevelNineIsOneBlock) {
    Bytes input(70000, 'x');
    Compressed out = Compress(input, 9);
    EXPECT_EQ(out.Result.Method, 8);
    Trace t = TraceDeflate(out.Data);
    ASSERT_EQ(t.Blocks.size(), 1u);
    EXPECT_TRUE(t.Blocks[0].Final);
    EXPECT_EQ(t.Output, input);
    EXPECT_EQ(ZlibInflate(out.Data, input.size()), input);
}

// "QZX" occurs twice, 5,005 bytes apart, in lowercase filler: greedy levels use the 3-byte match,
// lazy levels find it too far back to pay off.
TEST(DeflateEntry, FarThreeByteMatchOnlyAtGreedyLevels) {
    Bytes input;
    std::mt19937 rng(9);
    auto filler = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) input.push_back(uint8_t('a' + rng() % 26));
    };
    filler(100);
    for (char c : std::string("1QZX2")) input.push_back(uint8_t(c));
    filler(5000);
    for (char c : std::string("3QZX4")) input.push_back(uint8_t(c));
    filler(100);
    const size_t secondQ = 100 + 5 + 5000 + 1;
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        Trace t = TraceDeflate(Compress(input, level).Data);
        ASSERT_EQ(t.Output, input);
        bool found = false;
        for (const auto& m : t.Matches) {
            if (m.Position == secondQ) {
                found = true;
                EXPECT_EQ(m.Length, 3u);
                EXPECT_EQ(m.Distance, 5005u);
            }
        }
        EXPECT_EQ(found, level <= 3);
    }
}

// Levels 1 and 2 end blocks only when 32,767 items are buffered; from level 3 on a block that
// already halves its input and holds fewer matches than literals ends at a multiple of 4,096
// items.
TEST(DeflateEntry, BlockEnds) {
    Bytes words = WordText(400000, 8, 3000);
    for (int level : {1, 2}) {
        Trace t = TraceDeflate(Compress(words, level).Data);
        ASSERT_GT(t.Blocks.size(), 2u);
        for (size_t i = 0; i + 1 < t.Blocks.size(); ++i)
            EXPECT_EQ(t.Blocks[i].Items(), 32767u) << "level " << level << " block " << i;
    }
    // Two random letters, then one of 50 long phrases: two literals and one long match.
    std::mt19937 rng(8);
    std::vector<Bytes> phrases;
    for (int i = 0; i < 50; ++i) phrases.push_back(WordText(40, uint32_t(100 + i)));
    Bytes input;
    while (input.size() < 200000) {
        input.push_back(uint8_t('A' + rng() % 26));
        input.push_back(uint8_t('A' + rng() % 26));
        const Bytes& p = phrases[rng() % phrases.size()];
        input.insert(input.end(), p.begin(), p.end());
    }
    for (int level : {3, 6, 9}) {
        Trace t = TraceDeflate(Compress(input, level).Data);
        ASSERT_GT(t.Blocks.size(), 1u);
        for (size_t i = 0; i + 1 < t.Blocks.size(); ++i) {
            EXPECT_EQ(t.Blocks[i].Items() % 4096, 0u) << "level " << level << " block " << i;
            EXPECT_LT(t.Blocks[i].Matches * 2, t.Blocks[i].Items());
        }
    }
}

// The source may hand out any piece sizes; the output does not depend on them.
TEST(DeflateEntry, OutputDoesNotDependOnReadSizes) {
    Bytes input = WordText(150000, 12);
    for (int level : {1, 6, 9}) {
        Compressed whole = Compress(input, level);
        for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(40000)}) {
            Compressed pieces = Compress(input, level, nullptr, piece);
            EXPECT_EQ(pieces.Data, whole.Data) << "level " << level << " piece " << piece;
            EXPECT_EQ(pieces.Result.Crc32, whole.Result.Crc32);
        }
    }
}

// Buffers reused from entry to entry give the same bytes as fresh ones.
TEST(DeflateEntry, ReusedBuffersGiveTheSameOutput) {
    Bytes a = RandomBytes(90000, 21);
    Bytes b = WordText(120000, 22);
    Bytes c(3000, 'z');
    DeflateBuffers shared;
    for (int level : {1, 4, 9}) {
        for (const Bytes* input : {&a, &b, &c, &b}) {
            EXPECT_EQ(Compress(*input, level, &shared).Data, Compress(*input, level).Data)
                << "level " << level;
        }
    }
}

class FailingSource : public DeflateSource {
  public:
    explicit FailingSource(const Bytes& data) : inner_(data) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        if (++reads == 3) throw std::runtime_error("read error");
        return inner_.Read(buffer, std::min<size_t>(count, 1000));
    }
    int reads = 0;

  private:
    MemorySource inner_;
};

class FailingSink : public DeflateSink {
  public:
    void Write(const uint8_t*, size_t) override { throw std::runtime_error("disk full"); }
};

TEST(DeflateEntry, SourceAndSinkErrorsPassThroughAndBuffersStayUsable) {
    Bytes input = WordText(300000, 30);
    DeflateBuffers buffers;
    {
        FailingSource source(input);
        MemorySink sink;
        EXPECT_THROW(DeflateEntry(buffers, 6, source, sink), std::runtime_error);
    }
    {
        MemorySource source(input);
        FailingSink sink;
        EXPECT_THROW(DeflateEntry(buffers, 6, source, sink), std::runtime_error);
    }
    Compressed next = Compress(input, 6, &buffers);
    EXPECT_EQ(ZlibInflate(next.Data, input.size()), input);
}

TEST(DeflateEntry, StoredBlocksGoToTheSinkInOneWrite) {
    Bytes input = RandomBytes(70000, 40);
    MemorySource source(input);
    MemorySink sink;
    DeflateBuffers buffers;
    DeflateEntry(buffers, 5, source, sink);
    // Per block: the header bytes, then the block's bytes; and nothing else.
    EXPECT_EQ(TraceDeflate(sink.out).Blocks.size(), 3u);
    EXPECT_EQ(sink.writes, 6u);
}

}  // namespace
}  // namespace brx::test
