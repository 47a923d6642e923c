#include "app/lang/lang_decode.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace brx {
namespace {

struct DecodeCase {
    const char* language;
    std::string bytes;
    const char* text;
};

TEST(DecodeLanguageText, ReadsUtf8OrTheLanguagesOldCodePage) {
    const DecodeCase cases[] = {
        {"English", "caf\xC3\xA9", "café"},
        {"English", "\xEF\xBB\xBF[Common]", "[Common]"},
        {"English", "caf\xE9 \x80 \x93", "café € “"},
        {"Simplified Chinese", "\xD6\xD0\xCE\xC4", "中文"},
        {"chinesegb2312", "\x81\x5B", "乕"},  // a trail byte that reads as "[" alone
        {"Traditional Chinese", "\xA4\xA4\xA4\xE5", "中文"},
        {"CHINESEBIG5", "\xB3\x5C\xA5\x5C", "許功"},  // trail bytes that read as "\" alone
        {"Simplified Chinese", "\xE4\xB8\xAD\xE6\x96\x87", "中文"},  // UTF-8 wins when valid
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeLanguageText(c.bytes, c.language), c.text) << c.language << " " << c.text;
}

TEST(DecodeLanguageText, MarksBytesThatDoNotDecode) {
    // 0x81 is undefined in Windows-1252; "\xA4" alone is a cut-off Big5 character.
    EXPECT_EQ(DecodeLanguageText("a\x81z", "English"), "a\xEF\xBF\xBDz");
    std::string text = DecodeLanguageText("ok \xA4", "Traditional Chinese");
    EXPECT_EQ(text, "ok \xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8(DecodeLanguageText("\xFF\xFE\x80\x81\x82", "Simplified Chinese")));
}

}  // namespace
}  // namespace brx
