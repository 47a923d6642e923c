// The fast compressor against the plain reference: the same bytes, method and text flag for a
// table of inputs at every level. The reference runs on fresh state each time, the fast one
// reuses one set of buffers per level across the whole table, as the writer does.
#include <gtest/gtest.h>

#include <random>

#include "tests/engine/deflate/deflate_test_util.h"
#include "tests/engine/deflate/reference_deflate.h"

namespace brx {
namespace {

using namespace test;

struct Input {
    std::string Name;
    Bytes Data;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Run(size_t n, uint8_t byte) {
    return Bytes(n, byte);
}

// Short repeats of a few symbols: long hash chains, many equal-length candidates.
Bytes Repetitive(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        size_t len = 1 + rng() % 12;
        uint8_t c = uint8_t("abcab\n"[rng() % 6]);
        for (size_t i = 0; i < len && b.size() < n; ++i) b.push_back(c);
    }
    return b;
}

// A 3-byte string repeated far back (more than 4,096 bytes) in random filler.
Bytes FarMatches(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        b.push_back(uint8_t('a' + rng() % 26));
        if (b.size() % 5000 == 0) b.insert(b.end(), {'Q', 'Z', 'X'});
    }
    b.resize(n);
    return b;
}

std::vector<Input> Inputs() {
    std::vector<Input> in = {
        {"empty", {}},
        {"one byte", {'a'}},
        {"two bytes", {'a', 'b'}},
        {"three equal", Run(3, 'z')},
        {"short text", Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'd'}},
        {"run 261", Run(261, 0)},
        {"run 262", Run(262, 'x')},
        {"run 263", Run(263, 'x')},
        {"run 70000", Run(70000, 'x')},
        {"text 5000", WordText(5000, 1)},
        {"text 120000", WordText(120000, 2, 3000)},
        {"repetitive 90000", Repetitive(90000, 3)},
        {"far matches 40000", FarMatches(40000, 4)},
        {"random 1000", RandomBytes(1000, 5)},
        {"random 100000", RandomBytes(100000, 6)},
        {"mixed", Concat({WordText(20000, 7), RandomBytes(30000, 8), Run(5000, 0),
                          WordText(40000, 9), Repetitive(20000, 10), RandomBytes(3000, 11)})},
        {"binary records", Concat({Repetitive(30000, 12), RandomBytes(200, 13)})},
    };
    // Around the first read, the window end, the slide point and the 32,767-item block limit.
    for (size_t n :
         {32767u, 32768u, 32769u, 32770u, 65273u, 65274u, 65535u, 65536u, 65537u, 98304u, 98305u}) {
        in.push_back({"random " + std::to_string(n), RandomBytes(n, uint32_t(n))});
        in.push_back({"text " + std::to_string(n), WordText(n, uint32_t(n), 800)});
    }
    // Large, with several slides and block ends of every kind.
    in.push_back({"mixed 300000", Concat({WordText(150000, 14, 5000), RandomBytes(50000, 15),
                                          Repetitive(100000, 16)})});
    return in;
}

TEST(DeflateReference, FastCompressorMakesTheReferenceBytesAtEveryLevel) {
    const std::vector<Input> inputs = Inputs();
    for (int level = 1; level <= 9; ++level) {
        DeflateBuffers reused;
        for (const Input& input : inputs) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + input.Name);
            ReferenceResult expected = ReferenceDeflate(input.Data, level);
            Compressed fast = Compress(input.Data, level, &reused);
            EXPECT_EQ(fast.Result.Method, expected.Method);
            EXPECT_EQ(fast.Result.InternalAttributes, expected.InternalAttributes);
            ASSERT_EQ(fast.Data.size(), expected.Data.size());
            auto diff = std::mismatch(fast.Data.begin(), fast.Data.end(), expected.Data.begin());
            ASSERT_TRUE(diff.first == fast.Data.end())
                << "first difference at byte " << (diff.first - fast.Data.begin());
            // The reference itself is a valid compressor.
            if (expected.Method == 8)
                ASSERT_EQ(ZlibInflate(expected.Data, input.Data.size()), input.Data);
            else
                ASSERT_EQ(expected.Data, input.Data);
        }
    }
}

}  // namespace
}  // namespace brx
