// Fuzzes Expand for one method family; see expand_fuzz.h for the input forms.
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return brx::fuzz::FuzzExpand(data, size, Wanted, Variant);
}
