/*
 * Compresses a whole input with plain code so the fast compressor's output can be compared with it
 * byte for byte. Run fills a 64 KiB window, then Greedy (levels up to 3) or Lazy finds matches
 * through hash chains and LongestMatch, tallying each literal or match as an Item along with
 * symbol frequencies. When a block is full or stops paying off, Flush builds Huffman trees with
 * TreeBuilder, picks the smallest of stored, fixed or own codes, and writes the block through
 * BitWriter. FillWindow slides the window down by 32 KiB and rebases every stored position.
 */
#include "tests/engine/deflate/reference_deflate.h"

#include <algorithm>
#include <array>
#include <utility>

namespace brx::test {
namespace {

constexpr int kWindowHalf = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
// The lookahead kept before each step: a longest match, the next hash start and one more, so 258 +
// 3 + 1 = 262.
constexpr int kMinLookahead = kMaxMatch + kMinMatch + 1;
// Caps distances at 32768 - 262 = 32506, which keeps every allowed match source inside the half of
// the window that a slide keeps.
constexpr int kMaxDistance = kWindowHalf - kMinLookahead;
// A 15-bit hash; the same mask indexes prev_ by position modulo 32768.
constexpr int kHashMask = 0x7FFF;
// Lazy drops a 3-byte match whose distance is greater than this.
constexpr int kTooFar = 4096;

// Per-level search limits. Good: a previous match this long cuts the chain to a quarter. Lazy: in
// Greedy, matches up to this length insert every position; in Lazy, a previous match this long
// skips the search. Nice: stop at a match this long. Chain: the most candidates tried.
struct Limits {
    int Good, Lazy, Nice, Chain;
};
constexpr Limits kLimits[10] = {{0, 0, 0, 0},        {4, 4, 8, 4},      {4, 5, 16, 8},
                                {4, 6, 32, 32},      {4, 4, 16, 16},    {8, 16, 32, 32},
                                {8, 16, 128, 128},   {8, 32, 128, 256}, {32, 128, 258, 1024},
                                {32, 258, 258, 4096}};

// RFC 1951, written out.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Only code-length symbols 16, 17 and 18 carry extra bits, which hold a repeat count.
constexpr int kBitLengthExtra[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which code-length code lengths are sent, so trailing zeros can be cut.
constexpr int kBitLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

// The largest code whose base is not above the value.
int LengthCode(int length) {
    // Scans down from the top. Length 14 stops at base 13 (code 9, extra value 1), and 258 gets
    // code 28 directly.
    int code = 28;
    while (kLengthBase[code] > length) --code;
    return code;
}
int DistanceCode(int distance) {
    // For example, distance 6 stops at base 5, which is code 4 with extra value 1.
    int code = 29;
    while (kDistanceBase[code] > distance) --code;
    return code;
}

std::vector<int> FixedLiteralLengths() {
    std::vector<int> len(288);
    for (int n = 0; n < 288; ++n) len[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
    return len;
}

// Canonical codes (RFC 1951 3.2.2), most significant bit first.
std::vector<int> CanonicalCodes(const std::vector<int>& len) {
    // Zero lengths are not counted, so count[0] stays 0 and unused symbols take no codes.
    std::array<int, 17> count{};
    for (int l : len)
        if (l != 0) ++count[size_t(l)];
    std::array<int, 17> next{};
    int code = 0;
    for (int bits = 1; bits <= 16; ++bits)
        next[size_t(bits)] = code = (code + count[size_t(bits - 1)]) << 1;
    std::vector<int> codes(len.size());
    for (size_t n = 0; n < len.size(); ++n)
        if (len[n] != 0) codes[n] = next[size_t(len[n])]++;
    return codes;
}

// Least significant bit first; Huffman codes most significant bit first.
class BitWriter {
  public:
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    // Sends a Huffman code from its top bit down, as the decoder reads it.
    void Code(int code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    // The next bit starts a new byte, and the partial byte keeps zero padding.
    void Align() { bit_ = 0; }
    // bit_ is 0 whenever this is called here, so the bytes line up with the stream and later bits
    // start a fresh byte.
    void Bytes(const uint8_t* data, size_t count) { Out.insert(Out.end(), data, data + count); }
    std::vector<uint8_t> Out;

  private:
    // A byte is pushed each time bit_ wraps to 0, so Out always ends with the byte being filled.
    void Bit(uint32_t b) {
        if (bit_ == 0) Out.push_back(0);
        Out.back() = uint8_t(Out.back() | b << bit_);
        bit_ = (bit_ + 1) & 7;
    }
    int bit_ = 0;
};

struct Tree {
    std::vector<int> Len;   // per symbol
    std::vector<int> Code;  // per symbol
    // The largest used symbol, or a filler symbol added by Build; every symbol above it has length
    // 0.
    int MaxCode = -1;
};

// Huffman tree building: a heap ordered by frequency, then by depth; the two smallest nodes
// are combined until one is left; lengths over the limit are fixed by moving leaves down.
class TreeBuilder {
  public:
    // The arrays grow to 2*elements+1 so internal nodes, numbered from elements_, fit after the
    // symbols. opt and stat are running bit totals for own and fixed codes shared across a block's
    // trees, and they must outlive the builder.
    TreeBuilder(std::vector<int> freq, const std::vector<int>* fixed, const int* extra,
                int extraBase, int maxLength, int64_t& opt, int64_t& stat)
        : elements_(int(freq.size())),
          size_(2 * elements_ + 1),
          freq_(std::move(freq)),
          fixed_(fixed),
          extra_(extra),
          extraBase_(extraBase),
          maxLength_(maxLength),
          opt_(opt),
          stat_(stat) {
        freq_.resize(size_t(size_), 0);
        depth_.assign(size_t(size_), 0);
        dad_.assign(size_t(size_), 0);
        len_.assign(size_t(size_), 0);
        // heap_ is 1-based. Its low end is the working heap; its high end, from heapMax_ up,
        // collects removed nodes.
        heap_.assign(size_t(size_) + 1, 0);
    }

    Tree Build() {
        int maxCode = -1;
        for (int n = 0; n < elements_; ++n)
            if (freq_[size_t(n)] != 0) heap_[size_t(++heapLen_)] = maxCode = n;
        // Deflate needs at least two codes. Filler symbols with frequency 1 are added: the next
        // symbol after maxCode while maxCode is below 2, else symbol 0. opt and stat are lowered
        // beforehand to offset the cost GenerateLengths will charge for them. With no distances
        // used, symbols 0 and 1 are added and MaxCode becomes 1.
        while (heapLen_ < 2) {
            int added = maxCode < 2 ? ++maxCode : 0;
            heap_[size_t(++heapLen_)] = added;
            freq_[size_t(added)] = 1;
            opt_ -= 1;
            if (fixed_) stat_ -= (*fixed_)[size_t(added)];
        }
        maxCode_ = maxCode;
        for (int k = heapLen_ / 2; k >= 1; --k) SiftDown(k);
        int node = elements_;
        heapMax_ = size_;
        // Takes the two least frequent nodes, n and m, and stores both at the high end. Their
        // parent gets the summed frequency and a depth one more than the deeper child, then goes
        // back into the heap.
        do {
            int n = heap_[1];
            heap_[1] = heap_[size_t(heapLen_--)];
            SiftDown(1);
            int m = heap_[1];
            heap_[size_t(--heapMax_)] = n;
            heap_[size_t(--heapMax_)] = m;
            freq_[size_t(node)] = freq_[size_t(n)] + freq_[size_t(m)];
            depth_[size_t(node)] = std::max(depth_[size_t(n)], depth_[size_t(m)]) + 1;
            dad_[size_t(n)] = dad_[size_t(m)] = node;
            heap_[1] = node++;
            SiftDown(1);
        } while (heapLen_ >= 2);
        // The root goes at the lowest stored index, so reading upward from heapMax_, every node
        // comes after its parent, as GenerateLengths needs.
        heap_[size_t(--heapMax_)] = heap_[1];
        GenerateLengths();
        Tree tree;
        tree.Len.assign(len_.begin(), len_.begin() + elements_);
        for (int n = maxCode_ + 1; n < elements_; ++n) tree.Len[size_t(n)] = 0;
        tree.Code = CanonicalCodes(tree.Len);
        tree.MaxCode = maxCode_;
        return tree;
    }

  private:
    // Equal frequencies are broken by depth, so shallower subtrees combine first.
    bool Smaller(int n, int m) const {
        return freq_[size_t(n)] < freq_[size_t(m)] ||
               (freq_[size_t(n)] == freq_[size_t(m)] && depth_[size_t(n)] <= depth_[size_t(m)]);
    }
    void SiftDown(int k) {
        int v = heap_[size_t(k)];
        for (int j = 2 * k; j <= heapLen_; j *= 2) {
            if (j < heapLen_ && Smaller(heap_[size_t(j + 1)], heap_[size_t(j)])) ++j;
            if (Smaller(v, heap_[size_t(j)])) break;
            heap_[size_t(k)] = heap_[size_t(j)];
            k = j;
        }
        heap_[size_t(k)] = v;
    }
    // Extra bits counted from extraBase_; the literal tree passes 257, so symbol 266 gets
    // kLengthExtra[9] = 1.
    int ExtraBits(int n) const { return n >= extraBase_ ? extra_[n - extraBase_] : 0; }

    // Walks the stored nodes root first, giving each its parent's length plus one. Lengths over
    // maxLength_ are clamped and counted as overflow. Internal nodes are numbered above maxCode_,
    // so only leaves are counted and charged to opt_ and stat_.
    void GenerateLengths() {
        std::vector<int> count(16, 0);
        int overflow = 0;
        len_[size_t(heap_[size_t(heapMax_)])] = 0;
        int h = heapMax_ + 1;
        for (; h < size_; ++h) {
            int n = heap_[size_t(h)];
            int bits = len_[size_t(dad_[size_t(n)])] + 1;
            if (bits > maxLength_) bits = maxLength_, ++overflow;
            len_[size_t(n)] = bits;
            if (n > maxCode_) continue;
            ++count[size_t(bits)];
            int64_t f = freq_[size_t(n)];
            opt_ += f * (bits + ExtraBits(n));
            if (fixed_) stat_ += f * ((*fixed_)[size_t(n)] + ExtraBits(n));
        }
        if (overflow == 0) return;
        // Each pass moves a leaf from the deepest length below the limit one level down and hangs
        // an overflowed leaf beside it. The leaf count stays the same, the code stays complete,
        // and overflow falls by two.
        do {
            int bits = maxLength_ - 1;
            while (count[size_t(bits)] == 0) --bits;
            --count[size_t(bits)];
            count[size_t(bits + 1)] += 2;
            --count[size_t(maxLength_)];
            overflow -= 2;
        } while (overflow > 0);
        // Hands out lengths from the longest down, taking leaves from the least frequent end of
        // the stored order. opt_ is adjusted by each change in length times frequency; stat_ is
        // unaffected.
        for (int bits = maxLength_; bits != 0; --bits) {
            for (int left = count[size_t(bits)]; left != 0;) {
                int m = heap_[size_t(--h)];
                if (m > maxCode_) continue;
                opt_ += int64_t(bits - len_[size_t(m)]) * freq_[size_t(m)];
                len_[size_t(m)] = bits;
                --left;
            }
        }
    }

    int elements_;
    int size_;
    std::vector<int> freq_, depth_, dad_, len_, heap_;
    const std::vector<int>* fixed_;
    const int* extra_;
    int extraBase_;
    int maxLength_;
    int64_t& opt_;
    int64_t& stat_;
    int heapLen_ = 0;
    int heapMax_ = 0;
    int maxCode_ = -1;
};

// Run-length coding of a code-length sequence: (bit-length symbol, repeat value to send).
std::vector<std::pair<int, int>> RunLengths(const std::vector<int>& len, int maxCode) {
    std::vector<std::pair<int, int>> out;
    int prevLen = -1;
    int nextLen = len[0];
    int count = 0;
    // Zero runs can use 17 or 18 for up to 138 repeats. Nonzero lengths use 16, which repeats 3 to
    // 6 times after the length has been sent once.
    int maxCount = nextLen == 0 ? 138 : 7;
    int minCount = nextLen == 0 ? 3 : 4;
    for (int n = 0; n <= maxCode; ++n) {
        int curLen = nextLen;
        nextLen = n + 1 <= maxCode ? len[size_t(n + 1)] : -1;
        if (++count < maxCount && curLen == nextLen) continue;
        // A run too short to repeat sends each length as itself.
        if (count < minCount) {
            for (int i = 0; i < count; ++i) out.push_back({curLen, 0});
        } else if (curLen != 0) {
            // A nonzero run first sends the length itself unless it continues the previous run.
            // For eight 5s after a 4: 5, then 16 with value 3 (six repeats), then 5.
            if (curLen != prevLen) {
                out.push_back({curLen, 0});
                --count;
            }
            out.push_back({16, count - 3});
        } else if (count <= 10) {
            // For example, ten zeros send 17 with value 7; eleven or more use 18 with count - 11.
            out.push_back({17, count - 3});
        } else {
            out.push_back({18, count - 11});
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
    return out;
}

struct Item {
    bool Match;
    int Literal;
    int Length;
    int Distance;
};

class Reference {
  public:
    Reference(const std::vector<uint8_t>& input, int level)
        : input_(input), level_(level), limits_(kLimits[level]) {}

    // Reads up to 32 KiB first, then primes the rolling hash with the first two bytes so Insert
    // only has to add the third.
    ReferenceResult Run() {
        int n = Read(0, kWindowHalf);
        if (n == 0) {
            endOfInput_ = true;
        } else {
            lookahead_ = n;
            if (lookahead_ < kMinLookahead) FillWindow();
        }
        insertHash_ = 0;
        UpdateHash(window_[0]);
        UpdateHash(window_[1]);
        if (level_ <= 3)
            Greedy();
        else
            Lazy();
        ReferenceResult r;
        r.Data = std::move(out_.Out);
        r.Method = storedWhole_ ? 0 : 8;
        r.InternalAttributes = uint16_t(internalAttributes_);
        return r;
    }

  private:
    // Copies from readPos_ into the window and returns 0 once the input is used up.
    int Read(int at, int count) {
        int n = int(std::min<size_t>(size_t(count), input_.size() - readPos_));
        std::copy_n(input_.begin() + std::ptrdiff_t(readPos_), n, window_.begin() + at);
        readPos_ += size_t(n);
        return n;
    }

    void FillWindow() {
        do {
            // The window space after the lookahead, taken modulo 65536; for example, strStart_
            // 40000 with lookahead 100 leaves 25436.
            int free = (65536 - lookahead_ - strStart_) & 0xFFFF;
            if (free == 0xFFFF) free = 0xFFFE;
            // Once strStart_ passes 32768 + 32506, the upper half moves down and every stored
            // position drops by 32768. Chain entries that would go negative become 0, which ends a
            // chain.
            if (strStart_ >= kWindowHalf + kMaxDistance) {
                std::copy_n(window_.begin() + kWindowHalf, kWindowHalf, window_.begin());
                matchStart_ -= kWindowHalf;
                strStart_ -= kWindowHalf;
                blockStart_ -= kWindowHalf;
                for (uint16_t& v : head_) v = uint16_t(v >= kWindowHalf ? v - kWindowHalf : 0);
                for (uint16_t& v : prev_) v = uint16_t(v >= kWindowHalf ? v - kWindowHalf : 0);
                free += kWindowHalf;
            }
            if (!endOfInput_) {
                int n = Read(strStart_ + lookahead_, free);
                if (n == 0)
                    endOfInput_ = true;
                else
                    lookahead_ += n;
            }
        } while (lookahead_ < kMinLookahead && !endOfInput_);
    }

    // Each byte shifts the hash 5 bits, so after three more bytes it has moved past the 15-bit
    // mask and the hash depends only on the last three bytes.
    void UpdateHash(uint8_t c) { insertHash_ = ((insertHash_ << 5) ^ c) & kHashMask; }

    // Returns the previous head of the string's chain.
    int Insert(int s) {
        // Assumes the hash already covers the bytes at s and s+1.
        UpdateHash(window_.at(size_t(s + 2)));
        // Links s to the old chain head. An entry is overwritten 32768 positions later, because
        // prev_ is indexed by position modulo 32768.
        prev_[size_t(s & kHashMask)] = head_[size_t(insertHash_)];
        head_[size_t(insertHash_)] = uint16_t(s);
        return prev_[size_t(s & kHashMask)];
    }

    // Starts from prevLength_, so only a longer match replaces it and sets matchStart_; with none
    // longer, it returns prevLength_. The comparison may run past the lookahead, so callers clamp
    // the result.
    int LongestMatch(int candidate) {
        int best = prevLength_;
        int chain = limits_.Chain;
        if (prevLength_ >= limits_.Good) chain /= 4;
        int limit = strStart_ > kMaxDistance ? strStart_ - kMaxDistance : 0;
        int c = candidate;
        do {
            int count = 0;
            while (count < kMaxMatch &&
                   window_.at(size_t(c + count)) == window_.at(size_t(strStart_ + count)))
                ++count;
            if (count > best) {
                best = count;
                matchStart_ = c;
                if (best >= limits_.Nice) break;
            }
            c = prev_[size_t(c & kHashMask)];
        } while (c > limit && --chain != 0);
        return best;
    }

    void Greedy() {
        prevLength_ = kMinMatch - 1;
        int candidate = 0;
        while (lookahead_ > 0) {
            // With fewer than three bytes left the old candidate stays, but the clamp to
            // lookahead_ keeps its result below kMinMatch.
            if (lookahead_ >= kMinMatch) candidate = Insert(strStart_);
            int len = 0;
            // 0 doubles as an empty chain, so position 0 is never a match source.
            if (candidate != 0 && strStart_ - candidate <= kMaxDistance)
                len = std::min(LongestMatch(candidate), lookahead_);
            bool endBlock;
            if (len >= kMinMatch) {
                endBlock = TallyMatch(strStart_ - matchStart_, len);
                lookahead_ -= len;
                // Short matches insert every position they cover; longer ones skip them and
                // re-prime the hash at the new position. strStart_ was inserted at the loop top,
                // so only positions 1 to len-1 are added here.
                if (len <= limits_.Lazy) {
                    for (int i = 1; i < len; ++i) candidate = Insert(++strStart_);
                    ++strStart_;
                } else {
                    strStart_ += len;
                    insertHash_ = 0;
                    UpdateHash(window_[size_t(strStart_)]);
                    UpdateHash(window_[size_t(strStart_ + 1)]);
                }
            } else {
                endBlock = TallyLiteral(window_[size_t(strStart_)]);
                --lookahead_;
                ++strStart_;
            }
            // blockStart_ moves to the next block's first byte so Flush sees exactly one block's
            // bytes.
            if (endBlock) {
                Flush(false);
                blockStart_ = strStart_;
            }
            if (lookahead_ < kMinLookahead) FillWindow();
        }
        Flush(true);
    }

    // At each position, the match found at the byte before is emitted only if the match here is
    // not longer. Otherwise that byte becomes a literal and the new match waits a step.
    // literalPending means the byte before strStart_ has not been tallied yet.
    void Lazy() {
        int candidate = 0;
        int len = kMinMatch - 1;
        bool literalPending = false;
        while (lookahead_ > 0) {
            if (lookahead_ >= kMinMatch) candidate = Insert(strStart_);
            prevLength_ = len;
            int prevStart = matchStart_;
            len = kMinMatch - 1;
            // A previous match of at least limits_.Lazy is taken without searching here.
            if (candidate != 0 && prevLength_ < limits_.Lazy &&
                strStart_ - candidate <= kMaxDistance) {
                len = std::min(LongestMatch(candidate), lookahead_);
                if (len == kMinMatch && strStart_ - matchStart_ > kTooFar) len = kMinMatch - 1;
            }
            if (prevLength_ >= kMinMatch && len <= prevLength_) {
                bool endBlock = TallyMatch(strStart_ - 1 - prevStart, prevLength_);
                // strStart_ is already one past the match start, so the lookahead drops by
                // prevLength_-1. The loop inserts up to start+prevLength_-1, and the increment
                // below lands right after the match.
                lookahead_ -= prevLength_ - 1;
                for (int i = 2; i < prevLength_; ++i) candidate = Insert(++strStart_);
                literalPending = false;
                len = kMinMatch - 1;
                ++strStart_;
                if (endBlock) {
                    Flush(false);
                    blockStart_ = strStart_;
                }
            } else if (literalPending) {
                if (TallyLiteral(window_[size_t(strStart_ - 1)])) {
                    Flush(false);
                    blockStart_ = strStart_;
                }
                ++strStart_;
                --lookahead_;
            } else {
                // First step after a match or at the start: hold this byte back.
                literalPending = true;
                ++strStart_;
                --lookahead_;
            }
            if (lookahead_ < kMinLookahead) FillWindow();
        }
        // A byte still held at the end of input is tallied here.
        if (literalPending) TallyLiteral(window_[size_t(strStart_ - 1)]);
        Flush(true);
    }

    bool TallyLiteral(uint8_t b) {
        items_.push_back({false, b, 0, 0});
        ++literalFreq_[b];
        return BlockShouldEnd();
    }
    bool TallyMatch(int distance, int length) {
        items_.push_back({true, 0, length, distance});
        ++matches_;
        // Frequencies count symbols, not lengths; length 14 adds to symbol 266.
        ++literalFreq_[size_t(257 + LengthCode(length))];
        ++distanceFreq_[size_t(DistanceCode(distance))];
        return BlockShouldEnd();
    }
    // From level 3 up, every 4096 items, estimates the block at 8 bits per item plus distance
    // bits. It ends the block when under half the items are matches and the estimate is under half
    // the input. For example, 4096 items with 1000 code-0 matches estimate 4721 bytes, so the
    // block must cover at least 9444 bytes. Otherwise the hard limits of 32767 items or 32768
    // matches apply.
    bool BlockShouldEnd() const {
        int64_t count = int64_t(items_.size());
        if (level_ > 2 && count % 4096 == 0) {
            int64_t out = count * 8;
            for (int code = 0; code < 30; ++code)
                out += int64_t(distanceFreq_[size_t(code)]) * (5 + kDistanceExtra[code]);
            out /= 8;
            int64_t in = strStart_ - blockStart_;
            if (matches_ < count / 2 && out < in / 2) return true;
        }
        return count == 32767 || matches_ == 32768;
    }

    void Classify() {
        int binary = 0, text = 0;
        for (int n = 0; n < 256; ++n)
            (n >= 7 && n < 128 ? text : binary) += literalFreq_[size_t(n)];
        internalAttributes_ = uint16_t(binary) > uint16_t(text) / 4 ? 0 : 1;
    }

    void Flush(bool final);
    void SendItems(const Tree& literals, const Tree& distances);

    const std::vector<uint8_t>& input_;
    size_t readPos_ = 0;
    int level_;
    Limits limits_;
    // Two 32 KiB halves; FillWindow copies the upper half down.
    std::vector<uint8_t> window_ = std::vector<uint8_t>(65536, 0);
    // Chain head per hash value, where 0 means none.
    std::vector<uint16_t> head_ = std::vector<uint16_t>(32768, 0);
    std::vector<uint16_t> prev_ = std::vector<uint16_t>(32768, 0);
    int strStart_ = 0;
    int lookahead_ = 0;
    int blockStart_ = 0;
    int matchStart_ = 0;
    int prevLength_ = kMinMatch - 1;
    int insertHash_ = 0;
    bool endOfInput_ = false;

    std::vector<Item> items_;
    int64_t matches_ = 0;
    std::vector<int> literalFreq_ = NewLiteralFreq();
    std::vector<int> distanceFreq_ = std::vector<int>(30, 0);
    // Covers 286 literal/length symbols; end-of-block starts at 1 because every block sends it
    // once.
    static std::vector<int> NewLiteralFreq() {
        std::vector<int> f(286, 0);
        f[256] = 1;
        return f;
    }

    BitWriter out_;
    // Bits written so far; 0 means no block has gone out yet.
    int64_t compressedBits_ = 0;
    // 2 means the input has not been classified yet.
    int internalAttributes_ = 2;
    bool storedWhole_ = false;
};

// Writes each tallied item with the given trees: either a literal, or a length symbol with its
// extra bits followed by a distance symbol with its extra bits. Symbol 256 closes the block.
void Reference::SendItems(const Tree& literals, const Tree& distances) {
    auto send = [&](const Tree& t, int symbol) {
        out_.Code(t.Code[size_t(symbol)], t.Len[size_t(symbol)]);
    };
    for (const Item& item : items_) {
        if (!item.Match) {
            send(literals, item.Literal);
            continue;
        }
        int lc = LengthCode(item.Length);
        send(literals, 257 + lc);
        out_.Put(uint32_t(item.Length - kLengthBase[lc]), kLengthExtra[lc]);
        int dc = DistanceCode(item.Distance);
        send(distances, dc);
        out_.Put(uint32_t(item.Distance - kDistanceBase[dc]), kDistanceExtra[dc]);
    }
    send(literals, 256);
}

void Reference::Flush(bool final) {
    // Classify runs only once, so it reflects the first block's literals.
    if (internalAttributes_ == 2) Classify();
    const std::vector<int> fixedLiteral = FixedLiteralLengths();
    const std::vector<int> fixedDistance(30, 5);
    // opt and stat gather the own-code and fixed-code costs of both trees; the code-length tree,
    // which also prices the runs, adds only to opt.
    int64_t opt = 0, stat = 0, unused = 0;
    Tree literals =
        TreeBuilder(literalFreq_, &fixedLiteral, kLengthExtra, 257, 15, opt, stat).Build();
    Tree distances =
        TreeBuilder(distanceFreq_, &fixedDistance, kDistanceExtra, 0, 15, opt, stat).Build();
    auto literalRuns = RunLengths(literals.Len, literals.MaxCode);
    auto distanceRuns = RunLengths(distances.Len, distances.MaxCode);
    std::vector<int> bitLengthFreq(19, 0);
    for (auto [symbol, value] : literalRuns) ++bitLengthFreq[size_t(symbol)];
    for (auto [symbol, value] : distanceRuns) ++bitLengthFreq[size_t(symbol)];
    Tree bitLengths =
        TreeBuilder(bitLengthFreq, nullptr, kBitLengthExtra, 0, 7, opt, unused).Build();
    int blCodes = 19;
    while (blCodes > 4 && bitLengths.Len[size_t(kBitLengthOrder[blCodes - 1])] == 0) --blCodes;
    // Header cost: 3 bits per code-length length plus the 5+5+4 count bits.
    opt += 3 * blCodes + 5 + 5 + 4;

    const int length = strStart_ - blockStart_;
    // blockStart_ goes negative when a slide dropped the block's start; the bytes are gone then,
    // so storing is ruled out.
    const uint8_t* data = blockStart_ >= 0 ? window_.data() + blockStart_ : nullptr;
    // Adds 3 header bits and rounds up to whole bytes.
    int64_t optBytes = (opt + 3 + 7) / 8;
    int64_t staticBytes = (stat + 3 + 7) / 8;
    if (staticBytes <= optBytes) optBytes = staticBytes;
    // When a single final block is no larger raw than coded, the input goes out with no Deflate
    // framing and the method is reported as 0.
    if (length <= optBytes && final && compressedBits_ == 0 && data) {
        out_.Bytes(data, size_t(length));
        compressedBits_ = int64_t(length) * 8;
        storedWhole_ = true;
    } else if (length + 4 <= optBytes && data) {
        out_.Put(final ? 1 : 0, 3);
        compressedBits_ = (compressedBits_ + 3 + 7) / 8 * 8 + (int64_t(length) + 4) * 8;
        out_.Align();
        // LEN is little-endian, followed by its complement; length 5 gives 05 00 FA FF.
        uint8_t header[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(~length),
                             uint8_t(~length >> 8)};
        out_.Bytes(header, 4);
        out_.Bytes(data, size_t(length));
    } else if (staticBytes == optBytes) {
        out_.Put(2 + (final ? 1 : 0), 3);
        Tree fixedLiterals{fixedLiteral, CanonicalCodes(fixedLiteral), 287};
        Tree fixedDistances{fixedDistance, CanonicalCodes(fixedDistance), 29};
        SendItems(fixedLiterals, fixedDistances);
        compressedBits_ += 3 + stat;
    } else {
        out_.Put(4 + (final ? 1 : 0), 3);
        // HLIT, HDIST and HCLEN are sent as counts minus their minimums: 257, 1 and 4.
        out_.Put(uint32_t(literals.MaxCode + 1 - 257), 5);
        out_.Put(uint32_t(distances.MaxCode + 1 - 1), 5);
        out_.Put(uint32_t(blCodes - 4), 4);
        for (int rank = 0; rank < blCodes; ++rank)
            out_.Put(uint32_t(bitLengths.Len[size_t(kBitLengthOrder[rank])]), 3);
        // The literal runs and then the distance runs, each symbol followed by its repeat bits.
        for (const auto& runs : {literalRuns, distanceRuns}) {
            for (auto [symbol, value] : runs) {
                out_.Code(bitLengths.Code[size_t(symbol)], bitLengths.Len[size_t(symbol)]);
                if (symbol >= 16) out_.Put(uint32_t(value), kBitLengthExtra[symbol]);
            }
        }
        SendItems(literals, distances);
        compressedBits_ += 3 + opt;
    }
    // Clears all tallies for the next block.
    items_.clear();
    matches_ = 0;
    literalFreq_ = NewLiteralFreq();
    distanceFreq_.assign(30, 0);
    if (final) {
        // The last partial byte is padded with zeros.
        out_.Align();
        compressedBits_ += 7;
    }
}

}  // namespace

ReferenceResult ReferenceDeflate(const std::vector<uint8_t>& input, int level) {
    return Reference(input, level).Run();
}

}  // namespace brx::test
