/*
 * Implements traditional ZIP encryption on top of the single-byte CRC update. InitKeys seeds three
 * keys and stirs in the password. UpdateKeys feeds each plain byte through key 0, then key 1, then
 * key 2, and DecryptByte derives the stream byte from key 2 alone. Both directions xor with the
 * stream byte and then update with the plain byte, so writer and reader keys move in step.
 * CheckPassword and MakeEncryptionHeader pass the 12-byte header through fresh keys and leave them
 * at the entry's data.
 */
#include "engine/crypto/zip_cipher.h"

#include "engine/crypto/crc32.h"

namespace brx {

void CipherKeys::InitKeys(std::string_view password) {
    keys_[0] = 0x12345678u;
    keys_[1] = 0x23456789u;
    keys_[2] = 0x34567890u;
    for (char c : password) UpdateKeys(static_cast<uint8_t>(c));
}

void CipherKeys::UpdateKeys(uint8_t plain) {
    keys_[0] = UpdateCRC(plain, keys_[0]);
    // A linear congruential step on key 1, driven by the low byte of key 0; the 32-bit arithmetic
    // wraps modulo 2^32.
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = UpdateCRC(static_cast<uint8_t>(keys_[1] >> 24), keys_[2]);
}

uint8_t CipherKeys::DecryptByte() const {
    // The standard computes this in 16 bits.
    uint16_t temp = static_cast<uint16_t>(keys_[2] | 2u);
    // Bit 1 of the low 16 bits is forced on; the product is unsigned, and its bits 8-15 are the
    // stream byte.
    return static_cast<uint8_t>((temp * (temp ^ 1u)) >> 8);
}

void CipherKeys::DecryptBuffer(uint8_t* buffer, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        buffer[i] ^= DecryptByte();
        // The keys take the byte after the xor, that is, the plain byte.
        UpdateKeys(buffer[i]);
    }
}

uint8_t CipherKeys::EncryptByte(uint8_t plain) {
    uint8_t stream = DecryptByte();
    // The stream byte is taken before the update, as in DecryptBuffer.
    UpdateKeys(plain);
    return plain ^ stream;
}

void CipherKeys::EncryptBuffer(uint8_t* buffer, size_t count) {
    for (size_t i = 0; i < count; ++i) buffer[i] = EncryptByte(buffer[i]);
}

uint8_t CheckPassword(std::string_view password,
                      const std::array<uint8_t, kEncryptionHeaderSize>& header, CipherKeys& keys) {
    std::array<uint8_t, kEncryptionHeaderSize> plain = header;
    keys.InitKeys(password);
    keys.DecryptBuffer(plain.data(), plain.size());
    // The caller compares this with CheckByte's result.
    return plain.back();
}

uint8_t CheckByte(uint32_t crc32, uint16_t flags, uint32_t dosDateTime) {
    constexpr uint16_t kDataDescriptor = 0x0008;
    // With a data descriptor, the CRC may not be known when the header is written.
    if (flags & kDataDescriptor) return static_cast<uint8_t>(dosDateTime >> 8);
    return static_cast<uint8_t>(crc32 >> 24);
}

std::array<uint8_t, kEncryptionHeaderSize> MakeEncryptionHeader(
    std::string_view password, const std::array<uint8_t, 10>& randomBytes, uint32_t crc32,
    CipherKeys& keys) {
    std::array<uint8_t, kEncryptionHeaderSize> header{};
    for (size_t i = 0; i < randomBytes.size(); ++i) header[i] = randomBytes[i];
    header[10] = static_cast<uint8_t>(crc32 >> 16);
    // Byte 11 is the check byte, which CheckByte expects when no descriptor flag is set.
    header[11] = static_cast<uint8_t>(crc32 >> 24);
    keys.InitKeys(password);
    keys.EncryptBuffer(header.data(), header.size());
    return header;
}

}  // namespace brx
