// Inflate and CRC-32 throughput against zlib and libdeflate, in one run, as ratios.
//
// usage: bench_inflate_crc [CORPUS_DIR] [ROUNDS] [LEVEL]
//   CORPUS_DIR defaults to /tmp/corpus/mixed (made by ../shared/bench/make-corpus.sh). Every file
//   is compressed once with zlib into a raw Deflate stream (LEVEL, default 6); then each engine
//   expands all streams ROUNDS times (default 5) and the best round counts. Our expander writes
//   through its 32 KB output blocks into the same kind of flat buffer the others fill.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/crypto/crc32.h"
#include "engine/methods/expand.h"

namespace fs = std::filesystem;

namespace {

// One corpus file as zlib deflated it, with the original size and zlib's CRC-32, which together
// are the reference our expander is checked against.
struct Stream {
    std::vector<uint8_t> packed;
    size_t size;
    uint32_t crc;
};

std::vector<uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Window bits -15 give a raw Deflate stream with no zlib header or trailer. Sizing the output by
// deflateBound lets a single Z_FINISH call finish it, and the result is then cut to total_out.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Hands out the packed stream in pieces of at most count bytes and returns 0 once it is used up.
class BytesSource : public brx::ExpandSource {
  public:
    BytesSource(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        size_t k = std::min(count, n_);
        std::memcpy(buffer, p_, k);
        p_ += k;
        n_ -= k;
        return k;
    }

  private:
    const uint8_t* p_;
    size_t n_;
};

// Copies each block to an advancing pointer, so the caller's buffer must hold the whole expanded
// entry.
class FlatSink : public brx::ExpandSink {
  public:
    explicit FlatSink(uint8_t* out) : out_(out) {}
    void Write(const uint8_t* data, size_t count) override {
        std::memcpy(out_, data, count);
        out_ += count;
    }

  private:
    uint8_t* out_;
};

// Keeps the shortest wall-clock time of the rounds; with rounds 0 the result stays 1e30.
double BestSeconds(int rounds, const std::function<void()>& run) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_inflate_crc: %s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path corpus = argc > 1 ? argv[1] : "/tmp/corpus/mixed";
    // std::atoi turns text that is not a number into 0.
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    int level = argc > 3 ? std::atoi(argv[3]) : 6;
    if (!fs::is_directory(corpus))
        Fail("no corpus (run ../shared/bench/make-corpus.sh /tmp/corpus)");

    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(corpus))
        if (e.is_regular_file()) files.push_back(e.path());
    // Sorting fixes the order of the streams, so every run processes the files in the same
    // sequence.
    std::sort(files.begin(), files.end());

    std::vector<Stream> streams;
    std::vector<uint8_t> all;  // every file back to back, for the CRC run
    size_t packedTotal = 0, maxSize = 0;
    for (const auto& f : files) {
        auto data = ReadFile(f);
        uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        streams.push_back({RawDeflate(data, level), data.size(), crc});
        packedTotal += streams.back().packed.size();
        maxSize = std::max(maxSize, data.size());
        all.insert(all.end(), data.begin(), data.end());
    }
    // MB counts uncompressed bytes, so inflate MB/s measures output and CRC MB/s measures input.
    const double mb = static_cast<double>(all.size()) / 1e6;
    std::printf(
        "corpus %s: %zu files, %.1f MB, deflated (level %d) to %.1f MB; best of %d rounds\n",
        corpus.c_str(), files.size(), mb, level, packedTotal / 1e6, rounds);

    // One output buffer serves every engine and is sized for the largest file.
    std::vector<uint8_t> out(maxSize + 64);

    // Our expander; its output is checked once against the CRCs before any timing.
    brx::Expander expander;
    auto ours = [&](bool verify) {
        for (const auto& s : streams) {
            BytesSource source(s.packed.data(), s.packed.size());
            FlatSink sink(out.data());
            auto r = expander.Expand({8, 0, s.packed.size(), s.size}, source, sink);
            if (verify && (r.Status != brx::ExpandStatus::Ok || r.OutputSize != s.size ||
                           brx::Crc32(out.data(), s.size) != s.crc))
                Fail("our inflate produced wrong output");
        }
    };
    // The verifying pass runs once, before any timing, so the CRC check never enters the timed
    // rounds.
    ours(true);
    double tOurs = BestSeconds(rounds, [&] { ours(false); });

    z_stream z{};
    // One raw-deflate z_stream is reused, with inflateReset before each stream.
    inflateInit2(&z, -15);
    double tZlib = BestSeconds(rounds, [&] {
        for (const auto& s : streams) {
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(s.packed.data());
            z.avail_in = static_cast<uInt>(s.packed.size());
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            // The output buffer holds the whole entry, so one Z_FINISH call must reach
            // Z_STREAM_END.
            if (inflate(&z, Z_FINISH) != Z_STREAM_END) Fail("zlib inflate failed");
        }
    });
    inflateEnd(&z);

    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    double tLibdeflate = BestSeconds(rounds, [&] {
        for (const auto& s : streams) {
            size_t actual = 0;
            // libdeflate needs the whole output to fit in out.size() and reports the written
            // length in actual.
            if (libdeflate_deflate_decompress(d, s.packed.data(), s.packed.size(), out.data(),
                                              out.size(), &actual) != LIBDEFLATE_SUCCESS)
                Fail("libdeflate failed");
        }
    });
    libdeflate_free_decompressor(d);

    // Accumulating into a volatile keeps each CRC result used, so the calls cannot be dropped.
    volatile uint32_t sink = 0;
    double tCrcOurs =
        BestSeconds(rounds, [&] { sink = sink + brx::Crc32(all.data(), all.size()); });
    double tCrcZlib = BestSeconds(rounds, [&] {
        sink = sink + static_cast<uint32_t>(crc32(0, all.data(), static_cast<uInt>(all.size())));
    });

    // Ratios are peer time over our time, so a value above 1 means brx is faster: tZlib 0.3 s over
    // tOurs 0.2 s prints 1.50.
    std::printf("\n| engine | inflate MB/s | brx speed ratio |\n|---|---|---|\n");
    std::printf("| brx | %.0f | 1.00 |\n", mb / tOurs);
    std::printf("| zlib %s | %.0f | %.2f |\n", zlibVersion(), mb / tZlib, tZlib / tOurs);
    std::printf("| libdeflate %s | %.0f | %.2f |\n", LIBDEFLATE_VERSION_STRING, mb / tLibdeflate,
                tLibdeflate / tOurs);
    std::printf("\n| engine | CRC-32 MB/s | brx speed ratio |\n|---|---|---|\n");
    std::printf("| brx | %.0f | 1.00 |\n", mb / tCrcOurs);
    std::printf("| zlib crc32 | %.0f | %.2f |\n", mb / tCrcZlib, tCrcZlib / tCrcOurs);
    std::printf("\nbrx inflate is %.2fx zlib (target >= 1.5), CRC-32 %.2fx zlib (target >= 1.0)\n",
                tZlib / tOurs, tCrcZlib / tCrcOurs);
    return 0;
}
