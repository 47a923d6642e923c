#pragma once

#include <cstddef>
#include <cstdint>

namespace brx {

// CRC-32 of ZIP (reflected, polynomial 0xEDB88320). The register starts at 0xFFFFFFFF and is
// complemented after the last byte; these functions work on the register itself, without the
// complements, so a caller can feed an entry block by block.

// One byte: Table[(Crc xor Byte) and 255] xor (Crc shr 8).
uint32_t UpdateCRC(uint8_t byte, uint32_t crc);

// Many bytes; identical to UpdateCRC over each byte in order, but uses carry-less multiply
// where the processor has it and eight-byte slicing otherwise.
uint32_t UpdateCRC(const uint8_t* data, size_t count, uint32_t crc);

// The table path alone, whatever the processor (the tests compare both paths).
uint32_t UpdateCRCPortable(const uint8_t* data, size_t count, uint32_t crc);

// The finished CRC-32 of one buffer (what zlib's crc32(0, data, count) returns).
uint32_t Crc32(const uint8_t* data, size_t count);

// The CRC register of the entry being processed.
class RunningCRC {
  public:
    void Reset() { register_ = 0xFFFFFFFFu; }
    void Update(const uint8_t* data, size_t count) {
        register_ = UpdateCRC(data, count, register_);
    }
    // The entry's CRC-32 so far (the complemented register).
    uint32_t Value() const { return ~register_; }

  private:
    uint32_t register_ = 0xFFFFFFFFu;
};

}  // namespace brx
