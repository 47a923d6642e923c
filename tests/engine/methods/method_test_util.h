#pragma once

// Sources and sinks over memory for driving Expand in tests.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/crypto/crc32.h"
#include "engine/methods/expand.h"

namespace brx::testing {

// Serves bytes from memory, like an archive that ends after them.
class MemorySource : public ExpandSource {
  public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit MemorySource(const std::vector<uint8_t>& v) : MemorySource(v.data(), v.size()) {}

    size_t Read(uint8_t* buffer, size_t count) override {
        size_t n = std::min(count, size_ - pos_);
        std::copy(data_ + pos_, data_ + pos_ + n, buffer);
        pos_ += n;
        requested_ += count;
        return n;
    }
    size_t Requested() const { return requested_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t requested_ = 0;
};

class CollectSink : public ExpandSink {
  public:
    void Write(const uint8_t* data, size_t count) override {
        bytes.insert(bytes.end(), data, data + count);
        blockSizes.push_back(count);
        crc.Update(data, count);
    }
    std::vector<uint8_t> bytes;
    std::vector<size_t> blockSizes;
    RunningCRC crc;
};

// A test-name-safe form of a case description.
inline std::string TestName(const std::string& description) {
    std::string name;
    for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Expands `compressed` with `method` and returns the status and output.
struct Expanded {
    ExpandStatus status;
    std::vector<uint8_t> bytes;
};

inline Expanded ExpandBytes(Expander& expander, uint16_t method,
                            const std::vector<uint8_t>& compressed, uint64_t uncompressedSize = 0,
                            uint16_t flags = 0) {
    MemorySource source(compressed);
    CollectSink sink;
    ExpandEntry entry{method, flags, compressed.size(), uncompressedSize};
    ExpandResult r = expander.Expand(entry, source, sink);
    return {r.Status, std::move(sink.bytes)};
}

}  // namespace brx::testing
