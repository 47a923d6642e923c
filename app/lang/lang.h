#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/lang/lang_format.h"

namespace brx {

// Texts of the current language, by number, and the settings around the language choice.
// Language files are read through a cache that notices when a file changes on disk.

// The CurrentLanguage setting ([Default] "languagedefault" in the profile file); "English"
// when it is blank.
std::string CurrentLanguage();
void SetCurrentLanguage(std::string_view language);

// The language a window starts in: a set language whose file exists, "English" when its file
// is missing (the setting is kept); without a setting, the language of the system's locale,
// which is then stored.
std::string DecideCurrentLanguage(std::string_view systemLocale);
// The locale that names the user's language: LC_ALL, else LC_MESSAGES, else LANG.
std::string SystemLocaleName();
// "Simplified Chinese" for zh_CN, zh_SG and zh_Hans; "Traditional Chinese" for zh_TW, zh_HK,
// zh_MO and zh_Hant; "English" for every other locale.
std::string LanguageForLocale(std::string_view locale);

bool IsSimplifiedChinese();
bool IsTraditionalChinese();

// The file of the current language.
std::string CurrentLanguageFile();

// A value of a language file; Default when the file, section or key is missing.
std::string ReadLangValue(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view Default);

// Numbered texts of the current language file: "msg<n>" in [Message], n in Section, n in
// [Messagebox]; Default when missing.
std::string GetLangMessage(int n, std::string_view Default);
std::string GetLangSectionText(int n, std::string_view Section, std::string_view Default);
std::string GetLangMessageBoxText(int n, std::string_view Default);

// Number n of a numbered section with its built-in English text as the default.
std::string LangText(std::string_view section, int n);
// The same text filled as a %-pattern (see FormatLangPattern), the English text as the model.
std::string FormatLangText(std::string_view section, int n, std::initializer_list<TFormatArg> args);

// Title of a message box of kind 0 information, 1 confirm, 2 warning, 3 error.
std::string MessageBoxTitle(int kind);
// The text of stock question n (0, 3, 4, 6, 7, 8); empty for any other number.
std::string StockQuestionText(int n);

struct TLangFont {
    std::string Name;  // [Common] FontName, trimmed; empty when the file names none
    int Size = 8;      // [Common] FontSize from 8 to 12, else 9 in Chinese and 8 otherwise
};
TLangFont LanguageFont(std::string_view language);

// "&Language", with the current language file's [Common] LanguageSelector in parentheses
// when it has one.
std::string LanguageMenuCaption();

}  // namespace brx
