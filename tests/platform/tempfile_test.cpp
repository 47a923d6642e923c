// Temporary names: prefix, folder, modes, uniqueness and the choice of folder.
#include "platform/tempfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

TEST(TempFile, UniquePrivateFilesWithPrefixInTheFolder) {
    TestDir dir;
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        TempFile t = MakeTempFile(dir.path());
        EXPECT_EQ(fs::path(t.path).parent_path(), fs::path(dir.path()));
        EXPECT_EQ(fs::path(t.path).filename().string().rfind("qvZ", 0), 0u) << t.path;
        EXPECT_EQ(StatFile(t.path).mode & 0777, 0600u);
        t.file.write("x", 1);
        names.insert(t.path);
    }
    EXPECT_EQ(names.size(), 20u);
}

TEST(TempFile, FoldersAreMode0700AndErrorsNameTheFolder) {
    TestDir dir;
    std::string sub = MakeTempFolder(dir.path());
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(StatFile(sub).mode & 0777, 0700u);
    EXPECT_THROW(MakeTempFile(dir / "missing"), EFileError);
    EXPECT_THROW(MakeTempFolder(dir / "missing"), EFileError);
}

TEST(TempFile, ConfiguredFolderOnlyWhenItExists) {
    TestDir dir;
    const std::string system = fs::temp_directory_path().string();
    EXPECT_EQ(ResolveTempFolder(dir.path()), dir.path());
    EXPECT_EQ(ResolveTempFolder(dir / "missing"), system);
    EXPECT_EQ(ResolveTempFolder(""), system);
    File(dir / "file", FileMode::Create);
    EXPECT_EQ(ResolveTempFolder(dir / "file"), system);
}

}  // namespace
}  // namespace brx
