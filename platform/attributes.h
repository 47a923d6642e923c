#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace brx {

// Host Unix (3) in the high byte, format version 2.0 in the low byte.
inline constexpr uint16_t kVersionMadeByUnix = 0x0314;
inline constexpr uint8_t kHostUnix = 3;

inline constexpr uint8_t kDosReadOnly = 0x01;
inline constexpr uint8_t kDosHidden = 0x02;
inline constexpr uint8_t kDosFolder = 0x10;
inline constexpr uint8_t kDosArchive = 0x20;

inline uint8_t HostSystemOf(uint16_t versionMadeBy) {
    return uint8_t(versionMadeBy >> 8);
}

// ExternalAttributes of a new entry: the POSIX mode in the high 16 bits; in the low byte 0x10
// for a folder, 0x20 for anything else, and 0x01 when the owner may not write.
uint32_t ExternalAttributesFromMode(mode_t mode);

// The permission bits to give an extracted file or folder. createdMode is what it got when it
// was made (after the umask). A Unix-made entry that carries a mode gets mode & 0777; otherwise
// createdMode is kept, without its write bits when DOS attribute 0x01 is set.
mode_t RestoredMode(uint16_t versionMadeBy, uint32_t externalAttributes, mode_t createdMode);

// The DOS attribute byte as the lists show it: the stored low byte, plus folder and read-only
// from a Unix-made entry's mode, plus hidden for a name with a leading dot.
uint8_t DosAttributesOf(uint16_t versionMadeBy, uint32_t externalAttributes, std::string_view name);

// What a POSIX mode (as stored in the high 16 bits of ExternalAttributes) says the entry is.
bool IsLinkMode(uint32_t mode);

// Hidden means the last component of the path starts with a dot ("." and ".." are not names).
bool IsHiddenName(std::string_view path);

}  // namespace brx
