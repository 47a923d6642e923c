#include "app/term/printable.h"

namespace brx {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes there are not one
// (stray continuation bytes, overlong forms, surrogates, values above U+10FFFF, cut sequences).
size_t Utf8Length(std::string_view text, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = at(i);
    size_t n = lead < 0x80                    ? 1
               : lead >= 0xC2 && lead <= 0xDF ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    if (n == 3 && lead == 0xE0 && at(i + 1) < 0xA0) return 0;   // overlong
    if (n == 3 && lead == 0xED && at(i + 1) >= 0xA0) return 0;  // surrogate
    if (n == 4 && lead == 0xF0 && at(i + 1) < 0x90) return 0;   // overlong
    if (n == 4 && lead == 0xF4 && at(i + 1) >= 0x90) return 0;  // above U+10FFFF
    return n;
}

// The code point of a valid sequence of 1 to 4 bytes.
char32_t CodePoint(std::string_view text, size_t i, size_t length) {
    auto at = [&](size_t k) { return char32_t(static_cast<unsigned char>(text[i + k])); };
    constexpr char32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = at(0) & kLeadBits[length];
    for (size_t k = 1; k < length; ++k) c = c << 6 | (at(k) & 0x3F);
    return c;
}

// Marks and embeddings that reorder what follows, so "invoice<RLO>txt.exe" would show as a
// different name: U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069.
bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool IsControl(std::string_view text, size_t i, size_t length) {
    char32_t c = CodePoint(text, i, length);
    // C0, DEL, and U+0080 to U+009F: the C1 controls, a CSI among them.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || IsBidiControl(c);
}

std::string Escape(std::string_view text, bool multiLine) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (multiLine && (c == '\n' || c == '\t')) {
            out += c;
            ++i;
            continue;
        }
        if (multiLine && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        size_t length = Utf8Length(text, i);
        if (length == 0 || IsControl(text, i, length)) {
            out += '?';
            i += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string Printable(std::string_view text) {
    return Escape(text, false);
}

std::string PrintableText(std::string_view text) {
    return Escape(text, true);
}

std::string TailOfLength(std::string_view printable, size_t maxChars) {
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    size_t chars = 0;
    for (char c : printable) chars += isLead(c);
    if (chars <= maxChars) return std::string(printable);
    size_t keep = maxChars > 3 ? maxChars - 3 : 0;
    size_t from = printable.size();
    while (keep > 0 && from > 0)
        if (isLead(printable[--from])) --keep;
    return "..." + std::string(printable.substr(from));
}

}  // namespace brx
