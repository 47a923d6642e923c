// Fuzzes Expand for Stored; see expand_fuzz.h for the input forms. The decoded bytes must be
// the (decrypted) data itself.
#include "fuzz/expand_fuzz.h"

namespace {

bool Wanted(uint16_t method) {
    return method == 0;
}
brx::ExpandEntry Variant(uint8_t b) {
    brx::ExpandEntry e;
    e.Method = 0;
    (void)b;
    return e;
}

void CompareWithData(const brx::ExpandEntry&, const uint8_t* plain, size_t size,
                     const brx::fuzz::Outcome& outcome) {
    if (outcome.capped) return;
    if (outcome.status != brx::ExpandStatus::Ok) __builtin_trap();
    if (outcome.bytes != std::vector<uint8_t>(plain, plain + size)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return brx::fuzz::FuzzExpand(data, size, Wanted, Variant, CompareWithData);
}
