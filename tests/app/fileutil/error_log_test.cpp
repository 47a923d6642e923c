/*
 * Covers the error log. EscapeForLog makes any text safe to write as one log line, ErrorLogFile
 * gives the log's place under the data folder, and AppendToErrorLog adds a line with a date and
 * time and reports a failed write.
 */
#include "app/fileutil/error_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

// Reads the whole log in binary so line ends are compared byte for byte.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Control bytes, DEL and bytes that are not valid UTF-8 become \xNN in upper-case hex, while valid
// multi-byte text and a plain backslash stay as they are.
TEST(ErrorLog, EscapesControlCharacters) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"two\nlines\r", "two\\x0Alines\\x0D"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},
        {"tab\there\x7f", "tab\\x09here\\x7F"},
        {"C1 \xC2\x9B"
         "31m",
         "C1 \\xC2\\x9B31m"},
        {"bad \xFF\xC3 utf8", "bad \\xFF\\xC3 utf8"},
        {"\xE6\x96\x87\xE4\xBB\xB6 \xC3\xA9 \\ ok", "\xE6\x96\x87\xE4\xBB\xB6 \xC3\xA9 \\ ok"},
        {"overlong \xC0\xAF \xED\xA0\x80", "overlong \\xC0\\xAF \\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeForLog(c.text), c.expected) << c.text;
}

TEST(ErrorLog, AppendsDatedLines) {
    test::TempHome home;
    EXPECT_EQ(ErrorLogFile(), home.root() + "/data/brindlex/Error.log");
    // The embedded newline must come out escaped, so the forged text stays on the first line and
    // cannot pose as a separate entry.
    ASSERT_TRUE(AppendToErrorLog("first\nforged line"));
    ASSERT_TRUE(AppendToErrorLog("second"));
    std::string log = Slurp(ErrorLogFile());
    // "YYYY-MM-DD HH:MM:SS" with digits where the pattern has 9.
    auto dated = [](std::string_view line, std::string_view text) {
        // A digit is required wherever this shape has a 9; every other character, including the
        // trailing blanks, must match exactly.
        std::string_view shape = "9999-99-99 99:99:99     ";
        if (line.size() != shape.size() + text.size() || !line.ends_with(text)) return false;
        for (size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '9' ? !std::isdigit(uint8_t(line[i])) : line[i] != shape[i])
                return false;
        return true;
    };
    size_t first = log.find('\n');
    ASSERT_NE(first, std::string::npos);
    EXPECT_TRUE(dated(std::string_view(log).substr(0, first), "first\\x0Aforged line")) << log;
    // The second line starts after the first newline, and its length leaves out the final newline.
    EXPECT_TRUE(dated(std::string_view(log).substr(first + 1, log.size() - first - 2), "second"))
        << log;
    EXPECT_TRUE(log.ends_with("second\n"));
}

TEST(ErrorLog, AFailedWriteIsReportedNotThrown) {
    test::TempHome home;
    std::filesystem::create_directories(home.root() + "/data");
    // A plain file where the program's data folder should be makes the write fail, and the call
    // returns false instead of throwing.
    std::ofstream(home.root() + "/data/brindlex") << "a file where the folder should be";
    EXPECT_FALSE(AppendToErrorLog("lost"));
}

}  // namespace
}  // namespace brx
