// The target folder is reached only through descriptors: symbolic links in the way are refused,
// and a new file replaces its target only on Commit.
#include "engine/decompress/extract_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/common/errors.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder with an empty "out", the usual target, and an empty "elsewhere"
// for links to point at, so a test can show nothing escaped into it.
class TargetFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = dir_.path();
        fs::create_directories(root_ / "out");
        fs::create_directories(root_ / "elsewhere");
    }

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    test::TestDir dir_;
    fs::path root_;
};

// The constructor makes every missing folder of its own path; OpenFolder makes the listed
// subfolders only when its create flag is true, and without it a missing one fails.
TEST_F(TargetFolderTest, CreatesMissingTargetAndSubfolders) {
    TTargetFolder folder((root_ / "new" / "deep").string());
    std::string error;
    auto sub = folder.OpenFolder({"a", "b"}, true, error);
    ASSERT_TRUE(sub) << error;
    EXPECT_TRUE(fs::is_directory(root_ / "new" / "deep" / "a" / "b"));
    EXPECT_FALSE(folder.OpenFolder({"missing"}, false, error));
}

// A link is refused both as the last folder and as one on the way to a deeper folder, even with
// create set, and "elsewhere" stays empty.
TEST_F(TargetFolderTest, SymbolicLinkToAFolderIsNotFollowed) {
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "out" / "link");
    TTargetFolder folder((root_ / "out").string());
    std::string error;
    EXPECT_FALSE(folder.OpenFolder({"link"}, true, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(folder.OpenFolder({"link", "sub"}, true, error));
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
}

// The caller's own last folders of the target are opened without following links: a link at
// any of them is refused, while a link in the part the user named is taken as it is.
TEST_F(TargetFolderTest, LinkFreeFoldersOfTheTargetRefuseALink) {
    // LinkFree counts trailing components opened without following links. For "out/link/new", 2
    // covers both "link" and "new", so the link is refused; 1 covers only "new", so "link" is
    // followed and "new" is made in "elsewhere". "named/mine" follows the user's own link to
    // "out", and a trailing ".." is refused.
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "out" / "link");
    fs::create_directory_symlink(root_ / "out", root_ / "named");
    struct {
        const char* Dest;  // below root_
        int LinkFree;
        bool Opens;
        const char* Made;  // a folder the opening makes, or ""
    } cases[] = {
        {"out/link", 1, false, ""},
        {"out/link/new", 2, false, ""},
        {"out/link/new", 1, true, "elsewhere/new"},  // the link is the user's own
        {"named/mine", 1, true, "out/mine"},
        {"out/sub/deeper", 2, true, "out/sub/deeper"},
        {"out/..", 1, false, ""},
    };
    for (const auto& c : cases) {
        std::string dest = (root_ / c.Dest).string();
        bool opened = true;
        try {
            TTargetFolder folder(dest, c.LinkFree);
            EXPECT_EQ(folder.Path(), dest);
            EXPECT_TRUE(folder.Made()) << c.Dest;
        } catch (const EBrxError& e) {
            opened = false;
            EXPECT_NE(std::string(e.what()).find(dest), std::string::npos) << e.what();
        }
        EXPECT_EQ(opened, c.Opens) << c.Dest << " " << c.LinkFree;
        if (*c.Made) {
            EXPECT_TRUE(fs::is_directory(root_ / c.Made)) << c.Dest;
        }
        if (!c.Opens) {
            EXPECT_TRUE(fs::is_empty(root_ / "elsewhere")) << c.Dest;
        }
        // Cleared so each case starts with "elsewhere" empty for the check above.
        fs::remove_all(root_ / "elsewhere" / "new");
    }
}

// Commit renames the written temporary onto the name, sets the time, and keeps only 0755 of 04755;
// the folder ends with one entry, so no temporary stays beside the file.
TEST_F(TargetFolderTest, CommitRenamesOverTheTargetWithTimeAndMode) {
    std::ofstream(root_ / "out" / "f.txt") << "old";
    TTargetFolder folder((root_ / "out").string());
    std::string error;
    auto temp = TTempTarget::Create(folder.Folder(), error);
    ASSERT_TRUE(temp) << error;
    const uint8_t data[] = {'n', 'e', 'w'};
    ASSERT_TRUE(temp->Write(data, sizeof data));
    EXPECT_EQ(Slurp(root_ / "out" / "f.txt"), "old");  // untouched until Commit
    ASSERT_EQ(temp->Commit("f.txt", 1'000'000'000, 04755, false, error),
              TTempTarget::TPlaced::Placed)
        << error;
    EXPECT_EQ(Slurp(root_ / "out" / "f.txt"), "new");
    struct stat st;
    ASSERT_EQ(::stat((root_ / "out" / "f.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1'000'000'000);
    EXPECT_EQ(st.st_mode & 07777, 0755u);  // permission bits only, never set-uid
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "out"), fs::directory_iterator()), 1);
}

// Destroying the temporary without Commit drops what it wrote and leaves the old file; one entry,
// during and after, shows nothing named ever appeared.
TEST_F(TargetFolderTest, DiscardLeavesTheOldFileAndNoTemporary) {
    std::ofstream(root_ / "out" / "f.txt") << "old";
    TTargetFolder folder((root_ / "out").string());
    std::string error;
    {
        auto temp = TTempTarget::Create(folder.Folder(), error);
        ASSERT_TRUE(temp);
        const uint8_t data[] = {'x'};
        ASSERT_TRUE(temp->Write(data, 1));
        // unnamed while being written: a killed process leaves nothing
        EXPECT_EQ(temp->TempName(), "");
        EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "out"), fs::directory_iterator()),
                  1);
    }  // destroyed without Commit
    EXPECT_EQ(Slurp(root_ / "out" / "f.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "out"), fs::directory_iterator()), 1);
}

// The name is a link to a file outside; Commit puts a regular file in place of the link, and the
// file it pointed at keeps its bytes.
TEST_F(TargetFolderTest, CommitReplacesASymbolicLinkItselfNotItsTarget) {
    std::ofstream(root_ / "elsewhere" / "victim") << "keep";
    fs::create_symlink(root_ / "elsewhere" / "victim", root_ / "out" / "f.txt");
    TTargetFolder folder((root_ / "out").string());
    std::string error;
    auto temp = TTempTarget::Create(folder.Folder(), error);
    ASSERT_TRUE(temp);
    const uint8_t data[] = {'n'};
    ASSERT_TRUE(temp->Write(data, 1));
    ASSERT_EQ(temp->Commit("f.txt", std::nullopt, 0644, false, error),
              TTempTarget::TPlaced::Placed);
    EXPECT_FALSE(fs::is_symlink(root_ / "out" / "f.txt"));
    EXPECT_EQ(Slurp(root_ / "elsewhere" / "victim"), "keep");
}

// StatAt describes the link itself, not its target, and gives an empty result for a name that does
// not exist.
TEST_F(TargetFolderTest, ProbeDoesNotFollowLinks) {
    fs::create_symlink(root_ / "elsewhere", root_ / "out" / "l");
    TTargetFolder folder((root_ / "out").string());
    auto st = StatAt(folder.Folder(), "l");
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->isLink());
    EXPECT_FALSE(StatAt(folder.Folder(), "none"));
}

// A path whose parent is a regular file cannot be made, so the constructor throws.
TEST_F(TargetFolderTest, UncreatableTargetFolderThrows) {
    std::ofstream(root_ / "plainfile") << "x";
    EXPECT_THROW(TTargetFolder((root_ / "plainfile" / "sub").string()), EBrxError);
}

}  // namespace
}  // namespace brx
