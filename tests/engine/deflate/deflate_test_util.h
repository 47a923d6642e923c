/*
 * Provides the in-memory plumbing and inputs the Deflate tests share. MemorySource feeds a byte
 * vector to the compressor in capped pieces, and MemorySink collects what it writes. Compress
 * connects both to DeflateEntry and returns the result together with the output. ZlibInflate
 * decodes a raw stream with zlib as an independent check, while RandomBytes, WordText and ReadFile
 * produce the inputs. The generators are seeded, so the same seed always gives the same bytes and
 * a failure repeats.
 */
#pragma once

// Inputs and plumbing shared by the Deflate tests.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/deflate/deflate.h"

namespace brx::test {

using Bytes = std::vector<uint8_t>;

// Hands out the input in pieces of a given size (0: as much as asked for).
class MemorySource : public DeflateSource {
  public:
    // Holds a reference to data, so the vector must outlive the source; Compress passes its own
    // argument, which does.
    explicit MemorySource(const Bytes& data, size_t piece = 0) : data_(data), piece_(piece) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        ++calls;
        // pos_ only grows by n, which is capped by what is left, so the subtraction never
        // underflows. For example, 10 bytes with piece 4 and count 100 return 4, 4, 2 and then 0
        // on every later call.
        size_t n = std::min(count, data_.size() - pos_);
        if (piece_ != 0) n = std::min(n, piece_);
        // memcpy is not called with a zero count, because data() of an empty vector may be null.
        if (n != 0) std::memcpy(buffer, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    // Counts every Read call, including the ones that return 0.
    size_t calls = 0;

  private:
    const Bytes& data_;
    size_t piece_;
    size_t pos_ = 0;
};

class MemorySink : public DeflateSink {
  public:
    void Write(const uint8_t* data, size_t count) override {
        out.insert(out.end(), data, data + count);
        ++writes;
    }
    Bytes out;
    // Counts Write calls, not bytes.
    size_t writes = 0;
};

struct Compressed {
    DeflateResult Result;
    Bytes Data;
};

// Uses the caller's buffers when given, so one set can be shared across calls; otherwise it uses a
// fresh local set.
inline Compressed Compress(const Bytes& input, int level, DeflateBuffers* buffers = nullptr,
                           size_t piece = 0) {
    DeflateBuffers own;
    MemorySource source(input, piece);
    MemorySink sink;
    Compressed c;
    c.Result = DeflateEntry(buffers ? *buffers : own, level, source, sink);
    // The sink is local, so its output is moved out rather than copied.
    c.Data = std::move(sink.out);
    return c;
}

// zlib's raw inflate; throws unless the stream ends exactly at the end of data.
inline Bytes ZlibInflate(const Bytes& data, size_t expectedSize) {
    z_stream z{};
    // Negative window bits select a raw Deflate stream with no zlib header or trailer and a 32 KiB
    // window.
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2");
    // One spare byte means output longer than expected is not cut to size. Either inflate runs out
    // of room and the rc check throws, or the extra byte makes the caller's comparison fail.
    Bytes out(expectedSize + 1);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int rc = inflate(&z, Z_FINISH);
    // Read before inflateEnd, which frees the stream state.
    size_t produced = z.total_out;
    unsigned left = z.avail_in;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("inflate: " + std::to_string(rc));
    // Leftover input means the final block ended before the data did.
    if (left != 0) throw std::runtime_error("bytes after the end of the stream");
    out.resize(produced);
    return out;
}

inline Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    // Each byte is the low 8 bits of one 32-bit draw.
    for (auto& c : b) c = uint8_t(rng());
    return b;
}

// Text made of a small vocabulary: many literals, many short and long matches.
inline Bytes WordText(size_t n, uint32_t seed, int vocabulary = 300) {
    std::mt19937 rng(seed);
    std::vector<std::string> words;
    for (int i = 0; i < vocabulary; ++i) {
        std::string w;
        // Words are 2 to 10 letters long.
        size_t len = 2 + rng() % 9;
        for (size_t k = 0; k < len; ++k) w += char('a' + rng() % 26);
        words.push_back(w);
    }
    Bytes b;
    while (b.size() < n) {
        const std::string& w = words[rng() % words.size()];
        b.insert(b.end(), w.begin(), w.end());
        // About one separator in twelve is a newline.
        b.push_back(rng() % 12 == 0 ? '\n' : ' ');
    }
    // The last word may overshoot n, so the result is trimmed to exactly n bytes.
    b.resize(n);
    return b;
}

inline Bytes ReadFile(const std::string& path, size_t limit = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The extra parentheses keep this from parsing as a function declaration.
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // limit is applied after the whole file has been read.
    if (b.size() > limit) b.resize(limit);
    return b;
}

}  // namespace brx::test
