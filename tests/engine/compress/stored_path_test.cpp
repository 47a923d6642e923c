// One rule turns a source path into the stored folder, for adding and for matching alike.
#include "engine/compress/stored_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace brx {
namespace {

struct PathCase {
    const char* source;
    bool storePaths;
    bool relative;
    const char* root;
    const char* storedName;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) {
    return os << c.source << " paths=" << c.storePaths << c.relative << " root=" << c.root;
}

class StoredPath : public testing::TestWithParam<PathCase> {};

TEST_P(StoredPath, StoredNameFollowsTheRule) {
    const PathCase& c = GetParam();
    TPathRule rule{c.storePaths, c.relative, c.root};
    EXPECT_EQ(StoredNameOf(c.source, rule), c.storedName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredPath,
    testing::Values(PathCase{"/data/sub/a.txt", false, false, "", "a.txt"},
                    PathCase{"/data/sub/a.txt", true, false, "", "data\\sub\\a.txt"},
                    PathCase{"/data/sub/a.txt", true, true, "/data/", "sub\\a.txt"},
                    PathCase{"/data/sub/a.txt", true, true, "/data", "sub\\a.txt"},
                    PathCase{"/data/a.txt", true, true, "/data/", "a.txt"},
                    // outside the root folder the whole path is kept (without the leading "/")
                    PathCase{"/other/b.txt", true, true, "/data/", "other\\b.txt"},
                    // a prefix of a folder name is not the folder
                    PathCase{"/database/c.txt", true, true, "/data/", "database\\c.txt"},
                    // names are exact: another letter case is another folder
                    PathCase{"/Data/d.txt", true, true, "/data/", "Data\\d.txt"},
                    PathCase{"/data/./x/../sub//a.txt", true, false, "", "data\\sub\\a.txt"},
                    PathCase{"/../../etc/p", true, false, "", "etc\\p"},
                    PathCase{"/data/sub/", true, true, "/data/", "sub\\"},
                    PathCase{"/data/sub/", false, false, "", ""},
                    PathCase{"/data/", true, true, "/data/", ""},
                    // RelativePaths without a root folder stores the full path
                    PathCase{"/data/sub/a.txt", true, true, "", "data\\sub\\a.txt"}));

TEST(StoredPath, RelativeSourcesAreTakenFromTheCurrentFolder) {
    std::string cwd = std::filesystem::current_path().string();
    TPathRule rule{true, true, cwd};
    EXPECT_EQ(StoredNameOf("dir/a.txt", rule), "dir\\a.txt");
    EXPECT_EQ(StoredNameOf("./dir/../b.txt", rule), "b.txt");
    EXPECT_EQ(CleanSourcePath("x/"), cwd == "/" ? "/x/" : cwd + "/x/");
    EXPECT_EQ(SourceNamePart("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(SourceNamePart("/a/b/"), "");
}

}  // namespace
}  // namespace brx
