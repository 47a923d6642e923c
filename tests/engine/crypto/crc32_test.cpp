// CRC-32 must equal zlib's crc32 for every length and alignment, on both the folding path and
// the table path, and when fed in pieces.
#include "engine/crypto/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string_view>
#include <vector>

namespace brx {
namespace {

// zlib takes the previous CRC as its start value and applies its inversions itself, so it serves
// as the reference for chained runs.
uint32_t ZlibCrc(const uint8_t* p, size_t n, uint32_t start = 0) {
    return static_cast<uint32_t>(crc32(start, p, static_cast<uInt>(n)));
}

// The same seed always yields the same bytes.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

TEST(Crc32, KnownValues) {
    const auto* abc = reinterpret_cast<const uint8_t*>("abc");
    EXPECT_EQ(Crc32(abc, 3), 0x352441C2u);
    // An empty input with a null pointer gives 0 without reading memory.
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    const auto* digits = reinterpret_cast<const uint8_t*>("123456789");
    EXPECT_EQ(Crc32(digits, 9), 0xCBF43926u);
}

TEST(Crc32, ByteFormIsTheTableStep) {
    uint32_t reg = 0xFFFFFFFFu;
    // UpdateCRC works on the raw register, so the run starts at all ones and the result is
    // complemented at the end.
    for (char c : std::string_view("abc")) reg = UpdateCRC(static_cast<uint8_t>(c), reg);
    EXPECT_EQ(~reg, 0x352441C2u);
}

TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment) {
    auto data = RandomBytes(4096 + 64, 1);
    // Offsets 0 to 16 and lengths 0 to 599 cover every start alignment and every tail length; the
    // largest read ends at byte 615 of 4160.
    for (size_t offset = 0; offset < 17; ++offset) {
        for (size_t len = 0; len < 600; ++len) {
            const uint8_t* p = data.data() + offset;
            ASSERT_EQ(Crc32(p, len), ZlibCrc(p, len)) << "offset " << offset << " len " << len;
            // The portable path must agree as well, using the same pre- and post-inversion.
            ASSERT_EQ(~UpdateCRCPortable(p, len, 0xFFFFFFFFu), ZlibCrc(p, len));
        }
    }
}

TEST(Crc32, LargeBuffersAndPiecewiseFeeding) {
    auto data = RandomBytes(1 << 20, 2);
    uint32_t expected = ZlibCrc(data.data(), data.size());
    EXPECT_EQ(Crc32(data.data(), data.size()), expected);

    std::mt19937 rng(3);
    RunningCRC running;
    size_t pos = 0;
    while (pos < data.size()) {
        // Pieces range from 0 to 4999 bytes, zero-length pieces included; the min clamps the last
        // piece to what remains.
        size_t piece = std::min<size_t>(rng() % 5000, data.size() - pos);
        running.Update(data.data() + pos, piece);
        pos += piece;
    }
    EXPECT_EQ(running.Value(), expected);
}

TEST(Crc32, ArbitraryStartRegister) {
    auto data = RandomBytes(1000, 4);
    for (uint32_t start : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        // Handing UpdateCRC the complement of start and complementing its result continues a CRC
        // from start, as zlib does.
        uint32_t ours = ~UpdateCRC(data.data(), data.size(), ~start);
        EXPECT_EQ(ours, ZlibCrc(data.data(), data.size(), start));
    }
}

}  // namespace
}  // namespace brx
