/*
 * Turns language-file bytes into UTF-8: valid UTF-8 passes through without its byte-order mark,
 * and anything else is converted with iconv from the code page chosen by the language name.
 */
#include "app/lang/lang_decode.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <stdexcept>

#include "platform/codepage.h"

namespace brx {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Converts through a 4096-byte buffer, appending each filled chunk to the result; throws
// std::runtime_error when iconv cannot open the code page.
std::string Convert(std::string_view bytes, std::string_view charset) {
    iconv_t cd = iconv_open("UTF-8", std::string(charset).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("code page " + std::string(charset) + " is not available");
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        // E2BIG only means the buffer is full, so the loop converts the rest; a successful call
        // has consumed all input, which ends the loop.
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // An undecodable or cut-off sequence: mark it and go on after its first byte.
        out += kReplacement;
        ++in;
        --inLeft;
        // Resets the converter's shift state so the next byte is read afresh.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string_view LegacyCharset(std::string_view languageName) {
    if (SameName(languageName, "Simplified Chinese") || SameName(languageName, "chinesegb2312"))
        return "GB18030";
    if (SameName(languageName, "Traditional Chinese") || SameName(languageName, "chinesebig5"))
        return "CP950";
    return "WINDOWS-1252";
}

std::string DecodeLanguageText(std::string_view bytes, std::string_view languageName) {
    if (IsValidUtf8(bytes)) {
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        return std::string(bytes);
    }
    return Convert(bytes, LegacyCharset(languageName));
}

}  // namespace brx
