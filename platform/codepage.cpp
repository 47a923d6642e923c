/*
 * Converts stored names and comments between code page 437 and UTF-8. A strict UTF-8 decoder
 * decides validity, and a 128-entry table maps the high bytes both ways. DecodeStoredName uses the
 * flags, the host system and validity to choose between keeping the bytes and converting them.
 * Encoding a new name only inspects the text, since UTF-8 is stored as it is.
 */
#include "platform/codepage.h"

#include <array>

namespace brx {

namespace {

// Characters of the bytes 0x80 to 0xFF of code page 437.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Writes at most three bytes, which is enough for every character appended here: ASCII bytes and
// table entries, all below U+10000.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one strict UTF-8 character at text[i]; returns its length, or 0 when invalid.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& c) {
    auto b = [&](size_t k) { return uint8_t(text[i + k]); };
    uint8_t lead = b(0);
    size_t len;
    char32_t min;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, c = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // The remaining length is checked before any continuation byte is read, so a lead byte at the
    // end of the text returns 0 instead of reading past it.
    if (text.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    // The per-length minimum rejects overlong forms; for example, E0 80 80 decodes to 0 and fails
    // the 0x800 minimum. Surrogates are also refused, as are values above U+10FFFF that an F4 lead
    // can reach, such as F4 90 80 80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    char32_t c;
    for (size_t i = 0; i < text.size();) {
        size_t len = DecodeUtf8(text, i, c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    for (char ch : text)
        if (uint8_t(ch) >= 0x80) return false;
    return true;
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) {
        uint8_t b = uint8_t(ch);
        AppendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(kCp437High[b - 0x80]));
    }
    return out;
}

std::string Utf8ToCp437(std::string_view utf8, bool* lossless) {
    std::string out;
    out.reserve(utf8.size());
    bool exact = true;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t len = DecodeUtf8(utf8, i, c);
        // An invalid byte advances by one and, with len 0, skips the table search below, so each
        // such byte becomes one '?' and clears exact.
        i += len ? len : 1;
        if (len && c < 0x80) {
            out += char(c);
            continue;
        }
        char mapped = '?';
        // A linear search of the 128 entries; a character the table lacks, such as U+20AC, stays
        // '?'.
        for (size_t k = 0; len && k < kCp437High.size(); ++k) {
            if (kCp437High[k] == c) {
                mapped = char(0x80 + k);
                break;
            }
        }
        exact = exact && mapped != '?';
        out += mapped;
    }
    if (lossless) *lossless = exact;
    return out;
}

bool IsDosLikeHost(uint8_t hostSystem) {
    switch (hostSystem) {
        case 0:   // MS-DOS, FAT
        case 6:   // OS/2 HPFS
        case 10:  // Windows NTFS
        case 11:  // NTFS as some Windows tools number it
        case 14:  // VFAT
            return true;
        default:
            return false;
    }
}

std::string DecodeStoredName(std::string_view stored, uint16_t flags, uint8_t hostSystem) {
    bool valid = IsValidUtf8(stored);
    // A UTF-8 flag on invalid bytes is a lie; read them as CP437 rather than keep bad text.
    if ((flags & kFlagUtf8) && valid) return std::string(stored);
    // Other hosts keep valid bytes as UTF-8 even without the flag. A DOS-like host without bit 11
    // always gets CP437, so a two-byte UTF-8 character it stored reads as two CP437 characters.
    if (!IsDosLikeHost(hostSystem) && valid) return std::string(stored);
    return Cp437ToUtf8(stored);
}

StoredName EncodeNewName(std::string_view name) {
    // The flag is set only when it changes how the name reads. Pure ASCII reads the same either
    // way, and DecodeStoredName reads invalid bytes as CP437 whether flagged or not.
    return {std::string(name), !IsAscii(name) && IsValidUtf8(name)};
}

std::string OemRoundTrip(std::string_view name) {
    return IsValidUtf8(name) ? std::string(name) : Cp437ToUtf8(name);
}

}  // namespace brx
