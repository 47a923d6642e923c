#pragma once

// A slow, plain Deflate compressor that follows the compressor's rules step by step, written
// for comparison only: one link per hash chain, a rolling hash, byte-by-byte match counting,
// separate literal/distance/flag buffers, a textbook heap for the trees and a bit writer that
// appends to a vector. The fast compressor must produce exactly its bytes.

#include <cstdint>
#include <vector>

namespace brx::test {

struct ReferenceResult {
    std::vector<uint8_t> Data;
    uint16_t Method = 8;              // 0 when the whole entry was stored as it is
    uint16_t InternalAttributes = 2;  // 1 text, 0 binary
};

// level 1 to 9.
ReferenceResult ReferenceDeflate(const std::vector<uint8_t>& input, int level);

}  // namespace brx::test
