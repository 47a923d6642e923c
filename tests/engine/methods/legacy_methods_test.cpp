// Hand-built Shrink, Reduce and Implode streams pin the rules the fixtures may not reach:
// partial clearing, code widening, follower sets, length extensions, copies from before the
// first byte (zeros), and every kind of damage ending as Damaged.
#include <gtest/gtest.h>

#include <string>

#include "engine/methods/expand.h"
#include "tests/engine/methods/bit_writer.h"
#include "tests/engine/methods/method_test_util.h"

namespace brx {
namespace {

using testing::BitWriter;
using testing::ExpandBytes;

constexpr uint16_t kShrunk = 1;
constexpr uint16_t kImploded = 6;
uint16_t Reduced(int factor) {
    return static_cast<uint16_t>(factor + 1);
}

std::string Text(const std::vector<uint8_t>& v) {
    return {v.begin(), v.end()};
}

struct Case {
    const char* name;
    uint16_t method;
    uint16_t flags;
    std::vector<uint8_t> stream;
    uint64_t size;  // uncompressed size given to Expand
    ExpandStatus status;
    std::string output;  // checked when status is Ok
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Shrink: 9-bit codes unless widened.
BitWriter ShrinkCodes(std::initializer_list<unsigned> codes, unsigned width = 9) {
    BitWriter w;
    for (unsigned c : codes) w.Put(c, width);
    return w;
}

// Reduce: follower sets (all empty unless given), then 8-bit plain bytes.
BitWriter ReduceHeader(int followerOf = -1, std::vector<uint8_t> followers = {}) {
    BitWriter w;
    for (int v = 255; v >= 0; --v) {
        if (v == followerOf) {
            w.Put(static_cast<uint32_t>(followers.size()), 6);
            for (uint8_t f : followers) w.Put(f, 8);
        } else {
            w.Put(0, 6);
        }
    }
    return w;
}
BitWriter& PutPlain(BitWriter& w, std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes) w.Put(b, 8);
    return w;
}

// Implode: trees of equal code lengths; symbols are sent as complemented canonical codewords.
void PutFlatTree(BitWriter& w, unsigned symbols, unsigned length) {
    unsigned bytes = symbols / 16;
    w.Put(bytes - 1, 8);
    for (unsigned i = 0; i < bytes; ++i) w.Put(0xF0 | (length - 1), 8);
}
void PutSymbol(BitWriter& w, unsigned symbol, unsigned length) {
    w.PutCode(~symbol & ((1u << length) - 1), length);
}
// Match: distance, length code; lowBits 6 (4 KB) or 7 (8 KB); minMatch 2 or 3.
void PutMatch(BitWriter& w, unsigned distance, unsigned length, unsigned lowBits,
              unsigned minMatch) {
    w.Put(0, 1);
    w.Put((distance - 1) & ((1u << lowBits) - 1), lowBits);
    PutSymbol(w, (distance - 1) >> lowBits, 6);
    unsigned code = std::min(length - minMatch, 63u);
    PutSymbol(w, code, 6);
    if (code == 63) w.Put(length - minMatch - 63, 8);
}

std::vector<Case> Cases() {
    std::vector<Case> c;
    const auto ok = ExpandStatus::Ok;
    const auto bad = ExpandStatus::Damaged;

    // --- Shrink
    c.push_back(
        {"shrink: literals", kShrunk, 0, ShrinkCodes({'a', 'b', 'c'}).Bytes(), 0, ok, "abc"});
    c.push_back({"shrink: new codes from 257", kShrunk, 0,
                 ShrinkCodes({'a', 'b', 257, 258}).Bytes(), 0, ok, "ababba"});
    c.push_back({"shrink: code used before it is defined", kShrunk, 0,
                 ShrinkCodes({'a', 257}).Bytes(), 0, ok, "aaa"});
    // Only 257 may be used before it is defined; 259 would spell whatever the table held.
    c.push_back({"shrink: a free code other than the next one", kShrunk, 0,
                 ShrinkCodes({'x', 259, 'y', 258}).Bytes(), 0, bad, ""});
    // 257 = ab, 258 = bc; the clear frees both leaves, so "cd" takes 257.
    c.push_back({"shrink: partial clear reuses 257", kShrunk, 0,
                 ShrinkCodes({'a', 'b', 'c', 256, 2, 'd', 257}).Bytes(), 0, ok, "abcdcd"});
    {
        BitWriter w = ShrinkCodes({'a', 256, 1});
        w.Put('b', 10).Put(257, 10);
        c.push_back({"shrink: widened codes", kShrunk, 0, w.Bytes(), 0, ok, "abab"});
    }
    {
        BitWriter w = ShrinkCodes({'a'});
        for (unsigned width = 9; width <= 13; ++width) w.Put(256, width).Put(1, width);
        c.push_back({"shrink: widening past 13 bits", kShrunk, 0, w.Bytes(), 0, bad, ""});
    }
    c.push_back({"shrink: unknown control code", kShrunk, 0,
                 ShrinkCodes({'a', 256, 3, 'b'}).Bytes(), 0, bad, ""});
    c.push_back(
        {"shrink: control code missing", kShrunk, 0, ShrinkCodes({'a', 256}).Bytes(), 0, bad, ""});
    c.push_back(
        {"shrink: first code not a byte", kShrunk, 0, ShrinkCodes({300, 'a'}).Bytes(), 0, bad, ""});

    // --- Reduce
    {
        BitWriter w = ReduceHeader();
        PutPlain(w, {'a', 'b', 'c', 144, 0x01, 2});  // length 1+3, distance 2+1
        c.push_back({"reduce 1: match", Reduced(1), 0, w.Bytes(), 7, ok, "abcabca"});
    }
    {
        BitWriter w = ReduceHeader();
        PutPlain(w, {'x', 144, 0, 'y'});
        c.push_back(
            {"reduce 2: DLE 0 is a literal 144", Reduced(2), 0, w.Bytes(), 3, ok, "x\x90y"});
    }
    {
        BitWriter w = ReduceHeader();
        PutPlain(w, {'x', 144, 0x0F, 5, 0});  // length 15 + 5 + 3, distance 1
        c.push_back({"reduce 4: length extended by a byte", Reduced(4), 0, w.Bytes(), 24, ok,
                     std::string(24, 'x')});
    }
    {
        BitWriter w = ReduceHeader();
        PutPlain(w, {'x', 144, 0x20 | 0x01, 0});  // factor 3: high bits 1 -> distance 257
        c.push_back({"reduce 3: distance before the first byte copies zeros", Reduced(3), 0,
                     w.Bytes(), 5, ok, std::string("x\0\0\0\0", 5)});
    }
    {
        BitWriter w = ReduceHeader('a', {'b', 'q', 'r'});
        PutPlain(w, {'a'});
        w.Put(0, 1).Put(0, 2);    // follower 0 of 'a': 'b'
        PutPlain(w, {'a'});       // 'b' has no followers: plain byte
        w.Put(1, 1).Put('z', 8);  // after 'a': escape to a plain byte
        c.push_back({"reduce 1: follower sets", Reduced(1), 0, w.Bytes(), 4, ok, "abaz"});
    }
    {
        BitWriter w = ReduceHeader('a', {'b', 'q', 'r'});
        PutPlain(w, {'a'});
        w.Put(0, 1).Put(3, 2);  // index 3 of 3 followers
        c.push_back(
            {"reduce 1: follower index past the set", Reduced(1), 0, w.Bytes(), 2, bad, ""});
    }
    {
        BitWriter w;
        w.Put(33, 6);
        c.push_back({"reduce 1: more than 32 followers", Reduced(1), 0, w.Bytes(), 1, bad, ""});
    }
    {
        BitWriter w = ReduceHeader();
        PutPlain(w, {'a', 'b'});
        c.push_back({"reduce 2: input ends before the size", Reduced(2), 0, w.Bytes(), 5, bad, ""});
    }
    {
        BitWriter w = ReduceHeader();
        PutPlain(w, {'a', 144, 0x7F, 200, 0});
        c.push_back({"reduce 1: output stops at the size", Reduced(1), 0, w.Bytes(), 10, ok,
                     std::string(10, 'a')});
    }

    // --- Implode, 4 KB window, no literal tree (flags 0): matches of 2 and more.
    {
        BitWriter w;
        PutFlatTree(w, 64, 6);
        PutFlatTree(w, 64, 6);
        w.Put(1, 1).Put('a', 8).Put(1, 1).Put('b', 8);
        PutMatch(w, 2, 4, 6, 2);
        c.push_back({"implode 4K/2 trees", kImploded, 0, w.Bytes(), 6, ok, "ababab"});
    }
    {
        BitWriter w;
        PutFlatTree(w, 64, 6);
        PutFlatTree(w, 64, 6);
        w.Put(1, 1).Put('a', 8);
        PutMatch(w, 1, 2 + 63 + 100, 6, 2);  // last length code plus 8 bits
        c.push_back({"implode: longest length code adds a byte", kImploded, 0, w.Bytes(), 166, ok,
                     std::string(166, 'a')});
    }
    {
        BitWriter w;
        PutFlatTree(w, 64, 6);
        PutFlatTree(w, 64, 6);
        w.Put(1, 1).Put('a', 8);
        PutMatch(w, 4000, 3, 6, 2);
        c.push_back({"implode: distance before the first byte copies zeros", kImploded, 0,
                     w.Bytes(), 4, ok, std::string("a\0\0\0", 4)});
    }
    // 8 KB window with a literal tree (flags 6): matches of 3 and more, 7 low distance bits.
    {
        BitWriter w;
        PutFlatTree(w, 256, 8);
        PutFlatTree(w, 64, 6);
        PutFlatTree(w, 64, 6);
        w.Put(1, 1);
        PutSymbol(w, 'x', 8);
        w.Put(1, 1);
        PutSymbol(w, 'y', 8);
        PutMatch(w, 2, 3, 7, 3);
        PutMatch(w, 200, 3, 7, 3);  // 7 low bits: distance 200 needs the tree's high part
        c.push_back(
            {"implode 8K/3 trees", kImploded, 6, w.Bytes(), 8, ok, std::string("xyxyx\0\0\0", 8)});
    }
    {
        BitWriter w;
        w.Put(2, 8).Put(0xF5, 8).Put(0xF5, 8).Put(0xF5, 8);  // 48 lengths, not 64
        PutFlatTree(w, 64, 6);
        w.Put(0, 32);
        c.push_back({"implode: tree with too few lengths", kImploded, 0, w.Bytes(), 4, bad, ""});
    }
    {
        BitWriter w;
        w.Put(4, 8);
        for (int i = 0; i < 5; ++i) w.Put(0xF5, 8);  // 80 lengths
        w.Put(0, 32);
        c.push_back({"implode: tree with too many lengths", kImploded, 0, w.Bytes(), 4, bad, ""});
    }
    {
        BitWriter w;
        PutFlatTree(w, 64, 5);  // 64 codes of 5 bits: over-subscribed
        PutFlatTree(w, 64, 6);
        w.Put(0, 32);
        c.push_back({"implode: over-subscribed tree", kImploded, 0, w.Bytes(), 4, bad, ""});
    }
    {
        BitWriter w;
        PutFlatTree(w, 64, 6);
        PutFlatTree(w, 64, 6);
        w.Put(1, 1).Put('a', 8);
        c.push_back({"implode: input ends before the size", kImploded, 0, w.Bytes(), 50, bad, ""});
    }
    return c;
}

class LegacyMethods : public ::testing::TestWithParam<Case> {};

TEST_P(LegacyMethods, ExpandAsExpected) {
    const Case& c = GetParam();
    Expander expander;
    auto r = ExpandBytes(expander, c.method, c.stream, c.size, c.flags);
    ASSERT_EQ(r.status, c.status);
    if (c.status == ExpandStatus::Ok) {
        EXPECT_EQ(Text(r.bytes), c.output);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LegacyMethods, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return testing::TestName(info.param.name); });

TEST(Expand, UnsupportedMethodReadsAndWritesNothing) {
    Expander expander;
    testing::MemorySource source(std::vector<uint8_t>(100, 1));
    testing::CollectSink sink;
    for (uint16_t method : {7, 9, 12, 14, 98, 99}) {
        EXPECT_FALSE(IsSupportedMethod(method));
        auto r = expander.Expand({method, 0, 100, 100}, source, sink);
        EXPECT_EQ(r.Status, ExpandStatus::Unsupported);
    }
    EXPECT_EQ(source.Requested(), 0u);
    EXPECT_TRUE(sink.bytes.empty());
}

}  // namespace
}  // namespace brx
