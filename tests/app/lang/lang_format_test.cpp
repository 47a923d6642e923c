/*
 * Tests the two pattern helpers. PatternPlaceholders reduces a pattern to the letters of its
 * conversions in order, or to no value when the pattern holds one the formatter does not carry.
 * FormatLangPattern fills a translated pattern only when its placeholder string equals the English
 * pattern's, and otherwise fills the English pattern. It throws std::invalid_argument when the
 * values do not fit the English pattern, and it inserts values as text without reading them as
 * patterns.
 */
#include "app/lang/lang_format.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brx {
namespace {

struct PlaceholderCase {
    const char* pattern;
    const char* placeholders;  // nullptr: not a pattern this formatter carries
};

// Only plain %s and %d count, and %% is a literal percent that adds nothing, so "100%% done %s"
// gives "s". A width, a positional form, another letter, or a % followed by a space or by nothing
// makes the whole pattern unusable.
TEST(PatternPlaceholders, ReadsTheKindsInOrder) {
    const PlaceholderCase cases[] = {
        {"no placeholder", ""},
        {"Cannot create %s .", "s"},
        {"%d bytes", "d"},
        {"%s: %d of %d", "sdd"},
        {"100%% done %s", "s"},
        {"%%s is literal", ""},
        {"%n writes memory", nullptr},
        {"%x", nullptr},
        {"%5d", nullptr},
        {"%1:s", nullptr},
        {"ends in %", nullptr},
        {"50 % off", nullptr},
    };
    for (const auto& c : cases) {
        auto got = PatternPlaceholders(c.pattern);
        if (c.placeholders)
            EXPECT_EQ(got, std::optional<std::string>(c.placeholders)) << c.pattern;
        else
            EXPECT_FALSE(got.has_value()) << c.pattern;
    }
}

struct FormatCase {
    const char* translated;
    const char* expected;
};

// The English pattern reduces to "ds", so a translation must have the same kinds in the same order
// and number. Swapped kinds, a missing or extra conversion, an uncarried %n and an empty
// translation all fall back to English. A %% in a used translation prints as one percent sign:
// "%d%% %s" with 3 and "big" gives "3% big".
TEST(FormatLangPattern, UsesATranslationOnlyWhenItsPlaceholdersMatch) {
    const char* english = "Selected %d file(s), %s";
    const FormatCase cases[] = {
        {"已选择 %d 个文件，%s", "已选择 3 个文件，big"},
        {"%d %s", "3 big"},
        {"%s %d", "Selected 3 file(s), big"},                // swapped kinds
        {"Selected %d file(s)", "Selected 3 file(s), big"},  // one missing
        {"%d %s %s", "Selected 3 file(s), big"},             // one too many
        {"%d %s %n", "Selected 3 file(s), big"},             // a conversion we never run
        {"%d%% %s", "3% big"},
        {"", "Selected 3 file(s), big"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLangPattern(c.translated, english, {3, "big"}), c.expected) << c.translated;
}

// The string value "%s%d%n" appears verbatim in the output, so values are copied in and never
// expanded, and -7 keeps its sign under %d.
TEST(FormatLangPattern, InsertsValuesWithoutReadingThem) {
    EXPECT_EQ(FormatLangPattern("File \"%s\" (%d)", "File \"%s\" (%d)", {"%s%d%n", -7}),
              "File \"%s%d%n\" (-7)");
}

// The values are checked against the English pattern whatever the translation is: too few values,
// a string for %d, a number for %s, or an English pattern that does not parse all throw.
TEST(FormatLangPattern, RefusesArgumentsThatDoNotFitTheEnglishPattern) {
    EXPECT_THROW(FormatLangPattern("%s", "%s", {}), std::invalid_argument);
    EXPECT_THROW(FormatLangPattern("%d", "%d", {"text"}), std::invalid_argument);
    EXPECT_THROW(FormatLangPattern("%s", "%s", {1}), std::invalid_argument);
    EXPECT_THROW(FormatLangPattern("x", "50 % off", {}), std::invalid_argument);
}

}  // namespace
}  // namespace brx
