// Fuzzes Expand for one method family; see expand_fuzz.h for the input forms.
#include "fuzz/expand_fuzz.h"

namespace {
bool Wanted(uint16_t method) {
    return method == 6;
}
brx::ExpandEntry Variant(uint8_t b) {
    brx::ExpandEntry e;
    e.Method = 6;
    e.Flags = b & 6;
    return e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return brx::fuzz::FuzzExpand(data, size, Wanted, Variant);
}
