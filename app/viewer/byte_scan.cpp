#include "app/viewer/byte_scan.h"

#include <algorithm>

namespace brx {
namespace {

#if defined(__SSE2__)
// The sum of the sixteen bytes of counts.
int64_t SumBytes(__m128i counts) {
    __m128i halves = _mm_sad_epu8(counts, _mm_setzero_si128());
    return _mm_cvtsi128_si64(halves) + _mm_extract_epi16(halves, 4);
}

// Counts sixteen bytes at a time into byte-wide counters, added up before they can overflow;
// the bytes past the last full sixteen are left.
size_t CountSixteens(std::string_view text, TByteCounts& counts) {
    constexpr size_t kRoundsPerSum = 255;
    const __m128i lineFeed = _mm_set1_epi8('\n'), carriageReturn = _mm_set1_epi8('\r');
    const __m128i continuationBelow = _mm_set1_epi8(-64);
    size_t i = 0;
    while (i + 16 <= text.size()) {
        __m128i lineFeeds = _mm_setzero_si128(), returns = lineFeeds, continuations = lineFeeds;
        size_t stop = std::min(text.size() - text.size() % 16, i + 16 * kRoundsPerSum);
        for (; i < stop; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            // A matching byte compares as -1: subtracting counts it.
            lineFeeds = _mm_sub_epi8(lineFeeds, _mm_cmpeq_epi8(v, lineFeed));
            returns = _mm_sub_epi8(returns, _mm_cmpeq_epi8(v, carriageReturn));
            continuations = _mm_sub_epi8(continuations, _mm_cmplt_epi8(v, continuationBelow));
        }
        counts.LineFeeds += SumBytes(lineFeeds);
        counts.CarriageReturns += SumBytes(returns);
        counts.Continuations += SumBytes(continuations);
    }
    return i;
}
#else
size_t CountSixteens(std::string_view, TByteCounts&) {
    return 0;
}
#endif

}  // namespace

TByteCounts CountBytes(std::string_view text) {
    TByteCounts counts;
    for (size_t i = CountSixteens(text, counts); i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        counts.LineFeeds += byte == '\n' ? 1 : 0;
        counts.CarriageReturns += byte == '\r' ? 1 : 0;
        counts.Continuations += (byte & 0xC0) == 0x80 ? 1 : 0;
    }
    return counts;
}

}  // namespace brx
