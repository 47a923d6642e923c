// Deflate decoding (RFC 1951).
//
// Why it is fast:
// - A 64-bit bit buffer refilled eight bytes at a time without branches: the refill loads a
//   whole word at `in`, shifts it above the bits already held and advances `in` by the whole
//   bytes that fitted. Bits above `bitsLeft` may hold the next bytes already; the next refill
//   ORs the same bytes into the same places, so they never need clearing.
// - One table lookup decodes most symbols. A litlen entry carries the literal, or the length
//   base with its extra-bit count, so a length is base + (bits >> codeword length) with one
//   shift. Codewords longer than the main table's index go through one subtable.
// - After one refill there are at least 56 bits: enough for three literals, or a literal and a
//   length; the distance gets a fresh refill. The next symbol's entry is fetched before a match
//   is copied, so the table load overlaps the copy.
// - Matches copy eight bytes at a time into an output buffer with slack behind its limit.
//
// Shape: a fast loop runs while at least kInputMargin input bytes remain and the output is below
// its slide limit, so its body checks no buffer bounds (distances are still checked against the
// bytes produced). When the input block runs low the next one is read; at the very end of the
// entry a plain loop decodes symbol by symbol with checked refills, which supply zero bits past
// the end and count them, so a truncated stream ends as damaged instead of decoding zeros.
#include "engine/methods/inflate.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/common/byte_order.h"

namespace brx::methods {
namespace {

// Table entry: bits 0-7 bits to consume at this level (codeword part + extra bits), bits 8-11
// the codeword part (or a subtable's index bits), bits 12-15 flags, bits 16-31 the value
// (literal, length or distance base, or subtable start).
constexpr uint32_t kLiteral = 0x8000;
constexpr uint32_t kExceptional = 0x4000;  // subtable link, end of block or invalid code
constexpr uint32_t kSubtable = 0x2000;
constexpr uint32_t kEndOfBlock = 0x1000;

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kNumLitlenSyms = 288;
constexpr unsigned kNumDistSyms = 32;
constexpr unsigned kNumPrecodeSyms = 19;
constexpr unsigned kMaxMatch = 258;

// Most one fast-loop iteration reads: two refills of up to 7 bytes, each loading 8.
constexpr size_t kInputMargin = 32;
static_assert(kInputMargin >= 2 * 7 + 8);
static_assert(kInputMargin <= InputReader::kMaxCarry);
// Most one fast-loop iteration writes past the limit: a longest match plus the unconditional
// words of a copy.
static_assert(OutputWindow::kSlack >= kMaxMatch + 32);
// Bits one iteration needs after a refill (at least 56 held): two literals, then a length
// (codeword through a subtable plus 5 extra bits); the distance (15 + 13 bits) after a refill.
static_assert(2 * kMaxCodeBits + kMaxCodeBits + 5 <= 56);
static_assert(kMaxCodeBits + 13 <= 56);

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kPrecodeOrder[kNumPrecodeSyms] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};

// What each symbol decodes to, before the codeword length is added in.
struct SymbolInfo {
    uint32_t litlen[kNumLitlenSyms];
    uint32_t dist[kNumDistSyms];
    uint32_t precode[kNumPrecodeSyms];
};

constexpr SymbolInfo MakeSymbolInfo() {
    SymbolInfo s{};
    for (uint32_t i = 0; i < 256; ++i) s.litlen[i] = kLiteral | (i << 16);
    s.litlen[256] = kExceptional | kEndOfBlock;
    for (uint32_t i = 0; i < 29; ++i)
        s.litlen[257 + i] = (uint32_t{kLengthBase[i]} << 16) | kLengthExtra[i];
    s.litlen[286] = s.litlen[287] = kExceptional;
    for (uint32_t i = 0; i < 30; ++i) s.dist[i] = (uint32_t{kDistBase[i]} << 16) | kDistExtra[i];
    s.dist[30] = s.dist[31] = kExceptional;
    for (uint32_t i = 0; i < kNumPrecodeSyms; ++i) s.precode[i] = i << 16;
    return s;
}

constexpr SymbolInfo kSymbols = MakeSymbolInfo();

unsigned ReverseBits(unsigned code, unsigned length) {
    unsigned r = 0;
    for (unsigned i = 0; i < length; ++i, code >>= 1) r = (r << 1) | (code & 1);
    return r;
}

// Fills a decode table for the canonical code given by `lengths`. Refuses over-subscribed
// sets, and incomplete ones except the empty set and a single codeword of length 1 (both legal
// for distance codes); their unused entries decode as invalid.
bool BuildTable(uint32_t* table, unsigned capacity, unsigned tableBits, const uint8_t* lengths,
                unsigned count, const uint32_t* info) {
    unsigned lengthCount[kMaxCodeBits + 1] = {};
    for (unsigned i = 0; i < count; ++i) lengthCount[lengths[i]]++;
    int left = 1;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
        left = (left << 1) - static_cast<int>(lengthCount[len]);
        if (left < 0) return false;
    }
    unsigned used = count - lengthCount[0];
    const unsigned mainSize = 1u << tableBits;
    if (left > 0) {
        if (used > 1 || (used == 1 && lengthCount[1] != 1)) return false;
        std::fill(table, table + mainSize, kExceptional | tableBits);
        if (used == 0) return true;
    }

    // Symbols sorted by (length, symbol) get consecutive canonical codes.
    unsigned offset[kMaxCodeBits + 2] = {};
    for (unsigned len = 1; len <= kMaxCodeBits; ++len)
        offset[len + 1] = offset[len] + lengthCount[len];
    uint16_t sorted[kNumLitlenSyms];
    for (unsigned sym = 0; sym < count; ++sym)
        if (lengths[sym]) sorted[offset[lengths[sym]]++] = static_cast<uint16_t>(sym);
    uint16_t reversed[kNumLitlenSyms];
    unsigned code = 0, prevLen = 0;
    for (unsigned i = 0; i < used; ++i) {
        unsigned len = lengths[sorted[i]];
        code <<= (len - prevLen);
        prevLen = len;
        reversed[i] = static_cast<uint16_t>(ReverseBits(code, len));
        code++;
    }

    unsigned next = mainSize;  // first free subtable entry
    unsigned i = 0;
    for (; i < used && lengths[sorted[i]] <= tableBits; ++i) {
        unsigned len = lengths[sorted[i]];
        uint32_t entry = info[sorted[i]] + len + (len << 8);
        for (unsigned j = reversed[i]; j < mainSize; j += 1u << len) table[j] = entry;
    }
    // Longer codewords sharing their first tableBits bits are consecutive; each such group gets
    // a subtable indexed by as many further bits as its longest member needs.
    while (i < used) {
        unsigned prefix = reversed[i] & (mainSize - 1);
        unsigned groupEnd = i;
        while (groupEnd < used && (reversed[groupEnd] & (mainSize - 1)) == prefix) groupEnd++;
        unsigned subBits = lengths[sorted[groupEnd - 1]] - tableBits;
        if (next + (1u << subBits) > capacity) return false;
        table[prefix] = (next << 16) | kExceptional | kSubtable | (subBits << 8) | tableBits;
        for (; i < groupEnd; ++i) {
            unsigned rest = lengths[sorted[i]] - tableBits;
            uint32_t entry = info[sorted[i]] + rest + (rest << 8);
            for (unsigned j = reversed[i] >> tableBits; j < (1u << subBits); j += 1u << rest)
                table[next + j] = entry;
        }
        next += 1u << subBits;
    }
    return true;
}

struct FixedTables {
    uint32_t litlen[InflateTables::kLitlenEnough];
    uint32_t dist[InflateTables::kDistEnough];
    FixedTables() {
        uint8_t lengths[kNumLitlenSyms];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        BuildTable(litlen, InflateTables::kLitlenEnough, InflateTables::kLitlenBits, lengths,
                   kNumLitlenSyms, kSymbols.litlen);
        std::fill(lengths, lengths + kNumDistSyms, 5);
        BuildTable(dist, InflateTables::kDistEnough, InflateTables::kDistBits, lengths,
                   kNumDistSyms, kSymbols.dist);
    }
};

const FixedTables& Fixed() {
    static const FixedTables tables;
    return tables;
}

inline void Copy8(uint8_t* dst, const uint8_t* src) {
    std::memcpy(dst, src, 8);
}

inline uint64_t LowBits(uint64_t v, unsigned n) {
    return v & ((uint64_t{1} << n) - 1);
}

enum class BlockEnd { EndOfBlock, Damaged };

class Inflater {
  public:
    Inflater(InputReader& in, OutputWindow& out, InflateTables& tables)
        : in_(in), out_(out), tables_(tables) {}

    ExpandStatus Run() {
        for (;;) {
            unsigned last = Bits(1);
            unsigned type = Bits(2);
            if (Overrun()) return ExpandStatus::Damaged;
            bool ok = false;
            switch (type) {
                case 0:
                    ok = StoredBlock();
                    break;
                case 1:
                    ok = HuffmanBlock(Fixed().litlen, Fixed().dist);
                    break;
                case 2:
                    ok = ReadDynamicTables() && HuffmanBlock(tables_.litlen, tables_.dist);
                    break;
                default:
                    break;
            }
            if (!ok) return ExpandStatus::Damaged;
            if (last) return ExpandStatus::Ok;
        }
    }

  private:
    // Checked refill: byte by byte, zero bytes (counted) past the end of the input.
    void SlowRefill() {
        while (bitsLeft_ <= 55) {
            uint64_t byte = 0;
            if (in_.next < in_.end || in_.Fill())
                byte = *in_.next++;
            else
                overreadBytes_++;
            bitBuffer_ |= byte << bitsLeft_;
            bitsLeft_ += 8;
        }
    }
    bool Overrun() const { return overreadBytes_ * 8 > bitsLeft_; }
    uint32_t Bits(unsigned n) {
        if (bitsLeft_ < n) SlowRefill();
        uint32_t v = static_cast<uint32_t>(LowBits(bitBuffer_, n));
        Consume(n);
        return v;
    }
    void Consume(unsigned n) {
        bitBuffer_ >>= n;
        bitsLeft_ -= n;
    }

    bool StoredBlock() {
        Consume(bitsLeft_ & 7);
        // Give the whole bytes held in the bit buffer back to the input.
        unsigned held = bitsLeft_ / 8;
        if (overreadBytes_ > held) return false;
        in_.next -= held - overreadBytes_;
        bitBuffer_ = 0;
        bitsLeft_ = 0;
        overreadBytes_ = 0;

        uint8_t header[4];
        for (uint8_t& b : header) {
            if (in_.next == in_.end && !in_.Fill()) return false;
            b = *in_.next++;
        }
        unsigned len = header[0] | (header[1] << 8);
        unsigned nlen = header[2] | (header[3] << 8);
        if (len != (~nlen & 0xFFFFu)) return false;
        while (len > 0) {
            if (in_.next == in_.end && !in_.Fill()) return false;
            if (out_.next >= out_.limit) out_.Slide();
            size_t n = std::min<size_t>(
                {len, in_.Available(), static_cast<size_t>(out_.limit - out_.next)});
            std::memcpy(out_.next, in_.next, n);
            out_.next += n;
            in_.next += n;
            len -= static_cast<unsigned>(n);
        }
        return true;
    }

    bool ReadDynamicTables() {
        unsigned numLitlen = Bits(5) + 257;
        unsigned numDist = Bits(5) + 1;
        unsigned numPrecode = Bits(4) + 4;
        if (numLitlen > 286 || numDist > 30) return false;

        uint8_t precodeLengths[kNumPrecodeSyms] = {};
        for (unsigned i = 0; i < numPrecode; ++i) precodeLengths[kPrecodeOrder[i]] = Bits(3);
        if (!BuildTable(tables_.precode, 1u << InflateTables::kPrecodeBits,
                        InflateTables::kPrecodeBits, precodeLengths, kNumPrecodeSyms,
                        kSymbols.precode))
            return false;

        uint8_t lengths[kNumLitlenSyms + kNumDistSyms];
        unsigned total = numLitlen + numDist;
        for (unsigned i = 0; i < total;) {
            if (bitsLeft_ < 16) SlowRefill();
            uint32_t e = tables_.precode[LowBits(bitBuffer_, InflateTables::kPrecodeBits)];
            if (e & kExceptional) return false;
            Consume(e & 0xFF);
            unsigned sym = e >> 16;
            if (sym < 16) {
                lengths[i++] = static_cast<uint8_t>(sym);
                continue;
            }
            uint8_t value = 0;
            unsigned repeat;
            if (sym == 16) {
                if (i == 0) return false;
                value = lengths[i - 1];
                repeat = 3 + Bits(2);
            } else if (sym == 17) {
                repeat = 3 + Bits(3);
            } else {
                repeat = 11 + Bits(7);
            }
            if (repeat > total - i) return false;
            std::memset(lengths + i, value, repeat);
            i += repeat;
        }
        if (Overrun() || lengths[256] == 0) return false;
        return BuildTable(tables_.litlen, InflateTables::kLitlenEnough, InflateTables::kLitlenBits,
                          lengths, numLitlen, kSymbols.litlen) &&
               BuildTable(tables_.dist, InflateTables::kDistEnough, InflateTables::kDistBits,
                          lengths + numLitlen, numDist, kSymbols.dist);
    }

    bool HuffmanBlock(const uint32_t* litlen, const uint32_t* dist) {
        for (;;) {
            if (out_.next >= out_.limit) out_.Slide();
            if (in_.Available() <= kInputMargin && !in_.Exhausted()) {
                in_.Fill();
                continue;
            }
            std::optional<BlockEnd> end =
                in_.Available() > kInputMargin ? FastLoop(litlen, dist) : SlowSymbol(litlen, dist);
            if (end) return *end == BlockEnd::EndOfBlock;
        }
    }

    // Decodes until the input margin or the output limit is reached (nullopt), or the block
    // ends. See the file comment for the bit budget.
    std::optional<BlockEnd> FastLoop(const uint32_t* litlen, const uint32_t* dist) {
        constexpr uint64_t kLitlenMask = (1u << InflateTables::kLitlenBits) - 1;
        constexpr uint64_t kDistMask = (1u << InflateTables::kDistBits) - 1;
        uint64_t bits = bitBuffer_;
        unsigned bitsLeft = bitsLeft_;
        const uint8_t* in = in_.next;
        const uint8_t* const inEnd = in_.end - kInputMargin;
        uint8_t* out = out_.next;
        uint8_t* const outEnd = out_.limit;
        const uint8_t* const floor = out_.Floor();
        std::optional<BlockEnd> result;

        auto refill = [&] {
            bits |= LoadLE64(in) << bitsLeft;
            in += (63 - bitsLeft) >> 3;
            bitsLeft |= 56;
        };
        auto consume = [&](uint32_t entry) {
            bits >>= entry & 0xFF;
            bitsLeft -= entry & 0xFF;
        };

        // The next litlen entry is looked up as soon as its bits are known (at least 11 held),
        // so the lookup overlaps the match copy.
        refill();
        uint32_t e = litlen[bits & kLitlenMask];
        while (in < inEnd && out < outEnd) {
            refill();
            if (e & kLiteral) {
                consume(e);
                *out++ = static_cast<uint8_t>(e >> 16);
                e = litlen[bits & kLitlenMask];
                if (e & kLiteral) {
                    consume(e);
                    *out++ = static_cast<uint8_t>(e >> 16);
                    e = litlen[bits & kLitlenMask];
                    if (e & kLiteral) {
                        consume(e);
                        *out++ = static_cast<uint8_t>(e >> 16);
                        e = litlen[bits & kLitlenMask];
                        continue;
                    }
                }
            }
            if (e & kExceptional) {
                if (e & kSubtable) {
                    consume(e);
                    e = litlen[(e >> 16) + LowBits(bits, (e >> 8) & 0xF)];
                    if (e & kLiteral) {
                        consume(e);
                        *out++ = static_cast<uint8_t>(e >> 16);
                        e = litlen[bits & kLitlenMask];
                        continue;
                    }
                }
                if (e & kExceptional) {
                    if (e & kEndOfBlock) consume(e);
                    result = (e & kEndOfBlock) ? BlockEnd::EndOfBlock : BlockEnd::Damaged;
                    break;
                }
            }
            unsigned length =
                (e >> 16) + static_cast<unsigned>(LowBits(bits, e & 0xFF) >> ((e >> 8) & 0xF));
            consume(e);

            refill();
            uint32_t d = dist[bits & kDistMask];
            if (d & kExceptional) {
                if (d & kSubtable) {
                    consume(d);
                    d = dist[(d >> 16) + LowBits(bits, (d >> 8) & 0xF)];
                }
                if (d & kExceptional) {
                    result = BlockEnd::Damaged;
                    break;
                }
            }
            size_t distance =
                (d >> 16) + static_cast<size_t>(LowBits(bits, d & 0xFF) >> ((d >> 8) & 0xF));
            consume(d);
            if (distance > static_cast<size_t>(out - floor)) {
                result = BlockEnd::Damaged;
                break;
            }
            e = litlen[bits & kLitlenMask];
            CopyMatch(out, distance, length);
            out += length;
        }
        bitBuffer_ = bits;
        bitsLeft_ = bitsLeft;
        in_.next = in;
        out_.next = out;
        return result;
    }

    static void CopyMatch(uint8_t* dst, size_t distance, unsigned length) {
        const uint8_t* src = dst - distance;
        uint8_t* const end = dst + length;
        if (distance >= 8) {
            // Most matches are short: four words without a test, then the rest.
            Copy8(dst, src);
            Copy8(dst + 8, src + 8);
            Copy8(dst + 16, src + 16);
            Copy8(dst + 24, src + 24);
            dst += 32;
            src += 32;
            while (dst < end) {
                Copy8(dst, src);
                dst += 8;
                src += 8;
            }
        } else if (distance == 1) {
            uint64_t v = 0x0101010101010101ull * src[0];
            do {
                std::memcpy(dst, &v, 8);
                dst += 8;
            } while (dst < end);
        } else {
            do *dst++ = *src++;
            while (dst < end);
        }
    }

    // One symbol with checked refills, for the last bytes of the input. Deliberately plain.
    std::optional<BlockEnd> SlowSymbol(const uint32_t* litlen, const uint32_t* dist) {
        SlowRefill();
        uint32_t e = litlen[LowBits(bitBuffer_, InflateTables::kLitlenBits)];
        if (e & kSubtable) {
            Consume(e & 0xFF);
            e = litlen[(e >> 16) + LowBits(bitBuffer_, (e >> 8) & 0xF)];
        }
        if (e & kLiteral) {
            Consume(e & 0xFF);
            if (Overrun()) return BlockEnd::Damaged;
            *out_.next++ = static_cast<uint8_t>(e >> 16);
            return std::nullopt;
        }
        if (e & kExceptional) {
            if (!(e & kEndOfBlock)) return BlockEnd::Damaged;
            Consume(e & 0xFF);
            return Overrun() ? BlockEnd::Damaged : BlockEnd::EndOfBlock;
        }
        unsigned length =
            (e >> 16) + static_cast<unsigned>(LowBits(bitBuffer_, e & 0xFF) >> ((e >> 8) & 0xF));
        Consume(e & 0xFF);
        SlowRefill();
        uint32_t d = dist[LowBits(bitBuffer_, InflateTables::kDistBits)];
        if (d & kSubtable) {
            Consume(d & 0xFF);
            d = dist[(d >> 16) + LowBits(bitBuffer_, (d >> 8) & 0xF)];
        }
        if (d & kExceptional) return BlockEnd::Damaged;
        size_t distance =
            (d >> 16) + static_cast<size_t>(LowBits(bitBuffer_, d & 0xFF) >> ((d >> 8) & 0xF));
        Consume(d & 0xFF);
        if (Overrun() || distance > static_cast<size_t>(out_.next - out_.Floor()))
            return BlockEnd::Damaged;
        for (unsigned i = 0; i < length; ++i, ++out_.next) *out_.next = *(out_.next - distance);
        return std::nullopt;
    }

    InputReader& in_;
    OutputWindow& out_;
    InflateTables& tables_;
    uint64_t bitBuffer_ = 0;
    unsigned bitsLeft_ = 0;
    unsigned overreadBytes_ = 0;
};

}  // namespace

ExpandStatus Inflate(InputReader& in, OutputWindow& out, InflateTables& tables) {
    return Inflater(in, out, tables).Run();
}

}  // namespace brx::methods
