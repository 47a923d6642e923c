// Viewing entries without a window: the entry extracted alone, by its exact name, with the real
// extraction driver into a private folder, opened by the opener its command asks for, and every
// folder gone when it is no longer needed.
#include "app/browser/view_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/fileutil/error_log.h"
#include "app/lang/lang.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary, so bin.dat keeps all 256 bytes. An unreadable or missing file
// gives an empty string.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records what the desktop was asked to open, and what the file held then.
class TRecordingShell : public TJobShell {
  public:
    // The opens flag sets what OpenFile answers: true acts as a desktop that opened the file,
    // false as one that could not.
    explicit TRecordingShell(bool opens) : opens_(opens) {}
    bool OpenFile(const std::string& Path) override {
        Opened.push_back(Path);
        // The content is read during the call, before the view's folder can be removed.
        Held.push_back(Content(Path));
        return opens_;
    }
    bool OpenFolder(const std::string&) override { return false; }
    std::vector<std::string> Opened, Held;

  private:
    bool opens_;
};

class ViewEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // TMPDIR is saved so that TearDown can restore it. XDG_DATA_HOME points into the test
        // folder, so the error log is written there and not among the user's files.
        if (const char* tmp = std::getenv("TMPDIR")) oldTmp_ = tmp;
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "src");
        std::ofstream(dir_ / "src/secret.txt") << "secret";
        // Names that look like patterns must select only themselves.
        const std::string script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('*.txt', 'star')
    z.writestr('a.txt', 'alpha')
    z.writestr('docs/b.txt', 'beta')
    z.writestr('bin.dat', bytes(range(256)))
)";
        std::ofstream(dir_ / "make.py") << script;
        // The script writes four deflated entries, one of them named "*.txt". zip then adds
        // secret.txt with a password, so that entry cannot come out without one.
        ASSERT_EQ(std::system(("python3 " + dir_ / "make.py" + " " + archive_).c_str()), 0);
        ASSERT_EQ(
            std::system(
                ("cd " + dir_ / "src" + " && zip -q -P pw " + archive_ + " secret.txt").c_str()),
            0);
        services_.Extract = [](const std::string& archive, const std::string& name,
                               const std::string& folder) {
            // The real extraction driver runs, called with a default-constructed TJobServices.
            ExtractEntryInto(TJobServices{}, archive, name, folder);
        };
        // The viewer callback records the file, its content, its folder's permission bits (-1 if
        // stat fails), and how many entries share that folder. All of this is taken during the
        // call, before the folder can go.
        services_.OpenInViewer = [this](const std::string& file) {
            viewed_.push_back(file);
            heldInViewer_.push_back(Content(file));
            struct stat st;
            folderMode_ = ::stat(fs::path(file).parent_path().c_str(), &st) == 0
                              ? int(st.st_mode & 0777)
                              : -1;
            filesBeside_ = int(std::distance(fs::directory_iterator(fs::path(file).parent_path()),
                                             fs::directory_iterator()));
        };
        services_.ShowError = [this](const std::string& text) { errors_.push_back(text); };
    }

    void TearDown() override {
        // An empty saved value is taken to mean TMPDIR was unset.
        if (oldTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    }

    std::string oldTmp_;
    test::TestDir dir_;
    // Declared after dir_, so dir_ is already built when this path is made from it.
    const std::string archive_ = dir_ / "data.zip";
    TViewFolders folders_;
    TViewServices services_;
    std::vector<std::string> viewed_, heldInViewer_, errors_;
    int folderMode_ = -1, filesBeside_ = 0;
};

TEST(ViewCommand, TheSenderChoosesTheOpener) {
    const struct {
        TViewSender Sender;
        TViewOpener Opener;
        bool SaysSelect;
    } cases[] = {
        {TViewSender::ToolButton, TViewOpener::TextViewer, true},
        {TViewSender::MenuItem, TViewOpener::TextViewer, false},
        {TViewSender::List, TViewOpener::Shell, false},
    };
    // Only the tool button says to select first. The list opens entries through the desktop, while
    // the button and the menu item use the text viewer.
    for (const auto& c : cases) {
        EXPECT_EQ(ViewOpenerFor(c.Sender), c.Opener) << int(c.Sender);
        EXPECT_EQ(SaysSelectFirst(c.Sender), c.SaysSelect) << int(c.Sender);
    }
}

TEST(ViewCommand, TheFileAnEntryBecomes) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "/v/a.txt"},
        {"docs/b.txt", "/v/b.txt"},   // no stored folders
        {"docs\\b.txt", "/v/b.txt"},  // both delimiters split, as the extraction splits
        {"*.txt", "/v/*.txt"},        // a name, not a pattern
        {"../up.txt", "/v/up.txt"},   // only the last part is used
        {"docs/", ""},                // a folder has no file
        {"docs/..", ""},              // refused by the extraction
    };
    // Only the text after the last '/' or '\\' is kept, and an entry with no file name gives an
    // empty path.
    for (auto [stored, file] : cases) EXPECT_EQ(ViewedFilePath("/v", stored), file) << stored;
}

TEST_F(ViewEntryTest, TheViewerShowsTheEntryAloneAndItsFolderGoesWithIt) {
    const TViewResult result =
        ViewEntryInTempFolder(folders_, services_, archive_, "*.txt", TViewOpener::TextViewer);
    EXPECT_EQ(result, TViewResult::InViewer);
    ASSERT_EQ(viewed_.size(), 1u);
    EXPECT_EQ(heldInViewer_[0], "star");
    EXPECT_EQ(filesBeside_, 1);  // "*.txt" took nothing else along
    EXPECT_EQ(folderMode_, 0700);
    const fs::path folder = fs::path(viewed_[0]).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::path(dir_ / "tmp"));
    // The folder is made under $TMPDIR, with a name starting "XR" and mode 0700.
    EXPECT_EQ(folder.filename().string().rfind("XR", 0), 0u);
    // Once the viewer returns, its folder is removed at once, and the list of kept folders is
    // empty again.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(folders_.Folders().empty());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ViewEntryTest, TheDesktopKeepsItsFileUntilTheBrowserEnds) {
    TRecordingShell shell(true);
    services_.Shell = &shell;
    // Two views of one entry open two separate files in two folders, each kept until
    // DeleteViewFolders.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            ViewEntryInTempFolder(folders_, services_, archive_, "docs/b.txt", TViewOpener::Shell),
            TViewResult::WithShell);
    EXPECT_TRUE(viewed_.empty());
    ASSERT_EQ(shell.Opened.size(), 2u);
    EXPECT_NE(shell.Opened[0], shell.Opened[1]);  // every view has a folder of its own
    EXPECT_EQ(shell.Held, (std::vector<std::string>{"beta", "beta"}));
    ASSERT_EQ(folders_.Folders().size(), 2u);
    for (const std::string& file : shell.Opened) EXPECT_EQ(Content(file), "beta");
    folders_.DeleteViewFolders();
    for (const std::string& file : shell.Opened)
        EXPECT_FALSE(fs::exists(fs::path(file).parent_path()));
}

TEST_F(ViewEntryTest, WhatTheDesktopCannotOpenGoesToTheViewer) {
    TRecordingShell shell(false);
    services_.Shell = &shell;
    // When the desktop answers false, the file falls back to the viewer, and its folder goes just
    // as with any viewer view.
    EXPECT_EQ(ViewEntryInTempFolder(folders_, services_, archive_, "a.txt", TViewOpener::Shell),
              TViewResult::InViewer);
    EXPECT_EQ(shell.Opened.size(), 1u);
    EXPECT_EQ(heldInViewer_, std::vector<std::string>{"alpha"});
    EXPECT_TRUE(folders_.Folders().empty());
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ViewEntryTest, AnEntryThatDoesNotComeOutIsReportedAndLeavesNoFolder) {
    // Encrypted, and no password is given: the safe answer skips it.
    EXPECT_EQ(
        ViewEntryInTempFolder(folders_, services_, archive_, "secret.txt", TViewOpener::TextViewer),
        TViewResult::NotExtracted);
    EXPECT_TRUE(viewed_.empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Cannot open file "), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("/secret.txt, it maybe corrupted"), std::string::npos);
    // The same text also appears in the error log, which XDG_DATA_HOME placed inside the test
    // folder.
    EXPECT_NE(Content(ErrorLogFile()).find(errors_[0]), std::string::npos);
    EXPECT_TRUE(folders_.Folders().empty());
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(ViewEntryTest, RemovingTheFoldersNeverFollowsALink) {
    TRecordingShell shell(true);
    services_.Shell = &shell;
    ViewEntryInTempFolder(folders_, services_, archive_, "bin.dat", TViewOpener::Shell);
    ASSERT_EQ(folders_.Folders().size(), 1u);
    fs::create_directories(dir_ / "outside");
    std::ofstream(dir_ / "outside/keep.txt") << "keep";
    // A link inside a view folder points outside it. Deletion is expected to remove the link, not
    // what it leads to.
    fs::create_directory_symlink(dir_ / "outside", folders_.Folders()[0] + "/link");
    folders_.Delete(dir_ / "outside");  // not one of ours: left alone
    EXPECT_TRUE(fs::exists(dir_ / "outside/keep.txt"));
    folders_.DeleteViewFolders();
    EXPECT_TRUE(fs::exists(dir_ / "outside/keep.txt"));
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    // All 256 bytes came out whole, zero bytes included.
    EXPECT_EQ(shell.Held[0].size(), 256u);
}

}  // namespace
}  // namespace brx
