// Fuzzes Expand for one method family; see expand_fuzz.h for the input forms.
#include "fuzz/expand_fuzz.h"

namespace {
bool Wanted(uint16_t method) {
    return method >= 2 && method <= 5;
}
brx::ExpandEntry Variant(uint8_t b) {
    brx::ExpandEntry e;
    e.Method = static_cast<uint16_t>(2 + (b & 3));
    return e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return brx::fuzz::FuzzExpand(data, size, Wanted, Variant);
}
