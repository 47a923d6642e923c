// Shrink (method 1): LZW with variable code width and partial clearing.
//
// Codes start 9 bits wide and grow to at most 13. Codes 0-255 stand for their byte; code 256
// announces a control code of the same width: 1 widens the codes by one bit, 2 frees every
// leaf (a code that no other code uses as its prefix) from 257 up. Each other code read adds a
// new entry, the previous code's string plus the first byte of the current string, at the
// lowest free code. The code about to be defined stands for the previous string plus that
// string's own first byte (the encoder used the entry it just added); any other free code is
// damage. The stream ends when fewer bits remain than the code width.
//
// Entries are kept as (prefix code, last byte) pairs and strings are spelled backwards into a
// stack. A freed entry keeps its pair until it is reused, since a newer entry may still name it
// as its prefix. Every chain walk is bounded, so a damaged table cannot loop.
#include <cstring>

#include "engine/methods/decoders.h"

namespace brx::methods {
namespace {

constexpr unsigned kControlCode = 256;
constexpr unsigned kFirstFree = 257;
constexpr unsigned kInitialWidth = 9;
constexpr unsigned kMaxWidth = 13;
constexpr unsigned kMaxCodes = ShrinkTables::kMaxCodes;
static_assert(OutputWindow::kSlack >= kMaxCodes + 1);

unsigned LowestFree(const ShrinkTables& t, unsigned from) {
    while (from < kMaxCodes && !t.isFree[from]) ++from;
    return from;
}

void PartialClear(ShrinkTables& t) {
    std::memset(t.hasChild, 0, sizeof t.hasChild);
    for (unsigned c = kFirstFree; c < kMaxCodes; ++c)
        if (!t.isFree[c]) t.hasChild[t.prefix[c]] = 1;
    for (unsigned c = kFirstFree; c < kMaxCodes; ++c)
        if (!t.hasChild[c]) t.isFree[c] = 1;
}

// Spells the string of `code` backwards into the stack; returns its length, or 0 when the
// chain is longer than any table allows.
unsigned Spell(ShrinkTables& t, unsigned code) {
    unsigned length = 0;
    while (code >= kFirstFree) {
        if (length == kMaxCodes - 1) return 0;
        t.stack[length++] = t.suffix[code];
        code = t.prefix[code];
    }
    t.stack[length++] = static_cast<uint8_t>(code);
    return length;
}

}  // namespace

ExpandStatus Unshrink(InputReader& in, OutputWindow& out, ShrinkTables& t) {
    std::memset(t.isFree, 0, kFirstFree);
    std::memset(t.isFree + kFirstFree, 1, kMaxCodes - kFirstFree);
    BitReader bits(in);
    unsigned width = kInitialWidth;
    unsigned nextFree = kFirstFree;
    int previous = -1;

    while (bits.HasBits(width)) {
        unsigned code = bits.Get(width);
        if (code == kControlCode) {
            if (!bits.HasBits(width)) return ExpandStatus::Damaged;
            unsigned control = bits.Get(width);
            if (control == 1 && width < kMaxWidth) {
                ++width;
            } else if (control == 2) {
                PartialClear(t);
                nextFree = LowestFree(t, kFirstFree);
            } else {
                return ExpandStatus::Damaged;
            }
            continue;
        }
        if (out.next >= out.limit) out.Slide();
        if (previous < 0) {
            if (code > 255) return ExpandStatus::Damaged;
            *out.next++ = static_cast<uint8_t>(code);
            previous = static_cast<int>(code);
            continue;
        }

        bool undefined = code >= kFirstFree && t.isFree[code];
        // Only the entry about to be added may be used before it exists; any other free code
        // would spell a string left over from an earlier entry.
        if (undefined && code != nextFree) return ExpandStatus::Damaged;
        unsigned length = Spell(t, undefined ? static_cast<unsigned>(previous) : code);
        if (length == 0) return ExpandStatus::Damaged;
        uint8_t first = t.stack[length - 1];
        for (unsigned i = length; i-- > 0;) *out.next++ = t.stack[i];
        if (undefined) *out.next++ = first;

        if (nextFree < kMaxCodes) {
            t.prefix[nextFree] = static_cast<uint16_t>(previous);
            t.suffix[nextFree] = first;
            t.isFree[nextFree] = 0;
            nextFree = LowestFree(t, nextFree + 1);
        }
        previous = static_cast<int>(code);
    }
    return ExpandStatus::Ok;
}

}  // namespace brx::methods
