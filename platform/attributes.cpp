/*
 * Translates between POSIX modes and the 32-bit external attributes of an entry. A new entry
 * stores its mode in the high half and DOS bits in the low byte. Extraction and listings read
 * those bits back, and they trust the high half only for a Unix-made entry that filled it in.
 */
#include "platform/attributes.h"

#include <sys/stat.h>

namespace brx {

namespace {

// A Unix-made entry whose high half holds a file type; some tools leave it zero.
bool CarriesMode(uint16_t versionMadeBy, uint32_t externalAttributes) {
    return HostSystemOf(versionMadeBy) == kHostUnix && (externalAttributes >> 16) != 0;
}

}  // namespace

uint32_t ExternalAttributesFromMode(mode_t mode) {
    uint32_t low = S_ISDIR(mode) ? kDosFolder : kDosArchive;
    if ((mode & S_IWUSR) == 0) low |= kDosReadOnly;
    // Example: the regular file mode 0100644 gives 0x81A4 in the high half and 0x20 below, so the
    // result is 0x81A40020. Without the owner write bit, 0x01 is added as well.
    return (uint32_t(mode & 0xFFFF) << 16) | low;
}

mode_t RestoredMode(uint16_t versionMadeBy, uint32_t externalAttributes, mode_t createdMode) {
    // Only the permission bits come back: the 0777 mask drops the type bits and setuid, setgid and
    // sticky.
    if (CarriesMode(versionMadeBy, externalAttributes)) return (externalAttributes >> 16) & 0777;
    mode_t mode = createdMode & 0777;
    if (externalAttributes & kDosReadOnly) mode &= ~mode_t(0222);
    return mode;
}

uint8_t DosAttributesOf(uint16_t versionMadeBy, uint32_t externalAttributes,
                        std::string_view name) {
    uint8_t attrs = uint8_t(externalAttributes & 0xFF);
    if (CarriesMode(versionMadeBy, externalAttributes)) {
        mode_t mode = mode_t(externalAttributes >> 16);
        if (S_ISDIR(mode)) attrs |= kDosFolder;
        if ((mode & S_IWUSR) == 0) attrs |= kDosReadOnly;
    }
    if (IsHiddenName(name)) attrs |= kDosHidden;
    return attrs;
}

bool IsHiddenName(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.size() > 1 && last[0] == '.' && last != "..";
}

bool IsLinkMode(uint32_t mode) {
    return S_ISLNK(mode);
}

}  // namespace brx
