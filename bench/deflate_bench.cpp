// Deflate compression speed and size against zlib (raw deflate, same level) and libdeflate.
// usage: cmake --build build --target bench_deflate
//        build/bench/bench_deflate [CORPUS_DIR=/tmp/corpus/mixed] [LEVELS=1,6,9]
// (the corpus comes from ../shared/bench/make-corpus.sh /tmp/corpus)
// Every file is read into memory first; each engine compresses each file as one entry, one run,
// the engines taking turns file by file. Times are CPU times of the benchmark thread.
// Prints per level: time and size per engine, and our speed and size relative to each peer
// (speed x = peer time / our time; size x = our bytes / peer bytes).

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/deflate/deflate.h"

namespace {

using File = std::vector<uint8_t>;

std::vector<File> LoadCorpus(const std::filesystem::path& root, uint64_t& total) {
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    std::vector<File> files;
    total = 0;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        total += files.back().size();
    }
    return files;
}

class MemorySource : public brx::DeflateSource {
  public:
    explicit MemorySource(const File& f) : file_(f) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        size_t n = std::min(count, file_.size() - pos_);
        std::memcpy(buffer, file_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    const File& file_;
    size_t pos_ = 0;
};

class CountingSink : public brx::DeflateSink {
  public:
    void Write(const uint8_t* data, size_t count) override {
        bytes += count;
        last = count ? data[count - 1] : last;  // touch the data like a real writer would
    }
    uint64_t bytes = 0;
    uint8_t last = 0;
};

struct Outcome {
    double seconds = 0;
    uint64_t bytes = 0;
};

// CPU time of this thread: the machine may be shared, and the engines alternate file by file,
// so other load affects all of them alike.
double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class Brindlex {
  public:
    explicit Brindlex(int level) : level_(level) {}
    // A file that does not shrink is stored, as the writer would.
    uint64_t Compress(const File& f) {
        MemorySource source(f);
        CountingSink sink;
        return brx::DeflateEntry(buffers_, level_, source, sink).CompressedSize;
    }

  private:
    int level_;
    brx::DeflateBuffers buffers_;
};

class Zlib {
  public:
    explicit Zlib(int level) : out_(1 << 20) {
        deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    }
    ~Zlib() { deflateEnd(&z_); }
    uint64_t Compress(const File& f) {
        deflateReset(&z_);
        z_.next_in = const_cast<Bytef*>(f.data());
        z_.avail_in = uInt(f.size());
        uint64_t produced = 0;
        int rc;
        do {
            z_.next_out = out_.data();
            z_.avail_out = uInt(out_.size());
            rc = deflate(&z_, Z_FINISH);
            produced += out_.size() - z_.avail_out;
        } while (rc == Z_OK);
        return std::min<uint64_t>(produced, f.size());
    }

  private:
    z_stream z_{};
    std::vector<uint8_t> out_;
};

class Libdeflate {
  public:
    explicit Libdeflate(int level) : c_(libdeflate_alloc_compressor(level)) {}
    ~Libdeflate() { libdeflate_free_compressor(c_); }
    uint64_t Compress(const File& f) {
        size_t bound = libdeflate_deflate_compress_bound(c_, f.size());
        if (out_.size() < bound) out_.resize(bound);
        size_t n = libdeflate_deflate_compress(c_, f.data(), f.size(), out_.data(), out_.size());
        return n == 0 ? f.size() : std::min<uint64_t>(n, f.size());
    }

  private:
    libdeflate_compressor* c_;
    std::vector<uint8_t> out_;
};

template <typename Engine>
void Time(Engine& engine, const File& f, Outcome& o) {
    double start = CpuSeconds();
    o.bytes += engine.Compress(f);
    o.seconds += CpuSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus = argc > 1 ? argv[1] : "/tmp/corpus/mixed";
    std::string levelList = argc > 2 ? argv[2] : "1,6,9";
    if (!std::filesystem::is_directory(corpus)) {
        std::fprintf(stderr, "no corpus at %s (run ../shared/bench/make-corpus.sh /tmp/corpus)\n",
                     corpus.c_str());
        return 2;
    }
    uint64_t total = 0;
    std::vector<File> files = LoadCorpus(corpus, total);
    std::printf("corpus %s: %zu files, %.1f MB; one run per engine and level\n", corpus.c_str(),
                files.size(), total / 1e6);
    std::printf("(files that do not shrink count at their stored size for every engine)\n\n");
    std::printf("%-5s %-10s %9s %8s %12s %9s %12s %12s\n", "level", "engine", "seconds", "MB/s",
                "bytes", "ratio%", "our speed x", "our size x");

    std::stringstream levels(levelList);
    std::string item;
    while (std::getline(levels, item, ',')) {
        int level = std::stoi(item);
        Brindlex brindlex(level);
        Zlib zlibEngine(level);
        Libdeflate libdeflate(level);
        Outcome ours, zlib, libd;
        for (const File& f : files) {
            Time(brindlex, f, ours);
            Time(zlibEngine, f, zlib);
            Time(libdeflate, f, libd);
        }
        auto row = [&](const char* name, const Outcome& o, bool peer) {
            std::printf("%-5d %-10s %9.2f %8.1f %12llu %9.2f", level, name, o.seconds,
                        total / 1e6 / o.seconds, (unsigned long long)o.bytes,
                        100.0 * double(o.bytes) / double(total));
            if (peer)
                std::printf(" %12.2f %12.4f", o.seconds / ours.seconds,
                            double(ours.bytes) / double(o.bytes));
            std::printf("\n");
        };
        row("brindlex", ours, false);
        row("zlib", zlib, true);
        row("libdeflate", libd, true);
    }
    return 0;
}
