// The batch wizard's page graph and the enable rules of its pages.
#include "app/wizard/wizard_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

using test::TestDir;
using M = TWizardMode;
using P = TWizardProcessMode;

// Sets only the mode, the process mode and the packing item; every other field keeps its default.
TWizardState State(M mode, P process, int zipProcess = 0) {
    TWizardState state;
    state.Mode = mode;
    state.ProcessMode = process;
    state.Zip.ProcessIndex = zipProcess;
    return state;
}

// Labels a failing case by the three inputs that tell the states apart.
std::string Name(const TWizardState& s) {
    return "mode " + std::to_string(static_cast<int>(s.Mode)) + " process " +
           std::to_string(static_cast<int>(s.ProcessMode)) + " zip item " +
           std::to_string(s.Zip.ProcessIndex);
}

struct TGraphCase {
    TWizardState state;
    // next and back hold the expected move from each page, indexed 0 to kWizardLastPage.
    int next[8];
    int back[8];
};

TEST(WizardPageGraph, NextAndBackForEveryModeAndPage) {
    // Columns are the pages 0..7; pages a mode never reaches still get a defined move.
    const TGraphCase cases[] = {
        {State(M::Compression, P::FilesAndFolders, 0),
         {1, 3, 3, 6, 5, 6, 7, 0},
         {7, 0, 0, 1, 1, 3, 3, 6}},
        {State(M::Compression, P::FilesAndFolders, 1),
         {1, 3, 3, 5, 5, 6, 7, 0},
         {7, 0, 0, 1, 1, 3, 5, 6}},
        {State(M::Compression, P::FilesAndFolders, 2),
         {1, 3, 3, 5, 5, 6, 7, 0},
         {7, 0, 0, 1, 1, 3, 5, 6}},
        {State(M::Compression, P::OneFolder, 0),
         {2, 3, 3, 6, 5, 6, 7, 0},
         {7, 0, 0, 2, 2, 3, 3, 6}},
        {State(M::Compression, P::OneFolder, 2),
         {2, 3, 3, 5, 5, 6, 7, 0},
         {7, 0, 0, 2, 2, 3, 5, 6}},
        // Folders mode hides the packing list: its item 0 no longer skips the target page.
        {State(M::Compression, P::Folders, 0), {1, 3, 3, 5, 5, 6, 7, 0}, {7, 0, 0, 1, 1, 3, 5, 6}},
        {State(M::Extraction, P::FilesAndFolders, 0),
         {1, 4, 4, 6, 5, 6, 7, 0},
         {7, 0, 0, 1, 1, 4, 5, 6}},
        {State(M::Extraction, P::OneFolder, 0), {2, 4, 4, 6, 5, 6, 7, 0}, {7, 0, 0, 2, 2, 4, 5, 6}},
        // The packing list's item means nothing to an extraction.
        {State(M::Extraction, P::OneFolder, 1), {2, 4, 4, 5, 5, 6, 7, 0}, {7, 0, 0, 2, 2, 4, 5, 6}},
    };
    // Trace for compression with files and folders, item 0: 0 goes to 1, then 3, then 6, skipping
    // 5, then 7 and round to 0. Items 1 and 2 pass through 5 instead, and One folder starts with 2
    // in place of 1.
    for (const TGraphCase& c : cases) {
        for (int page = 0; page <= kWizardLastPage; ++page) {
            EXPECT_EQ(GetNextPageIndex(c.state, page), c.next[page])
                << Name(c.state) << " " << page;
            EXPECT_EQ(GetPreviousPageIndex(c.state, page), c.back[page])
                << Name(c.state) << " " << page;
        }
    }
}

TEST(WizardPageGraph, BackRetracesEveryWalkThroughTheWizard) {
    const TWizardState states[] = {
        State(M::Compression, P::FilesAndFolders, 0), State(M::Compression, P::FilesAndFolders, 1),
        State(M::Compression, P::OneFolder, 0),       State(M::Compression, P::OneFolder, 2),
        State(M::Compression, P::Folders, 0),         State(M::Extraction, P::FilesAndFolders, 0),
        State(M::Extraction, P::OneFolder, 0),
    };
    // Walking Next from the first page until it wraps round must be undone step by step by Back.
    // The bound of 9 stops a loop in the graph, and ASSERT ends the whole test there, so later
    // states go unchecked.
    for (const TWizardState& state : states) {
        int page = wpProcessMode;
        int steps = 0;
        do {
            const int next = GetNextPageIndex(state, page);
            EXPECT_EQ(GetPreviousPageIndex(state, next), page) << Name(state) << " " << page;
            page = next;
            ASSERT_LT(++steps, 9) << Name(state);
        } while (page != wpProcessMode);
        // The shortest cycle in the table above, 0, 1, 3, 6, 7, is five steps long.
        EXPECT_GE(steps, 5) << Name(state);
    }
}

// Takes C strings, so paths built from a test folder are set on the entry afterwards, as the
// archive-name test does.
TWizardState WithSources(std::initializer_list<const char*> paths) {
    TWizardState state;
    for (const char* p : paths) state.Sources.push_back({p});
    return state;
}

TEST(WizardPageStatus, ButtonsOfEachPage) {
    struct Case {
        int page;
        bool back, nextVisible, nextEnabled, startVisible;
    } cases[] = {
        {wpProcessMode, false, true, true, false},
        {wpExtractOptions, true, true, true, false},
        {wpTargetPath, true, true, true, false},
        {wpStartNow, true, false, true, true},
    };
    for (const Case& c : cases) {
        TWizardState state = WithSources({"/d/a"});
        // updateStatus takes the state by reference and may change it, as well as returning the
        // button states.
        const TPageStatus status = updateStatus(state, c.page);
        // Every page listed here reports a change; Back is off only on the first page, and Start
        // replaces Next on the last.
        EXPECT_TRUE(status.Changed) << c.page;
        EXPECT_EQ(status.BackEnabled, c.back) << c.page;
        EXPECT_EQ(status.NextVisible, c.nextVisible) << c.page;
        EXPECT_EQ(status.NextEnabled, c.nextEnabled) << c.page;
        EXPECT_EQ(status.StartVisible, c.startVisible) << c.page;
    }
    TWizardState state;
    // On the completion page the status reports no change.
    EXPECT_FALSE(updateStatus(state, wpComplete).Changed);
}

TEST(WizardPageStatus, FirstPageStartsANewTask) {
    TWizardState state = WithSources({"/d/a", "/d/b"});
    state.StartFolder = "/d";
    state.FirstSource = "/d/a";
    state.TargetArchiveName = "/d/d.zip";
    // Returning to the first page drops the sources, the start folder, the first source and the
    // proposed archive name, so a new task starts empty.
    EXPECT_TRUE(updateStatus(state, wpProcessMode).SourcesCleared);
    EXPECT_TRUE(state.Sources.empty());
    EXPECT_TRUE(state.StartFolder.empty());
    EXPECT_TRUE(state.FirstSource.empty());
    EXPECT_TRUE(state.TargetArchiveName.empty());
}

TEST(WizardPageStatus, SourcePageFollowsTheList) {
    TWizardState empty;
    // An empty list disables both Next and the list button, but Back stays available.
    TPageStatus status = updateStatus(empty, wpAddFiles);
    EXPECT_FALSE(status.NextEnabled);
    EXPECT_FALSE(status.ListButtonEnabled);
    EXPECT_TRUE(status.BackEnabled);

    TWizardState listed = WithSources({"/d/b", "/d/a"});
    // FirstSource is the first entry in list order, not the smallest path.
    status = updateStatus(listed, wpAddFiles);
    EXPECT_TRUE(status.NextEnabled);
    EXPECT_TRUE(status.ListButtonEnabled);
    EXPECT_EQ(listed.FirstSource, "/d/b");
}

TEST(WizardPageStatus, StartFolderPageNeedsAnExistingFolder) {
    TestDir dir;
    std::ofstream(dir / "file") << "x";
    const std::pair<std::string, bool> cases[] = {
        {dir.path(), true}, {"  " + dir.path() + " ", true}, {"", false},
        {"   ", false},     {dir / "missing", false},        {dir / "file", false},
    };
    // The text is trimmed and must name an existing folder; a plain file fails, and focus goes to
    // the browse button whatever the text.
    for (const auto& [folder, enabled] : cases) {
        TWizardState state = State(M::Compression, P::OneFolder);
        state.StartFolder = folder;
        const TPageStatus status = updateStatus(state, wpStartPath);
        EXPECT_EQ(status.NextEnabled, enabled) << folder;
        EXPECT_EQ(status.Focus, TPageFocus::BrowseStartFolder);
        // StartFolderNextEnabled applies the same rule to the bare text.
        EXPECT_EQ(StartFolderNextEnabled(folder), enabled) << folder;
    }
}

TEST(WizardPageStatus, ZipOptionsPageProposesAnArchiveOnce) {
    TestDir dir;
    std::filesystem::create_directory(dir / "src");
    std::ofstream(dir / "src/a.txt") << "a";
    std::ofstream(dir / "src/b.txt") << "b";

    TWizardState one = WithSources({""});
    one.Sources[0].Path = dir / "src/a.txt";
    // With one source file the archive is named after it and placed beside it, and CurrentDir
    // becomes that file's folder.
    TPageStatus status = updateStatus(one, wpZipOptions);
    EXPECT_EQ(one.TargetArchiveName, dir / "src/a.zip");  // a single file: named after it
    EXPECT_EQ(one.Zip.ArchiveText, one.TargetArchiveName);
    EXPECT_EQ(one.CurrentDir, dir / "src");
    EXPECT_TRUE(status.NextEnabled);
    EXPECT_EQ(status.Focus, TPageFocus::ArchiveCombo);

    TWizardState two = one;
    two.Sources.push_back({dir / "src/b.txt"});
    two.TargetArchiveName.clear();
    // two still carries one's ArchiveText, so only an empty TargetArchiveName brings a new
    // proposal; with several files the archive is named after their folder src and placed inside
    // it.
    updateStatus(two, wpZipOptions);
    EXPECT_EQ(two.TargetArchiveName, dir / "src/src.zip");  // several: after their folder

    TWizardState folder = State(M::Compression, P::OneFolder);
    folder.StartFolder = dir / "src";
    // In One folder mode the name comes from the start folder, and the archive sits beside that
    // folder, not inside it.
    updateStatus(folder, wpZipOptions);
    EXPECT_EQ(folder.TargetArchiveName, dir / "src.zip");

    // A name already proposed (or chosen) is kept.
    TWizardState kept = one;
    kept.TargetArchiveName = "/elsewhere/mine.zip";
    updateStatus(kept, wpZipOptions);
    // The kept name is copied into the page's archive text.
    EXPECT_EQ(kept.Zip.ArchiveText, "/elsewhere/mine.zip");

    TWizardState none;
    // No sources and no name leave the archive box empty, which blocks Next.
    status = updateStatus(none, wpZipOptions);
    EXPECT_TRUE(none.Zip.ArchiveText.empty());
    EXPECT_FALSE(status.NextEnabled);
}

TEST(WizardPageStatus, StartPageTakesTheTypedArchiveName) {
    TWizardState state;
    state.TargetArchiveName = "/old.zip";
    state.Zip.ArchiveText = "  /new/x.zip ";
    // The trimmed typed name replaces the earlier archive name on the start page.
    updateStatus(state, wpStartNow);
    EXPECT_EQ(state.TargetArchiveName, "/new/x.zip");
}

TEST(WizardFoldersMode, ControlsShownInEachMode) {
    struct Case {
        P process;
        int zipItem;
        bool foldersHeading, addFile, depthCombo, processCombo, archiveGroup, filePath;
    } cases[] = {
        {P::FilesAndFolders, 0, false, true, false, true, true, true},
        {P::FilesAndFolders, 1, false, true, false, true, false, false},
        {P::OneFolder, 2, false, true, false, true, false, false},
        {P::Folders, 0, true, false, true, false, false, true},
        {P::Folders, 1, true, false, true, false, false, true},
    };
    // Folders mode shows the folders heading and the depth box and hides the add-file button and
    // the packing list. Outside it, the archive group and the file path are live only for packing
    // item 0. In folders mode the file path stays live for items 0 and 1 alike.
    for (const Case& c : cases) {
        const TFoldersModeView view =
            FoldersModeVisibility(State(M::Compression, c.process, c.zipItem));
        const std::string name =
            std::to_string(static_cast<int>(c.process)) + "/" + std::to_string(c.zipItem);
        EXPECT_EQ(view.AddFoldersHeading, c.foldersHeading) << name;
        EXPECT_EQ(view.AddFileButton, c.addFile) << name;
        EXPECT_EQ(view.DepthCombo, c.depthCombo) << name;
        EXPECT_EQ(view.ProcessModCombo, c.processCombo) << name;
        EXPECT_EQ(view.ArchiveGroup, c.archiveGroup) << name;
        EXPECT_EQ(view.FilePathEnabled, c.filePath) << name;
    }
}

TEST(WizardEnableRules, ZipOptionsNext) {
    struct Case {
        const char* name;
        P process;
        int zipItem;
        const char* archive;
        TAddPasswordChoice password;
        bool passwordGiven;
        bool next;
    } cases[] = {
        {"archive named", P::FilesAndFolders, 0, "/d/x.zip", TAddPasswordChoice::None, false, true},
        {"archive blank", P::FilesAndFolders, 0, "  ", TAddPasswordChoice::None, false, false},
        {"one per file needs no name", P::FilesAndFolders, 1, "", TAddPasswordChoice::None, false,
         true},
        {"folders mode needs no name", P::Folders, 0, "", TAddPasswordChoice::None, false, true},
        {"random password", P::FilesAndFolders, 0, "x", TAddPasswordChoice::Random, false, true},
        {"user password not given", P::FilesAndFolders, 0, "x", TAddPasswordChoice::User, false,
         false},
        {"user password given", P::FilesAndFolders, 0, "x", TAddPasswordChoice::User, true, true},
    };
    for (const Case& c : cases) {
        TWizardState state = State(M::Compression, c.process, c.zipItem);
        state.Zip.ArchiveText = c.archive;
        state.Zip.Password = c.password;
        state.Zip.UserPasswordGiven = c.passwordGiven;
        // An archive name is needed for packing item 0 outside folders mode, but not for item 1 or
        // in folders mode, and blanks do not count as a name. A user password must also have been
        // given, while a random one needs nothing more.
        EXPECT_EQ(ZipOptionsNextEnabled(state), c.next) << c.name;
    }
}

TEST(WizardEnableRules, ExtractOptionsNext) {
    const std::tuple<bool, const char*, bool> cases[] = {
        {false, "", true},    {false, "  ", true},   {true, "", false},
        {true, " \t", false}, {true, "*.txt", true},
    };
    for (const auto& [filesChecked, patterns, next] : cases) {
        TWizardExtractOptions options;
        options.FileTypesChecked = filesChecked;
        options.FileTypes = patterns;
        // Patterns are required only when the file-type box is checked, and blanks or a tab count
        // as none.
        EXPECT_EQ(ExtractOptionsNextEnabled(options), next) << filesChecked << " '" << patterns;
    }
}

TEST(WizardEnableRules, TargetPage) {
    struct Case {
        bool appointed;
        const char* path;
        bool controls, next, browse;
    } cases[] = {
        {false, "", false, true, false},
        {false, "relative", false, true, false},  // the disabled combo does not count
        {true, "", true, false, true},
        {true, "   ", true, false, true},
        {true, "out/here", true, false, false},
        {true, "C:\\out", true, false, false},  // no drive letters on Linux
        {true, " /srv/out ", true, true, false},
    };
    for (const Case& c : cases) {
        TWizardTarget target;
        target.AppointedPath = c.appointed;
        target.PathText = c.path;
        // Controls are live only with an appointed path. Next needs no path when none is
        // appointed, and otherwise needs a trimmed absolute path. Browsing is suggested only for a
        // blank appointed path, so a relative path blocks Next without asking to browse.
        EXPECT_EQ(TargetControlsEnabled(target), c.controls) << c.appointed << c.path;
        EXPECT_EQ(TargetNextEnabled(target), c.next) << c.appointed << c.path;
        EXPECT_EQ(TargetNeedsBrowse(target), c.browse) << c.appointed << c.path;
    }
}

TEST(WizardEnableRules, AddFilesFilterFollowsTheMode) {
    EXPECT_EQ(SourceFileFilter(M::Compression), "*.*");
    EXPECT_EQ(SourceFileFilter(M::Extraction), "*.zip");
}

}  // namespace
}  // namespace brx
