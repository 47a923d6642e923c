#include "app/viewer/char_cells.h"

namespace brx {
namespace {

struct Range {
    char32_t first, last;
};

// East Asian Wide and Fullwidth blocks (Hangul Jamo, CJK, Hangul syllables, compatibility
// forms, full-width forms, the supplementary ideographs and the common emoji blocks).
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

}  // namespace

int CharCells(char32_t c) {
    if (c == U'\t') return 4;
    for (Range r : kWide)
        if (c >= r.first && c <= r.last) return 2;
    return 1;
}

char32_t NextChar(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t end = i + 1;
    while (end < text.size() && (byte(end) & 0xC0) == 0x80) ++end;
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    size_t length = end - i;
    char32_t c = lead;
    if (lead >= 0xC0 && length == expected) {
        c = lead & (0x7F >> expected);
        for (size_t k = i + 1; k < end; ++k) c = (c << 6) | (byte(k) & 0x3F);
    }
    i = end;
    return c;
}

}  // namespace brx
