/*
 * Builds the fixed tables a Deflate encoder needs at compile time: extra-bit counts, the maps from
 * match length and distance to their codes with each code's base, and the fixed literal/length and
 * distance prefix codes. Each Make function fills a struct that becomes an inline constexpr
 * global, so no setup runs at startup. DistanceCode looks up a distance code at run time, and
 * ReverseBits turns canonical codes into the bit order that is sent.
 */
#pragma once

// The fixed tables of the Deflate format (RFC 1951): extra bits, bases, the length and distance
// code maps and the fixed literal/length and distance codes. All computed at compile time.

#include <array>
#include <cstdint>

namespace brx::deflate_detail {

// Literals are 0 to 255, so end-of-block takes the next symbol and the length codes follow from
// 257.
inline constexpr int kLiterals = 256;
inline constexpr int kEndBlock = 256;
inline constexpr int kLengthCodes = 29;
// A dynamic tree uses these 286 symbols; the fixed code below defines 288.
inline constexpr int kLCodes = kLiterals + 1 + kLengthCodes;  // 286
inline constexpr int kDCodes = 30;
inline constexpr int kBLCodes = 19;
inline constexpr int kMaxBits = 15;
// Bit-length code lengths are sent in 3 bits each, so they cannot exceed 7.
inline constexpr int kMaxBLBits = 7;
// Symbol 16 repeats the previous length, and 17 and 18 send runs of zeros; their extra bits are
// the 2, 3 and 7 in kExtraBLBits.
inline constexpr int kRep3To6 = 16;
inline constexpr int kRepZero3To10 = 17;
inline constexpr int kRepZero11To138 = 18;

// The last code stands for length 258 alone, so it takes no extra bits.
inline constexpr std::array<uint8_t, kLengthCodes> kExtraLBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::array<uint8_t, kDCodes> kExtraDBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                             4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                             9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
inline constexpr std::array<uint8_t, kBLCodes> kExtraBLBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which the bit-length code lengths are sent.
inline constexpr std::array<uint8_t, kBLCodes> kBLOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

struct LengthTables {
    // Both Code and Base work in match length minus 3. For example, length 10 gives index 7, which
    // is code 7 with Base 7.
    std::array<uint8_t, 256> Code{};  // match length - 3 -> length code (0..28)
    std::array<uint16_t, kLengthCodes> Base{};
};

constexpr LengthTables MakeLengthTables() {
    LengthTables t;
    int length = 0;
    int code = 0;
    // Codes 0 to 27 fill all 256 indices: 8 single lengths, then four codes each of 2, 4, 8, 16
    // and 32 lengths. The loop ends with length at 256 and code at 28.
    for (; code < kLengthCodes - 1; ++code) {
        t.Base[code] = static_cast<uint16_t>(length);
        for (int n = 0; n < (1 << kExtraLBits[code]); ++n) t.Code[length++] = uint8_t(code);
    }
    // Length 258 could be code 284 with 5 extra bits or code 285 alone; 285 is shorter.
    t.Code[length - 1] = uint8_t(code);
    // Base[28] is therefore 255, which is length 258.
    t.Base[code] = uint16_t(length - 1);
    return t;
}

struct DistanceTables {
    std::array<uint8_t, 512> Code{};  // distance-1 < 256 directly, else 256 + ((distance-1) >> 7)
    std::array<uint16_t, kDCodes> Base{};
};

constexpr DistanceTables MakeDistanceTables() {
    DistanceTables t;
    int dist = 0;
    int code = 0;
    // The first 16 codes cover distance-1 from 0 to 255, one entry per distance:
    // 1+1+1+1+2+2+...+64+64 = 256.
    for (; code < 16; ++code) {
        t.Base[code] = static_cast<uint16_t>(dist);
        for (int n = 0; n < (1 << kExtraDBits[code]); ++n) t.Code[dist++] = uint8_t(code);
    }
    // dist becomes 2, so the upper half is indexed by (distance-1) >> 7 plus 256, in steps of 128
    // distances. For example, distance 301 gives 300 >> 7 = 2, which is Code[258], code 16.
    // Entries 256 and 257 are never read.
    dist >>= 7;
    for (; code < kDCodes; ++code) {
        t.Base[code] = static_cast<uint16_t>(dist << 7);
        for (int n = 0; n < (1 << (kExtraDBits[code] - 7)); ++n)
            t.Code[256 + dist++] = uint8_t(code);
    }
    return t;
}

inline constexpr LengthTables kLength = MakeLengthTables();
inline constexpr DistanceTables kDistance = MakeDistanceTables();

// Code of distance-1 (0..32767).
inline unsigned DistanceCode(unsigned dist) {
    // The largest index is 256 + (32767 >> 7) = 511, the last entry of Code.
    return dist < 256 ? kDistance.Code[dist] : kDistance.Code[256 + (dist >> 7)];
}

// For example, ReverseBits(6, 3) turns 110 into 011, which is 3.
constexpr unsigned ReverseBits(unsigned code, int length) {
    unsigned result = 0;
    for (int i = 0; i < length; ++i) {
        result = (result << 1) | (code & 1);
        code >>= 1;
    }
    return result;
}

// A prefix code: lengths and bit-reversed codes, ready to be sent least significant bit first.
template <int N>
struct FixedCode {
    std::array<uint8_t, N> Length{};
    std::array<uint16_t, N> Code{};
};

constexpr FixedCode<288> MakeFixedLiteralCode() {
    FixedCode<288> t;
    std::array<int, kMaxBits + 2> count{};
    for (int n = 0; n < 288; ++n) {
        t.Length[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
        ++count[t.Length[n]];
    }
    std::array<unsigned, kMaxBits + 1> next{};
    unsigned code = 0;
    // This is the canonical code's first value for each length. With 24 codes of 7 bits (256 to
    // 279), next[7] is 0, next[8] is (0+24)<<1 = 48, and next[9] is (48+152)<<1 = 400.
    for (int bits = 1; bits <= kMaxBits; ++bits) next[bits] = code = (code + count[bits - 1]) << 1;
    for (int n = 0; n < 288; ++n)
        t.Code[n] = uint16_t(ReverseBits(next[t.Length[n]]++, t.Length[n]));
    return t;
}

constexpr FixedCode<kDCodes> MakeFixedDistanceCode() {
    FixedCode<kDCodes> t;
    for (int n = 0; n < kDCodes; ++n) {
        t.Length[n] = 5;
        // Each fixed distance code is its own symbol number, in 5 bits.
        t.Code[n] = uint16_t(ReverseBits(unsigned(n), 5));
    }
    return t;
}

inline constexpr FixedCode<288> kFixedLiteral = MakeFixedLiteralCode();
inline constexpr FixedCode<kDCodes> kFixedDistance = MakeFixedDistanceCode();

}  // namespace brx::deflate_detail
