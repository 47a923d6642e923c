/*
 * Decodes a raw Deflate stream bit by bit and records how it was built. Run reads block headers in
 * order, copying stored blocks straight to the output and passing coded blocks to Codes. Codes
 * gets either the fixed tables or the ones DynamicTables reads. Bits is the only reader of input
 * and keeps one buffer of pending bits, least significant first, which every step shares, so calls
 * must follow the stream's order. Huffman tables are kept as per-length counts plus symbols sorted
 * by code, and Decode walks them one bit at a time. A malformed or truncated stream throws.
 */
#pragma once

// A small, slow Deflate decoder for tests that records what a stream is made of: each block's
// type and item counts, and every match with its position, length and distance. zlib checks
// that our streams decode; this shows how they were built.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace brx::test {

struct TracedBlock {
    int Type = 0;  // 0 stored, 1 fixed codes, 2 own codes
    bool Final = false;
    size_t Literals = 0;
    size_t Matches = 0;
    size_t Start = 0;  // output position of the block's first byte
    size_t Length = 0;
    // Counts coded items only; a stored block keeps both counts at 0 and shows up only through
    // Length.
    size_t Items() const { return Literals + Matches; }
};

struct TracedMatch {
    // Output position where the match's copy begins.
    size_t Position;
    unsigned Length;
    unsigned Distance;
};

struct Trace {
    std::vector<TracedBlock> Blocks;
    std::vector<TracedMatch> Matches;
    std::vector<uint8_t> Output;
};

class TraceDecoder {
  public:
    // Keeps a reference to in, so the input must outlive the decoder; TraceDeflate's temporary
    // ends within the call.
    explicit TraceDecoder(const std::vector<uint8_t>& in) : in_(in) {}

    Trace Run() {
        Trace t;
        bool final = false;
        while (!final) {
            TracedBlock b;
            // The first header bit marks the last block, and the loop stops after decoding it, so
            // any bytes after it are never read.
            final = b.Final = Bits(1) != 0;
            b.Type = int(Bits(2));
            b.Start = t.Output.size();
            if (b.Type == 0) {
                // Bits loads a byte only when it is short, so at most 7 bits are ever left over,
                // all from the current byte. Clearing them reaches the byte boundary without
                // losing input.
                bitBuffer_ = 0;  // to the byte boundary
                bitCount_ = 0;
                unsigned len = Bits(16);
                unsigned nlen = Bits(16);
                // NLEN must be the one's complement of LEN; for example, LEN 0x0005 needs NLEN
                // 0xFFFA.
                if ((len ^ 0xFFFF) != nlen) throw std::runtime_error("stored length check");
                for (unsigned i = 0; i < len; ++i) t.Output.push_back(uint8_t(Bits(8)));
            } else if (b.Type == 1) {
                Huffman lit = FixedLiterals();
                Huffman dist = FixedDistances();
                Codes(t, b, lit, dist);
            } else if (b.Type == 2) {
                Huffman lit, dist;
                DynamicTables(lit, dist);
                Codes(t, b, lit, dist);
            } else {
                throw std::runtime_error("block type 3");
            }
            b.Length = t.Output.size() - b.Start;
            t.Blocks.push_back(b);
        }
        return t;
    }

  private:
    struct Huffman {
        // Count[len] is how many symbols have a code of that length. Count[0] counts unused
        // symbols, and Decode never reads it.
        std::array<uint16_t, 16> Count{};
        // Symbols in canonical order, sorted by code length and then by symbol value.
        std::vector<uint16_t> Symbol;
    };

    // need ranges from 0 to 16; a need of 0, from a zero extra-bit count, returns 0 without
    // reading.
    unsigned Bits(int need) {
        while (bitCount_ < need) {
            if (pos_ >= in_.size()) throw std::runtime_error("input ended");
            // New bytes go above the pending bits, so bits come out least significant first, as
            // Deflate packs them.
            bitBuffer_ |= uint64_t(in_[pos_++]) << bitCount_;
            bitCount_ += 8;
        }
        unsigned v = unsigned(bitBuffer_ & ((uint64_t(1) << need) - 1));
        bitBuffer_ >>= need;
        bitCount_ -= need;
        return v;
    }

    static Huffman Build(const uint8_t* lengths, int n) {
        Huffman h;
        for (int s = 0; s < n; ++s) ++h.Count[lengths[s]];
        std::array<uint16_t, 16> offs{};
        // offs[len] is the first Symbol index for codes of that length, a running sum of shorter
        // counts. For lengths {2,1,3,3}, offs[1..3] are 0, 1, 2, and Symbol becomes [1,0,2,3].
        for (int len = 1; len < 15; ++len) offs[len + 1] = uint16_t(offs[len] + h.Count[len]);
        h.Symbol.assign(size_t(n), 0);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0) h.Symbol[offs[lengths[s]]++] = uint16_t(s);
        return h;
    }

    // Canonical codes of one length are consecutive, so after len bits the code belongs to that
    // length when it lies in [first, first+count); index counts the shorter symbols. With lengths
    // {2,1,3,3}, bit 0 decodes to symbol 1. Bits 1 then 0 give code 2 at length 2, with first 2
    // and count 1, which is symbol 0.
    int Decode(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            code |= int(Bits(1));
            int count = h.Count[len];
            if (code - count < first) return h.Symbol[size_t(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        // No code matched within 15 bits.
        throw std::runtime_error("bad code");
    }

    static Huffman FixedLiterals() {
        std::array<uint8_t, 288> l{};
        for (int s = 0; s < 288; ++s) l[size_t(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        return Build(l.data(), 288);
    }
    static Huffman FixedDistances() {
        std::array<uint8_t, 30> l{};
        // All 30 fixed distance codes are 5 bits long.
        l.fill(5);
        return Build(l.data(), 30);
    }

    // Reads a dynamic header. It takes the counts of literal/length codes (257 to 288), distance
    // codes (1 to 32) and code-length codes (4 to 19), then the code-length code lengths, then
    // both tables' lengths as one run-coded sequence, so a repeat may cross from one table into
    // the other.
    void DynamicTables(Huffman& lit, Huffman& dist) {
        static const uint8_t order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
        int nlen = int(Bits(5)) + 257, ndist = int(Bits(5)) + 1, ncode = int(Bits(4)) + 4;
        std::array<uint8_t, 19> cl{};
        // Lengths that are not sent stay 0; order puts the least needed lengths last so they can
        // be left off.
        for (int i = 0; i < ncode; ++i) cl[order[i]] = uint8_t(Bits(3));
        Huffman clh = Build(cl.data(), 19);
        std::vector<uint8_t> lengths;
        while (int(lengths.size()) < nlen + ndist) {
            int sym = Decode(clh);
            if (sym < 16) {
                lengths.push_back(uint8_t(sym));
            } else {
                // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and
                // 18 writes 11 to 138 zeros.
                int rep = sym == 16   ? 3 + int(Bits(2))
                          : sym == 17 ? 3 + int(Bits(3))
                                      : 11 + int(Bits(7));
                if (sym == 16 && lengths.empty()) throw std::runtime_error("repeat with no length");
                uint8_t v = sym == 16 ? lengths.back() : 0;
                lengths.insert(lengths.end(), size_t(rep), v);
            }
        }
        // A repeat can run past the total and still end the loop; this catches that case.
        if (int(lengths.size()) != nlen + ndist) throw std::runtime_error("lengths overrun");
        // The distance lengths start right after the nlen literal lengths.
        lit = Build(lengths.data(), nlen);
        dist = Build(lengths.data() + nlen, ndist);
    }

    // Decodes items until symbol 256, appending to t.Output and counting into b. A length symbol
    // is followed by its extra bits, then a distance symbol and its extra bits. For example,
    // symbol 266 is length code 9: base 13 plus one extra bit, giving 13 or 14.
    void Codes(Trace& t, TracedBlock& b, const Huffman& lit, const Huffman& dist) {
        static const uint16_t lbase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const uint8_t lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const uint16_t dbase[30] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const uint8_t dext[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int sym = Decode(lit);
            if (sym < 256) {
                t.Output.push_back(uint8_t(sym));
                ++b.Literals;
            } else if (sym == 256) {
                return;
            } else {
                sym -= 257;
                // Symbols 286 and 287 exist only in the fixed table and carry no length.
                if (sym >= 29) throw std::runtime_error("bad length code");
                unsigned len = lbase[sym] + Bits(lext[sym]);
                int dsym = Decode(dist);
                if (dsym >= 30) throw std::runtime_error("bad distance code");
                unsigned d = dbase[dsym] + Bits(dext[dsym]);
                // A distance may reach back into earlier blocks, but never before the start of the
                // whole output.
                if (d > t.Output.size()) throw std::runtime_error("distance too far");
                t.Matches.push_back({t.Output.size(), len, d});
                // The copy goes byte by byte so an overlapping match repeats itself; distance 1
                // with length 5 after 'a' writes 'aaaaa'.
                for (unsigned i = 0; i < len; ++i)
                    t.Output.push_back(t.Output[t.Output.size() - d]);
                ++b.Matches;
            }
        }
    }

    const std::vector<uint8_t>& in_;
    size_t pos_ = 0;
    // Between calls it holds at most 7 bits.
    uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

inline Trace TraceDeflate(const std::vector<uint8_t>& data) {
    return TraceDecoder(data).Run();
}

}  // namespace brx::test
