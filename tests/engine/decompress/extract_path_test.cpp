// Stored names are outside input: every row shows where a name lands below the target folder,
// or that it is refused. A refused name must never produce a place.
#include "engine/decompress/extract_path.h"

#include <gtest/gtest.h>

#include <ostream>

namespace brx {
namespace {

struct PathCase {
    const char* directory;
    const char* fileName;
    bool recreateDirs;
    const char* rootDir;
    const char* expected;  // relative path, or nullptr when the entry is refused
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
    return os << "dir=\"" << c.directory << "\" file=\"" << c.fileName
              << "\" recreate=" << c.recreateDirs << " root=\"" << c.rootDir << "\"";
}

class EntryTargetTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(EntryTargetTest, LandsBelowTheTargetFolderOrIsRefused) {
    const PathCase& c = GetParam();
    TEntryTarget target = BuildEntryTarget(c.directory, c.fileName, c.recreateDirs, c.rootDir);
    if (c.expected == nullptr) {
        EXPECT_FALSE(target.Ok());
        EXPECT_FALSE(target.SkipReason.empty());
    } else {
        ASSERT_TRUE(target.Ok()) << target.SkipReason;
        EXPECT_EQ(target.RelativePath(), c.expected);
        for (const std::string& folder : target.Folders) {
            EXPECT_NE(folder, "..");
            EXPECT_NE(folder, ".");
            EXPECT_FALSE(folder.empty());
        }
    }
}

constexpr PathCase kPathCases[] = {
    // Plain names, with and without folders.
    {"", "a.txt", true, "", "a.txt"},
    {"docs\\sub\\", "a.txt", true, "", "docs/sub/a.txt"},
    {"docs\\sub\\", "a.txt", false, "", "a.txt"},
    // RootDir: removed from the front only, letter case ignored, either separator.
    {"docs\\sub\\", "a.txt", true, "docs\\", "sub/a.txt"},
    {"DOCS\\sub\\", "a.txt", true, "docs\\", "sub/a.txt"},
    {"docs\\sub\\", "a.txt", true, "docs/", "sub/a.txt"},
    {"docs\\", "a.txt", true, "docs\\", "a.txt"},
    {"other\\docs\\", "a.txt", true, "docs\\", "other/docs/a.txt"},
    {"docsx\\", "a.txt", true, "docs\\", "docsx/a.txt"},
    // Absolute names and drives become relative.
    {"\\", "abs", true, "", "abs"},
    {"\\etc\\", "passwd", true, "", "etc/passwd"},
    {"C:\\temp\\", "a.txt", true, "", "temp/a.txt"},
    {"C:\\", "x", true, "", "x"},
    {"C:", "x", true, "", "x"},
    {"C:temp\\", "x", true, "", "temp/x"},
    {"\\\\server\\share\\dir\\", "x", true, "", "dir/x"},
    {"\\\\server\\", "x", true, "", "x"},
    // "." parts and doubled separators vanish.
    {".\\a\\.\\\\b\\", "x", true, "", "a/b/x"},
    {"a/b\\", "x", true, "", "a/b/x"},
    // ".." anywhere refuses the entry when folders are recreated.
    {"..\\", "x", true, "", nullptr},
    {"a\\..\\..\\", "x", true, "", nullptr},
    {"a\\..\\", "x", true, "", nullptr},
    {"a/../../", "x", true, "", nullptr},
    {"a\\", "..", true, "", nullptr},
    {"", "..", false, "", nullptr},
    // Without folders the stored folder is ignored, so it cannot climb.
    {"..\\..\\", "x", false, "", "x"},
    // Names that end up empty.
    {"a\\", ".", true, "", nullptr},
    // Folder entries.
    {"docs\\sub\\", "", true, "", "docs/sub"},
    {"docs\\", "", true, "docs\\", ""},
    {"..\\", "", true, "", nullptr},
};

INSTANTIATE_TEST_SUITE_P(StoredNames, EntryTargetTest, ::testing::ValuesIn(kPathCases));

TEST(EntryTarget, NulInANameRefusesIt) {
    using namespace std::string_literals;
    EXPECT_FALSE(BuildEntryTarget("a\0b\\"s, "x", true, "").Ok());
    EXPECT_FALSE(BuildEntryTarget("", "x\0y"s, true, "").Ok());
}

TEST(JoinTargetName, EmptyTargetFolderIsTheCurrentFolder) {
    EXPECT_EQ(JoinTargetName("", "a/b"), "a/b");
    EXPECT_EQ(JoinTargetName("/tmp/out", "a/b"), "/tmp/out/a/b");
    EXPECT_EQ(JoinTargetName("/tmp/out/", "a"), "/tmp/out/a");
    EXPECT_EQ(JoinTargetName("/", "a"), "/a");
    EXPECT_EQ(JoinTargetName("/tmp/out", ""), "/tmp/out");
}

TEST(SplitTargetPath, CleansLikeStoredNames) {
    TEntryTarget t = SplitTargetPath("a/./b//c.txt");
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.RelativePath(), "a/b/c.txt");
    EXPECT_FALSE(SplitTargetPath("a/../../c").Ok());
    EXPECT_FALSE(SplitTargetPath("").Ok());
}

}  // namespace
}  // namespace brx
