#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brx {

// Traditional ZIP encryption: a stream cipher over three 32-bit keys that are stirred by every
// plain byte. An encrypted entry's data starts with a 12-byte header whose last decrypted byte
// is the check byte, so a password can be tested before any data is expanded.

inline constexpr size_t kEncryptionHeaderSize = 12;

class CipherKeys {
  public:
    // Initial keys, then UpdateKeys with every password byte in order (an empty password leaves
    // the initial keys).
    void InitKeys(std::string_view password);
    void UpdateKeys(uint8_t plain);
    // The next key-stream byte (depends on the keys only).
    uint8_t DecryptByte() const;
    // In place: each byte xor DecryptByte, then UpdateKeys with the plain result.
    void DecryptBuffer(uint8_t* buffer, size_t count);
    // Key-stream byte first, then UpdateKeys with the plain byte; returns the cipher byte.
    uint8_t EncryptByte(uint8_t plain);
    void EncryptBuffer(uint8_t* buffer, size_t count);

    uint32_t Key(int i) const { return keys_[i]; }

  private:
    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Decrypts the 12-byte header read from the archive with fresh keys of Password and returns its
// last decrypted byte; afterwards Keys stand at the start of the entry's data. A caller that
// tries another password calls it again with the same header bytes.
uint8_t CheckPassword(std::string_view password,
                      const std::array<uint8_t, kEncryptionHeaderSize>& header, CipherKeys& keys);

// The byte CheckPassword must return: bits 24-31 of the CRC-32, or, when flag bit 3 (sizes and
// CRC in a data descriptor) is set, bits 8-15 of the DOS date-time (the high byte of the time).
uint8_t CheckByte(uint32_t crc32, uint16_t flags, uint32_t dosDateTime);

// The writer's header: InitKeys(Password), then ten random bytes the caller supplies and bits
// 16-23 and 24-31 of the CRC, all encrypted. Keys are left ready for the entry's data.
std::array<uint8_t, kEncryptionHeaderSize> MakeEncryptionHeader(
    std::string_view password, const std::array<uint8_t, 10>& randomBytes, uint32_t crc32,
    CipherKeys& keys);

}  // namespace brx
