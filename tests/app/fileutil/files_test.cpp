/*
 * Exercises the file helpers against real files under a temporary home. They cover making unique
 * file and temp-folder names, probing and emptying folders, forced deletes, size, content and
 * binary checks, the packed file date and the attribute string. Each test builds its own tree
 * through the fixture's T and Touch, so paths stay inside the temporary root.
 */
#include "app/fileutil/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test a fresh temporary root.
class FilesTest : public testing::Test {
  protected:
    std::string T(const std::string& rest) const { return home.root() + "/" + rest; }
    // Creates any missing parent folders first, so nested paths can be touched in one call.
    void Touch(const std::string& rest, const std::string& content = "x") const {
        fs::create_directories(fs::path(T(rest)).parent_path());
        std::ofstream(T(rest), std::ios::binary) << content;
    }
    test::TempHome home;
};

// An existing "(n)" counter before the extension is removed and counting starts again at 2,
// skipping names that exist: a.txt and a(2).txt both give a(3).txt, and c(7) gives c(2).
TEST_F(FilesTest, UniqueFileName) {
    for (const char* name : {"a.txt", "a(2).txt", "b(1a).txt", "c(7)", ".profile", "d.tar.gz",
                             "x y(3).z", "(5).txt", "e()"})
        Touch(name);
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"missing.txt", "missing.txt"},
        {"a.txt", "a(3).txt"},
        {"a(2).txt", "a(3).txt"},
        {"b(1a).txt", "b(1a)(2).txt"},
        {"c(7)", "c(2)"},
        {".profile", ".profile(2)"},
        {"d.tar.gz", "d.tar(2).gz"},
        {"x y(3).z", "x y(2).z"},
        {"(5).txt", "(5)(2).txt"},
        {"e()", "e(2)"},
    };
    // Only a numeric counter after other text is stripped; "(1a)" and a name that is only "(5)"
    // keep theirs. Only the last extension is split off, and a leading-dot name has no extension.
    for (const Case& c : cases) EXPECT_EQ(UniqueFileName(T(c.path)), T(c.expected)) << c.path;
    fs::create_symlink(T("nowhere"), T("dangling"));
    // A dangling symlink counts as taken even though its target does not exist.
    EXPECT_EQ(UniqueFileName(T("dangling")), T("dangling(2)"));
}

TEST_F(FilesTest, UniqueTempFolderIsCreatedPrivately) {
    ::setenv("TMPDIR", home.root().c_str(), 1);
    // The temp folder comes from TMPDIR, and true adds a trailing slash.
    EXPECT_EQ(GetTempFolder(false), home.root());
    EXPECT_EQ(GetTempFolder(true), home.root() + "/");
    // Blanks around the prefix are trimmed, and two calls give different folders.
    std::string a = UniqueTempFolder(" XR "), b = UniqueTempFolder("XR");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.starts_with(home.root() + "/XR"));
    EXPECT_TRUE(fs::is_directory(a));
    // The new folder gives its owner full access and no one else any.
    EXPECT_EQ(fs::status(a).permissions(), fs::perms::owner_all);
    // A prefix that would lead out of the temp folder gives an empty result.
    EXPECT_EQ(UniqueTempFolder("../escape"), "");
    ::unsetenv("TMPDIR");
}

TEST_F(FilesTest, WritableAndEmptyFolders) {
    fs::create_directories(T("empty"));
    fs::create_directories(T("only dirs/sub"));
    Touch("with file/.hidden");
    EXPECT_TRUE(IsWritableFolder(T("empty")));
    // IsWritableFolder checks by writing a probe, so the folder must be empty again afterwards.
    EXPECT_TRUE(fs::is_empty(T("empty")));  // the probe is gone again
    EXPECT_FALSE(IsWritableFolder(T("missing")));
    // -1 means missing or not a folder, 1 empty and 0 not empty; true ignores subfolders but still
    // counts hidden files.
    EXPECT_EQ(IsFolderEmpty(T("missing"), false), -1);
    EXPECT_EQ(IsFolderEmpty(T("with file/.hidden"), false), -1);
    EXPECT_EQ(IsFolderEmpty(T("empty"), false), 1);
    EXPECT_EQ(IsFolderEmpty(T("only dirs"), false), 0);
    EXPECT_EQ(IsFolderEmpty(T("only dirs"), true), 1);
    EXPECT_EQ(IsFolderEmpty(T("with file"), true), 0);
}

// Holds links to a folder and to a file, a backslash in a name, and folders without write or any
// access.
TEST_F(FilesTest, DeleteFolderTreeNeverFollowsLinks) {
    Touch("keep/precious.txt");
    Touch("tree/a/b/c.txt");
    Touch("tree/.dot/x");
    Touch("tree/back\\slash");
    fs::create_directory_symlink(T("keep"), T("tree/a/link-to-keep"));
    fs::create_symlink(T("keep/precious.txt"), T("tree/file-link"));
    ::chmod(T("tree/a/b").c_str(), 0500);  // extracted read-only folders must still go
    ::chmod(T("tree/.dot").c_str(), 0);
    // A trailing slash is accepted, and the linked folder's contents survive.
    DeleteFolderTree(T("tree/"));
    EXPECT_FALSE(fs::exists(T("tree")));
    EXPECT_TRUE(fs::exists(T("keep/precious.txt")));

    fs::create_directory_symlink(T("keep"), T("link"));
    // A link given as the root is removed itself and its target is left alone.
    DeleteFolderTree(T("link"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(T("link"))));
    EXPECT_TRUE(fs::exists(T("keep/precious.txt")));
    // A missing path and an empty path are both ignored without error.
    DeleteFolderTree(T("missing"));
    DeleteFolderTree("");
}

TEST_F(FilesTest, DeleteFileForced) {
    Touch("ro.txt");
    ::chmod(T("ro.txt").c_str(), 0400);
    fs::create_directories(T("folder"));
    // A read-only file is deleted, while a folder, a blank path and a missing path are left alone.
    DeleteFileForced(T("ro.txt"));
    DeleteFileForced(T("folder"));
    DeleteFileForced("  ");
    DeleteFileForced(T("missing"));
    EXPECT_FALSE(fs::exists(T("ro.txt")));
    EXPECT_TRUE(fs::exists(T("folder")));
}

// Folders have size 0 and missing files -1, and reading a missing file gives an empty string.
TEST_F(FilesTest, SizeDateContent) {
    Touch("five.bin", std::string("ab\0cd", 5));
    Touch("text.txt", "plain text\n\t\x1b[0m\x06\x7f\xff");
    Touch("late.bin", std::string(8192, 'a') + std::string(1, '\x01'));
    fs::create_directories(T("folder"));
    EXPECT_EQ(FileSizeOf(T("five.bin")), 5);
    EXPECT_EQ(FileSizeOf(T("folder")), 0);
    EXPECT_EQ(FileSizeOf(T("missing")), -1);
    EXPECT_EQ(ReadWholeFile(T("five.bin")), std::string("ab\0cd", 5));
    EXPECT_EQ(ReadWholeFile(T("missing")), "");
    // A NUL byte makes a file binary, while escape, DEL and \xFF bytes in the text file do not.
    EXPECT_TRUE(IsBinaryFile(T("five.bin")));
    EXPECT_FALSE(IsBinaryFile(T("text.txt")));
    EXPECT_FALSE(IsBinaryFile(T("late.bin")));  // only the first 8,192 bytes count
    EXPECT_FALSE(IsBinaryFile(T("missing")));

    // 2021-06-15 10:20:31 local time: the odd second rounds up to 32.
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0; tm_isdst -1 lets mktime decide daylight saving
    // time.
    local.tm_year = 121, local.tm_mon = 5, local.tm_mday = 15;
    local.tm_hour = 10, local.tm_min = 20, local.tm_sec = 31, local.tm_isdst = -1;
    timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, T("five.bin").c_str(), times, 0), 0);
    // DOS packing: year minus 1980 in bits 25 and up, then month, day, hour and minute, with the
    // seconds halved, so the rounded 32 seconds is stored as 16.
    const uint32_t expected =
        (41u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (20u << 5) | 16;
    EXPECT_EQ(FileDateOf(T("five.bin")), expected);
    // A missing file gives 0.
    EXPECT_EQ(FileDateOf(T("missing")), 0u);
}

// The first slot shows D for 16, else A for 32; 63 gives D, so the folder bit wins. R, S and H
// come from 1, 4 and 2, and slots for unset bits, like the fifth slot in every row here, take the
// fill character.
TEST(AttributeString, Table) {
    struct Case {
        uint32_t attributes;
        char fill;
        const char* expected;
    } cases[] = {
        {0, '-', "-----"},     {32 | 1, '-', "AR---"}, {16 | 32, '-', "D----"},
        {2 | 4, ' ', "  SH "}, {63, '.', "DRSH."},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeString(c.attributes, c.fill), c.expected);
}

}  // namespace
}  // namespace brx
