// FolderOf: the one rule for the folder part of a path, and platform calls taking its result.
#include "platform/path_parts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file.h"
#include "platform/tempfile.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

TEST(FolderOf, Table) {
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"", ""},
        {"a", ""},
        {".bashrc", ""},
        {"/", "/"},
        {"/a", "/"},
        {"//a", "/"},
        {"a/b", "a"},
        {"a/b/", "a/b"},
        {"a//b", "a"},
        {"a/b//", "a/b"},
        {"/a/b/c.zip", "/a/b"},
        {"./a", "."},
        {"../a", ".."},
        {"a/./b", "a/."},
        {"/x/back\\slash.txt", "/x"},
        {"/\xC3\x9C/\xC3\xA9.zip", "/\xC3\x9C"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << '"' << c.path << '"';
}

// A bare name has no folder part; the calls that take a folder read that as the current one.
TEST(FolderOf, AnEmptyFolderIsTheCurrentOne) {
    test::TestDir dir;
    std::filesystem::current_path(dir.path());
    EXPECT_NO_THROW(SyncFolder(FolderOf("archive.zip")));
    TempFile temp = MakeTempFile(FolderOf("archive.zip"));
    EXPECT_TRUE(
        std::filesystem::exists(dir / std::filesystem::path(temp.path).filename().string()));
}

}  // namespace
}  // namespace brx
