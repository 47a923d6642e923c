#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace brx {

// One value for a %-placeholder: text for "%s", a whole number for "%d".
struct TFormatArg {
    TFormatArg(std::string_view text) : IsNumber(false), Text(text) {}
    TFormatArg(const char* text) : IsNumber(false), Text(text) {}
    TFormatArg(const std::string& text) : IsNumber(false), Text(text) {}
    template <std::integral T>
    TFormatArg(T number) : IsNumber(true), Number(static_cast<long long>(number)) {}

    bool IsNumber;
    std::string Text;
    long long Number = 0;
};

// The placeholders of a pattern in order, one letter each ("sd" for "%s ... %d"); "%%" stands
// for a percent sign and is no placeholder. Nothing when the pattern holds any other use of
// "%", which this formatter does not carry.
std::optional<std::string> PatternPlaceholders(std::string_view pattern);

// Fills a pattern read from a language file. Texts from files are never trusted as formats:
// the pattern is used only when its placeholders are exactly those of the built-in English
// pattern, otherwise the English pattern is filled. Values are inserted as they are, never
// scanned for placeholders. Throws std::invalid_argument when the English pattern does not fit
// the arguments, which is a fault of the caller.
std::string FormatLangPattern(std::string_view pattern, std::string_view english,
                              std::initializer_list<TFormatArg> args);

}  // namespace brx
