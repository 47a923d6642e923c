#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace brx {

// The modification time (seconds since the epoch) of an extended-timestamp field (0x5455, as
// Info-ZIP writes it) in an extra field block; none when it has no such field or no time in it.
std::optional<int64_t> ExtendedMtime(std::span<const uint8_t> extra);

}  // namespace brx
