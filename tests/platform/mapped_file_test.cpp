/*
 * Checks that MapFile gives a view whose Content stays readable for as long as something holds its
 * Owner pointer, even after the file's name is removed, and that it gives nothing for an empty
 * file, a missing path or a folder.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

TEST(MappedFile, ShowsTheContentAsLongAsItsOwnerLivesEvenWhenTheFileIsGone) {
    test::TestDir dir;
    std::string path = dir / "a.txt";
    const std::string content = std::string("中文\r\nline\0end", 14);
    std::ofstream(path, std::ios::binary) << content;
    std::optional<TMappedFile> file = MapFile(path);
    ASSERT_TRUE(file);
    std::filesystem::remove(path);
    // Moving the Owner out of the optional keeps the mapping alive, so Content can still be
    // compared with the original bytes after the file is gone.
    std::shared_ptr<const void> owner = std::move(file->Owner);
    EXPECT_EQ(file->Content, content);
}

TEST(MappedFile, NothingToMapForEmptyMissingAndFolders) {
    test::TestDir dir;
    std::ofstream(dir / "empty.txt");
    EXPECT_FALSE(MapFile(dir / "empty.txt"));
    EXPECT_FALSE(MapFile(dir / "missing.txt"));
    EXPECT_FALSE(MapFile(dir.path()));
}

}  // namespace
}  // namespace brx
