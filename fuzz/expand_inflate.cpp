// Fuzzes Expand for Deflate; see expand_fuzz.h for the input forms. zlib decodes the same data
// as the reference: both decode it to the same bytes, or both refuse it.
//
// Where the two may rightly differ, nothing is compared:
// - output beyond the cap (4 MB) stops the engine early;
// - zlib stops at the end of its output cap too, so a stream longer than that is not judged;
// - the bytes of a refused stream (each stops at a different point inside it).
#include <zlib.h>

#include "fuzz/expand_fuzz.h"

namespace {

bool Wanted(uint16_t method) {
    return method == 8;
}
brx::ExpandEntry Variant(uint8_t b) {
    brx::ExpandEntry e;
    e.Method = 8;
    (void)b;
    return e;
}

// Raw Deflate through zlib; nothing when zlib refuses the stream or it ends too early.
std::optional<std::vector<uint8_t>> ZlibInflate(const uint8_t* data, size_t size, size_t cap,
                                                bool& capped) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) __builtin_trap();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    std::vector<uint8_t> out;
    uint8_t block[32768];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = block;
        z.avail_out = sizeof block;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), block, block + (sizeof block - z.avail_out));
        if (out.size() > cap) capped = true;
        if (capped || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

void CompareWithZlib(const brx::ExpandEntry&, const uint8_t* plain, size_t size,
                     const brx::fuzz::Outcome& outcome) {
    if (outcome.capped) return;
    bool capped = false;
    auto reference = ZlibInflate(plain, size, size_t{1} << 22, capped);
    if (capped) return;
    bool decoded = outcome.status == brx::ExpandStatus::Ok;
    if (decoded != reference.has_value()) __builtin_trap();
    if (decoded && outcome.bytes != *reference) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return brx::fuzz::FuzzExpand(data, size, Wanted, Variant, CompareWithZlib);
}
