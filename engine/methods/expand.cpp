#include "engine/methods/expand.h"

namespace brx {

struct Expander::WorkBlocks {};

Expander::Expander() : work_(std::make_unique<WorkBlocks>()) {}
Expander::~Expander() = default;

bool IsSupportedMethod(uint16_t method) {
    return method == 0 || method == 1 || (method >= 2 && method <= 6) || method == 8;
}

ExpandResult Expander::Expand(const ExpandEntry& entry, ExpandSource& source, ExpandSink& sink,
                              CipherKeys* keys) {
    (void)source;
    (void)sink;
    (void)keys;
    if (!IsSupportedMethod(entry.Method)) return {ExpandStatus::Unsupported, 0};
    return {ExpandStatus::Damaged, 0};
}

}  // namespace brx
