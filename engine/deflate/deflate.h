#pragma once

// Compressing one archive entry into a raw Deflate stream (RFC 1951, no zlib or gzip wrapper).
//
// How to call it:
//   DeflateBuffers buffers;                  // once per archive update; ~300 KB, reused per entry
//   for each entry to compress (level 1 to 9, not on the no-compress list):
//     write the local header (Method 8, Flags |= DeflateFlagBits(level)) and, when encrypting,
//     the 12-byte encryption header
//     DeflateResult r = DeflateEntry(buffers, level, source, sink);
//     r.Method == 0: the entry did not shrink and the sink received the data as it is (no Deflate
//                    framing): record it as Stored, with CompressedSize == UncompressedSize
//     fix the header from r: Method, Flags, InternalAttributes, Crc32 and both sizes
//
// Input: DeflateEntry asks the source for up to 65,534 bytes at a time and keeps asking until the
// request is filled or the source returns 0, which means end of input. The source may do
// progress reporting and cancelling (by throwing); the CRC is computed here (r.Crc32), so for an
// encrypted entry the caller can compare it with its own CRC pass and fail the entry when the file
// changed in between.
// Output: the sink gets the compressed bytes in order, in blocks of up to 16 KB, and a stored
// block's bytes in one call; it may encrypt them in place of writing. It writes everything or
// throws.
// Anything the source or sink throws leaves DeflateEntry unchanged; the entry is then incomplete
// and the buffers stay usable for the next entry.
//
// The output for a given input and level is fixed (block boundaries, block types, trees), so the
// same file always gives the same archive bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace brx {

// Search limits per level (row 0 is never used: level 0 is stored by the writer itself).
struct DeflateConfigRow {
    uint16_t GoodLength;  // after a match this long, search a quarter of the chain
    uint16_t MaxLazy;     // lazy: take a match this long at once; greedy: insert shorter ones
    uint16_t NiceLength;  // stop searching at a match this long
    uint16_t MaxChain;    // most hash-chain links followed
};
extern const std::array<DeflateConfigRow, 10> DeflateConfig;

class DeflateSource {
  public:
    virtual ~DeflateSource() = default;
    // Places up to count bytes at buffer and returns how many; 0 means end of input.
    virtual size_t Read(uint8_t* buffer, size_t count) = 0;
};

class DeflateSink {
  public:
    virtual ~DeflateSink() = default;
    // Writes all count bytes or throws.
    virtual void Write(const uint8_t* data, size_t count) = 0;
};

// The large work areas (window, hash chains, symbol buffers). Opaque; allocate one per archive
// update and pass it to every DeflateEntry call of that update.
class DeflateBuffers {
  public:
    DeflateBuffers();
    ~DeflateBuffers();
    DeflateBuffers(const DeflateBuffers&) = delete;
    DeflateBuffers& operator=(const DeflateBuffers&) = delete;

    struct Areas;
    Areas& areas() { return *areas_; }

  private:
    std::unique_ptr<Areas> areas_;
};

struct DeflateResult {
    uint16_t Method = 8;              // 8 deflated, 0 when the whole entry was stored as it is
    uint16_t Flags = 0;               // DeflateFlagBits(level)
    uint16_t InternalAttributes = 2;  // 1 text, 0 binary (decided from the first block)
    uint32_t Crc32 = 0;               // of the input
    uint64_t CompressedSize = 0;      // bytes given to the sink
    uint64_t UncompressedSize = 0;    // bytes read from the source
};

// General-purpose flag bits for a level: 4 (fast) for 1 and 2, 2 (maximum) for 8 and 9, else 0.
uint16_t DeflateFlagBits(int level);

// Compresses the whole source at level (1 to 9; EBrxError otherwise) into sink.
DeflateResult DeflateEntry(DeflateBuffers& buffers, int level, DeflateSource& source,
                           DeflateSink& sink);

}  // namespace brx
