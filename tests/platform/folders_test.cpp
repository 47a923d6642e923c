// Folder listings and folder creation.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

// The listing leaves out "." and "..", keeps hidden names and reports links as links, so exactly
// four entries appear; a missing path or a plain file gives an empty list instead of throwing.
TEST(Folders, ListingGivesNamesAndTypes) {
    TestDir dir;
    std::ofstream(dir / "file") << "x";
    std::ofstream(dir / ".hidden") << "x";
    fs::create_directory(dir / "sub");
    fs::create_symlink("file", dir / "link");
    std::map<std::string, EntryType> seen;
    for (const FolderEntry& e : ListFolder(dir.path())) seen[e.name] = e.type;
    ASSERT_EQ(seen.size(), 4u);
    // Some file systems do not say; then the walker examines the entry itself.
    auto is = [&](const char* name, EntryType type) {
        return seen[name] == type || seen[name] == EntryType::Unknown;
    };
    EXPECT_TRUE(is("file", EntryType::File));
    EXPECT_TRUE(is(".hidden", EntryType::File));
    EXPECT_TRUE(is("sub", EntryType::Folder));
    EXPECT_TRUE(is("link", EntryType::Link));
    EXPECT_TRUE(ListFolder(dir / "missing").empty());
    EXPECT_TRUE(ListFolder(dir / "file").empty());
}

// Only folders that MakeFolders creates get the given mode, an existing folder keeps its 0755, an
// already existing path is no error, and a plain file in the chain throws.
TEST(Folders, MakeFoldersGivesNewFoldersTheirModeOnly) {
    TestDir dir;
    fs::create_directory(dir / "old");
    fs::permissions(dir / "old", fs::perms(0755));
    MakeFolders(dir / "old/new/deeper", 0700);
    EXPECT_EQ(StatFile(dir / "old").permissions(), 0755u);
    EXPECT_EQ(StatFile(dir / "old/new").permissions(), 0700u);
    EXPECT_EQ(StatFile(dir / "old/new/deeper").permissions(), 0700u);
    EXPECT_NO_THROW(MakeFolders(dir / "old/new", 0700));
    std::ofstream(dir / "plain") << "x";
    EXPECT_THROW(MakeFolders(dir / "plain/sub", 0700), EFileError);
}

// FreeSpace reports 0 for a path it cannot examine rather than throwing.
TEST(Folders, FreeSpaceIsZeroOnlyWhenTheFolderCannotBeExamined) {
    TestDir dir;
    EXPECT_GT(FreeSpace(dir.path()), 0u);
    EXPECT_EQ(FreeSpace(dir / "missing"), 0u);
}

// Names below an open folder stay below it: a link in the chain is refused, never followed.
TEST(Folders, OpeningBelowAFolderNeverFollowsALink) {
    // OpenFolderAt works relative to an open folder; with true it creates a missing folder with
    // 0777 less the umask, and a symlink is refused even with creation allowed, leaving its target
    // untouched.
    TestDir dir;
    fs::create_directories(dir / "t/real");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "t/link");
    File top = OpenFolder(dir / "t");
    File real = OpenFolderAt(top, "real", false);
    EXPECT_EQ(real.path(), dir / "t/real");
    File made = OpenFolderAt(real, "new", true);
    EXPECT_TRUE(fs::is_directory(dir / "t/real/new"));
    EXPECT_EQ(StatFile(dir / "t/real/new").permissions(), 0777u & ~CurrentUmask());
    EXPECT_THROW(OpenFolderAt(top, "link", true), EFileError);
    EXPECT_THROW(OpenFolderAt(top, "missing", false), EFileError);
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));

    // StatAt examines names below the open folder without following links and gives nothing for a
    // missing name.
    ASSERT_TRUE(StatAt(top, "link"));
    EXPECT_TRUE(StatAt(top, "link")->isLink());
    EXPECT_TRUE(StatAt(top, "real")->isFolder());
    EXPECT_FALSE(StatAt(top, "missing"));
    std::ofstream(dir / "t/file") << "abc";
    EXPECT_TRUE(StatAt(top, "file")->isRegular());
    EXPECT_EQ(StatAt(top, "file")->size, 3u);

    // The duplicate is its own descriptor and keeps working after the original is closed.
    File copy = DuplicateFile(top);
    EXPECT_NE(copy.fd(), top.fd());
    top.close();
    EXPECT_TRUE(StatAt(copy, "real"));
}

}  // namespace
}  // namespace brx
