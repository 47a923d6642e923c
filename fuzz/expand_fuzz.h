#pragma once

// Shared body of the Expand fuzz targets (one per method family).
//
// Input forms:
// - Bytes that start with a local header ("PK\3\4", or a split set's "PK\7\8" and then one):
//   every local entry in a row whose method belongs to the target is expanded with its own
//   flags and sizes, so whole fixture archives serve as seeds. Encrypted entries are decrypted
//   with whichever of the fixtures' passwords passes the check byte (else the first).
// - Anything else: byte 0 picks the variant (bits 0-1 Reduce factor, bits 1-2 Implode flags,
//   bit 7 encrypted with password "fuzz" and a 12-byte header first), bytes 1-2 the
//   uncompressed size, the rest is the compressed data.
//
// Beyond the sanitizers, the sink checks what Expand promises: blocks of at most 32 KB, and no
// more output than the entry's size for the methods that stop on it. Every entry is expanded
// twice, by the shared expander and by a fresh one, and both must give the same bytes; a
// target with an independent decoder (zlib for Deflate, the data itself for Stored) also
// compares the bytes with it.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/crypto/zip_cipher.h"
#include "engine/methods/expand.h"

namespace brx::fuzz {

class Source : public ExpandSource {
  public:
    Source(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        size_t k = count < n_ ? count : n_;
        std::memcpy(buffer, p_, k);
        p_ += k;
        n_ -= k;
        return k;
    }

  private:
    const uint8_t* p_;
    size_t n_;
};

struct OutputCap {};  // thrown by the sink, as the engine's size guard would

class Sink : public ExpandSink {
  public:
    Sink(uint64_t limit) : limit_(limit) {}
    void Write(const uint8_t* data, size_t count) override {
        if (count == 0 || count > kExpandBlockSize) __builtin_trap();
        if (bytes.size() + count > limit_) throw OutputCap{};
        bytes.insert(bytes.end(), data, data + count);
    }
    std::vector<uint8_t> bytes;

  private:
    uint64_t limit_;
};

// What one Expand call gave.
struct Outcome {
    ExpandStatus status = ExpandStatus::Ok;
    bool capped = false;  // stopped by the sink's cap
    std::vector<uint8_t> bytes;
    bool operator==(const Outcome&) const = default;
};

// Checks an outcome against an independent decoder of the plain (decrypted) data; null when
// the method has none.
using Oracle = void (*)(const ExpandEntry& entry, const uint8_t* plain, size_t size,
                        const Outcome& outcome);

inline Outcome RunExpand(Expander& expander, const ExpandEntry& entry, const uint8_t* data,
                         const CipherKeys* keys, uint64_t cap) {
    Source source(data, static_cast<size_t>(entry.CompressedSize));
    Sink sink(cap);
    CipherKeys copy = keys ? *keys : CipherKeys{};
    Outcome outcome;
    try {
        outcome.status = expander.Expand(entry, source, sink, keys ? &copy : nullptr).Status;
    } catch (const OutputCap&) {
        outcome.capped = true;
    }
    outcome.bytes = std::move(sink.bytes);
    return outcome;
}

inline void ExpandOne(Expander& expander, const ExpandEntry& entry, const uint8_t* data,
                      const CipherKeys* keys, Oracle oracle) {
    // Methods that stop on the size must never exceed it; the others are capped (as the
    // engine's size guard caps them) to keep runs short.
    const bool stopsOnSize = entry.Method >= 2 && entry.Method <= 6;
    const uint64_t cap = stopsOnSize ? entry.UncompressedSize : uint64_t{1} << 22;
    Outcome outcome = RunExpand(expander, entry, data, keys, cap);
    if (stopsOnSize && outcome.capped) __builtin_trap();
    if (stopsOnSize && outcome.status == ExpandStatus::Ok &&
        outcome.bytes.size() != entry.UncompressedSize)
        __builtin_trap();
    // The expander is reused across entries: nothing of an earlier entry may leak into this
    // one, so a fresh expander must give the very same bytes.
    Expander fresh;
    if (!(RunExpand(fresh, entry, data, keys, cap) == outcome)) __builtin_trap();
    if (!oracle) return;
    std::vector<uint8_t> plain(data, data + entry.CompressedSize);
    if (keys) {
        CipherKeys copy = *keys;
        copy.DecryptBuffer(plain.data(), plain.size());
    }
    oracle(entry, plain.data(), plain.size(), outcome);
}

inline uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
inline uint32_t Le32(const uint8_t* p) {
    return Le16(p) | (Le16(p + 2) << 16);
}

inline void ExpandArchive(Expander& expander, const uint8_t* data, size_t size,
                          bool (*wanted)(uint16_t), Oracle oracle) {
    size_t pos = size >= 4 && Le32(data) == 0x08074b50 ? 4 : 0;
    while (pos + 30 <= size && Le32(data + pos) == 0x04034b50) {
        const uint8_t* h = data + pos;
        ExpandEntry entry;
        entry.Flags = static_cast<uint16_t>(Le16(h + 6));
        entry.Method = static_cast<uint16_t>(Le16(h + 8));
        uint32_t dosDateTime = Le32(h + 10), crc = Le32(h + 14);
        size_t start = pos + 30 + Le16(h + 26) + Le16(h + 28);
        if (start > size) return;
        size_t available = size - start;
        size_t csize = Le32(h + 18);
        if (csize > available || (csize == 0 && (entry.Flags & 8))) csize = available;
        entry.UncompressedSize = Le32(h + 22);
        if ((entry.Flags & 8) && entry.UncompressedSize == 0) entry.UncompressedSize = 1 << 20;
        if (entry.UncompressedSize > (1u << 24)) entry.UncompressedSize = 1u << 24;
        pos = start + csize;
        if (!wanted(entry.Method)) continue;

        const uint8_t* body = data + start;
        CipherKeys keys;
        bool encrypted = entry.Flags & 1;
        if (encrypted) {
            if (csize < kEncryptionHeaderSize) continue;
            std::array<uint8_t, kEncryptionHeaderSize> header;
            std::memcpy(header.data(), body, header.size());
            uint8_t check = CheckByte(crc, entry.Flags, dosDateTime);
            for (std::string_view pw : {"legacy", "12345678", "test"})
                if (CheckPassword(pw, header, keys) == check) break;
            body += kEncryptionHeaderSize;
            csize -= kEncryptionHeaderSize;
        }
        entry.CompressedSize = csize;
        ExpandOne(expander, entry, body, encrypted ? &keys : nullptr, oracle);
    }
}

// wanted picks the entries of an archive input; variant maps byte 0 of a raw input to the
// entry's method and flags; oracle (may be null) checks the decoded bytes.
inline int FuzzExpand(const uint8_t* data, size_t size, bool (*wanted)(uint16_t),
                      ExpandEntry (*variant)(uint8_t), Oracle oracle = nullptr) {
    static Expander expander;
    if (size >= 4 && data[0] == 'P' && data[1] == 'K') {
        ExpandArchive(expander, data, size, wanted, oracle);
        return 0;
    }
    if (size < 3) return 0;
    ExpandEntry entry = variant(data[0]);
    entry.UncompressedSize = Le16(data + 1);
    data += 3;
    size -= 3;
    CipherKeys keys;
    bool encrypted = data[-3] & 0x80;
    if (encrypted) {
        if (size < kEncryptionHeaderSize) return 0;
        std::array<uint8_t, kEncryptionHeaderSize> header;
        std::memcpy(header.data(), data, header.size());
        CheckPassword("fuzz", header, keys);
        data += kEncryptionHeaderSize;
        size -= kEncryptionHeaderSize;
    }
    entry.CompressedSize = size;
    ExpandOne(expander, entry, data, encrypted ? &keys : nullptr, oracle);
    return 0;
}

}  // namespace brx::fuzz
