// Block ends, tree building and block output.
//
// Trees: a binary heap of the used symbols, ordered by frequency and, on equal frequency, by
// subtree depth (shallower first, so equal-weight trees stay flat); the two smallest nodes are
// combined until one is left. Codes longer than the limit (15, or 7 for the bit-length code) are
// fixed by moving leaves: each overflowing pair takes a leaf from the deepest level below the
// limit and makes it two leaves one level deeper; then the lengths are handed out again in order
// of frequency. Every step and tie-break is fixed, so the same block always gets the same codes.
//
// Block type: the cheapest of the whole entry as it is (only for a one-block entry), a stored
// block, the fixed codes and the block's own codes, priced exactly in bits before anything is
// sent.

#include "engine/deflate/block_coder.h"

#include <algorithm>
#include <bit>

namespace brx::deflate_detail {

static_assert(std::endian::native == std::endian::little, "the bit output stores words as is");

void BitOutput::AlignToByte() {
    while (bitCount_ > 0) {
        *next_++ = uint8_t(bitBuffer_);
        bitBuffer_ >>= 8;
        bitCount_ = bitCount_ > 8 ? bitCount_ - 8 : 0;
    }
    bitBuffer_ = 0;
}

void BitOutput::PutUint16(uint16_t value) {
    *next_++ = uint8_t(value);
    *next_++ = uint8_t(value >> 8);
}

void BitOutput::FlushToSink() {
    size_t count = size_t(next_ - buffer_.data());
    if (count == 0) return;
    next_ = buffer_.data();
    written_ += count;
    sink_.Write(buffer_.data(), count);
}

void BitOutput::PassThrough(const uint8_t* data, size_t count) {
    FlushToSink();
    if (count == 0) return;
    written_ += count;
    sink_.Write(data, count);
}

BlockCoder::BlockCoder(uint32_t* items, int level, DeflateSink& sink)
    : items_(items), level_(level), out_(sink) {
    StartBlock();
}

void BlockCoder::StartBlock() {
    std::fill_n(literal_.Freq.begin(), kLCodes, 0);
    std::fill_n(distance_.Freq.begin(), kDCodes, 0);
    std::fill_n(bitLength_.Freq.begin(), kBLCodes, 0);
    literal_.Freq[kEndBlock] = 1;
    optLength_ = staticLength_ = 0;
    lastLit_ = lastDist_ = 0;
    checkAt_ = level_ > 2 ? 4096 : kMaxItemsPerBlock;
}

// From level 3 on, every 4,096 items; always when the buffer is full. (All 32,768 distance
// entries can never be used, since a block ends at 32,767 items.)
bool BlockCoder::CheckBlockEnd(int32_t inLength) {
    if (lastLit_ == kMaxItemsPerBlock) return true;
    if (LooksWellCompressed(inLength)) return true;
    checkAt_ = std::min<size_t>(lastLit_ + 4096, kMaxItemsPerBlock);
    return false;
}

// An upper bound of the block's compressed size against the input it covers: a block that
// already halves its input is closed, so the next one gets codes fitted to its own data.
bool BlockCoder::LooksWellCompressed(int32_t inLength) const {
    if (level_ <= 2 || lastLit_ % 4096 != 0) return false;
    uint32_t out = uint32_t(lastLit_) * 8u;
    for (int code = 0; code < kDCodes; ++code)
        out += distance_.Freq[code] * (5u + kExtraDBits[code]);
    out /= 8;
    return lastDist_ < lastLit_ / 2 && int64_t(out) < inLength / 2;
}

// Text when bytes outside 7..127 make up at most a quarter of the plain ones (literals only).
void BlockCoder::ClassifyText() {
    uint32_t binary = 0;
    uint32_t text = 0;
    for (int n = 0; n < 7; ++n) binary += literal_.Freq[n];
    for (int n = 7; n < 128; ++n) text += literal_.Freq[n];
    for (int n = 128; n < kLiterals; ++n) binary += literal_.Freq[n];
    internalAttributes_ = uint16_t(uint16_t(binary) > uint16_t(text) / 4 ? 0 : 1);
}

namespace {

constexpr int kNodeBits = 10;
constexpr int kDepthBits = 8;
constexpr uint64_t kNodeMask = (1u << kNodeBits) - 1;

constexpr uint64_t HeapEntry(uint64_t freq, unsigned depth, unsigned node) {
    return (freq << (kNodeBits + kDepthBits)) | (uint64_t(depth) << kNodeBits) | node;
}
constexpr uint32_t EntryFreq(uint64_t e) {
    return uint32_t(e >> (kNodeBits + kDepthBits));
}
constexpr unsigned EntryDepth(uint64_t e) {
    return unsigned(e >> kNodeBits) & 0xFF;
}
constexpr unsigned EntryNode(uint64_t e) {
    return unsigned(e & kNodeMask);
}

// n comes before m: smaller frequency, or equal frequency and no greater depth.
constexpr bool Smaller(uint64_t n, uint64_t m) {
    return (n >> kNodeBits) <= (m >> kNodeBits);
}

// Past the last heap entry; never smaller than a real one, so a lone left child wins.
constexpr uint64_t kSentinel = ~uint64_t(0);

// Restores the heap property from slot k down (heap[heapLen + 1] is the sentinel).
void SiftDown(uint64_t* heap, int heapLen, int k) {
    uint64_t v = heap[k];
    int j = k << 1;
    while (j <= heapLen) {
        if (Smaller(heap[j + 1], heap[j])) ++j;
        uint64_t child = heap[j];
        if (Smaller(v, child)) break;
        heap[k] = child;
        k = j;
        j <<= 1;
    }
    heap[k] = v;
}

constexpr std::array<uint8_t, 256> MakeByteReversal() {
    std::array<uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) t[i] = uint8_t(ReverseBits(i, 8));
    return t;
}
constexpr std::array<uint8_t, 256> kReversedByte = MakeByteReversal();

// Canonical codes from the lengths, stored bit-reversed; 0 for unused symbols.
void AssignCodes(Tree& tree, int elements, const std::array<uint16_t, kMaxBits + 1>& blCount) {
    std::array<unsigned, kMaxBits + 1> next{};
    unsigned code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits)
        next[bits] = code = (code + blCount[bits - 1]) << 1;
    for (int n = 0; n < elements; ++n) {
        int len = tree.Len[n];
        unsigned c = len != 0 ? next[len]++ : 0;
        unsigned reversed16 = unsigned(kReversedByte[c & 0xFF] << 8) | kReversedByte[c >> 8];
        tree.Code[n] = uint16_t(reversed16 >> (16 - len));
    }
}

}  // namespace

void BlockCoder::GenerateBitLengths(Tree& tree, int /*elements*/, const uint8_t* fixedLength,
                                    const uint8_t* extraBits, int extraBase, int maxLength) {
    blCount_.fill(0);
    int overflow = 0;
    // The heap's upper part holds the nodes from the root down; a node's length is its
    // parent's plus one.
    tree.Len[order_[orderStart_]] = 0;
    int h = orderStart_ + 1;
    for (; h < Tree::kHeapSize; ++h) {
        int n = order_[h];
        int bits = tree.Len[tree.Dad[n]] + 1;
        if (bits > maxLength) bits = maxLength, ++overflow;
        tree.Len[n] = uint16_t(bits);
        if (n > tree.MaxCode) continue;  // not a leaf
        ++blCount_[bits];
        int xbits = n >= extraBase ? extraBits[n - extraBase] : 0;
        uint32_t f = tree.Freq[n];
        optLength_ += uint64_t(f) * unsigned(bits + xbits);
        if (fixedLength) staticLength_ += uint64_t(f) * unsigned(fixedLength[n] + xbits);
    }
    if (overflow == 0) return;

    do {
        int bits = maxLength - 1;
        while (blCount_[bits] == 0) --bits;
        --blCount_[bits];
        blCount_[bits + 1] += 2;
        --blCount_[maxLength];
        overflow -= 2;
    } while (overflow > 0);

    // Hand the lengths out again, longest to the least frequent.
    for (int bits = maxLength; bits != 0; --bits) {
        int n = blCount_[bits];
        while (n != 0) {
            int m = order_[--h];
            if (m > tree.MaxCode) continue;
            if (tree.Len[m] != bits) {
                optLength_ += uint64_t(int64_t(bits - int(tree.Len[m])) * int64_t(tree.Freq[m]));
                tree.Len[m] = uint16_t(bits);
            }
            --n;
        }
    }
}

void BlockCoder::BuildTree(Tree& tree, int elements, const uint8_t* fixedLength,
                           const uint8_t* extraBits, int extraBase, int maxLength) {
    uint64_t* heap = heap_.data();
    int heapLen = 0;
    int maxCode = -1;
    for (int n = 0; n < elements; ++n) {
        if (tree.Freq[n] != 0) {
            heap[++heapLen] = HeapEntry(tree.Freq[n], 0, unsigned(n));
            maxCode = n;
        } else {
            tree.Len[n] = 0;
        }
    }
    // A code needs two symbols; add dummies that cost nothing in the price.
    while (heapLen < 2) {
        int added = maxCode < 2 ? ++maxCode : 0;
        heap[++heapLen] = HeapEntry(1, 0, unsigned(added));
        tree.Freq[added] = 1;
        --optLength_;
        if (fixedLength) staticLength_ -= fixedLength[added];
    }
    tree.MaxCode = maxCode;

    heap[heapLen + 1] = kSentinel;
    for (int n = heapLen / 2; n >= 1; --n) SiftDown(heap, heapLen, n);

    unsigned node = unsigned(elements);
    int orderStart = Tree::kHeapSize;
    do {
        uint64_t a = heap[1];
        heap[1] = heap[heapLen];
        heap[heapLen--] = kSentinel;
        SiftDown(heap, heapLen, 1);
        uint64_t b = heap[1];
        order_[--orderStart] = uint16_t(EntryNode(a));
        order_[--orderStart] = uint16_t(EntryNode(b));
        tree.Dad[EntryNode(a)] = tree.Dad[EntryNode(b)] = uint16_t(node);
        heap[1] = HeapEntry(uint64_t(EntryFreq(a)) + EntryFreq(b),
                            std::max(EntryDepth(a), EntryDepth(b)) + 1, node);
        ++node;
        SiftDown(heap, heapLen, 1);
    } while (heapLen >= 2);
    order_[--orderStart] = uint16_t(EntryNode(heap[1]));
    orderStart_ = orderStart;

    GenerateBitLengths(tree, elements, fixedLength, extraBits, extraBase, maxLength);
    AssignCodes(tree, elements, blCount_);
}

// Run-length coding of a code-length sequence, shared by counting and sending: calls
// emit(symbol, repeatCount) per bit-length symbol, repeatCount meaningful for 16, 17 and 18.
template <typename Emit>
static void WalkLengths(const Tree& tree, Emit&& emit) {
    int prevLen = -1;
    int nextLen = tree.Len[0];
    int count = 0;
    int maxCount = 7;
    int minCount = 4;
    if (nextLen == 0) maxCount = 138, minCount = 3;
    for (int n = 0; n <= tree.MaxCode; ++n) {
        int curLen = nextLen;
        nextLen = n + 1 <= tree.MaxCode ? tree.Len[n + 1] : -1;
        if (++count < maxCount && curLen == nextLen) continue;
        if (count < minCount) {
            for (int i = 0; i < count; ++i) emit(curLen, 0);
        } else if (curLen != 0) {
            if (curLen != prevLen) {
                emit(curLen, 0);
                --count;
            }
            emit(kRep3To6, count);
        } else if (count <= 10) {
            emit(kRepZero3To10, count);
        } else {
            emit(kRepZero11To138, count);
        }
        count = 0;
        prevLen = curLen;
        if (nextLen == 0) {
            maxCount = 138, minCount = 3;
        } else if (curLen == nextLen) {
            maxCount = 6, minCount = 3;
        } else {
            maxCount = 7, minCount = 4;
        }
    }
}

void BlockCoder::ScanLengths(const Tree& tree) {
    WalkLengths(tree, [this](int symbol, int) { ++bitLength_.Freq[symbol]; });
}

void BlockCoder::SendLengths(const Tree& tree) {
    WalkLengths(tree, [this](int symbol, int count) {
        SendCode(bitLength_, symbol);
        if (symbol == kRep3To6) out_.Put(uint32_t(count - 3), 2);
        if (symbol == kRepZero3To10) out_.Put(uint32_t(count - 3), 3);
        if (symbol == kRepZero11To138) out_.Put(uint32_t(count - 11), 7);
    });
}

// Returns the index in kBLOrder of the last bit-length code that is sent.
int BlockCoder::BuildBitLengthTree() {
    ScanLengths(literal_);
    ScanLengths(distance_);
    BuildTree(bitLength_, kBLCodes, nullptr, kExtraBLBits.data(), 0, kMaxBLBits);
    int maxIndex = kBLCodes - 1;
    for (; maxIndex >= 3; --maxIndex)
        if (bitLength_.Len[kBLOrder[maxIndex]] != 0) break;
    optLength_ += 3u * unsigned(maxIndex + 1) + 5 + 5 + 4;
    return maxIndex;
}

void BlockCoder::SendTrees(int lcodes, int dcodes, int blcodes) {
    out_.Put(uint32_t(lcodes - 257), 5);
    out_.Put(uint32_t(dcodes - 1), 5);
    out_.Put(uint32_t(blcodes - 4), 4);
    for (int rank = 0; rank < blcodes; ++rank) out_.Put(bitLength_.Len[kBLOrder[rank]], 3);
    SendLengths(literal_);
    SendLengths(distance_);
}

// The codes of one block, ready to send. Symbol: literals by byte, then lengths by length - 3
// with their extra bits attached, as bits | count << 24. Distance: code | length << 16 |
// extra-bit count << 24 | base distance - 1 << 32.
struct ItemCodes {
    std::array<uint32_t, 512> Symbol;
    std::array<uint64_t, kDCodes> Distance;
};

template <typename LLen, typename DLen>
void BlockCoder::SendItems(const uint16_t* lCode, const LLen* lLen, const uint16_t* dCode,
                           const DLen* dLen) {
    ItemCodes c;
    for (int n = 0; n < kLiterals; ++n) c.Symbol[n] = lCode[n] | uint32_t(lLen[n]) << 24;
    for (unsigned lc = 0; lc < 256; ++lc) {
        unsigned code = kLength.Code[lc];
        unsigned symbol = kLiterals + 1 + code;
        uint32_t bits = lCode[symbol] | (uint32_t(lc - kLength.Base[code]) << lLen[symbol]);
        c.Symbol[256 + lc] = bits | uint32_t(lLen[symbol] + kExtraLBits[code]) << 24;
    }
    for (int n = 0; n < kDCodes; ++n) {
        c.Distance[n] = dCode[n] | uint64_t(dLen[n]) << 16 | uint64_t(kExtraDBits[n]) << 24 |
                        uint64_t(kDistance.Base[n]) << 32;
    }

    // At most 7 bits are held between items and an item adds at most 15 + 5 + 15 + 13 = 48, so
    // the 64-bit buffer never overflows; each step stores 8 bytes and keeps the whole ones.
    BitOutput::State s = out_.Save();
    auto put = [&s](uint64_t bits, unsigned count) {
        s.Bits |= bits << s.Count;
        s.Count += count;
        std::memcpy(s.Next, &s.Bits, 8);
        s.Next += s.Count >> 3;
        s.Bits >>= s.Count & 56;
        s.Count &= 7;
    };
    put(0, 0);  // whole bytes out first, so that fewer than 8 bits are held

    const uint32_t* items = items_;
    const size_t itemCount = lastLit_;
    const uint8_t* flushAt = out_.FlushPoint();
    for (size_t i = 0; i < itemCount; ++i) {
        uint32_t item = items[i];
        if (item < 256) {
            uint32_t e = c.Symbol[item];
            put(e & 0xFFFFFF, e >> 24);
        } else {
            uint32_t e = c.Symbol[256 + (item & 0xFF)];
            unsigned dist = (item >> 8) - 1;
            uint64_t d = c.Distance[DistanceCode(dist)];
            unsigned dLength = unsigned(d >> 16) & 0xFF;
            uint64_t dBits = (d & 0xFFFF) | uint64_t(dist - unsigned(d >> 32)) << dLength;
            unsigned count = e >> 24;
            put((e & 0xFFFFFF) | dBits << count, count + dLength + (unsigned(d >> 24) & 0xFF));
        }
        if (s.Next >= flushAt) {
            out_.Restore(s);
            out_.FlushToSink();
            s = out_.Save();
        }
    }
    put(lCode[kEndBlock], lLen[kEndBlock]);
    out_.Restore(s);
}

void BlockCoder::FlushBlock(const uint8_t* data, uint32_t length, bool final) {
    if (internalAttributes_ == 2) ClassifyText();
    BuildTree(literal_, kLCodes, kFixedLiteral.Length.data(), kExtraLBits.data(), kLiterals + 1,
              kMaxBits);
    BuildTree(distance_, kDCodes, kFixedDistance.Length.data(), kExtraDBits.data(), 0, kMaxBits);
    int maxBLIndex = BuildBitLengthTree();

    uint64_t optBytes = (optLength_ + 3 + 7) / 8;
    uint64_t staticBytes = (staticLength_ + 3 + 7) / 8;
    if (staticBytes <= optBytes) optBytes = staticBytes;

    if (length <= optBytes && final && compressedBits_ == 0 && data != nullptr) {
        // The whole entry as it is: no Deflate framing at all.
        out_.PassThrough(data, length);
        compressedBits_ = uint64_t(length) * 8;
        storedWhole_ = true;
    } else if (length + 4 <= optBytes && data != nullptr) {
        out_.Put(final ? 1 : 0, 3);
        compressedBits_ = (compressedBits_ + 3 + 7) & ~uint64_t(7);
        compressedBits_ += (uint64_t(length) + 4) * 8;
        out_.AlignToByte();
        out_.PutUint16(uint16_t(length));
        out_.PutUint16(uint16_t(~length));
        out_.PassThrough(data, length);
    } else if (staticBytes == optBytes) {
        out_.Put((1 << 1) + (final ? 1 : 0), 3);
        SendItems(kFixedLiteral.Code.data(), kFixedLiteral.Length.data(),
                  kFixedDistance.Code.data(), kFixedDistance.Length.data());
        compressedBits_ += 3 + staticLength_;
    } else {
        out_.Put((2 << 1) + (final ? 1 : 0), 3);
        SendTrees(literal_.MaxCode + 1, distance_.MaxCode + 1, maxBLIndex + 1);
        SendItems(literal_.Code.data(), literal_.Len.data(), distance_.Code.data(),
                  distance_.Len.data());
        compressedBits_ += 3 + optLength_;
    }
    StartBlock();
    if (final) {
        out_.AlignToByte();
        out_.FlushToSink();
        compressedBits_ += 7;
    }
}

}  // namespace brx::deflate_detail
