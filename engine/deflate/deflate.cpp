// The front half of the compressor: a 64 KB window over the input, hash chains over every
// 3-byte string, and the two parsing strategies.
//
// Window: input is read into a 65,536-byte buffer; when the current position reaches the upper
// end, the upper half moves down and every stored position drops by 32,768 (positions that fall
// out become 0, which ends every chain). Matches reach back at most 32,506 bytes, so a match
// never needs bytes that have just been moved out.
//
// Hash chains: Head[hash] is the latest position of a 3-byte string with that hash, and each
// position links to the one inserted before it with the same hash. The hash of the bytes
// c0 c1 c2 is (c0 << 10 ^ c1 << 5 ^ c2) & 0x7FFF, so two strings whose first two bytes agree and
// whose hashes agree also agree in the third byte. A chain is followed from the newest position
// back, for at most MaxChain links and no farther than 32,506 bytes.
//
// Greedy parsing (levels 1-3) takes the longest match at each position. Lazy parsing (4-9)
// first looks one position further and emits a literal instead when a longer match starts there.
//
// The output depends only on the input and the level, including where the search reads past
// the end of the input into bytes left in the window (they may change which of two equally
// good candidates wins), so the window's contents are kept exactly as described here: zero at
// first, and zeroed again after every completed entry.
//
// Speed: walking a chain is a series of dependent loads, each likely a cache miss. So every
// position keeps its next four links in one 64-bit word (Links[p] = the four positions before p
// in its chain, nearest in the low 16 bits), and each hash bucket keeps the four latest positions
// the same way (Heads[hash], its low 16 bits being Head[hash]). Inserting p is then
// Links[p] = Heads[hash], Heads[hash] = Heads[hash] << 16 | p, and one load yields four
// candidates whose window bytes are fetched in parallel. The links are those a single link per
// position would give, so the candidates, their order and the results are the same. The hash is
// computed from the three bytes at once rather than rolled; candidates are compared eight bytes at
// a time (the first eight, or the eight ending where a longer match must still agree); the bits
// go out through a 64-bit buffer.

#include "engine/deflate/deflate.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "engine/common/byte_order.h"
#include "engine/common/errors.h"
#include "engine/crypto/crc32.h"
#include "engine/deflate/block_coder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brx {

const std::array<DeflateConfigRow, 10> DeflateConfig = {{
    {0, 0, 0, 0},
    {4, 4, 8, 4},
    {4, 5, 16, 8},
    {4, 6, 32, 32},
    {4, 4, 16, 16},
    {8, 16, 32, 32},
    {8, 16, 128, 128},
    {8, 32, 128, 256},
    {32, 128, 258, 1024},
    {32, 258, 258, 4096},
}};

namespace {

constexpr unsigned kWindowHalf = 32768;
constexpr unsigned kWindowSize = 2 * kWindowHalf;
constexpr unsigned kWindowMask = kWindowHalf - 1;
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;   // 262
constexpr unsigned kMaxDistance = kWindowHalf - kMinLookahead;  // 32,506
constexpr unsigned kHashSize = 32768;
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kTooFar = 4096;  // a 3-byte match farther back costs more than it saves
constexpr unsigned kFirstRead = kWindowHalf;
// Reads past the window's end by the 8-byte match compare land here; they never count.
constexpr unsigned kWindowPad = 16;

}  // namespace

struct DeflateBuffers::Areas {
    std::array<uint8_t, kWindowSize + kWindowPad> Window;
    std::array<uint64_t, kWindowHalf> Links;
    std::array<uint64_t, kHashSize> Heads;
    std::array<uint32_t, deflate_detail::kItemCapacity> Items;
    // Clearing 256 KB of Heads and 64 KB of window per entry would dominate small entries, so
    // both are cleaned up after each entry only as far as it used them.
    bool HeadsClear;     // every bucket is empty
    size_t WindowDirty;  // Window[WindowDirty .. 65,534] are zero
};

DeflateBuffers::DeflateBuffers() : areas_(std::make_unique<Areas>()) {}
DeflateBuffers::~DeflateBuffers() = default;

uint16_t DeflateFlagBits(int level) {
    if (level == 1 || level == 2) return 4;
    if (level == 8 || level == 9) return 2;
    return 0;
}

namespace {

// Number of equal leading bytes of a and b, at most limit.
inline unsigned MatchLength(const uint8_t* a, const uint8_t* b, unsigned limit = kMaxMatch) {
    unsigned len = 0;
    for (;;) {
        uint64_t diff = LoadLE64(a + len) ^ LoadLE64(b + len);
        if (diff != 0) {
            len += unsigned(std::countr_zero(diff)) >> 3;
            break;
        }
        len += 8;
        if (len >= limit) break;
    }
    return std::min(len, limit);
}

// Drops every position (four to a word) by a window half; those below it become 0, the end of
// every chain.
void SlidePositions(uint64_t* words, size_t count) {
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(int16_t(kWindowHalf));
    for (size_t i = 0; i < count; i += 2) {
        __m128i* p = reinterpret_cast<__m128i*>(words + i);
        _mm_storeu_si128(p, _mm_subs_epu16(_mm_loadu_si128(p), half));
    }
#else
    static_assert(kWindowHalf == 0x8000);
    for (size_t i = 0; i < count; ++i) {
        uint64_t w = words[i];
        uint64_t keep = ((w >> 15) & 0x0001000100010001u) * 0x7FFF;
        words[i] = w & keep;
    }
#endif
}

class Deflater {
  public:
    Deflater(DeflateBuffers::Areas& areas, int level, DeflateSource& source, DeflateSink& sink)
        : areas_(areas),
          window_(areas.Window.data()),
          links_(areas.Links.data()),
          heads_(areas.Heads.data()),
          config_(DeflateConfig[size_t(level)]),
          level_(level),
          source_(source),
          coder_(areas.Items.data(), level, sink) {}

    DeflateResult Run();

  private:
    size_t ReadInput(uint8_t* destination, size_t count);
    void CleanUp();
    void FillWindow();
    static unsigned Hash(const uint8_t* p) {
        return ((unsigned(p[0]) << 10) ^ (unsigned(p[1]) << 5) ^ p[2]) & kHashMask;
    }
    // Inserts the string at position and returns its links: the nearest candidate (0: none) in
    // the low 16 bits. Links past a 0 are left over from older chains and never followed.
    template <bool kKeepLinks = true>
    uint64_t InsertString(unsigned position) {
        uint64_t& heads = heads_[Hash(window_ + position)];
        uint64_t links = heads;
        if (kKeepLinks) links_[position & kWindowMask] = links;
        heads = (links << 16) | position;
        return links;
    }
    struct Match {
        unsigned Length;
        unsigned Start;
    };
    [[gnu::always_inline]] Match LongestMatch(uint64_t links, unsigned strStart,
                                              unsigned prevLength, unsigned matchStart) const;
    void FlushBlock(bool final);
    Match SearchFour(uint64_t links, unsigned strStart, unsigned matchStart) const;
    template <bool kFour>
    void CompressGreedy();
    void CompressLazy();

    DeflateBuffers::Areas& areas_;
    uint8_t* window_;
    uint64_t* links_;
    uint64_t* heads_;
    DeflateConfigRow config_;
    // Level 1: the search never goes past the four candidates of a bucket, so no links are
    // kept, and the four are compared at once.
    const bool fourOnly_ = config_.MaxChain == 4 && config_.NiceLength == 8;
    int level_;
    DeflateSource& source_;
    deflate_detail::BlockCoder coder_;

    struct Position {
        unsigned StrStart = 0;    // current position in the window
        unsigned Lookahead = 0;   // valid bytes from StrStart on
        unsigned MatchStart = 0;  // start of the last match found
        int32_t BlockStart = 0;   // where the current block began; < 0 once slid out
    };
    Position pos_;
    bool endOfInput_ = false;
    bool sourceDone_ = false;
    RunningCRC crc_;
    uint64_t inputBytes_ = 0;
};

// Fills the request unless the input ends, so the window holds the same bytes whatever sizes
// the source happens to deliver.
size_t Deflater::ReadInput(uint8_t* destination, size_t count) {
    // Whatever the source writes there, even when it then throws, is cleaned up later.
    areas_.WindowDirty = std::max(areas_.WindowDirty, size_t(destination + count - window_));
    size_t total = 0;
    while (total < count && !sourceDone_) {
        size_t n = source_.Read(destination + total, count - total);
        if (n == 0) {
            sourceDone_ = true;
        } else if (n > count - total) {
            throw EBrxError("the input source returned more bytes than asked for");
        }
        total += n;
    }
    crc_.Update(destination, total);
    inputBytes_ += total;
    return total;
}

void Deflater::FillWindow() {
    do {
        unsigned free = (kWindowSize - pos_.Lookahead - pos_.StrStart) & 0xFFFF;
        if (free == 0xFFFF) free = 0xFFFE;
        if (pos_.StrStart >= kWindowHalf + kMaxDistance) {
            std::memcpy(window_, window_ + kWindowHalf, kWindowHalf);
            pos_.MatchStart -= kWindowHalf;
            pos_.StrStart -= kWindowHalf;
            pos_.BlockStart -= int32_t(kWindowHalf);
            SlidePositions(heads_, kHashSize);
            if (!fourOnly_) SlidePositions(links_, kWindowHalf);
            free += kWindowHalf;
        }
        if (!endOfInput_) {
            size_t n = ReadInput(window_ + pos_.StrStart + pos_.Lookahead, free);
            if (n == 0)
                endOfInput_ = true;
            else
                pos_.Lookahead += unsigned(n);
        }
    } while (pos_.Lookahead < kMinLookahead && !endOfInput_);
}

// The longest match at strStart along its chain, or prevLength when none is longer, with the
// first candidate reaching it (else matchStart as it was). The caller has checked that the first
// candidate is not 0 and within reach.
inline Deflater::Match Deflater::LongestMatch(uint64_t links, unsigned strStart,
                                              unsigned prevLength, unsigned matchStart) const {
    const uint8_t* window = window_;
    const uint8_t* scan = window + strStart;
    unsigned steps = config_.MaxChain;
    if (prevLength >= config_.GoodLength) steps >>= 2;
    const unsigned limit = strStart > kMaxDistance ? strStart - kMaxDistance : 0;
    const unsigned nice = config_.NiceLength;
    unsigned best = prevLength;
    const uint64_t scanHead = LoadLE64(scan);
    // The 8 bytes ending at offset best, once best is 8 or more.
    uint64_t scanTail = best >= 8 ? LoadLE64(scan + best - 7) : 0;
    // Returns true when the search is over.
    auto examine = [&](unsigned candidate) {
        const uint8_t* match = window + candidate;
        unsigned len;
        if (best < 8) {
            // Short matches so far: the first eight bytes tell at once.
            uint64_t diff = LoadLE64(match) ^ scanHead;
            len = diff != 0 ? unsigned(std::countr_zero(diff)) >> 3
                            : 8 + MatchLength(scan + 8, match + 8, kMaxMatch - 8);
        } else if (LoadLE64(match + best - 7) == scanTail) {
            // Only a candidate that agrees up to offset best can beat best.
            len = MatchLength(scan, match);
        } else {
            len = 0;
        }
        if (len > best) {
            matchStart = candidate;
            best = len;
            if (len >= nice) return true;
            if (best >= 8) scanTail = LoadLE64(scan + best - 7);
        }
        return --steps == 0;
    };
    // Four candidates per word of links; the word of the fourth holds the next four and is
    // fetched while the current ones are compared.
    const uint64_t* linkTable = links_;
    auto nextWord = [&](uint64_t word, unsigned needed) {
        return steps > needed ? linkTable[(word >> 48) & kWindowMask] : 0;
    };
    auto over = [&](uint64_t word, int slot) {
        unsigned candidate = unsigned(word >> (16 * slot)) & 0xFFFF;
        return candidate <= limit || examine(candidate);
    };
    if (examine(unsigned(links & 0xFFFF))) return {best, matchStart};
    uint64_t next = nextWord(links, 3);
    if (over(links, 1) || over(links, 2) || over(links, 3)) return {best, matchStart};
    for (;;) {
        links = next;
        next = nextWord(links, 4);
        if (over(links, 0) || over(links, 1) || over(links, 2) || over(links, 3))
            return {best, matchStart};
    }
}

void Deflater::FlushBlock(bool final) {
    const uint8_t* data = pos_.BlockStart >= 0 ? window_ + pos_.BlockStart : nullptr;
    coder_.FlushBlock(data, uint32_t(int64_t(pos_.StrStart) - pos_.BlockStart), final);
}

// The search of level 1 (greedy, four links, nice length 8) without a branch per candidate: all
// four candidates are compared at once, then the same winner is picked that the one-by-one
// search would reach (the first to reach 8 bytes, else the first of the longest).
inline Deflater::Match Deflater::SearchFour(uint64_t links, unsigned strStart,
                                            unsigned matchStart) const {
    const uint8_t* window = window_;
    const uint8_t* scan = window + strStart;
    const uint64_t scanHead = LoadLE64(scan);
    const unsigned limit = strStart > kMaxDistance ? strStart - kMaxDistance : 0;
    unsigned len[4];
    unsigned candidate[4];
    bool reachable = true;  // the first candidate was checked by the caller
    for (int i = 0; i < 4; ++i) {
        candidate[i] = unsigned(links >> (16 * i)) & 0xFFFF;
        if (i > 0) reachable = reachable && candidate[i] > limit;
        uint64_t diff = LoadLE64(window + candidate[i]) ^ scanHead;
        unsigned n = diff != 0 ? unsigned(std::countr_zero(diff)) >> 3 : 8;
        len[i] = reachable ? n : 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (len[i] == 8) {
            const uint8_t* match = window + candidate[i];
            return {8 + MatchLength(scan + 8, match + 8, kMaxMatch - 8), candidate[i]};
        }
    }
    unsigned best = kMinMatch - 1;
    for (int i = 0; i < 4; ++i) {
        bool longer = len[i] > best;
        best = longer ? len[i] : best;
        matchStart = longer ? candidate[i] : matchStart;
    }
    return {best, matchStart};
}

template <bool kFour>
void Deflater::CompressGreedy() {
    Position p = pos_;
    const unsigned maxInsert = config_.MaxLazy;
    uint64_t links = 0;
    while (p.Lookahead > 0) {
        if (p.Lookahead >= kMinMatch) links = InsertString<!kFour>(p.StrStart);
        const unsigned candidate = unsigned(links & 0xFFFF);
        unsigned len = 0;
        if (candidate != 0 && p.StrStart - candidate <= kMaxDistance) {
            Match m = kFour ? SearchFour(links, p.StrStart, p.MatchStart)
                            : LongestMatch(links, p.StrStart, kMinMatch - 1, p.MatchStart);
            len = std::min(m.Length, p.Lookahead);
            p.MatchStart = m.Start;
        }
        bool endBlock;
        if (len >= kMinMatch) {
            endBlock = coder_.TallyMatch(p.StrStart - p.MatchStart, len,
                                         int32_t(p.StrStart) - p.BlockStart);
            p.Lookahead -= len;
            if (len <= maxInsert) {
                for (unsigned i = 1; i < len; ++i) links = InsertString<!kFour>(++p.StrStart);
                ++p.StrStart;
            } else {
                p.StrStart += len;
            }
        } else {
            endBlock = coder_.TallyLiteral(window_[p.StrStart], int32_t(p.StrStart) - p.BlockStart);
            --p.Lookahead;
            ++p.StrStart;
        }
        if (endBlock) {
            pos_ = p;
            FlushBlock(false);
            p.BlockStart = int32_t(p.StrStart);
        }
        if (p.Lookahead < kMinLookahead) {
            pos_ = p;
            FillWindow();
            p = pos_;
        }
    }
    pos_ = p;
    FlushBlock(true);
}

void Deflater::CompressLazy() {
    Position p = pos_;
    const unsigned maxLazy = config_.MaxLazy;
    uint64_t links = 0;
    unsigned len = kMinMatch - 1;
    bool literalPending = false;
    while (p.Lookahead > 0) {
        if (p.Lookahead >= kMinMatch) links = InsertString(p.StrStart);
        const unsigned candidate = unsigned(links & 0xFFFF);
        const unsigned prevLength = len;
        const unsigned prevMatch = p.MatchStart;
        len = kMinMatch - 1;
        if (candidate != 0 && prevLength < maxLazy && p.StrStart - candidate <= kMaxDistance) {
            Match m = LongestMatch(links, p.StrStart, prevLength, p.MatchStart);
            len = std::min(m.Length, p.Lookahead);
            p.MatchStart = m.Start;
            if (len == kMinMatch && p.StrStart - p.MatchStart > kTooFar) len = kMinMatch - 1;
        }
        if (prevLength >= kMinMatch && len <= prevLength) {
            bool endBlock = coder_.TallyMatch(p.StrStart - 1 - prevMatch, prevLength,
                                              int32_t(p.StrStart) - p.BlockStart);
            p.Lookahead -= prevLength - 1;
            for (unsigned i = 2; i < prevLength; ++i) links = InsertString(++p.StrStart);
            literalPending = false;
            len = kMinMatch - 1;
            ++p.StrStart;
            if (endBlock) {
                pos_ = p;
                FlushBlock(false);
                p.BlockStart = int32_t(p.StrStart);
            }
        } else if (literalPending) {
            if (coder_.TallyLiteral(window_[p.StrStart - 1], int32_t(p.StrStart) - p.BlockStart)) {
                pos_ = p;
                FlushBlock(false);
                p.BlockStart = int32_t(p.StrStart);
            }
            ++p.StrStart;
            --p.Lookahead;
        } else {
            literalPending = true;
            ++p.StrStart;
            --p.Lookahead;
        }
        if (p.Lookahead < kMinLookahead) {
            pos_ = p;
            FillWindow();
            p = pos_;
        }
    }
    if (literalPending)
        coder_.TallyLiteral(window_[p.StrStart - 1], int32_t(p.StrStart) - p.BlockStart);
    pos_ = p;
    FlushBlock(true);
}

// Empties the hash buckets for the next entry and zeroes the first 65,535 window bytes, so that
// leftovers of this entry cannot steer the next one's matches.
void Deflater::CleanUp() {
    constexpr size_t kSmallEntry = 8192;
    if (inputBytes_ <= kSmallEntry) {
        // Nothing has slid, so the window still holds every string that was inserted.
        for (size_t p = 0; p < inputBytes_; ++p) heads_[Hash(window_ + p)] = 0;
        areas_.HeadsClear = true;
    }
    std::memset(window_, 0, std::min<size_t>(areas_.WindowDirty, kWindowSize - 1));
    areas_.WindowDirty = 0;
}

DeflateResult Deflater::Run() {
    if (!areas_.HeadsClear) std::memset(heads_, 0, kHashSize * sizeof(uint64_t));
    areas_.HeadsClear = false;
    size_t n = ReadInput(window_, kFirstRead);
    if (n == 0) {
        endOfInput_ = true;
    } else {
        pos_.Lookahead = unsigned(n);
        if (pos_.Lookahead < kMinLookahead) FillWindow();
    }

    if (fourOnly_) {
        CompressGreedy<true>();
    } else if (level_ <= 3) {
        CompressGreedy<false>();
    } else {
        CompressLazy();
    }
    CleanUp();

    // The block choice rests on exact prices; a difference here is a bug in the pricing.
    if (coder_.BytesWritten() != coder_.CompressedBits() / 8)
        throw EBrxError("Deflate size bookkeeping is inconsistent");

    DeflateResult result;
    result.Method = coder_.StoredWhole() ? 0 : 8;
    result.Flags = DeflateFlagBits(level_);
    result.InternalAttributes = coder_.InternalAttributes();
    result.Crc32 = crc_.Value();
    result.CompressedSize = coder_.BytesWritten();
    result.UncompressedSize = inputBytes_;
    return result;
}

}  // namespace

DeflateResult DeflateEntry(DeflateBuffers& buffers, int level, DeflateSource& source,
                           DeflateSink& sink) {
    if (level < 1 || level > 9)
        throw EBrxError("Deflate level " + std::to_string(level) + " is not 1 to 9");
    Deflater deflater(buffers.areas(), level, source, sink);
    return deflater.Run();
}

}  // namespace brx
