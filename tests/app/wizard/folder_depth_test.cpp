// The folders at one depth below a root.
#include "app/wizard/folder_depth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;
using Folders = std::vector<std::string>;

// root/a/{a1/deep, a2}, root/b/b1, root/file, root/la -> a, root/b/out -> an outside folder.
struct Tree {
    // The test folder is declared before root because root is built from it, in member order.
    TestDir dir;
    std::string root = dir / "root";
    Tree() {
        fs::create_directories(root + "/a/a1/deep");
        fs::create_directories(root + "/a/a2");
        fs::create_directories(root + "/b/b1");
        fs::create_directories(dir / "outside/o1");
        std::ofstream(root + "/file") << "x";
        // Neither link is listed or entered: la never shows at depth 2, b/out never shows at depth
        // 3, and nothing under either one appears.
        fs::create_directory_symlink(root + "/a", root + "/la");
        fs::create_directory_symlink(dir / "outside", root + "/b/out");
    }
    Folders Under(std::initializer_list<const char*> names) const {
        Folders out;
        for (const char* n : names) out.push_back(root + "/" + n);
        return out;
    }
};

TEST(FolderDepth, CollectsTheFoldersOfOneLevelWithoutFollowingLinks) {
    Tree tree;
    // Depth 2 is the root's direct children, so depth 5 is past the deepest folder; the vectors
    // compare in order, so the folders must come back in this order.
    const std::pair<long long, Folders> cases[] = {
        {2, tree.Under({"a", "b"})},    {3, tree.Under({"a/a1", "a/a2", "b/b1"})},
        {4, tree.Under({"a/a1/deep"})}, {5, {}},
        {1, tree.Under({"a", "b"})},  // below the lowest depth: the lowest
        {-3, tree.Under({"a", "b"})},
    };
    for (const auto& [depth, expected] : cases) {
        const TFolderDepthWalk walk = FoldersAtDepth(tree.root, depth, nullptr);
        EXPECT_EQ(walk.Folders, expected) << depth;
        EXPECT_FALSE(walk.Cancelled);
    }
    // The same with a trailing delimiter and blanks around the root.
    EXPECT_EQ(FoldersAtDepth(" " + tree.root + "/ ", 2, nullptr).Folders, tree.Under({"a", "b"}));
    // Any number of trailing delimiters is dropped before the walk.
    EXPECT_EQ(FoldersAtDepth(tree.root + "///", 3, nullptr).Folders,
              tree.Under({"a/a1", "a/a2", "b/b1"}));
}

TEST(FolderDepth, TheLargestDepthIsAllowedAndNothingBeyond) {
    // Depths are kept between 2 and 999999999; 2^40 clamps to the cap, and a walk that deep in
    // this tree finds no folder.
    EXPECT_EQ(ClampFolderDepth(999999999), 999999999);
    EXPECT_EQ(ClampFolderDepth(1000000000), 999999999);
    EXPECT_EQ(ClampFolderDepth(1LL << 40), 999999999);
    EXPECT_EQ(ClampFolderDepth(2), 2);
    EXPECT_EQ(ClampFolderDepth(0), 2);
    Tree tree;
    EXPECT_TRUE(FoldersAtDepth(tree.root, 1LL << 40, nullptr).Folders.empty());
}

TEST(FolderDepth, CancelStopsTheWalk) {
    Tree tree;
    TCancelToken token;
    int seen = 0;
    // The callback runs during the walk; cancelling on its second call must stop the walk before
    // any third call.
    const TFolderDepthWalk walk = FoldersAtDepth(tree.root, 3, &token, [&] {
        if (++seen == 2) token.Cancel();
    });
    EXPECT_TRUE(walk.Cancelled);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(walk.Folders.empty());  // stopped before it went below the root's entries

    // A token already set walks nothing.
    seen = 0;
    // The token is still cancelled from the walk above.
    const TFolderDepthWalk none = FoldersAtDepth(tree.root, 2, &token, [&] { ++seen; });
    EXPECT_TRUE(none.Cancelled);
    EXPECT_TRUE(none.Folders.empty());
    EXPECT_EQ(seen, 0);
}

TEST(FolderDepth, AMissingOrBlankRootFindsNothing) {
    TestDir dir;
    // A root that does not exist gives an empty list rather than failing.
    EXPECT_TRUE(FoldersAtDepth(dir / "missing", 2, nullptr).Folders.empty());
    EXPECT_TRUE(FoldersAtDepth("  ", 2, nullptr).Folders.empty());
    // Only an all-blank root text disables the button here.
    EXPECT_FALSE(FolderDepthOkEnabled(" \t"));
    EXPECT_TRUE(FolderDepthOkEnabled(" /r "));
}

}  // namespace
}  // namespace brx
