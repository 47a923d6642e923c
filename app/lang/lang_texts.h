#pragma once

#include <span>
#include <string>
#include <string_view>

namespace brx {

// A section of the language files whose keys are numbers, with the built-in English text of
// each number. Code reads these texts by number; the English text is the fallback and the
// model every translation's %-placeholders must match.
struct TLangSection {
    std::string_view Name;       // "Message", "ProcessDLG", ...
    std::string_view KeyPrefix;  // "msg" in [Message]: its keys are "msg0", "msg1", ...
    std::span<const std::string_view> English;
};

std::span<const TLangSection> NumberedSections();

// The key of number n in a section ("msg12" in [Message], "12" elsewhere).
std::string NumberedKey(const TLangSection& section, int n);

// The built-in English text of number n of the named section (compared without case);
// empty when there is none.
std::string_view EnglishText(std::string_view section, int n);

}  // namespace brx
