#pragma once

// The back half of the compressor: it counts the literals and matches of the current block,
// decides where a block must end, and sends the block stored, with the fixed codes or with codes
// built for it (RFC 1951). The match finder in deflate.cpp feeds it.

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/deflate/deflate.h"
#include "engine/deflate/deflate_tables.h"

namespace brx::deflate_detail {

// One buffered item: a literal byte (distance 0) or a match (length - 3, distance 1..32,506),
// packed as distance << 8 | byte. A block ends at 32,767 items at the latest.
inline constexpr unsigned kItemCapacity = 32768;
inline constexpr unsigned kMaxItemsPerBlock = kItemCapacity - 1;

// Bits are sent least significant first; whole bytes collect in a buffer handed to the sink.
class BitOutput {
  public:
    explicit BitOutput(DeflateSink& sink) : sink_(sink) {}

    // count <= 32, and bits has nothing above count.
    void Put(uint32_t bits, unsigned count) {
        bitBuffer_ |= uint64_t(bits) << bitCount_;
        bitCount_ += count;
        if (bitCount_ >= 32) {
            uint32_t word = uint32_t(bitBuffer_);
            std::memcpy(next_, &word, 4);  // little-endian hosts only (checked in the .cpp)
            next_ += 4;
            bitBuffer_ >>= 32;
            bitCount_ -= 32;
            if (next_ >= buffer_.data() + kFlushAt) FlushToSink();
        }
    }
    // Sends the held bits padded with zeros to a byte boundary.
    void AlignToByte();
    void PutUint16(uint16_t value);  // only on a byte boundary
    void FlushToSink();
    // Hands bytes to the sink after everything buffered (stored data straight from the window).
    void PassThrough(const uint8_t* data, size_t count);
    uint64_t BytesWritten() const { return written_ + uint64_t(next_ - buffer_.data()); }

    // The item loop works on a copy of this state (see SendItems).
    struct State {
        uint64_t Bits;
        unsigned Count;
        uint8_t* Next;
    };
    State Save() const { return {bitBuffer_, bitCount_, next_}; }
    void Restore(const State& s) { bitBuffer_ = s.Bits, bitCount_ = s.Count, next_ = s.Next; }
    // Where the item loop hands the buffer over (it may write 8 bytes past it).
    const uint8_t* FlushPoint() const { return buffer_.data() + kFlushAt; }

  private:
    static constexpr size_t kFlushAt = 16384;
    DeflateSink& sink_;
    uint64_t bitBuffer_ = 0;
    unsigned bitCount_ = 0;
    uint64_t written_ = 0;
    std::array<uint8_t, kFlushAt + 64> buffer_;
    uint8_t* next_ = buffer_.data();
};

// A Huffman tree under construction: leaves 0..Elements-1, internal nodes above them.
struct Tree {
    static constexpr int kHeapSize = 2 * kLCodes + 1;
    std::array<uint32_t, kHeapSize> Freq;  // leaves; cleared at each block start
    std::array<uint16_t, kHeapSize> Dad;
    std::array<uint16_t, kHeapSize> Len;
    std::array<uint16_t, kLCodes> Code;  // bit-reversed, for sending
    int MaxCode = 0;                     // largest leaf with a code
};

class BlockCoder {
  public:
    BlockCoder(uint32_t* items, int level, DeflateSink& sink);

    void StartBlock();

    // Each returns true when the block should end after this item. inLength: input bytes
    // covered by the block so far.
    bool TallyLiteral(uint8_t byte, int32_t inLength) {
        items_[lastLit_++] = byte;
        ++literal_.Freq[byte];
        return lastLit_ == checkAt_ && CheckBlockEnd(inLength);
    }
    bool TallyMatch(unsigned distance, unsigned length, int32_t inLength) {
        unsigned lc = length - 3;
        items_[lastLit_++] = (uint32_t(distance) << 8) | lc;
        ++lastDist_;
        ++literal_.Freq[kLiterals + 1 + kLength.Code[lc]];
        ++distance_.Freq[DistanceCode(distance - 1)];
        return lastLit_ == checkAt_ && CheckBlockEnd(inLength);
    }

    // Ends the current block and starts the next. data: the block's bytes when they are still in
    // the window, else nullptr.
    void FlushBlock(const uint8_t* data, uint32_t length, bool final);

    uint16_t InternalAttributes() const { return internalAttributes_; }
    bool StoredWhole() const { return storedWhole_; }
    uint64_t CompressedBits() const { return compressedBits_; }
    uint64_t BytesWritten() const { return out_.BytesWritten(); }

  private:
    bool CheckBlockEnd(int32_t inLength);
    bool LooksWellCompressed(int32_t inLength) const;
    void ClassifyText();
    void BuildTree(Tree& tree, int elements, const uint8_t* fixedLength, const uint8_t* extraBits,
                   int extraBase, int maxLength);
    void GenerateBitLengths(Tree& tree, int elements, const uint8_t* fixedLength,
                            const uint8_t* extraBits, int extraBase, int maxLength);
    void ScanLengths(const Tree& tree);
    void SendLengths(const Tree& tree);
    int BuildBitLengthTree();
    void SendTrees(int lcodes, int dcodes, int blcodes);
    template <typename LLen, typename DLen>
    void SendItems(const uint16_t* lCode, const LLen* lLen, const uint16_t* dCode,
                   const DLen* dLen);
    void SendCode(const Tree& tree, int symbol) { out_.Put(tree.Code[symbol], tree.Len[symbol]); }

    uint32_t* items_;
    int level_;
    BitOutput out_;

    Tree literal_;
    Tree distance_;
    Tree bitLength_;
    // Heap entries: frequency << 18 | depth << 10 | node, so that one compare of the upper
    // bits orders by frequency, then depth.
    std::array<uint64_t, Tree::kHeapSize> heap_;
    // Nodes in the order they left the heap, root first from orderStart_ on.
    std::array<uint16_t, Tree::kHeapSize> order_;
    int orderStart_ = 0;
    std::array<uint16_t, kMaxBits + 1> blCount_{};

    // size_t, so that stores into the uint32_t tables cannot alias them.
    size_t lastLit_ = 0;         // items buffered
    size_t lastDist_ = 0;        // matches buffered
    size_t checkAt_ = 0;         // item count at which the block-end rules are next looked at
    uint64_t optLength_ = 0;     // bits of the block with its own codes
    uint64_t staticLength_ = 0;  // bits of the block with the fixed codes
    uint64_t compressedBits_ = 0;
    uint16_t internalAttributes_ = 2;
    bool storedWhole_ = false;
};

}  // namespace brx::deflate_detail
