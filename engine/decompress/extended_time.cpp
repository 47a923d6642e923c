/*
 * Walks the extra block's records (id, size, data) and returns the time of the first
 * extended-timestamp record whose flags hold one; a record running past the block ends the search
 * with none.
 */
#include "engine/decompress/extended_time.h"

#include "engine/common/byte_order.h"

namespace brx {
namespace {

constexpr uint16_t kExtendedTimestampId = 0x5455;
constexpr uint8_t kHasMtime = 0x01;

}  // namespace

std::optional<int64_t> ExtendedMtime(std::span<const uint8_t> extra) {
    size_t pos = 0;
    while (pos + 4 <= extra.size()) {
        uint16_t id = LoadLE16(&extra[pos]);
        size_t size = LoadLE16(&extra[pos + 2]);
        const uint8_t* data = &extra[pos + 4];
        if (pos + 4 + size > extra.size()) return std::nullopt;
        if (id == kExtendedTimestampId && size >= 5 && (data[0] & kHasMtime)) {
            uint32_t raw = LoadLE32(data + 1);
            // Read as signed 32-bit: a raw 0xFFFFFFFF gives -1, one second before the epoch.
            return int64_t(int32_t(raw));
        }
        pos += 4 + size;
    }
    return std::nullopt;
}

}  // namespace brx
