/*
 * Checks the path helpers first on plain strings and then against a real tree on disk. The string
 * tests split a path into folder, file name and extension, add and remove trailing delimiters,
 * split text by a character and test for digits. They are table driven, so a new edge case is one
 * more row. The disk fixture builds its tree in SetUp before every test, and T joins a relative
 * name onto the temporary root so that inputs and expected values are written the same way.
 */
#include "app/fileutil/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// A multi-byte name, used to show that splitting on '/' and '.' works on bytes without cutting its
// characters apart.
const std::string kUni = "\xE6\x96\x87\xE4\xBB\xB6";  // 文件

// Only the last dot of the last component starts an extension, and a leading dot alone does not:
// ".bashrc" stays whole and "my file.tar.gz" loses only ".gz". Backslash and colon are ordinary
// name characters, a doubled slash is skipped, a trailing slash leaves an empty name, and a bare
// name has an empty folder.
TEST(Paths, NameRoutines) {
    struct Case {
        std::string path, folder, name, noExtension;
    } cases[] = {
        {"/home/me/a.txt", "/home/me", "a.txt", "a"},
        {"/home/me/.bashrc", "/home/me", ".bashrc", ".bashrc"},
        {"/home/me/.config.bak", "/home/me", ".config.bak", ".config"},
        {"/home/me/my file.tar.gz", "/home/me", "my file.tar.gz", "my file.tar"},
        {"/dir.d/noext", "/dir.d", "noext", "noext"},
        {"/x/back\\slash.txt", "/x", "back\\slash.txt", "back\\slash"},
        {"/x/C:odd.name", "/x", "C:odd.name", "C:odd"},
        {"/" + kUni + "/" + kUni + ".zip", "/" + kUni, kUni + ".zip", kUni},
        {"/a.txt", "/", "a.txt", "a"},
        {"bare.zip", "", "bare.zip", "bare"},
        {"/a//b.txt", "/a", "b.txt", "b"},
        {"/a/b/", "/a/b", "", ""},
        {"trailing.", "", "trailing.", "trailing"},
    };
    // Each expectation streams the row's path, so a failure names the row that broke.
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(NameWithoutExtension(c.path), c.noExtension) << c.path;
    }
    // The dot in the folder "a.b" is not taken as an extension, because only the last component is
    // searched.
    EXPECT_EQ(StripExtension("/a.b/c"), "/a.b/c");
    EXPECT_EQ(StripExtension("/a.b/c.d"), "/a.b/c");
}

TEST(Paths, Delimiters) {
    // Nothing stays nothing, so an empty path is not turned into the root.
    EXPECT_EQ(AddTrailingDelimiter(""), "");
    EXPECT_EQ(AddTrailingDelimiter("/a"), "/a/");
    EXPECT_EQ(AddTrailingDelimiter("/a/"), "/a/");
    EXPECT_EQ(AddTrailingDelimiter("a\\"), "a\\/");  // "\" is part of a Linux name
    // Every repeated trailing slash is removed, but the root alone keeps its one slash (next
    // line).
    EXPECT_EQ(RemoveTrailingDelimiter("/a//"), "/a");
    EXPECT_EQ(RemoveTrailingDelimiter("/"), "/");
}

TEST(Paths, SplitAndDigits) {
    using V = std::vector<std::string>;
    // Inner empty pieces are kept and one trailing empty piece is dropped: ";" gives one empty
    // string and "" gives none.
    EXPECT_EQ(SplitByChar("a;b;;c", ';'), (V{"a", "b", "", "c"}));
    EXPECT_EQ(SplitByChar("a;b;", ';'), (V{"a", "b"}));
    EXPECT_EQ(SplitByChar(";", ';'), (V{""}));
    EXPECT_EQ(SplitByChar("", ';'), V{});
    // Empty text counts as all digits, because there is no character to fail the test.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("\xD9\xA3"));  // Arabic-Indic three is not a decimal digit here
}

// The tree holds a name with a space, a hidden folder, a multi-byte folder, one file and a
// directory symlink to "sub dir".
class PathsOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(T("data/sub dir"));
        fs::create_directories(T("data/.hidden"));
        fs::create_directories(T("data/" + kUni));
        std::ofstream(T("data/file.txt")) << "x";
        // The link is made after its target exists; IsFolder follows it and reports a folder.
        fs::create_directory_symlink(T("data/sub dir"), T("data/link"));
    }
    std::string T(const std::string& rest) const { return home.root() + "/" + rest; }
    test::TempHome home;
};

// A trailing slash, a hidden name and a symlink to a folder all count as folders; a regular file,
// a missing path and the empty string do not.
TEST_F(PathsOnDisk, IsFolder) {
    EXPECT_TRUE(IsFolder(T("data")));
    EXPECT_TRUE(IsFolder(T("data/")));
    EXPECT_TRUE(IsFolder(T("data/sub dir")));
    EXPECT_TRUE(IsFolder(T("data/.hidden/")));
    EXPECT_TRUE(IsFolder(T("data/link")));
    EXPECT_FALSE(IsFolder(T("data/file.txt")));
    EXPECT_FALSE(IsFolder(T("missing")));
    EXPECT_FALSE(IsFolder(""));
    EXPECT_TRUE(IsFolder("/"));
}

// The second argument decides whether the result ends in a delimiter. "." and ".." are resolved
// before the parent is taken: data/./X/../sub dir becomes data/sub dir, whose parent is data.
TEST_F(PathsOnDisk, ParentFolder) {
    EXPECT_EQ(ParentFolder(T("data/sub dir"), false), T("data"));
    EXPECT_EQ(ParentFolder(T("data/sub dir/"), true), T("data/"));
    EXPECT_EQ(ParentFolder(T("data/file.txt"), false), T("data"));
    EXPECT_EQ(ParentFolder(T("data/./" + kUni + "/../sub dir"), false), T("data"));
    EXPECT_EQ(ParentFolder("/", false), "/");
    // The root's parent is the root, without a doubled slash even when a delimiter is asked for.
    EXPECT_EQ(ParentFolder("/top", true), "/");
    std::string cwd = fs::current_path().string();
    // A relative name is resolved against the working folder: "relative" becomes cwd/relative,
    // whose parent is cwd.
    EXPECT_EQ(ParentFolder("relative", false), cwd);
}

// A file gives the name of the folder holding it, and a folder gives its own name, even with a
// trailing slash. A missing last part is taken as a file, so data/missing/x gives "missing".
TEST_F(PathsOnDisk, LastPathComponent) {
    EXPECT_EQ(LastPathComponent(T("data/file.txt"), true), "data");
    EXPECT_EQ(LastPathComponent(T("data/sub dir"), true), "sub dir");
    EXPECT_EQ(LastPathComponent(T("data/.hidden/"), true), ".hidden");
    EXPECT_EQ(LastPathComponent(T("data/" + kUni), true), kUni);
    EXPECT_EQ(LastPathComponent(T("data/missing/x"), true), "missing");
    // With the flag false, the backslash-separated string gives "sub".
    EXPECT_EQ(LastPathComponent("dir\\sub\\name.txt", false), "sub");
    // A bare name has no folder, and the root has no name, so both give an empty string.
    EXPECT_EQ(LastPathComponent("name.txt", true), "");
    EXPECT_EQ(LastPathComponent("/", true), "");
}

}  // namespace
}  // namespace brx
