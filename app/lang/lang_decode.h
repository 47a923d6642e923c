#pragma once

#include <string>
#include <string_view>

namespace brx {

// The code page a language's files were written in before they became UTF-8: GB18030 for
// Simplified Chinese, Big5 (as Windows writes it) for Traditional Chinese, Windows-1252 for
// any other language. Names compare without case; the old names "chinesegb2312" and
// "chinesebig5" count as well.
std::string_view LegacyCharset(std::string_view languageName);

// A language file's bytes as UTF-8: valid UTF-8 stays as it is (a byte-order mark dropped);
// anything else is decoded from the language's legacy code page, a byte that does not decode
// becoming U+FFFD. The result is always valid UTF-8.
std::string DecodeLanguageText(std::string_view bytes, std::string_view languageName);

}  // namespace brx
