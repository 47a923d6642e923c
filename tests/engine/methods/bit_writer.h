#pragma once

// Writes hand-built bit streams, least significant bit first, field by field.

#include <cstdint>
#include <vector>

namespace brx::testing {

class BitWriter {
  public:
    // The low n bits of value, first bit first.
    BitWriter& Put(uint32_t value, unsigned n) {
        for (unsigned i = 0; i < n; ++i) PutBit((value >> i) & 1);
        return *this;
    }
    // A Huffman codeword of Deflate: most significant bit first.
    BitWriter& PutCode(uint32_t code, unsigned length) {
        for (unsigned i = length; i-- > 0;) PutBit((code >> i) & 1);
        return *this;
    }
    BitWriter& AlignToByte() {
        while (bitCount_ % 8) PutBit(0);
        return *this;
    }
    BitWriter& PutBytes(const std::vector<uint8_t>& data) {
        AlignToByte();
        for (uint8_t b : data) Put(b, 8);
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return bytes_; }

  private:
    void PutBit(unsigned bit) {
        if (bitCount_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<uint8_t>(bit << (bitCount_ % 8));
        ++bitCount_;
    }
    std::vector<uint8_t> bytes_;
    size_t bitCount_ = 0;
};

// Canonical codewords for a set of code lengths (as Deflate assigns them).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    unsigned count[17] = {}, next[17] = {};
    for (uint8_t l : lengths) count[l]++;
    count[0] = 0;
    unsigned code = 0;
    for (unsigned len = 1; len <= 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

}  // namespace brx::testing
