// The wizard's source list.
#include "app/wizard/wizard_sources.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

// Collects each entry's Path in list order, so a comparison with it checks order and duplicates as
// well as membership.
std::vector<std::string> Paths(const TWizardState& state) {
    std::vector<std::string> paths;
    for (const TWizardSource& s : state.Sources) paths.push_back(s.Path);
    return paths;
}

using Paths_ = std::vector<std::string>;

// Each case feeds its whole added list to one AddSourceFiles call. Paths differing only in letter
// case or by a prefix stay apart. A repeated path, or one differing only by a trailing "/", keeps
// only the first spelling. Blank and whitespace-only paths never reach the list.
TEST(WizardSources, DuplicatesAreExactPathsOnly) {
    struct Case {
        const char* name;
        Paths_ added;
        Paths_ listed;
    } cases[] = {
        {"a name that is a prefix of a listed one", {"/d/ab", "/d/a"}, {"/d/ab", "/d/a"}},
        {"a listed name that is a prefix", {"/d/a", "/d/ab"}, {"/d/a", "/d/ab"}},
        {"same path twice", {"/d/a", "/d/a"}, {"/d/a"}},
        {"a trailing delimiter is the same folder", {"/d/a/", "/d/a"}, {"/d/a/"}},
        {"letter case makes another name", {"/d/A", "/d/a"}, {"/d/A", "/d/a"}},
        {"blank paths are skipped", {"", "  ", "/x"}, {"/x"}},
    };
    // A fresh state per case keeps entries from an earlier case out of the duplicate check.
    for (const Case& c : cases) {
        TWizardState state;
        AddSourceFiles(state, c.added);
        EXPECT_EQ(Paths(state), c.listed) << c.name;
    }
}

// Any change to the sources drops the proposed TargetArchiveName, so a later proposal follows the
// new list. A new entry starts ticked, and FirstSource follows the list's head.
TEST(WizardSources, AddingTicksTheEntryAndForgetsTheProposedArchive) {
    TWizardState state;
    state.TargetArchiveName = "/d/old.zip";
    AddSourceFiles(state, {"/d/x.txt"});
    ASSERT_EQ(state.Sources.size(), 1u);
    EXPECT_TRUE(state.Sources[0].Checked);
    EXPECT_TRUE(state.TargetArchiveName.empty());
    EXPECT_EQ(state.FirstSource, "/d/x.txt");

    // The name is set again so the folder add is seen to clear it on its own.
    state.TargetArchiveName = "/d/x.zip";
    AddSourceFolder(state, "/e/f");
    EXPECT_EQ(Paths(state), (Paths_{"/d/x.txt", "/e/f"}));
    // Adding a folder also moves CurrentDir to it.
    EXPECT_EQ(state.CurrentDir, "/e/f");
    EXPECT_TRUE(state.TargetArchiveName.empty());

    state.TargetArchiveName = "/d/x.zip";
    AddSourceFolder(state, "");  // a cancelled chooser changes nothing
    // An empty folder path returns before the name or the list is touched.
    EXPECT_EQ(state.TargetArchiveName, "/d/x.zip");
    EXPECT_EQ(state.Sources.size(), 2u);
}

// An empty depth list leaves the sources as they were. A non-empty one replaces them all, drops
// repeats, and moves FirstSource to the new head.
TEST(WizardSources, DepthFoldersReplaceTheList) {
    TWizardState state;
    AddSourceFiles(state, {"/old"});
    SetDepthFolders(state, {});
    EXPECT_EQ(Paths(state), Paths_{"/old"});
    SetDepthFolders(state, {"/r/a", "/r/b", "/r/a"});
    EXPECT_EQ(Paths(state), (Paths_{"/r/a", "/r/b"}));
    EXPECT_EQ(state.FirstSource, "/r/a");
}

// SetAllChecked returns nullopt on an empty list. Otherwise it returns the state it set, ticked or
// not, for every entry.
TEST(WizardSources, TickAllUntickAllRemoveAndClear) {
    TWizardState state;
    EXPECT_EQ(SetAllChecked(state, true), std::nullopt);  // Next left alone on an empty list
    AddSourceFiles(state, {"/a", "/b", "/c"});
    EXPECT_EQ(SetAllChecked(state, false), false);
    for (const TWizardSource& s : state.Sources) EXPECT_FALSE(s.Checked);
    // Unticked entries are processed all the same.
    EXPECT_EQ(SourceItems(state), (Paths_{"/a", "/b", "/c"}));
    EXPECT_EQ(SetAllChecked(state, true), true);
    for (const TWizardSource& s : state.Sources) EXPECT_TRUE(s.Checked);

    // Selected is separate from Checked. Removal goes by Selected, so entries 0 and 2 go and "/b"
    // becomes FirstSource. The proposed name is cleared as on any other change.
    state.Sources[0].Selected = true;
    state.Sources[2].Selected = true;
    state.TargetArchiveName = "/a.zip";
    RemoveSelectedSources(state);
    EXPECT_EQ(Paths(state), Paths_{"/b"});
    EXPECT_EQ(state.FirstSource, "/b");
    EXPECT_TRUE(state.TargetArchiveName.empty());

    // Clearing empties FirstSource along with the list.
    ClearSources(state);
    EXPECT_TRUE(state.Sources.empty());
    EXPECT_TRUE(state.FirstSource.empty());
}

// In OneFolder mode SetStartFolder trims the path, makes it FirstSource and clears the proposed
// name. SourceItems then returns only that folder and ignores the listed entries.
TEST(WizardSources, StartFolderIsTheOneSourceOfOneFolderMode) {
    TWizardState state;
    state.ProcessMode = TWizardProcessMode::OneFolder;
    AddSourceFiles(state, {"/listed"});  // left from another mode: not used
    state.TargetArchiveName = "/x.zip";
    SetStartFolder(state, "  /data/in ");
    EXPECT_EQ(state.StartFolder, "/data/in");
    EXPECT_EQ(state.FirstSource, "/data/in");
    EXPECT_TRUE(state.TargetArchiveName.empty());
    EXPECT_EQ(SourceItems(state), Paths_{"/data/in"});

    // A start folder of only spaces counts as none, so there is nothing to process.
    state.StartFolder = "  ";
    EXPECT_TRUE(SourceItems(state).empty());
}

}  // namespace
}  // namespace brx
