#pragma once

// The cell texts of the archive list, made only when a row is drawn.

#include <cstdint>
#include <string>

namespace brx {

// The share saved by compression: 100 minus the packed size as a rounded percentage of the
// unpacked size (at most 100); 100 for an empty file, 0 when packing made it bigger.
int RatioPercent(uint64_t unpacked, uint64_t packed);
// The ratio right-aligned in three characters and a percent sign: " 57%".
std::string RatioText(int ratio);
// Upper-case hexadecimal with at least four digits: A1B2, 12ABCD, 0000.
std::string CrcText(uint32_t crc);
// A DOS date-time (date in the high 16 bits) as "YYYY-MM-DD HH:MM:SS".
std::string DosDateText(uint32_t dosDateTime);
// The mark after the name of an encrypted entry.
inline constexpr const char* kEncryptedMark = "  *";

}  // namespace brx
