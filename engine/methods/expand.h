#pragma once

// Expanding one entry's compressed data: Stored (0), Shrunk (1), Reduced (2-5), Imploded (6) and
// Deflated (8).
//
// How to call it:
//   Expander expander;                       // once per extraction run; holds the work blocks
//   for each entry:
//     if (!IsSupportedMethod(method)) -> skip and report, before creating anything
//     position the archive at the entry's data; for an encrypted entry read the 12-byte header,
//     test it with CheckPassword (engine/crypto/zip_cipher.h) and keep those keys
//     ExpandEntry entry{method, flags, compressedSize /* without the 12 header bytes */,
//                       uncompressedSize};
//     ExpandResult r = expander.Expand(entry, source, sink, encrypted ? &keys : nullptr);
//     r.Status == ExpandStatus::Ok and the sink's CRC matches -> good
//
// Input: Expand asks the source for blocks of at most 32 KB and never for more than
// entry.CompressedSize bytes in all; a source returning fewer bytes than asked means the archive
// ended early (status PrematureEnd). Each block is decrypted in place when keys are given.
// Output: the sink gets blocks of 32 KB (the last one shorter); it runs the CRC and the size
// guard. Anything the source or the sink throws (cancel, size guard, write error) passes through
// Expand unchanged, so an interrupted entry leaves no half-reported state behind.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/crypto/zip_cipher.h"

namespace brx {

inline constexpr size_t kExpandBlockSize = 32768;

class ExpandSource {
  public:
    virtual ~ExpandSource() = default;
    // Fills up to count bytes; returns how many were read (fewer only at the archive's end).
    virtual size_t Read(uint8_t* buffer, size_t count) = 0;
    // Sees each block as read, before it is decrypted; may shorten it by lowering count.
    virtual void Refilled(uint8_t* /*buffer*/, size_t& /*count*/) {}
    // Decrypts a block of an encrypted entry; a source may take the decryption over.
    virtual void Decrypt(CipherKeys& keys, uint8_t* buffer, size_t count) {
        keys.DecryptBuffer(buffer, count);
    }
};

class ExpandSink {
  public:
    virtual ~ExpandSink() = default;
    virtual void Write(const uint8_t* data, size_t count) = 0;
};

struct ExpandEntry {
    uint16_t Method = 0;
    uint16_t Flags = 0;             // Implode reads bit 1 (8 KB window) and bit 2 (literal tree)
    uint64_t CompressedSize = 0;    // data bytes, without the encryption header
    uint64_t UncompressedSize = 0;  // Reduce and Implode stop on it
};

enum class ExpandStatus {
    Ok,            // the data decoded to its end
    Damaged,       // the data is not a valid stream of its method (or ends inside it)
    PrematureEnd,  // the source delivered fewer bytes than the entry's compressed size
    Unsupported,   // a method this engine cannot expand; nothing was read or written
};

struct ExpandResult {
    ExpandStatus Status = ExpandStatus::Ok;
    uint64_t OutputSize = 0;  // bytes handed to the sink
};

bool IsSupportedMethod(uint16_t method);

// The usual name of a method this engine cannot expand ("BZip2"); empty when it has none.
std::string MethodName(uint16_t method);
// Why an entry of a method IsSupportedMethod refuses is skipped, naming the method in words
// ("compression method 12 (BZip2) is not supported").
std::string UnsupportedMethodReason(uint16_t method);

class Expander {
  public:
    Expander();
    ~Expander();
    Expander(const Expander&) = delete;
    Expander& operator=(const Expander&) = delete;

    ExpandResult Expand(const ExpandEntry& entry, ExpandSource& source, ExpandSink& sink,
                        CipherKeys* keys = nullptr);

  private:
    struct WorkBlocks;
    std::unique_ptr<WorkBlocks> work_;
};

}  // namespace brx
