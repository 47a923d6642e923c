// For random and real inputs at every level: zlib's inflate gives the input back, the result
// describes what was written, and the stream keeps the rules every level shares (distances within
// 32,506, no 3-byte match more than 4,096 back at the lazy levels, block ends at 32,767 items or,
// from level 3, at a multiple of 4,096).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/deflate/deflate.h"
#include "tests/engine/deflate/deflate_test_util.h"
#include "tests/engine/deflate/deflate_trace.h"
#include "tests/test_paths.h"

namespace brx::test {
namespace {

std::vector<std::pair<std::string, Bytes>> Inputs() {
    std::vector<std::pair<std::string, Bytes>> in;
    for (size_t n : {2, 5, 259, 262, 4000, 32767, 65537, 140000})
        in.emplace_back("random " + std::to_string(n), RandomBytes(n, uint32_t(n)));
    for (size_t n : {300, 70000, 200000})
        in.emplace_back("words " + std::to_string(n), WordText(n, uint32_t(n), 2000));
    in.emplace_back("run 66000", Bytes(66000, 0));
    Bytes pattern;
    for (int i = 0; pattern.size() < 100000; ++i) pattern.push_back(uint8_t("abcab"[i % 5]));
    in.emplace_back("period 5", pattern);
    // Text, then noise, then zeros, then the text again from far back.
    Bytes mixed = WordText(50000, 77, 500);
    Bytes noise = RandomBytes(30000, 78);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    mixed.insert(mixed.end(), 20000, 0);
    mixed.insert(mixed.end(), mixed.begin(), mixed.begin() + 50000);
    in.emplace_back("mixed", mixed);
    const std::string fixtures = BRX_FIXTURES_DIR;
    in.emplace_back("MANIFEST.md", ReadFile(fixtures + "/MANIFEST.md"));
    in.emplace_back("expected-entries.tsv", ReadFile(fixtures + "/expected-entries.tsv"));
    in.emplace_back("deflate-pkzip2-dos.zip", ReadFile(fixtures + "/deflate-pkzip2-dos.zip"));
    in.emplace_back("this test program", ReadFile("/proc/self/exe", 200000));
    return in;
}

void CheckStructure(const Trace& t, int level) {
    for (const auto& m : t.Matches) {
        ASSERT_LE(m.Distance, 32506u);
        ASSERT_GE(m.Length, 3u);
        if (level >= 4 && m.Length == 3) {
            ASSERT_LE(m.Distance, 4096u) << "at " << m.Position;
        }
    }
    for (size_t i = 0; i + 1 < t.Blocks.size(); ++i) {
        const TracedBlock& b = t.Blocks[i];
        if (b.Type == 0) continue;  // item count not visible
        if (level <= 2) {
            ASSERT_EQ(b.Items(), 32767u) << "block " << i;
        } else {
            ASSERT_TRUE(b.Items() == 32767u || b.Items() % 4096 == 0) << "block " << i;
        }
    }
}

TEST(DeflateRoundTrip, EveryLevelInflatesBackWithZlib) {
    DeflateBuffers buffers;  // shared, as the writer shares them across entries
    for (const auto& [name, input] : Inputs()) {
        for (int level = 1; level <= 9; ++level) {
            SCOPED_TRACE(name + " level " + std::to_string(level));
            Compressed out = Compress(input, level, &buffers);
            const DeflateResult& r = out.Result;
            EXPECT_EQ(r.UncompressedSize, input.size());
            EXPECT_EQ(r.CompressedSize, out.Data.size());
            EXPECT_EQ(r.Crc32, crc32(0, input.data(), uInt(input.size())));
            EXPECT_EQ(r.Flags, DeflateFlagBits(level));
            EXPECT_LE(r.InternalAttributes, 1);
            if (r.Method == 0) {
                EXPECT_EQ(out.Data, input);
                continue;
            }
            ASSERT_EQ(r.Method, 8);
            EXPECT_LT(out.Data.size(), input.size() + input.size() / 1000 + 64);
            ASSERT_EQ(ZlibInflate(out.Data, input.size()), input);
            Trace t = TraceDeflate(out.Data);
            ASSERT_EQ(t.Output, input);
            CheckStructure(t, level);
        }
    }
}

}  // namespace
}  // namespace brx::test
