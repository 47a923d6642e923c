#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brx {

// General-purpose flag bit 11: the stored name and comment are UTF-8.
inline constexpr uint16_t kFlagUtf8 = 0x0800;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

// Every byte of code page 437 to its character; bytes below 0x80 stay as they are.
std::string Cp437ToUtf8(std::string_view cp437);
// Characters code page 437 cannot carry become '?'; lossless (if given) tells whether none did.
// Bytes that are not valid UTF-8 also become '?'.
std::string Utf8ToCp437(std::string_view utf8, bool* lossless = nullptr);

// Hosts whose names are in the OEM code page: MS-DOS, OS/2 HPFS, NTFS (both numbers in use), VFAT.
bool IsDosLikeHost(uint8_t hostSystem);

// A stored name or comment as UTF-8: bit 11 means UTF-8; DOS-like hosts mean CP437; any other
// host means UTF-8 when the bytes are valid UTF-8, else CP437. The result is always valid UTF-8.
std::string DecodeStoredName(std::string_view stored, uint16_t flags, uint8_t hostSystem);

struct StoredName {
    std::string bytes;
    bool utf8 = false;  // set flag bit 11
};
// How a new entry's name is stored: ASCII as it is, any other valid UTF-8 as UTF-8 with bit 11.
// Bytes that are not valid UTF-8 (a raw Linux file name) are kept without the flag.
StoredName EncodeNewName(std::string_view name);

// The name as it reads back after storing and reading it: valid UTF-8 is kept; other bytes
// are read as CP437, as a reader without the UTF-8 flag would.
std::string OemRoundTrip(std::string_view name);

}  // namespace brx
