// Implode (method 6): LZ77 over a 4 KB or 8 KB window with Shannon-Fano coded symbols.
//
// Flag bit 1 selects the 8 KB window (7 low distance bits instead of 6); flag bit 2 says a
// literal tree is present (and raises the shortest match from 2 to 3). The stream starts with
// the trees in that order: literals (256 symbols, when present), lengths (64), distances (64).
// Each tree is compressed: a byte giving the number of following bytes minus one, then bytes
// holding a repeat count minus one (high nibble) and a code length minus one (low nibble).
//
// Codes are assigned by length like canonical Huffman codes but from the longest down, which
// makes every codeword the complement of the canonical one; so the trees are decoded as
// canonical codes over inverted input bits.
//
// Then, until the entry's uncompressed size is produced: a 1 bit and a literal (coded, or 8
// plain bits without a literal tree), or a 0 bit and a match: the low distance bits plain, the
// high 6 bits coded, then the coded length, whose last code adds 8 plain bits. The window in
// front of the output starts zeroed, so a distance reaching before the first byte copies zeros.
#include <algorithm>
#include <cstring>

#include "engine/methods/decoders.h"

namespace brx::methods {
namespace {

constexpr unsigned kMaxCodeBits = 16;
constexpr unsigned kFastBits = 9;
static_assert(OutputWindow::kSlack >= 63 + 255 + 3);

// Canonical code over inverted bits: a direct table for codewords of up to kFastBits bits, a
// walk over the length counts for longer ones.
class ShannonFanoTree {
  public:
    // lengths: 1..16 each. Refuses over-subscribed and incomplete sets (save one code of 1 bit).
    bool Build(const uint8_t* lengths, unsigned count) {
        std::memset(counts_, 0, sizeof counts_);
        for (unsigned i = 0; i < count; ++i) counts_[lengths[i]]++;
        int left = 1;
        for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
            left = (left << 1) - static_cast<int>(counts_[len]);
            if (left < 0) return false;
        }
        if (left > 0 && !(count == 1 && counts_[1] == 1)) return false;

        unsigned offset[kMaxCodeBits + 2] = {};
        for (unsigned len = 1; len <= kMaxCodeBits; ++len)
            offset[len + 1] = offset[len] + counts_[len];
        for (unsigned sym = 0; sym < count; ++sym)
            symbols_[offset[lengths[sym]]++] = static_cast<uint16_t>(sym);

        std::memset(fastLength_, 0, sizeof fastLength_);
        unsigned code = 0, prevLen = 0;
        for (unsigned i = 0; i < count; ++i) {
            unsigned len = lengths[symbols_[i]];
            code <<= len - prevLen;
            prevLen = len;
            if (len <= kFastBits) {
                unsigned reversed = 0;
                for (unsigned b = 0; b < len; ++b) reversed |= ((code >> b) & 1) << (len - 1 - b);
                for (unsigned j = reversed; j < (1u << kFastBits); j += 1u << len) {
                    fastSymbol_[j] = symbols_[i];
                    fastLength_[j] = static_cast<uint8_t>(len);
                }
            }
            ++code;
        }
        return true;
    }

    // The next symbol, or -1 for a codeword the tree does not have.
    int Decode(BitReader& bits) const {
        bits.Ensure(kMaxCodeBits);
        uint32_t inverted = ~bits.Peek(kMaxCodeBits);
        unsigned j = inverted & ((1u << kFastBits) - 1);
        if (fastLength_[j]) {
            bits.Drop(fastLength_[j]);
            return fastSymbol_[j];
        }
        unsigned code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
            code |= (inverted >> (len - 1)) & 1;
            if (code - first < counts_[len]) {
                bits.Drop(len);
                return symbols_[index + code - first];
            }
            index += counts_[len];
            first = (first + counts_[len]) << 1;
            code <<= 1;
        }
        return -1;
    }

  private:
    unsigned counts_[kMaxCodeBits + 1];
    uint16_t symbols_[256];
    uint16_t fastSymbol_[1u << kFastBits];
    uint8_t fastLength_[1u << kFastBits];
};

bool ReadTree(BitReader& bits, ShannonFanoTree& tree, unsigned count) {
    uint8_t lengths[256];
    unsigned filled = 0;
    unsigned bytes = bits.Get(8) + 1;
    for (unsigned i = 0; i < bytes; ++i) {
        unsigned b = bits.Get(8);
        unsigned repeat = (b >> 4) + 1;
        if (repeat > count - filled) return false;
        std::memset(lengths + filled, (b & 0xF) + 1, repeat);
        filled += repeat;
    }
    return filled == count && !bits.Overrun() && tree.Build(lengths, count);
}

struct Trees {
    ShannonFanoTree literal, length, distance;
};

}  // namespace

ExpandStatus Explode(InputReader& in, OutputWindow& out, uint16_t flags,
                     uint64_t uncompressedSize) {
    const bool bigWindow = flags & 0x02;
    const bool literalTree = flags & 0x04;
    const unsigned lowDistanceBits = bigWindow ? 7 : 6;
    const unsigned minMatch = literalTree ? 3 : 2;

    BitReader bits(in);
    Trees trees;
    if (literalTree && !ReadTree(bits, trees.literal, 256)) return ExpandStatus::Damaged;
    if (!ReadTree(bits, trees.length, 64) || !ReadTree(bits, trees.distance, 64))
        return ExpandStatus::Damaged;

    uint64_t remaining = uncompressedSize;
    while (remaining > 0) {
        if (out.next >= out.limit) out.Slide();
        if (bits.Get(1)) {
            int literal = literalTree ? trees.literal.Decode(bits) : static_cast<int>(bits.Get(8));
            if (literal < 0 || bits.Overrun()) return ExpandStatus::Damaged;
            *out.next++ = static_cast<uint8_t>(literal);
            --remaining;
            continue;
        }
        unsigned low = bits.Get(lowDistanceBits);
        int high = trees.distance.Decode(bits);
        int code = trees.length.Decode(bits);
        if (high < 0 || code < 0) return ExpandStatus::Damaged;
        unsigned length = static_cast<unsigned>(code) + minMatch;
        if (code == 63) length += bits.Get(8);
        if (bits.Overrun()) return ExpandStatus::Damaged;
        size_t distance = ((static_cast<size_t>(high) << lowDistanceBits) | low) + 1;
        size_t n = static_cast<size_t>(std::min<uint64_t>(length, remaining));
        for (size_t i = 0; i < n; ++i, ++out.next) *out.next = *(out.next - distance);
        remaining -= n;
    }
    return ExpandStatus::Ok;
}

}  // namespace brx::methods
