/*
 * Tests the language lookup against a private folder prepared by LangTestEnv. It covers setting
 * the current language (kept in the profile), reading section texts with fallback to the caller's
 * default or to built-in English, formatting translated patterns, and reading files still in old
 * code pages. It also covers noticing a rewritten file, choosing the starting language from the
 * locale, font sizes, and locating the data folder. Each test either copies in the shipped files
 * or writes a minimal file, so it starts from a known set.
 */
#include "app/lang/lang.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/lang/lang_folder.h"
#include "app/settings/profile.h"
#include "lang_test_env.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

class LangTest : public LangTestEnv {
  protected:
    // This copies each shipped .lng into the test's own folder. copy_file throws when the target
    // already exists, so it is called at most once per test.
    void UseShippedFiles() {
        for (const auto& entry : fs::directory_iterator(ShippedLanguages()))
            fs::copy_file(entry.path(), languages_ / entry.path().filename());
    }
    static std::string Setting() {
        return ProfileReadString(kProfileDefault, kProfileLanguageKey, "<none>");
    }
};

TEST_F(LangTest, ReadsTheCurrentLanguageAndFallsBackToTheCallersDefault) {
    UseShippedFiles();
    // With no stored setting, English is the current language.
    EXPECT_EQ(CurrentLanguage(), "English");
    EXPECT_EQ(GetLangMessage(10, ""), "Add");

    SetCurrentLanguage("Simplified Chinese");
    EXPECT_EQ(GetLangMessage(10, ""), "添加");
    // A key that is present but empty returns empty rather than the caller's default; only the
    // absent key 100 takes the default.
    EXPECT_EQ(GetLangMessage(99, "fallback"), "");  // present and empty
    EXPECT_EQ(GetLangMessage(100, "fallback"), "fallback");
    EXPECT_EQ(GetLangSectionText(22, "ProcessDLG", "x"), "覆盖文件：");
    EXPECT_EQ(GetLangMessageBoxText(3, "Error"), "错误");
    EXPECT_EQ(MessageBoxTitle(1), "确认");
    EXPECT_EQ(LanguageMenuCaption(), "&Language (语言选择)");
    EXPECT_TRUE(IsSimplifiedChinese());
    EXPECT_FALSE(IsTraditionalChinese());

    SetCurrentLanguage("TRADITIONAL chinese");  // Linux names are exact; the lookup is not
    EXPECT_EQ(GetLangMessage(39, ""), "註解");
    EXPECT_TRUE(IsTraditionalChinese());
}

TEST_F(LangTest, NumberedTextsFallBackToBuiltInEnglish) {
    // The file holds only key 4, so every other numbered text below, the box title and the menu
    // caption come from built-in English, and the caption has no native-name suffix.
    WriteLanguage("English", "[ProcessDLG]\r\n4=Processing ... please wait ...\r\n");
    EXPECT_EQ(LangText("ProcessDLG", 4), "Processing ... please wait ...");
    EXPECT_EQ(LangText("ProcessDLG", 28), "To:");
    EXPECT_EQ(LangText("Message", 64), "%d bytes");
    EXPECT_EQ(LangText("ColumnCaption", 9), "Encrypted");
    EXPECT_EQ(MessageBoxTitle(2), "Warning");
    EXPECT_EQ(LanguageMenuCaption(), "&Language");
}

TEST_F(LangTest, StockQuestionsJoinTheirMessages) {
    UseShippedFiles();
    EXPECT_EQ(StockQuestionText(7),
              "File read error.It maybe an invalid or incomplete archive.\nDo you want to try "
              "opening the file?");
    EXPECT_EQ(StockQuestionText(4), "Program is running,\nDo you really want to cancel now?");
    EXPECT_EQ(StockQuestionText(5), "");
}

TEST_F(LangTest, FormatsTranslatedPatternsOnlyWhenTheyMatchEnglish) {
    // msg62 has the English placeholders and is used. msg16 has %d where English has %s, and msg50
    // carries %n, so both fall back to the English pattern filled with the value.
    WriteLanguage("Simplified Chinese",
                  "[Message]\r\nmsg62=已选择 %d 个文件，\r\nmsg16=找不到 %d\r\nmsg50=%s %n\r\n");
    SetCurrentLanguage("Simplified Chinese");
    EXPECT_EQ(FormatLangText("Message", 62, {4}), "已选择 4 个文件，");
    EXPECT_EQ(FormatLangText("Message", 16, {"/a b.zip"}),
              "Cannot find /a b.zip - This file may have been deleted or moved.");
    EXPECT_EQ(FormatLangText("Message", 50, {"x"}),
              "Cannot open file x, it maybe corrupted or require password.");
}

// Files from before the switch to UTF-8 are in the language's code page; converting the shipped
// files back with iconv(1) must give the same texts.
TEST_F(LangTest, ReadsFilesInTheirOldCodePages) {
    // Each language is paired with the charset name given to iconv, and the reader must pick that
    // code page from the language name alone.
    const std::pair<const char*, const char*> languages[] = {{"Simplified Chinese", "GB18030"},
                                                             {"Traditional Chinese", "BIG5"}};
    for (const auto& [language, charset] : languages) {
        const std::string source = ShippedLanguages() + "/" + language + ".lng";
        const std::string target = (languages_ / (std::string(language) + ".lng")).string();
        // The child sends its stdout to the target file and runs iconv directly, with no shell. An
        // exit of 127 marks a failed exec, which the ASSERT below catches.
        pid_t child = fork();
        if (child == 0) {
            int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            execlp("iconv", "iconv", "-f", "UTF-8", "-t", charset, source.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << language;

        // The two defaults differ, so a key missing from either file fails the comparison; msg0
        // through msg66 must therefore all exist in the shipped files.
        for (int n = 0; n <= 66; ++n) {
            const std::string key = "msg" + std::to_string(n);
            EXPECT_EQ(ReadLangValue(target, "Message", key, "?"),
                      ReadLangValue(source, "Message", key, "!"))
                << language << " " << key;
        }
        EXPECT_EQ(ReadLangValue(target, "Common", "LanguageSelector", "?"),
                  ReadLangValue(source, "Common", "LanguageSelector", "!"));
    }
}

TEST_F(LangTest, NoticesAChangedFile) {
    WriteLanguage("English", "[Message]\r\nmsg3=first\r\n");
    EXPECT_EQ(GetLangMessage(3, ""), "first");
    // The second write changes both the content and the length. Once the file is removed, the
    // caller's default comes back instead of a stale value.
    WriteLanguage("English", "[Message]\r\nmsg3=second one\r\n");
    EXPECT_EQ(GetLangMessage(3, ""), "second one");
    fs::remove(languages_ / "English.lng");
    EXPECT_EQ(GetLangMessage(3, "gone"), "gone");
}

TEST_F(LangTest, DecidesTheStartingLanguage) {
    UseShippedFiles();
    // No setting yet: the locale decides, and the choice is stored.
    EXPECT_EQ(DecideCurrentLanguage("zh_CN.UTF-8"), "Simplified Chinese");
    // The locale's choice is written to the profile, and the next call shows that a stored setting
    // then outranks the locale.
    EXPECT_EQ(Setting(), "Simplified Chinese");
    EXPECT_EQ(DecideCurrentLanguage("de_DE.UTF-8"), "Simplified Chinese");

    // A language without a file reads as English, but the setting stays.
    SetCurrentLanguage("Klingon");
    // DecideCurrentLanguage reports English for a language with no file. Yet GetLangMessage
    // returns the caller's default rather than English text, because lookups still follow the
    // stored name.
    EXPECT_EQ(DecideCurrentLanguage("zh_TW"), "English");
    EXPECT_EQ(Setting(), "Klingon");
    EXPECT_EQ(GetLangMessage(10, "none"), "none");

    // A name that is a path is no language.
    SetCurrentLanguage("../Languages/English");
    // A name containing a path is refused, so the lookup again returns the default instead of
    // reading a file outside the languages folder.
    EXPECT_EQ(DecideCurrentLanguage("C"), "English");
    EXPECT_EQ(GetLangMessage(10, "none"), "none");
}

TEST(LanguageForLocale, MapsChineseLocalesToTheirScript) {
    // The region after "zh_" picks the script whatever encoding suffix follows: CN and SG give
    // Simplified, while TW, HK and MO give Traditional. A bare "zh", "C" and an empty locale give
    // English.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "Simplified Chinese"},
        {"zh_SG", "Simplified Chinese"},
        {"zh_TW.Big5", "Traditional Chinese"},
        {"zh_HK.UTF-8", "Traditional Chinese"},
        {"zh_MO", "Traditional Chinese"},
        {"en_US.UTF-8", "English"},
        {"C", "English"},
        {"zh", "English"},
        {"", "English"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(LanguageForLocale(locale), language) << locale;
}

TEST_F(LangTest, FontSizesOutsideEightToTwelveTakeTheLanguagesDefault) {
    // Sizes 8 to 12 are kept. Anything else, including text that is not a number, takes the
    // language's default: 8 for English and 9 for each Chinese language. A language with no file
    // gets 8, and the font name is trimmed of surrounding spaces.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"English", "7", 8},
        {"English", "13", 8},
        {"English", "12", 12},
        {"Simplified Chinese", "7", 9},
        {"Traditional Chinese", "13", 9},
        {"Simplified Chinese", "x", 9},
        {"Simplified Chinese", "10", 10},
    };
    for (const auto& [language, size, expected] : cases) {
        WriteLanguage(language, std::string("[Common]\r\nFontName=  Noto Sans  \r\nFontSize=") +
                                    size + "\r\n");
        TLangFont font = LanguageFont(language);
        EXPECT_EQ(font.Size, expected) << language << " " << size;
        EXPECT_EQ(font.Name, "Noto Sans");
    }
    EXPECT_EQ(LanguageFont("Missing").Size, 8);
}

TEST_F(LangTest, FindsTheDataFolderBesideTheBinariesOrInTheInstallPrefix) {
    const fs::path build = root_ / "build", prefix = root_ / "usr";
    fs::create_directories(build / "cli");
    fs::create_directories(build / "data");
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "brindlex");
    // A data folder next to the given folder, or inside it, wins, and a bin folder maps to
    // share/brindlex under its prefix. Anything else gets the install data folder built into the
    // test.
    EXPECT_EQ(FindDataFolder((build / "cli").string()), (build / "data").string());
    EXPECT_EQ(FindDataFolder(build.string()), (build / "data").string());
    EXPECT_EQ(FindDataFolder((prefix / "bin").string()), (prefix / "share/brindlex").string());
    EXPECT_EQ(FindDataFolder((root_ / "x" / "elsewhere").string()), BRX_INSTALL_DATADIR_EXPECTED);
}

}  // namespace
}  // namespace brx
