// CRC-32 as ZIP uses it: the reflected CRC over polynomial 0xEDB88320.
//
// The definition works a bit at a time: for each input bit, shift the register right by one and
// xor the polynomial in when the bit shifted out (xor the input bit) was 1. Eight such steps
// depend only on the low byte of (register xor input byte), which gives the classic 256-entry
// table: crc = Table[(crc ^ byte) & 255] ^ (crc >> 8).
//
// Slicing: the contribution of a byte that still has k zero bytes to travel through the register
// is itself a table, Table_k[b] = Table_{k-1}[b] >> 8 ^ Table[Table_{k-1}[b] & 255]. Eight tables
// let eight bytes be folded in with independent lookups.
//
// Folding: CRC is polynomial division over GF(2), so a 128-bit chunk can be carried 512 (or 128)
// bits further by carry-less multiplication with x^(512+-64) mod P, and the running remainder is
// only reduced to 32 bits at the very end (a 64-bit fold, then Barrett reduction). With PCLMULQDQ
// that runs at several bytes per cycle; the tables handle the rest and processors without it.
#include "engine/crypto/crc32.h"

#include <array>
#include <cstring>

#include "engine/common/byte_order.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRX_HAVE_CLMUL 1
#endif

namespace brx {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr int kSlices = 8;

using SliceTables = std::array<std::array<uint32_t, 256>, kSlices>;

constexpr SliceTables MakeTables() {
    SliceTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < kSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

constexpr SliceTables kTables = MakeTables();

uint32_t UpdateBytes(const uint8_t* p, size_t n, uint32_t crc) {
    while (n--) crc = kTables[0][(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
    return crc;
}

uint32_t UpdateSliced(const uint8_t* p, size_t n, uint32_t crc) {
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t v = LoadLE64(p) ^ crc;
        crc = kTables[7][v & 0xFF] ^ kTables[6][(v >> 8) & 0xFF] ^ kTables[5][(v >> 16) & 0xFF] ^
              kTables[4][(v >> 24) & 0xFF] ^ kTables[3][(v >> 32) & 0xFF] ^
              kTables[2][(v >> 40) & 0xFF] ^ kTables[1][(v >> 48) & 0xFF] ^ kTables[0][v >> 56];
    }
    return UpdateBytes(p, n, crc);
}

#ifdef BRX_HAVE_CLMUL
// Folding constants for the reflected polynomial, each x^k mod P bit-reflected and shifted:
// k1/k2 carry a chunk 512 bits on, k3/k4 128 bits, k5 folds 64 to 32 bits; P' and mu are the
// Barrett pair.
constexpr long long kK1 = 0x154442bd4LL, kK2 = 0x1c6e41596LL;
constexpr long long kK3 = 0x1751997d0LL, kK4 = 0x0ccaa009eLL;
constexpr long long kK5 = 0x163cd6124LL;
constexpr long long kPoly = 0x1db710641LL, kMu = 0x1f7011641LL;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i acc, __m128i k, __m128i next) {
    __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
    __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Needs n >= 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldBlocks(const uint8_t* p, size_t n,
                                                             uint32_t crc) {
    auto load = [](const uint8_t* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    n -= 64;
    const __m128i k12 = _mm_set_epi64x(kK2, kK1);
    for (; n >= 64; p += 64, n -= 64) {
        x0 = Fold(x0, k12, load(p));
        x1 = Fold(x1, k12, load(p + 16));
        x2 = Fold(x2, k12, load(p + 32));
        x3 = Fold(x3, k12, load(p + 48));
    }
    const __m128i k34 = _mm_set_epi64x(kK4, kK3);
    x0 = Fold(x0, k34, x1);
    x0 = Fold(x0, k34, x2);
    x0 = Fold(x0, k34, x3);
    for (; n >= 16; p += 16, n -= 16) x0 = Fold(x0, k34, load(p));

    // 128 -> 64 bits (appending 32 zero bits), then 64 -> 32.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    __m128i t = _mm_clmulepi64_si128(x0, k34, 0x10);
    x0 = _mm_xor_si128(_mm_srli_si128(x0, 8), t);
    t = _mm_clmulepi64_si128(_mm_and_si128(x0, mask32), _mm_set_epi64x(0, kK5), 0x00);
    x0 = _mm_xor_si128(_mm_srli_si128(x0, 4), t);

    // Barrett reduction to the 32-bit remainder.
    const __m128i poly = _mm_set_epi64x(kMu, kPoly);
    t = _mm_clmulepi64_si128(_mm_and_si128(x0, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    x0 = _mm_xor_si128(x0, t);
    return static_cast<uint32_t>(_mm_extract_epi32(x0, 1));
}

uint32_t UpdateClmul(const uint8_t* p, size_t n, uint32_t crc) {
    if (n < 64) return UpdateSliced(p, n, crc);
    size_t bulk = n & ~size_t{15};
    crc = FoldBlocks(p, bulk, crc);
    return UpdateSliced(p + bulk, n - bulk, crc);
}
#endif

using UpdateFn = uint32_t (*)(const uint8_t*, size_t, uint32_t);

UpdateFn ChooseUpdate() {
#ifdef BRX_HAVE_CLMUL
    __builtin_cpu_init();
    if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1")) return UpdateClmul;
#endif
    return UpdateSliced;
}

}  // namespace

uint32_t UpdateCRC(uint8_t byte, uint32_t crc) {
    return kTables[0][(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}

uint32_t UpdateCRC(const uint8_t* data, size_t count, uint32_t crc) {
    static const UpdateFn update = ChooseUpdate();
    return update(data, count, crc);
}

uint32_t Crc32(const uint8_t* data, size_t count) {
    return ~UpdateCRC(data, count, 0xFFFFFFFFu);
}

// Exposed for the tests, so both paths are checked on any machine.
uint32_t UpdateCRCPortable(const uint8_t* data, size_t count, uint32_t crc) {
    return UpdateSliced(data, count, crc);
}

}  // namespace brx
