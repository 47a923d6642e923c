#include "app/fileutil/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    ASSERT_TRUE(AppendToErrorLog("first\nforged line"));
    ASSERT_TRUE(AppendToErrorLog("second"));
    std::string log = Slurp(ErrorLogFile());
    std::regex shape(
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d     first\\\\x0Aforged line\n"
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d     second\n");
    EXPECT_TRUE(std::regex_match(log, shape)) << log;
}

TEST(ErrorLog, AFailedWriteIsReportedNotThrown) {
    test::TempHome home;
    std::filesystem::create_directories(home.root() + "/data");
    std::ofstream(home.root() + "/data/brindlex") << "a file where the folder should be";
    EXPECT_FALSE(AppendToErrorLog("lost"));
}

}  // namespace
}  // namespace brx
