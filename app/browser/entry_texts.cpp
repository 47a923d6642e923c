/*
 * Formats the ratio, CRC and DOS date-time cell texts with snprintf into small fixed buffers.
 */
#include "app/browser/entry_texts.h"

#include <cstdio>

#include "engine/records/zip_records.h"

namespace brx {

int RatioPercent(uint64_t unpacked, uint64_t packed) {
    // Sizes read from an archive are bounded (2^62), so the engine's signed percentage holds.
    return 100 - Percent(static_cast<int64_t>(unpacked), static_cast<int64_t>(packed));
}

std::string RatioText(int ratio) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d%%", ratio);
    return text;
}

std::string CrcText(uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", crc);
    return text;
}

std::string DosDateText(uint32_t dosDateTime) {
    const uint32_t dos = NormalizeDosDateTime(dosDateTime);
    const unsigned date = dos >> 16, time = dos & 0xFFFF;
    char text[32];
    // The DOS date holds years since 1980 in bits 9 and up, the month in bits 5 to 8 and the day
    // in bits 0 to 4. The time holds hours, minutes and halved seconds, so a stored 15 shows as 30
    // seconds.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9),
                  (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

}  // namespace brx
