// The folder walker: recursion, masks, folder patterns, links, dot-files and deep trees.
#include "engine/stream/dir_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/file.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

// Creates any missing parent folders, then a file of size bytes.
void MakeFile(const std::string& path, size_t size = 1) {
    fs::create_directories(fs::path(path).parent_path());
    File(path, FileMode::Create).write(std::string(size, 'x').data(), size);
}

// Every result, relative to root, in walk order.
std::vector<std::string> Walk(const std::string& start, const std::string& root, bool recurse,
                              const std::string& mask,
                              std::map<std::string, uint64_t>* sizes = nullptr) {
    TDirSearch search(start, recurse, mask);
    std::vector<std::string> out;
    TSearchRec info;
    std::string name;
    while (search.Next(info, name)) {
        // Results are full paths that begin with root and a separator, so dropping root.size() + 1
        // characters leaves the relative path; folders keep a trailing slash.
        std::string rel = name.substr(root.size() + 1);
        out.push_back(rel);
        if (sizes) (*sizes)[rel] = info.Size;
    }
    // When Next reports the end, it also leaves name empty.
    EXPECT_TRUE(name.empty());
    return out;
}

std::set<std::string> AsSet(const std::vector<std::string>& v) {
    return {v.begin(), v.end()};
}

class DirSearch : public ::testing::Test {
  protected:
    // Each test gets a fresh tree with dot-files, an empty folder and four links: one back up to
    // the root, one to a folder, one to a file and one to nothing.
    void SetUp() override {
        MakeFile(dir / "README", 7);
        MakeFile(dir / ".hidden", 2);
        MakeFile(dir / "a.txt", 3);
        MakeFile(dir / "src/main.cpp");
        MakeFile(dir / "src/.git/config");
        MakeFile(dir / "src/lib/util.TXT");
        fs::create_directories(dir / "empty");
        MakeFile(dir / "outside/secret.txt");
        fs::create_symlink("..", dir / "src/loop");                // a loop back up
        fs::create_symlink(dir / "outside", dir / "src/linked");   // a link to a folder
        fs::create_symlink(dir / "a.txt", dir / "src/alias.txt");  // a link to a file
        fs::create_symlink(dir / "gone", dir / "dangling.txt");
    }
    TestDir dir;
};

TEST_F(DirSearch, RecursiveWalkListsFoldersFirstAndNeverFollowsFolderLinks) {
    std::map<std::string, uint64_t> sizes;
    std::vector<std::string> got = Walk(dir.path(), dir.path(), true, "*", &sizes);
    // The folder links src/loop and src/linked and the dangling dangling.txt are absent, and
    // outside/ appears once, through its real path.
    std::set<std::string> expected = {"README",
                                      ".hidden",
                                      "a.txt",
                                      "src/",
                                      "src/main.cpp",
                                      "src/.git/",
                                      "src/.git/config",
                                      "src/lib/",
                                      "src/lib/util.TXT",
                                      "src/alias.txt",
                                      "empty/",
                                      "outside/",
                                      "outside/secret.txt"};
    EXPECT_EQ(AsSet(got), expected);
    EXPECT_EQ(got.size(), expected.size());  // nothing twice
    for (const std::string& path : got) {
        // Searching from size() - 2 skips a folder's trailing slash, so "src/lib/" gives the
        // parent "src/"; top-level entries have no parent and are skipped.
        size_t slash = path.rfind('/', path.size() - 2);
        if (slash == std::string::npos) continue;
        std::string parent = path.substr(0, slash + 1);
        auto at = [&](const std::string& s) { return std::find(got.begin(), got.end(), s); };
        // Each folder must be reported before anything inside it.
        EXPECT_LT(at(parent), at(path)) << parent << " after " << path;
    }
    EXPECT_EQ(sizes["README"], 7u);
    EXPECT_EQ(sizes["src/alias.txt"], 3u);  // a link to a file reports the file
}

TEST_F(DirSearch, MaskAndNoRecursion) {
    // A name without an extension is tested with a dot appended, so "*.*" finds README.
    EXPECT_EQ(AsSet(Walk(dir.path(), dir.path(), false, "*.*")),
              (std::set<std::string>{"README", ".hidden", "a.txt"}));
    // A trailing slash on the start path is accepted. "*." then matches only names without an
    // extension, which is why .hidden is absent. Walks without recursion list no folders.
    EXPECT_EQ(AsSet(Walk(dir.path() + "/", dir.path(), false, "*.")),
              (std::set<std::string>{"README"}));
    // With recursion every folder is listed whatever the mask, while files must match it; util.TXT
    // matches without regard to case.
    EXPECT_EQ(AsSet(Walk(dir.path(), dir.path(), true, "*.txt")),
              (std::set<std::string>{"a.txt", "src/", "src/.git/", "src/lib/", "src/lib/util.TXT",
                                     "src/alias.txt", "empty/", "outside/", "outside/secret.txt"}));
}

TEST_F(DirSearch, FolderPatternsInTheStartPath) {
    MakeFile(dir / "logs/x1/app.log");
    MakeFile(dir / "logs/x2/app.log");
    MakeFile(dir / "logs/y1/app.log");
    MakeFile(dir / "logs/x3.log");  // a file on a pattern level is never reported
    // Only folders matching x* at that level are searched: y1 is skipped, and the file x3.log is
    // not reported.
    EXPECT_EQ(AsSet(Walk(dir / "logs/x*", dir.path(), false, "*.log")),
              (std::set<std::string>{"logs/x1/app.log", "logs/x2/app.log"}));
    // The first level matches any folder and the second an x followed by one digit; only logs has
    // such folders.
    EXPECT_EQ(AsSet(Walk(dir / "*/x<0-9>/", dir.path(), false, "*")),
              (std::set<std::string>{"logs/x1/app.log", "logs/x2/app.log"}));
    // A pattern that matches nothing gives no results rather than an error.
    EXPECT_TRUE(Walk(dir / "nothing*", dir.path(), true, "*").empty());
}

TEST(DirSearchDeep, GoesPastTwentyOneLevels) {
    TestDir dir;
    std::string path = dir.path();
    for (int level = 0; level < 40; ++level) path += "/d" + std::to_string(level);
    MakeFile(path + "/leaf.txt");
    std::vector<std::string> got = Walk(dir.path(), dir.path(), true, "*.txt");
    // 40 folder entries plus the leaf.
    ASSERT_EQ(got.size(), 41u);
    // The leaf comes last, after every folder on its path.
    EXPECT_EQ(got.back(), path.substr(dir.path().size() + 1) + "/leaf.txt");
}

TEST(DirSearchMissing, AnUnreadableStartIsEmpty) {
    TestDir dir;
    // A missing start gives an empty walk, not an exception.
    EXPECT_TRUE(Walk(dir / "missing", dir.path(), true, "*").empty());
}

}  // namespace
}  // namespace brx
