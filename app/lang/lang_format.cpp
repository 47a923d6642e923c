/*
 * Fills %s and %d placeholders of a translated text with typed arguments. The built-in English
 * text checks the arguments and is used instead whenever the translation's placeholders differ.
 */
#include "app/lang/lang_format.h"

#include <stdexcept>

namespace brx {
namespace {

// Kinds must match in order: 'd' takes a number argument, 's' a text.
bool Fits(std::string_view placeholders, std::initializer_list<TFormatArg> args) {
    if (placeholders.size() != args.size()) return false;
    size_t i = 0;
    for (const TFormatArg& arg : args)
        if ((placeholders[i++] == 'd') != arg.IsNumber) return false;
    return true;
}

std::string Fill(std::string_view pattern, std::initializer_list<TFormatArg> args) {
    std::string out;
    const TFormatArg* next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        char kind = pattern[++i];  // checked by PatternPlaceholders
        if (kind == '%')
            out += '%';
        else if (kind == 'd')
            out += std::to_string((next++)->Number);
        else
            out += (next++)->Text;
    }
    return out;
}

}  // namespace

// "%%" is a literal percent and adds nothing; a trailing "%" or any other letter after one makes
// the pattern invalid, giving nullopt.
std::optional<std::string> PatternPlaceholders(std::string_view pattern) {
    std::string placeholders;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 == pattern.size()) return std::nullopt;
        char kind = pattern[++i];
        if (kind == 's' || kind == 'd')
            placeholders += kind;
        else if (kind != '%')
            return std::nullopt;
    }
    return placeholders;
}

std::string FormatLangPattern(std::string_view pattern, std::string_view english,
                              std::initializer_list<TFormatArg> args) {
    std::optional<std::string> model = PatternPlaceholders(english);
    if (!model || !Fits(*model, args))
        throw std::invalid_argument("pattern \"" + std::string(english) +
                                    "\" does not fit its arguments");
    // English "%s of %d" gives "sd"; a translation "%d: %s" gives "ds", so the English text is
    // filled instead, as it is when the translation is invalid.
    return Fill(PatternPlaceholders(pattern) == model ? pattern : english, args);
}

}  // namespace brx
