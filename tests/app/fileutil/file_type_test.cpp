/*
 * Checks how file names map to MIME types and readable type names. A fixture builds a small
 * shared-mime-info database (a globs2 file and one XML file per type) under a temporary home and
 * points XDG_DATA_DIRS at it. FileTypeName and MimeTypeOfName then read only that database. A last
 * test clears the variable and compares against the database installed on the system.
 */
#include "app/fileutil/file_type.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// A small database of our own, to pin the matching rules.
class FileTypeTest : public testing::Test {
  protected:
    // The old XDG_DATA_DIRS is saved before it is changed, so TearDown can restore it for later
    // tests.
    void SetUp() override {
        saved = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
        std::string mime = home.root() + "/share/mime";
        fs::create_directories(mime + "/application");
        fs::create_directories(mime + "/text");
        // Lines are weight:type:pattern, with an optional cs flag for case-sensitive patterns. The
        // entries set up ties of weight, a longer pattern, a literal file name, a character class
        // and one heavier weight.
        std::ofstream(mime + "/globs2") << "# comment\n"
                                           "50:application/gzip:*.gz\n"
                                           "50:application/x-tgz:*.tar.gz\n"
                                           "50:text/x-makefile:makefile\n"
                                           "50:text/x-c:*.c:cs\n"
                                           "50:text/x-c++:*.C:cs\n"
                                           "60:application/x-special:special.*\n"
                                           "40:text/x-manual:*.[1-9]\n";
        // Each type file holds a German comment first and an unlabelled comment second, so the
        // tests prove the unlabelled one is chosen.
        auto type = [&](const std::string& name, const std::string& comment) {
            std::ofstream(mime + "/" + name + ".xml")
                << "<?xml version=\"1.0\"?>\n<mime-type type=\"" << name << "\">\n"
                << "  <comment xml:lang=\"de\">Deutsch</comment>\n  <comment>" << comment
                << "</comment>\n</mime-type>\n";
        };
        type("application/gzip", "Gzip archive");
        type("application/x-tgz", "Tar archive (gzip-compressed)");
        type("text/x-makefile", "Makefile");
        type("text/x-c", "C source code");
        type("text/x-c++", "C++ source code");
        // XML entities in the comment must come back decoded as "&" and "<odd>".
        type("application/x-special", "Special &amp; &lt;odd&gt;");
        type("text/x-manual", "Manual page");
        ::setenv("XDG_DATA_DIRS", (home.root() + "/share").c_str(), 1);
    }
    void TearDown() override { ::setenv("XDG_DATA_DIRS", saved.c_str(), 1); }
    test::TempHome home;
    std::string saved;
};

// Only the last path component counts. Names the database does not know fall back to the
// upper-cased extension plus " File", and names with no extension or only a leading dot fall back
// to "File".
TEST_F(FileTypeTest, MatchesByPattern) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a.gz", "Gzip archive"},
        {"/x/y/A.TAR.GZ", "Tar archive (gzip-compressed)"},  // longest pattern wins
        {"Makefile", "Makefile"},
        {"main.c", "C source code"},
        {"main.C", "C++ source code"},          // case-sensitive patterns
        {"special.tar.gz", "Special & <odd>"},  // heavier weight wins
        {"ls.1", "Manual page"},
        {"data.xyz", "XYZ File"},
        {"archive.Zip", "ZIP File"},
        {".bashrc", "File"},
        {"README", "File"},
        {"", "File"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileTypeName(c.name), c.expected) << c.name;
    // Of the two patterns that match, the longer *.tar.gz wins over *.gz; an unknown name gives an
    // empty type.
    EXPECT_EQ(MimeTypeOfName("x.tar.gz"), "application/x-tgz");
    EXPECT_EQ(MimeTypeOfName("x.unknown"), "");
}

// The installed database, read independently with Python's XML parser.
TEST(FileTypeSystem, AgreesWithTheInstalledDatabase) {
    ::unsetenv("XDG_DATA_DIRS");
    test::TempHome home;
    // Python reads the first comment with no attributes from the installed zip type, to give an
    // answer that does not depend on the code under test.
    FILE* py = ::popen(
        "python3 -c \"import xml.etree.ElementTree as E; "
        "print([c.text for c in E.parse('/usr/share/mime/application/zip.xml').getroot() "
        "if c.tag.endswith('comment') and not c.attrib][0])\"",
        "r");
    ASSERT_NE(py, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, py), nullptr);
    ::pclose(py);
    std::string expected(line);
    // print ends its output with a newline, which is removed before comparing.
    expected.pop_back();
    EXPECT_EQ(MimeTypeOfName("a.ZIP"), "application/zip");
    EXPECT_EQ(FileTypeName("/some/where/a.zip"), expected);
}

}  // namespace
}  // namespace brx
