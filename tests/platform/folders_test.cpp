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

}  // namespace
}  // namespace brx
