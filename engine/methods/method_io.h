#pragma once

// Input and output plumbing shared by the decoders: compressed bytes arrive in blocks of at
// most 32 KB (decrypted as they come), output leaves in 32 KB blocks from a buffer that keeps the
// last 32 KB in front of the write position as the sliding window.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/crypto/zip_cipher.h"
#include "engine/methods/expand.h"

namespace brx::methods {

// Compressed input of one entry. The buffer keeps kBehind bytes before `next` (so a bit reader
// can give back whole bytes it holds) and kPad zero bytes after `end` (so word loads near the end
// read defined memory).
class InputReader {
  public:
    static constexpr size_t kBehind = 8;
    static constexpr size_t kMaxCarry = 64;  // unconsumed bytes Fill may move to the front
    static constexpr size_t kPad = 64;

    InputReader();

    void Begin(ExpandSource& source, CipherKeys* keys, uint64_t compressedSize);
    // Moves the unconsumed bytes (at most kMaxCarry) to the front and reads the next block.
    // Returns false when no byte was added: the entry's data is used up or the archive ended.
    bool Fill();
    bool Exhausted() const { return remaining_ == 0 || premature_; }
    bool Premature() const { return premature_; }
    size_t Available() const { return static_cast<size_t>(end - next); }

    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;

  private:
    std::unique_ptr<uint8_t[]> buffer_;
    ExpandSource* source_ = nullptr;
    CipherKeys* keys_ = nullptr;
    uint64_t remaining_ = 0;
    bool premature_ = false;
};

// Least-significant-bit-first reader for the legacy methods. Past the end of the input it
// supplies zero bits and counts them, so a decoder can tell when it used bits that do not exist.
class BitReader {
  public:
    explicit BitReader(InputReader& in) : in_(in) {}

    // n <= 32.
    void Ensure(unsigned n) {
        while (bitsLeft_ < n) {
            uint64_t byte = 0;
            if (in_.next < in_.end || in_.Fill())
                byte = *in_.next++;
            else
                overreadBytes_++;
            bitBuffer_ |= byte << bitsLeft_;
            bitsLeft_ += 8;
        }
    }
    uint32_t Peek(unsigned n) const {
        return static_cast<uint32_t>(bitBuffer_ & ((uint64_t{1} << n) - 1));
    }
    void Drop(unsigned n) {
        bitBuffer_ >>= n;
        bitsLeft_ -= n;
    }
    uint32_t Get(unsigned n) {
        Ensure(n);
        uint32_t v = Peek(n);
        Drop(n);
        return v;
    }
    // True once a bit beyond the end of the input has been consumed.
    bool Overrun() const { return overreadBytes_ * 8 > bitsLeft_; }
    // Whether n more real bits exist.
    bool HasBits(unsigned n) {
        Ensure(n);
        return bitsLeft_ >= overreadBytes_ * 8 + n;
    }

  private:
    InputReader& in_;
    uint64_t bitBuffer_ = 0;
    unsigned bitsLeft_ = 0;
    unsigned overreadBytes_ = 0;
};

// Output with a sliding window. `next` writes forward; the 32 KB before the first byte of the
// entry start zeroed, so a copy from before the start yields zeros (the legacy methods rely on
// that; Inflate refuses such distances itself). Writes may run up to kSlack bytes past `limit`
// before Slide is called.
class OutputWindow {
  public:
    static constexpr size_t kHistory = 32768;
    static constexpr size_t kArea = 8 * kExpandBlockSize;
    static constexpr size_t kSlack = 9 * 1024;

    OutputWindow();

    void Begin(ExpandSink& sink);
    // Hands every complete 32 KB block to the sink and moves the last 32 KB to the front.
    void Slide();
    // Hands the rest to the sink.
    void Finish();
    uint64_t Produced() const { return produced_ + static_cast<uint64_t>(next - start_); }
    // The first byte a back reference may reach: the entry's first byte until the window has
    // slid, the start of the kept history afterwards.
    const uint8_t* Floor() const { return floor_; }

    uint8_t* next = nullptr;
    uint8_t* limit = nullptr;  // Slide before writing at or past it

  private:
    void WriteBlocks(bool all);

    std::unique_ptr<uint8_t[]> buffer_;
    ExpandSink* sink_ = nullptr;
    uint8_t* start_ = nullptr;  // where the bytes counted in produced_ end
    uint8_t* floor_ = nullptr;
    uint8_t* flushed_ = nullptr;  // first byte not yet given to the sink
    uint64_t produced_ = 0;       // bytes moved out of [start_, next) by slides
};

}  // namespace brx::methods
