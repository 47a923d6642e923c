#pragma once

// Line breaks and UTF-8 continuation bytes found sixteen bytes at a time: a loaded file has
// millions of short lines, and each of its bytes is looked at twice.

#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brx {

// Bit k stands for byte k.
struct TByteMasks {
    uint32_t Breaks = 0;         // LF, and CR when asked for
    uint32_t Continuations = 0;  // 10xxxxxx
};

inline TByteMasks ScanSixteen(const char* bytes, bool withCr) {
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    int lineFeeds = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    int returns = withCr ? _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))) : 0;
    // 0x80 to 0xBF are the signed bytes below -64.
    int continuations = _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
    return {uint32_t(lineFeeds | returns), uint32_t(continuations)};
#else
    TByteMasks masks;
    for (int k = 0; k < 16; ++k) {
        auto byte = static_cast<unsigned char>(bytes[k]);
        if (byte == '\n' || (withCr && byte == '\r')) masks.Breaks |= 1u << k;
        if ((byte & 0xC0) == 0x80) masks.Continuations |= 1u << k;
    }
    return masks;
#endif
}

// Set bits of a 16-bit mask, without a call where the processor lacks the instruction.
inline int BitCount16(uint32_t mask) {
    mask = mask - ((mask >> 1) & 0x5555);
    mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
    mask = (mask + (mask >> 4)) & 0x0F0F;
    return int((mask + (mask >> 8)) & 0x1F);
}

struct TByteCounts {
    int64_t LineFeeds = 0;
    int64_t CarriageReturns = 0;
    int64_t Continuations = 0;
};

TByteCounts CountBytes(std::string_view text);

}  // namespace brx
