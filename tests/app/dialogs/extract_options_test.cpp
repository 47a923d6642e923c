/*
 * Pins the rules of the extract dialog and its prompts as pure functions over a plain dialog
 * state. ExtractOkEnabled and BatchTargetControlsEnabled decide which controls are usable.
 * SetUnzipOptions copies a TExtractDlgState into a TDecompressSettings record, and its result
 * depends on whether the state is a single-archive window, a batch window or a command-line run.
 * Several tests reuse one record across calls, so stale values from an earlier call are part of
 * what they check. The prompt helpers turn button tags into overwrite actions.
 */
#include "app/dialogs/extract_options.h"

#include <gtest/gtest.h>

#include "app/dialogs/prompt_answers.h"

namespace brx {
namespace {

// Every mapping test starts from SetDefaults, so any field the test reads back was either written
// by SetUnzipOptions or left at its default.
TDecompressSettings FreshRecord() {
    TDecompressSettings record("", "TempUnZipOptions");
    record.SetDefaults();
    return record;
}

// A single-archive window with only the typed target path set; every other field keeps the state's
// defaults.
TExtractDlgState Single(std::string path) {
    TExtractDlgState state;
    state.PathText = std::move(path);
    return state;
}

// A batch window; appointed picks "extract to the typed path" over "beside each archive", and path
// is the typed target.
TExtractDlgState Batch(bool appointed, std::string path) {
    TExtractDlgState state;
    state.Batch = true;
    state.AppointedPath = appointed;
    state.PathText = std::move(path);
    return state;
}

// One row of the OK-button table: the state, the "Files" radio and its patterns, and whether OK is
// enabled.
struct TOkCase {
    const char* name;
    TExtractDlgState state;
    bool filesChecked;
    const char* patterns;
    bool ok;
};

TEST(ExtractDialogRules, OkFollowsTheTargetAndThePatterns) {
    const TOkCase cases[] = {
        {"absolute path", Single("/home/u/out"), false, "", true},
        {"blanks around an absolute path", Single("  /tmp  "), false, "", true},
        {"empty path", Single(""), false, "", false},
        {"relative folder name", Single("out"), false, "", false},
        {"drive letter is no Linux path", Single("C:\\out"), false, "", false},
        {"network path", Single("\\\\server\\share"), false, "", false},
        {"files without patterns", Single("/tmp"), true, "  ", false},
        {"files with patterns", Single("/tmp"), true, "*.txt", true},
        {"patterns but no path", Single(""), true, "*.txt", false},
        {"batch beside archives, all files", Batch(false, ""), false, "", true},
        {"batch beside archives, files without patterns", Batch(false, ""), true, "", false},
        {"batch beside archives, files with patterns", Batch(false, ""), true, "*.c", true},
        {"batch appointed without path", Batch(true, ""), false, "", false},
        {"batch appointed relative", Batch(true, "a/b"), false, "", false},
        {"batch appointed absolute", Batch(true, "/srv"), false, "", true},
        {"batch appointed, files without patterns", Batch(true, "/srv"), true, " ", false},
    };
    // Each row is copied by value because the table is const and the loop must write the radio and
    // pattern fields before checking.
    for (auto c : cases) {
        c.state.FileTypesChecked = c.filesChecked;
        c.state.FileTypes = c.patterns;
        EXPECT_EQ(ExtractOkEnabled(c.state), c.ok) << c.name;
    }
    // The batch target combo follows only the appointed choice: it is enabled with an empty path
    // and disabled with a typed path beside the archives.
    EXPECT_TRUE(BatchTargetControlsEnabled(Batch(true, "")));
    EXPECT_FALSE(BatchTargetControlsEnabled(Batch(false, "/srv")));
}

TEST(ExtractDialogRules, OverwriteItemsMapToTheRecordsActions) {
    const std::pair<int, TOverwriteAction> cases[] = {
        {0, TOverwriteAction::Ask},       {1, TOverwriteAction::OverwriteAll},
        {2, TOverwriteAction::RenameAll}, {3, TOverwriteAction::SkipAll},
        {-1, TOverwriteAction::Ask},      {4, TOverwriteAction::Ask},
    };
    // Combo indexes 0 to 3 map in order, and any index outside that range, such as -1 or 4, falls
    // back to Ask.
    for (auto [index, action] : cases) EXPECT_EQ(GetOverwriteActionInt(index), action) << index;
}

// The single window ignores its subfolder, structure, error and delete fields, so the record takes
// the fixed single-window values for those fields.
TEST(ExtractDialogRules, SingleWindowMapping) {
    auto record = FreshRecord();
    record.IncludeAllSubFolders = true;
    record.IgnoreError = true;
    record.Password = "secret";
    record.PasswordOption = TWrongPasswordAction::Skip;
    TExtractDlgState state = Single("  /home/u/out ");
    state.PathItemCount = 4;
    state.FileTypesChecked = true;
    state.FileTypes = " *.txt;*.md";
    state.OverwriteIndex = 2;
    state.RecreateDirs = false;
    state.MakeFolder = false;
    state.DeleteSource = true;  // not a command-line run: never deletes
    state.AllSubFolders = true;
    state.KeepStructure = true;
    // The blank-padded path is trimmed before it is stored, while the patterns keep their spaces.
    SetUnzipOptions(state, record);
    // A remembered wrong-password choice and the typed password are both reset, so each run asks
    // again.
    EXPECT_EQ(record.PasswordOption, TWrongPasswordAction::Ask);
    EXPECT_EQ(record.OverwriteAction, TOverwriteAction::RenameAll);
    EXPECT_FALSE(record.DeleteSourceFileWhenDone);
    EXPECT_FALSE(record.IncludeAllSubFolders);
    EXPECT_FALSE(record.RecreateDirsWhenExtract);
    EXPECT_FALSE(record.IgnoreError);
    // The stored count is one less than the combo's item count, so 4 becomes 3 here and 1 becomes
    // 0 in the batch test.
    EXPECT_EQ(record.LastUsedPathCount, 3);
    EXPECT_FALSE(record.MakeDirByFileName);
    EXPECT_FALSE(record.RebuildSourceStructure);
    EXPECT_EQ(record.TargetPath, "/home/u/out");
    EXPECT_EQ(record.TargetOption, TTargetOption::TargetPath);
    EXPECT_EQ(record.ExtractFileTypeList, " *.txt;*.md");  // as typed
    EXPECT_TRUE(record.Password.empty());

    // The same state as a command-line run is the only case in which the single window honours
    // DeleteSource.
    state.CommandLine = true;
    SetUnzipOptions(state, record);
    EXPECT_TRUE(record.DeleteSourceFileWhenDone);
}

// Unlike the single window, the batch window passes its delete, subfolder and structure flags
// through and always sets IgnoreError.
TEST(ExtractDialogRules, BatchWindowMapping) {
    auto record = FreshRecord();
    TExtractDlgState state = Batch(true, "/srv/out");
    state.AllSubFolders = true;
    state.KeepStructure = false;
    state.DeleteSource = true;
    state.PathItemCount = 1;
    state.FileTypesChecked = false;
    state.FileTypes = "*.txt";  // ignored: "All files" is checked
    SetUnzipOptions(state, record);
    EXPECT_TRUE(record.DeleteSourceFileWhenDone);
    EXPECT_TRUE(record.IncludeAllSubFolders);
    EXPECT_TRUE(record.IgnoreError);
    EXPECT_EQ(record.LastUsedPathCount, 0);
    EXPECT_FALSE(record.RebuildSourceStructure);
    EXPECT_EQ(record.TargetOption, TTargetOption::TargetPath);
    EXPECT_EQ(record.TargetPath, "/srv/out");
    EXPECT_TRUE(record.ExtractFileTypeList.empty());
}

// An earlier run's target must not survive a run without a typed path: option 3 with an empty
// path would send every archive to "/name/".
TEST(ExtractDialogRules, AnEmptyPathLeavesNoStaleTarget) {
    auto record = FreshRecord();
    SetUnzipOptions(Batch(true, "/srv/out"), record);
    ASSERT_EQ(record.TargetOption, TTargetOption::TargetPath);
    SetUnzipOptions(Single("   "), record);
    EXPECT_EQ(record.TargetOption, TTargetOption::BesideItem);
    EXPECT_TRUE(record.TargetPath.empty());

    SetUnzipOptions(Batch(true, "/srv/out"), record);
    SetUnzipOptions(Batch(false, "/srv/out"), record);  // beside each archive, combo disabled
    EXPECT_EQ(record.TargetOption, TTargetOption::BesideItem);
    EXPECT_TRUE(record.TargetPath.empty());
}

// Prompt tags 1 to 6 each map to one answer, and any other tag, like closing the window, gives the
// most cautious answer, SkipOnce.
TEST(PromptAnswers, OverwriteTagsAndTheClosedWindow) {
    const std::pair<int, TOverwriteAction> cases[] = {
        {1, TOverwriteAction::OverwriteOnce}, {2, TOverwriteAction::SkipOnce},
        {3, TOverwriteAction::RenameOnce},    {4, TOverwriteAction::RenameAll},
        {5, TOverwriteAction::OverwriteAll},  {6, TOverwriteAction::SkipAll},
        {0, TOverwriteAction::SkipOnce},      {7, TOverwriteAction::SkipOnce},
    };
    for (auto [tag, answer] : cases) EXPECT_EQ(OverwriteAnswerForTag(tag), answer) << tag;
    EXPECT_EQ(kOverwriteClosedAnswer, TOverwriteAction::SkipOnce);
}

// A pattern is needed only when the "Files" choice is on, and a pattern of only a space and a tab
// counts as none.
TEST(PromptAnswers, DeleteNeedsAPatternOnlyForFiles) {
    EXPECT_TRUE(DeleteOkEnabled(false, ""));
    EXPECT_FALSE(DeleteOkEnabled(true, " \t"));
    EXPECT_TRUE(DeleteOkEnabled(true, "*.o"));
}

}  // namespace
}  // namespace brx
