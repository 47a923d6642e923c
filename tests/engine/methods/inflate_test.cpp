// Inflate against zlib as the control: everything zlib's deflate produces (every level and
// strategy, so stored, fixed and dynamic blocks) expands to the original; hand-built streams pin
// the edge cases and every kind of damage, which must end as Damaged and never hang.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/methods/expand.h"
#include "tests/engine/methods/bit_writer.h"
#include "tests/engine/methods/method_test_util.h"
#include "tests/engine/methods/zip_fixture.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using testing::BitWriter;
using testing::CanonicalCodes;
using testing::CollectSink;
using testing::ExpandBytes;
using testing::MemorySource;

constexpr uint16_t kDeflated = 8;

std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& data, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Words, runs and copies: exercises long and short matches and distance 1.
std::vector<uint8_t> TextLike(size_t n, uint32_t seed) {
    static const char* words[] = {"archive ", "entry ",   "window ", "the ",    "deflate ",
                                  "\n",       "0000000 ", "zz",      "header ", "Brindlex "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        unsigned pick = rng() % 12;
        if (pick < 10) {
            for (const char* p = words[pick]; *p; ++p) v.push_back(static_cast<uint8_t>(*p));
        } else if (pick == 10) {
            v.insert(v.end(), rng() % 300, static_cast<uint8_t>(rng()));
        } else {
            v.push_back(static_cast<uint8_t>(rng()));
        }
    }
    v.resize(n);
    return v;
}

// Real files: our own sources and this test program.
std::vector<uint8_t> RealData(size_t limit) {
    std::vector<uint8_t> v;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(BRX_SOURCE_DIR) + "/engine")) {
        if (!e.is_regular_file()) continue;
        auto bytes = testing::ReadFile(e.path());
        v.insert(v.end(), bytes.begin(), bytes.end());
    }
    auto self = testing::ReadFile("/proc/self/exe");
    v.insert(v.end(), self.begin(), self.end());
    if (v.size() > limit) v.resize(limit);
    return v;
}

void ExpectRoundTrip(const std::vector<uint8_t>& data, int level, int strategy) {
    auto packed = ZlibDeflate(data, level, strategy);
    Expander expander;
    MemorySource source(packed);
    CollectSink sink;
    ExpandResult r = expander.Expand({kDeflated, 0, packed.size(), data.size()}, source, sink);
    ASSERT_EQ(r.Status, ExpandStatus::Ok) << "level " << level << " strategy " << strategy;
    ASSERT_EQ(r.OutputSize, data.size());
    ASSERT_TRUE(sink.bytes == data) << "level " << level << " strategy " << strategy;
    // Output leaves in whole 32 KB blocks, the last one shorter.
    for (size_t i = 0; i + 1 < sink.blockSizes.size(); ++i)
        ASSERT_EQ(sink.blockSizes[i], kExpandBlockSize);
}

TEST(Inflate, ZlibStreamsAtEveryLevel) {
    auto text = TextLike(300'000, 1);
    auto real = RealData(400'000);
    for (int level = 0; level <= 9; ++level) {
        ExpectRoundTrip(text, level, Z_DEFAULT_STRATEGY);
        ExpectRoundTrip(real, level, Z_DEFAULT_STRATEGY);
    }
}

TEST(Inflate, ZlibStreamsOfEveryStrategy) {
    auto text = TextLike(300'000, 2);
    for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
        ExpectRoundTrip(text, 6, strategy);
        ExpectRoundTrip(RandomBytes(100'000, 3), 6, strategy);
    }
}

// zlib switches between stored and Huffman blocks on mixed data, so stored blocks start at
// every kind of place in the 32 KB input blocks (the bit reader gives bytes back there).
TEST(Inflate, StoredAndHuffmanBlocksInterleaved) {
    std::vector<uint8_t> mixed;
    for (uint32_t i = 0; i < 40; ++i) {
        auto part = (i % 2) ? RandomBytes(30000 + 977 * i, i) : TextLike(7000 + 1313 * i, i);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    for (int level : {1, 6, 9}) ExpectRoundTrip(mixed, level, Z_DEFAULT_STRATEGY);
}

TEST(Inflate, SmallAndOddSizes) {
    for (size_t n : {0, 1, 2, 3, 31, 32, 33, 257, 32767, 32768, 32769, 65535, 65536, 262145})
        for (int level : {0, 1, 9})
            ExpectRoundTrip(TextLike(n, static_cast<uint32_t>(n)), level, 0);
    ExpectRoundTrip(RandomBytes(1'000'000, 4), 6, Z_DEFAULT_STRATEGY);  // stored blocks
}

// A single stored block of 65,535 bytes, then a fixed block copying from 32,768 back: the copy
// reads across the window's seam.
TEST(Inflate, LongStoredBlockThenFarCopy) {
    auto data = RandomBytes(65535, 5);
    BitWriter w;
    w.Put(0, 1).Put(0, 2).AlignToByte();         // BFINAL 0, BTYPE stored
    w.Put(65535, 16).Put(0, 16).PutBytes(data);  // LEN, NLEN, data
    w.Put(1, 1).Put(1, 2);                       // BFINAL 1, BTYPE fixed
    w.PutCode(0xC5, 8);                          // litlen 285: length 258
    w.PutCode(29, 5).Put(32768 - 24577, 13);     // dist code 29 + extra: 32768
    w.PutCode(0, 7);                             // end of block
    Expander expander;
    auto r = ExpandBytes(expander, kDeflated, w.Bytes());
    ASSERT_EQ(r.status, ExpandStatus::Ok);
    auto expected = data;
    for (size_t i = 0; i < 258; ++i) expected.push_back(expected[expected.size() - 32768]);
    EXPECT_TRUE(r.bytes == expected);
}

// Writes a dynamic block header for the given litlen and distance code lengths, with a
// precode giving every length 0-15 a 4-bit code; returns the codewords for the body.
struct DynamicCodes {
    std::vector<uint32_t> litlen, dist;
};
DynamicCodes PutDynamicHeader(BitWriter& w, const std::vector<uint8_t>& litlenLengths,
                              const std::vector<uint8_t>& distLengths) {
    w.Put(static_cast<uint32_t>(litlenLengths.size() - 257), 5);  // HLIT
    w.Put(static_cast<uint32_t>(distLengths.size() - 1), 5);      // HDIST
    w.Put(19 - 4, 4);                                             // HCLEN: all 19
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int sym : order) w.Put(sym < 16 ? 4 : 0, 3);
    for (uint8_t l : litlenLengths) w.PutCode(l, 4);  // codeword of length value l is l itself
    for (uint8_t l : distLengths) w.PutCode(l, 4);
    return {CanonicalCodes(litlenLengths), CanonicalCodes(distLengths)};
}

// Four litlen codes of 2 bits ('a', 'b', end of block, length 3) and the given distances.
std::vector<uint8_t> FourSymbolLitlen(size_t count = 258) {
    std::vector<uint8_t> l(count, 0);
    l['a'] = l['b'] = l[256] = l[257] = 2;
    return l;
}

// The control for the damaged fixed blocks below: a literal and a copy of distance 1.
TEST(Inflate, FixedBlockWithCopy) {
    BitWriter w;
    w.Put(1, 1).Put(1, 2);          // final, fixed
    w.PutCode(0x30 + 'a', 8);       // literal 'a'
    w.PutCode(1, 7).PutCode(0, 5);  // length 3, distance 1
    w.PutCode(0, 7);                // end of block
    Expander expander;
    auto r = ExpandBytes(expander, kDeflated, w.Bytes());
    ASSERT_EQ(r.status, ExpandStatus::Ok);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "aaaa");
}

// A distance tree with a single code of length 1 is legal.
TEST(Inflate, SingleDistanceCodeOfOneBit) {
    BitWriter w;
    w.Put(1, 1).Put(2, 2);  // final, dynamic
    auto c = PutDynamicHeader(w, FourSymbolLitlen(), {1});
    w.PutCode(c.litlen['a'], 2).PutCode(c.litlen['b'], 2);
    w.PutCode(c.litlen[257], 2).PutCode(c.dist[0], 1);  // length 3, distance 1
    w.PutCode(c.litlen[256], 2);
    Expander expander;
    auto r = ExpandBytes(expander, kDeflated, w.Bytes());
    ASSERT_EQ(r.status, ExpandStatus::Ok);
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "abbbb");
}

struct DamageCase {
    const char* name;
    std::vector<uint8_t> stream;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<DamageCase> DamageCases() {
    std::vector<DamageCase> cases;
    auto add = [&](const char* name, BitWriter w) { cases.push_back({name, w.Bytes()}); };
    auto dynamic = [](const std::vector<uint8_t>& litlen, const std::vector<uint8_t>& dist) {
        BitWriter w;
        w.Put(1, 1).Put(2, 2);
        auto c = PutDynamicHeader(w, litlen, dist);
        if (c.litlen.size() > 256) w.PutCode(c.litlen[256], litlen[256] ? litlen[256] : 1);
        w.Put(0, 16);
        return w;
    };

    add("empty input", BitWriter());
    add("block type 3", BitWriter().Put(1, 1).Put(3, 2).Put(0, 16));
    add("stored length not matching its complement",
        BitWriter().Put(1, 1).Put(0, 2).AlignToByte().Put(5, 16).Put(5, 16).Put(0, 32));
    add("stored block longer than the input",
        BitWriter().Put(1, 1).Put(0, 2).AlignToByte().Put(100, 16).Put(~100u, 16).Put(0, 32));
    add("fixed block without end", BitWriter().Put(1, 1).Put(1, 2).PutCode(0x30 + 'a', 8));
    add("fixed block: distance before the first byte",
        BitWriter().Put(1, 1).Put(1, 2).PutCode(1, 7).PutCode(0, 5).PutCode(0, 7));
    add("fixed block: distance past the bytes produced", BitWriter()
                                                             .Put(1, 1)
                                                             .Put(1, 2)
                                                             .PutCode(0x30 + 'a', 8)
                                                             .PutCode(1, 7)
                                                             .PutCode(1, 5)
                                                             .PutCode(0, 7));
    add("fixed block: distance code 30", BitWriter()
                                             .Put(1, 1)
                                             .Put(1, 2)
                                             .PutCode(0x30 + 'a', 8)
                                             .PutCode(1, 7)
                                             .PutCode(30, 5)
                                             .PutCode(0, 7));
    add("fixed block: litlen code 286",
        BitWriter().Put(1, 1).Put(1, 2).PutCode(0xC6, 8).PutCode(0, 7));
    add("not final, then nothing",
        BitWriter().Put(0, 1).Put(1, 2).PutCode(0x30 + 'a', 8).PutCode(0, 7));

    add("HLIT 30 (287 litlen codes)", dynamic(FourSymbolLitlen(287), {1, 1}));
    {
        std::vector<uint8_t> dist(31, 5);
        add("HDIST 30 (31 distance codes)", dynamic(FourSymbolLitlen(), dist));
    }
    {
        auto l = FourSymbolLitlen();
        l['c'] = 2;  // five codes of 2 bits
        add("over-subscribed litlen lengths", dynamic(l, {1, 1}));
    }
    {
        auto l = FourSymbolLitlen();
        l['b'] = 0;  // three codes of 2 bits
        add("incomplete litlen lengths", dynamic(l, {1, 1}));
    }
    {
        auto l = FourSymbolLitlen();
        l['c'] = l[256];
        l[256] = 0;
        add("no end-of-block code", dynamic(l, {1, 1}));
    }
    add("over-subscribed distance lengths", dynamic(FourSymbolLitlen(), {1, 1, 1}));
    add("incomplete distance lengths of two codes", dynamic(FourSymbolLitlen(), {2, 2}));
    {
        BitWriter w;
        w.Put(1, 1).Put(2, 2).Put(0, 5).Put(0, 5).Put(19 - 4, 4);
        for (int i = 0; i < 19; ++i) w.Put(1, 3);  // 19 codes of 1 bit
        w.Put(0, 32);
        add("over-subscribed code-length code", w);
    }
    {
        BitWriter w;
        w.Put(1, 1).Put(2, 2).Put(0, 5).Put(0, 5).Put(19 - 4, 4);
        // Code-length codes 0, 16, 17, 18 get 2 bits: codewords 00, 01, 10, 11.
        w.Put(2, 3).Put(2, 3).Put(2, 3);
        for (int i = 3; i < 19; ++i) w.Put(i == 3 ? 2 : 0, 3);
        w.PutCode(1, 2).Put(3, 2);  // code-length code 16 first: a repeat of nothing
        w.Put(0, 32);
        add("repeat code 16 with no previous length", w);
    }
    {
        BitWriter w;
        w.Put(1, 1).Put(2, 2).Put(0, 5).Put(0, 5).Put(19 - 4, 4);
        w.Put(2, 3).Put(2, 3).Put(2, 3);
        for (int i = 3; i < 19; ++i) w.Put(i == 3 ? 2 : 0, 3);
        w.PutCode(3, 2).Put(127, 7).PutCode(3, 2).Put(127, 7).PutCode(3, 2).Put(127, 7);
        w.Put(0, 32);  // 3 x 138 zeros > 258 lengths
        add("repeat code 18 running past the last length", w);
    }
    return cases;
}

class InflateDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(InflateDamage, EndsAsDamaged) {
    Expander expander;
    auto r = ExpandBytes(expander, kDeflated, GetParam().stream);
    EXPECT_EQ(r.status, ExpandStatus::Damaged);
}

INSTANTIATE_TEST_SUITE_P(Cases, InflateDamage, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) { return testing::TestName(info.param.name); });

// Counts the blocks the expander reads and the blocks it asks the source to decrypt.
class HookedSource : public MemorySource {
  public:
    using MemorySource::MemorySource;
    void Refilled(uint8_t*, size_t& count) override {
        ++refills;
        refilledBytes += count;
    }
    void Decrypt(CipherKeys& keys, uint8_t* buffer, size_t count) override {
        ++decrypts;
        MemorySource::Decrypt(keys, buffer, count);
    }
    int refills = 0, decrypts = 0;
    size_t refilledBytes = 0;
};

TEST(SourceHooks, EveryBlockIsSeenAndEveryEncryptedBlockDecryptedThroughTheSource) {
    std::vector<uint8_t> plain(100000);
    std::mt19937 random(5);
    for (auto& b : plain) b = uint8_t(random() % 16);
    struct Case {
        uint16_t method;
        bool encrypted;
    };
    for (Case c : {Case{0, false}, Case{kDeflated, false}, Case{0, true}, Case{kDeflated, true}}) {
        SCOPED_TRACE(std::to_string(c.method) + (c.encrypted ? " encrypted" : ""));
        std::vector<uint8_t> data = c.method ? ZlibDeflate(plain, 6, Z_DEFAULT_STRATEGY) : plain;
        CipherKeys encrypt, decrypt;
        encrypt.InitKeys("pw");
        decrypt.InitKeys("pw");
        if (c.encrypted) encrypt.EncryptBuffer(data.data(), data.size());
        HookedSource source(data);
        CollectSink sink;
        Expander expander;
        auto r = expander.Expand({c.method, 0, data.size(), plain.size()}, source, sink,
                                 c.encrypted ? &decrypt : nullptr);
        EXPECT_EQ(r.Status, ExpandStatus::Ok);
        EXPECT_EQ(sink.bytes, plain);
        EXPECT_EQ(source.refilledBytes, data.size());
        EXPECT_GE(source.refills, int(data.size() / kExpandBlockSize));
        EXPECT_EQ(source.decrypts, c.encrypted ? source.refills : 0);
    }
}

}  // namespace
}  // namespace brx
