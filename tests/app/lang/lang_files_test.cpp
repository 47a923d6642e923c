// The shipped language files: every numbered text that code reads is there in every language,
// and no translation changes the %-placeholders of the English text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/lang/lang.h"
#include "app/lang/lang_format.h"
#include "app/lang/lang_texts.h"
#include "lang_test_env.h"
#include "platform/codepage.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

// These are the three languages whose files ship with the program, and each test below walks all
// of them.
const char* const kShipped[] = {"English", "Simplified Chinese", "Traditional Chinese"};
// This sentinel is passed as the default to ReadLangValue. An absent key comes back as the
// sentinel, while a key that is present with an empty value comes back empty, so the tests can
// tell the two cases apart.
constexpr std::string_view kMissing = "\x01missing";

// [Message] numbers that callers read without a default of their own: a file must carry them.
constexpr int kMessagesWithoutDefault[] = {
    1,  2,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 60, 61, 65,
};

// The fixture points the language lookup at the source tree's data/Languages folder, so
// LanguageFilePath and ListLanguages resolve to the shipped files.
class ShippedLanguageFiles : public ::testing::Test {
  protected:
    void SetUp() override { SetLanguagesFolder(std::string(BRX_SOURCE_DIR) + "/data/Languages"); }
    // Resetting to an empty folder keeps the shipped path from carrying into later tests in the
    // same process.
    void TearDown() override { SetLanguagesFolder(""); }
};

TEST_F(ShippedLanguageFiles, AreUtf8WithCrLfLineEnds) {
    for (const char* language : kShipped) {
        // The file is opened in binary mode so that no newline translation can hide a bare LF.
        std::ifstream in(LanguageFilePath(language), std::ios::binary);
        ASSERT_TRUE(in) << language;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        EXPECT_TRUE(IsValidUtf8(text)) << language;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // Every LF must follow a CR, and i > 0 guards against reading before the first
                // byte. ASSERT ends the test at the first bare LF rather than reporting every
                // line.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << language << " @" << i;
            }
        }
    }
}

TEST_F(ShippedLanguageFiles, CarryEveryMessageReadWithoutADefault) {
    for (const char* language : kShipped) {
        const std::string file = LanguageFilePath(language);
        for (int n : kMessagesWithoutDefault) {
            // The check fails both for an absent key and for one with an empty value, since either
            // would leave a caller with no text.
            std::string text = ReadLangValue(file, "Message", "msg" + std::to_string(n), kMissing);
            EXPECT_NE(text, kMissing) << language << " msg" << n;
            EXPECT_FALSE(text.empty()) << language << " msg" << n;
        }
    }
}

TEST_F(ShippedLanguageFiles, CarryEveryNumberedTextWithTheEnglishPlaceholders) {
    for (const char* language : kShipped) {
        const std::string file = LanguageFilePath(language);
        for (const TLangSection& section : NumberedSections()) {
            for (size_t n = 0; n < section.English.size(); ++n) {
                // NumberedKey builds the key name from the section and index, so every index that
                // has a built-in English text must have a key in each file.
                const std::string key = NumberedKey(section, static_cast<int>(n));
                std::string text = ReadLangValue(file, section.Name, key, kMissing);
                // A missing key is reported and skipped, because comparing the sentinel's
                // placeholders would only add a second, misleading failure.
                if (text == kMissing) {
                    ADD_FAILURE() << language << " lacks [" << section.Name << "] " << key;
                    continue;
                }
                EXPECT_FALSE(text.empty()) << language << " [" << section.Name << "] " << key;
                auto placeholders = PatternPlaceholders(text);
                // A missing value means the translation uses a conversion the formatter does not
                // carry. The equality below compares the full letter strings, e.g. "sdd" for "%s:
                // %d of %d", so order and count must match English.
                EXPECT_TRUE(placeholders.has_value()) << language << " " << key << ": " << text;
                EXPECT_EQ(placeholders, PatternPlaceholders(section.English[n]))
                    << language << " [" << section.Name << "] " << key << ": " << text;
            }
        }
    }
}

TEST_F(ShippedLanguageFiles, NameThemselvesForTheLanguageMenu) {
    std::vector<TLanguageEntry> languages = ListLanguages();
    // ListLanguages must find exactly the three shipped files with English first. The caption is
    // the bare name for English and the name plus the native script for each Chinese file.
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0].Name, "English");
    EXPECT_EQ(languages[0].Caption, "English");
    EXPECT_EQ(languages[1].Name, "Simplified Chinese");
    EXPECT_EQ(languages[1].Caption, "Simplified Chinese/简体中文");
    EXPECT_EQ(languages[2].Caption, "Traditional Chinese/繁體中文");
    // Every shipped file must yield a font size of 9, including English, whose built-in default is
    // 8.
    for (const auto& language : languages) EXPECT_EQ(LanguageFont(language.Name).Size, 9);
}

}  // namespace
}  // namespace brx
