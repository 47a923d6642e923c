/*
 * Reads numbered texts of the current language from language files, each parsed once and cached
 * per path under a mutex until stat shows the file changed. The language setting lives in the
 * profile; a start language can be picked from the locale, and fonts and the menu caption come
 * from a file's [Common] section.
 */
#include "app/lang/lang.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "app/lang/lang_decode.h"
#include "app/lang/lang_folder.h"
#include "app/lang/lang_texts.h"
#include "app/settings/profile.h"
#include "platform/file.h"
#include "platform/ini.h"

namespace brx {
namespace {

// Case-insensitive equality; sizes are compared first, so strncasecmp never reads beyond either
// view.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Strips only spaces and tabs from both ends; a blank text gives an empty string.
std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Parsed language files, kept while the file on disk is unchanged.
struct TCachedFile {
    // Device, inode, size and modification time; a change in any of them makes the file be read
    // again.
    struct stat Identity {};
    std::shared_ptr<const TIniText> Text;
};
std::mutex cacheMutex;
std::map<std::string, TCachedFile> cache;

bool SameIdentity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           MtimeNsOf(a) == MtimeNsOf(b);
}

// stat runs before the lock, and a missing path or one that is not a regular file gives null.
// Otherwise the whole file is read in binary, decoded by the language named in its file name,
// parsed and stored over any stale entry; callers share the parsed text through the shared_ptr.
std::shared_ptr<const TIniText> LoadLanguageFile(const std::string& file) {
    struct stat identity {};
    if (file.empty() || stat(file.c_str(), &identity) != 0 || !S_ISREG(identity.st_mode))
        return nullptr;
    std::lock_guard lock(cacheMutex);
    auto found = cache.find(file);
    if (found != cache.end() && SameIdentity(found->second.Identity, identity))
        return found->second.Text;

    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return nullptr;
    auto text = std::make_shared<const TIniText>(
        TIniText::Parse(DecodeLanguageText(bytes.str(), LanguageNameOf(file))));
    cache[file] = {identity, text};
    return text;
}

}  // namespace

std::string CurrentLanguage() {
    std::string language = Trim(ProfileReadString(kProfileDefault, kProfileLanguageKey, ""));
    return language.empty() ? "English" : language;
}

void SetCurrentLanguage(std::string_view language) {
    ProfileWriteString(kProfileDefault, kProfileLanguageKey, language);
}

std::string SystemLocaleName() {
    // The first variable that is set and non-empty wins; "C" when none is.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

std::string LanguageForLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    auto has = [&](std::string_view tag) { return SameName(name, tag); };
    if (has("zh_CN") || has("zh_SG") || has("zh_Hans") || has("zh_Hans_CN"))
        return "Simplified Chinese";
    if (has("zh_TW") || has("zh_HK") || has("zh_MO") || has("zh_Hant") || has("zh_Hant_TW"))
        return "Traditional Chinese";
    return "English";
}

std::string DecideCurrentLanguage(std::string_view systemLocale) {
    std::string setting = Trim(ProfileReadString(kProfileDefault, kProfileLanguageKey, ""));
    if (setting.empty()) {
        std::string language = LanguageForLocale(systemLocale);
        SetCurrentLanguage(language);
        return language;
    }
    // A setting whose path is empty (a "/" in it) or cannot be stat'ed yields "English", and the
    // stored setting is left as it is.
    struct stat info {};
    std::string file = LanguageFilePath(setting);
    return !file.empty() && stat(file.c_str(), &info) == 0 ? setting : "English";
}

bool IsSimplifiedChinese() {
    std::string language = CurrentLanguage();
    // The older names of the two Chinese languages count as well.
    return SameName(language, "simplified chinese") || SameName(language, "chinesegb2312");
}

bool IsTraditionalChinese() {
    std::string language = CurrentLanguage();
    return SameName(language, "traditional chinese") || SameName(language, "chinesebig5");
}

std::string CurrentLanguageFile() {
    return LanguageFilePath(CurrentLanguage());
}

std::string ReadLangValue(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view Default) {
    std::shared_ptr<const TIniText> text = LoadLanguageFile(file);
    // A missing or unreadable file, section or key all fall back to Default.
    std::optional<std::string> value = text ? text->Read(section, key) : std::nullopt;
    return value ? *value : std::string(Default);
}

std::string GetLangMessage(int n, std::string_view Default) {
    return ReadLangValue(CurrentLanguageFile(), "Message", "msg" + std::to_string(n), Default);
}

std::string GetLangSectionText(int n, std::string_view Section, std::string_view Default) {
    return ReadLangValue(CurrentLanguageFile(), Section, std::to_string(n), Default);
}

std::string GetLangMessageBoxText(int n, std::string_view Default) {
    return GetLangSectionText(n, "Messagebox", Default);
}

std::string LangText(std::string_view section, int n) {
    std::string_view english = EnglishText(section, n);
    // Only [Message] keys carry the "msg" prefix, so n 9 reads "msg9"; other sections use the bare
    // number.
    return SameName(section, "Message") ? GetLangMessage(n, english)
                                        : GetLangSectionText(n, section, english);
}

std::string FormatLangText(std::string_view section, int n,
                           std::initializer_list<TFormatArg> args) {
    return FormatLangPattern(LangText(section, n), EnglishText(section, n), args);
}

std::string MessageBoxTitle(int kind) {
    return GetLangMessageBoxText(kind, EnglishText("Messagebox", kind));
}

std::string StockQuestionText(int n) {
    // Each stock question is built from [Message] texts, some joined by a newline: 4 gives message
    // 7, a newline, then message 8.
    auto message = [](int number) { return LangText("Message", number); };
    switch (n) {
        case 0:
            return message(9);
        case 3:
            return message(6);
        case 4:
            return message(7) + "\n" + message(8);
        case 6:
            return message(1) + "\n" + message(2);
        case 7:
            return message(51) + message(52) + "\n" + message(53);
        case 8:
            return message(56);
        default:
            return {};
    }
}

TLangFont LanguageFont(std::string_view language) {
    const std::string file = LanguageFilePath(language);
    TLangFont font;
    font.Name = Trim(ReadLangValue(file, "Common", "FontName", ""));
    const bool chinese = language == "Simplified Chinese" || language == "Traditional Chinese";
    std::optional<int> size = IniParseInteger(Trim(ReadLangValue(file, "Common", "FontSize", "")));
    // A FontSize that is not an integer or lies outside 8 to 12 falls back, so 14 gives 8 in
    // English; the Chinese check here is exact and case-sensitive.
    font.Size = size && *size >= 8 && *size <= 12 ? *size : chinese ? 9 : 8;
    return font;
}

std::string LanguageMenuCaption() {
    std::string selector =
        Trim(ReadLangValue(CurrentLanguageFile(), "Common", "LanguageSelector", ""));
    return selector.empty() ? "&Language" : "&Language (" + selector + ")";
}

}  // namespace brx
