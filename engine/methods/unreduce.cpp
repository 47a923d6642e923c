// Reduce (methods 2-5, compression factor 1-4): a byte-oriented LZ layer under a layer of
// follower sets.
//
// Follower sets: the stream opens with, for each byte value from 255 down to 0, a 6-bit count
// (at most 32) and that many 8-bit followers. Each next byte is then read in the context of the
// byte read before it (starting from 0): when that byte has followers, a 1 bit means a plain
// 8-bit byte follows and a 0 bit an index into its follower set, in as few bits as the set's
// size needs; without followers the byte is 8 plain bits.
//
// LZ layer over those bytes: 144 (DLE) escapes. DLE 0 is a literal 144. DLE V starts a match:
// the low 8-f bits of V are the length, extended by the next byte when they are all ones, plus
// 3; the high f bits of V times 256 plus the next byte plus 1 are the distance.
//
// Output stops at the entry's uncompressed size. The window in front of the output starts
// zeroed, so a distance reaching before the first byte copies zeros.
#include <algorithm>

#include "engine/methods/decoders.h"

namespace brx::methods {
namespace {

constexpr unsigned kDle = 144;
constexpr unsigned kMaxFollowers = 32;
static_assert(OutputWindow::kSlack >= 255 + 255 + 3);

unsigned IndexBits(unsigned count) {
    unsigned bits = 1;
    while ((1u << bits) < count) ++bits;
    return bits;
}

bool ReadFollowerSets(BitReader& bits, ReduceTables& t) {
    for (int value = 255; value >= 0; --value) {
        unsigned count = bits.Get(6);
        if (count > kMaxFollowers) return false;
        t.followerCount[value] = static_cast<uint8_t>(count);
        for (unsigned i = 0; i < count; ++i)
            t.followers[value][i] = static_cast<uint8_t>(bits.Get(8));
    }
    return !bits.Overrun();
}

}  // namespace

ExpandStatus Unreduce(InputReader& in, OutputWindow& out, ReduceTables& t, int factor,
                      uint64_t uncompressedSize) {
    BitReader bits(in);
    if (!ReadFollowerSets(bits, t)) return ExpandStatus::Damaged;

    const unsigned lengthMask = 0xFFu >> factor;
    const unsigned distanceMask = (1u << factor) - 1;
    uint64_t remaining = uncompressedSize;
    unsigned last = 0, state = 0, v = 0, length = 0;

    auto emit = [&](uint8_t byte) {
        if (out.next >= out.limit) out.Slide();
        *out.next++ = byte;
        --remaining;
    };

    while (remaining > 0) {
        unsigned count = t.followerCount[last];
        unsigned c;
        if (count == 0 || bits.Get(1)) {
            c = bits.Get(8);
        } else {
            unsigned index = bits.Get(IndexBits(count));
            if (index >= count) return ExpandStatus::Damaged;
            c = t.followers[last][index];
        }
        if (bits.Overrun()) return ExpandStatus::Damaged;
        last = c;

        switch (state) {
            case 0:
                if (c == kDle)
                    state = 1;
                else
                    emit(static_cast<uint8_t>(c));
                break;
            case 1:
                if (c == 0) {
                    emit(kDle);
                    state = 0;
                } else {
                    v = c;
                    length = c & lengthMask;
                    state = length == lengthMask ? 2 : 3;
                }
                break;
            case 2:
                length += c;
                state = 3;
                break;
            default: {
                size_t distance = ((v >> (8 - factor)) & distanceMask) * 256 + c + 1;
                if (out.next >= out.limit) out.Slide();
                size_t n = static_cast<size_t>(std::min<uint64_t>(length + 3, remaining));
                for (size_t i = 0; i < n; ++i, ++out.next) *out.next = *(out.next - distance);
                remaining -= n;
                state = 0;
                break;
            }
        }
    }
    return ExpandStatus::Ok;
}

}  // namespace brx::methods
