/*
 * Tests the compress dialog's rules apart from its window. They cover which packing item a
 * command-line mode picks, which groups and controls show or enable, and when Start is allowed.
 * They cover how the typed archive name becomes the target path, and how the control values in
 * TCompressDlgState are written into a settings record by SetZipOptions and rebuilt by
 * StateFromSettings, so one round trip must give the same pages back. They also cover what the
 * dialog remembers between runs: attached files, target folders and the comment file. The memory
 * tests run in a private home, so the profile and comment file they write are their own.
 */
#include "app/dialogs/compress_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings/profile.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

TCompressSettings FreshRecord() {
    TCompressSettings record("", "DllZipOptions");
    record.SetDefaults();
    return record;
}

// Reads the whole file in binary mode, so line ends are compared exactly.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CompressDialogRules, CommandLineModesPickThePackingItem) {
    // Mode 1 picks item 0, mode 6 item 2 and mode 9 item 1; modes 0, 7 and 11 fall back to item 0.
    const std::pair<int, int> cases[] = {{1, 0}, {6, 2}, {9, 1}, {0, 0}, {7, 0}, {11, 0}};
    for (auto [mode, index] : cases) EXPECT_EQ(ProcessIndexForMode(mode), index) << mode;
}

// The inputs are the packing item, the appointed-path box and its text, and the password choice
// with whether a user password was confirmed. The expected group visibility, enabled states and
// Start come after them.
struct TRuleCase {
    const char* name;
    int process;
    bool appointed;
    const char* path;
    TAddPasswordChoice password;
    bool passwordGiven;
    bool archiveGroup, filePath, targetControls, passwordButton, start;
};

TEST(CompressDialogRules, GroupsControlsAndStartFollowTheChoices) {
    using P = TAddPasswordChoice;
    // From the rows: the archive group shows only for all-in-one (item 0), and the target controls
    // follow the appointed-path box. For one archive per file or folder with an appointed path,
    // Start needs the trimmed path to be absolute: blank, "out" and "C:\out" block it, " /srv/out
    // " passes. With all-in-one a stale appointed path does not matter, but a user password not
    // yet given blocks Start.
    const TRuleCase cases[] = {
        {"all in one", 0, false, "", P::None, false, true, true, false, false, true},
        {"all in one, stale appointed path", 0, true, "", P::None, false, true, true, true, false,
         true},
        {"per file beside sources", 1, false, "", P::None, false, false, false, false, false, true},
        {"per file, appointed empty", 1, true, "  ", P::None, false, false, false, true, false,
         false},
        {"per file, appointed relative", 1, true, "out", P::None, false, false, false, true, false,
         false},
        {"per file, appointed drive letter", 1, true, "C:\\out", P::None, false, false, false, true,
         false, false},
        {"per folder, appointed absolute", 2, true, " /srv/out ", P::None, false, false, false,
         true, false, true},
        {"random passwords", 0, false, "", P::Random, false, true, true, false, false, true},
        {"user password not given", 0, false, "", P::User, false, true, true, false, true, false},
        {"user password given", 0, false, "", P::User, true, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        TCompressDlgState state;
        state.ProcessIndex = c.process;
        state.AppointedPath = c.appointed;
        state.PathText = c.path;
        state.Password = c.password;
        state.UserPasswordGiven = c.passwordGiven;
        EXPECT_EQ(ArchiveGroupVisible(state), c.archiveGroup) << c.name;
        EXPECT_EQ(TargetGroupVisible(state), !c.archiveGroup) << c.name;
        EXPECT_EQ(FilePathEnabled(state), c.filePath) << c.name;
        EXPECT_EQ(TargetControlsEnabled(state), c.targetControls) << c.name;
        EXPECT_EQ(UserPasswordButtonEnabled(state), c.passwordButton) << c.name;
        EXPECT_EQ(StartEnabled(state), c.start) << c.name;
    }
}

TEST(CompressDialogRules, TargetArchiveName) {
    const struct {
        const char* typed;
        const char* base;
        const char* name;
    } cases[] = {
        {"backup", "/home/u", "/home/u/backup.zip"},
        {"backup", "/home/u/", "/home/u/backup.zip"},
        {"  Backup.ZIP ", "/w", "/w/Backup.ZIP"},
        {"archive.tar.gz", "/w", "/w/archive.tar.gz.zip"},
        {"/srv/a.zip", "/w", "/srv/a.zip"},
        {"/srv/a.zipx", "/w", "/srv/a.zipx.zip"},
        {"sub/a", "/w", "sub/a.zip"},
        {"日本語", "/w", "/w/日本語.zip"},
        {"   ", "/w", ""},  // nothing typed: the job names the archive itself
    };
    // For example, "archive.tar.gz" gets ".zip" appended, since only a .zip ending in any case is
    // kept. "sub/a" stays relative and is not joined to the base. Spaces are trimmed, and a blank
    // name gives "".
    for (const auto& c : cases)
        EXPECT_EQ(GetFinalFullTargetZipName(c.typed, c.base), c.name) << c.typed;
}

TEST(CompressDialogMapping, ActionsCompressionAndPackingItems) {
    const struct {
        int index;
        TZipActionCode action;
        bool deletes;
    } actions[] = {
        {0, TZipActionCode::Replace, false},
        {1, TZipActionCode::Freshen, false},
        {2, TZipActionCode::Freshen, true},  // Move keeps the action the record holds
        {3, TZipActionCode::Update, false},
    };
    // One record serves every row. This shows Move keeps the Freshen left by the row before, sets
    // deleting, and is still read back as item 2 by ActionIndexOf.
    auto record = FreshRecord();
    for (const auto& a : actions) {
        TCompressDlgState state;
        state.ActionIndex = a.index;
        SetZipOptions(state, record);
        EXPECT_EQ(record.ZipAction, a.action) << a.index;
        EXPECT_EQ(record.DeleteSourceFileWhenDone, a.deletes) << a.index;
        EXPECT_EQ(ActionIndexOf(record), a.index);
    }
    const TCompressRate rates[] = {TCompressRate::Maximum, TCompressRate::Normal,
                                   TCompressRate::Fast, TCompressRate::SuperFast,
                                   TCompressRate::Store};
    // Compression items run from Maximum at 0 down to Store at 4.
    for (int i = 0; i < 5; ++i) {
        TCompressDlgState state;
        state.CompressionIndex = i;
        SetZipOptions(state, record);
        EXPECT_EQ(record.CompressRate, rates[i]) << i;
    }
    const TProcessMode modes[] = {TProcessMode::AllInOne, TProcessMode::OnePerFile,
                                  TProcessMode::OnePerFolder};
    for (int i = 0; i < 3; ++i) {
        TCompressDlgState state;
        state.ProcessIndex = i;
        SetZipOptions(state, record);
        EXPECT_EQ(record.ProcessMod, modes[i]) << i;
        // IgnoreError is set for one archive per file or per folder, and cleared for all-in-one.
        EXPECT_EQ(record.IgnoreError, i != 0) << i;
    }
}

TEST(CompressDialogMapping, EveryControlReachesTheRecord) {
    auto record = FreshRecord();
    // Both fields start true to show SetZipOptions clears them.
    record.MakeDirByFileName = true;
    record.RebuildSourceStructure = true;
    TCompressDlgState state;
    // With one archive per file the archive name is still turned into FullTargetZipName, giving
    // /home/u/ignored-name.zip.
    state.ProcessIndex = 1;
    state.ArchiveText = "ignored-name";
    state.ArchiveItemCount = 3;
    state.BaseFolder = "/home/u";
    state.AppointedPath = true;
    state.PathText = " /srv/out ";
    state.PathItemCount = 4;
    state.CompressionIndex = 3;
    state.FilePathIndex = 1;
    state.AllSubFolders = true;
    state.Store83 = true;
    state.Password = TAddPasswordChoice::Random;
    state.ProcessThese = "  *.txt;*.doc ";
    state.Exclusion = " *.o ";
    state.AttachedChecked = 2;
    state.AutoLoadComment = false;
    state.ReplaceExisting = true;
    SetZipOptions(state, record);
    EXPECT_TRUE(record.IncludeAllSubFolders);
    EXPECT_TRUE(record.IgnoreError);
    // The item counts of the folder and archive lists become LastUsedPathCount and
    // LastUsedFileCount.
    EXPECT_EQ(record.LastUsedPathCount, 4);
    EXPECT_EQ(record.LastUsedFileCount, 3);
    EXPECT_FALSE(record.MakeDirByFileName);
    EXPECT_FALSE(record.RebuildSourceStructure);
    // The appointed folder, the file-type list and the exclusion list are all trimmed of
    // surrounding spaces.
    EXPECT_EQ(record.TargetPath, "/srv/out");
    EXPECT_EQ(record.TargetOption, TTargetOption::TargetPath);
    EXPECT_EQ(record.PasswordOption, TPasswordOption::RandomPerArchive);
    EXPECT_TRUE(record.Password.empty());
    EXPECT_EQ(record.ProcessMod, TProcessMode::OnePerFile);
    EXPECT_EQ(record.PathStore, TPathStore::Full);
    EXPECT_EQ(record.CompressRate, TCompressRate::SuperFast);
    EXPECT_TRUE(record.Store83);
    EXPECT_FALSE(record.AutoLoadComment);
    // ReplaceExisting sets IsForcedCreateNewZip.
    EXPECT_TRUE(record.IsForcedCreateNewZip);
    EXPECT_EQ(record.AttachedFileCount, 2);
    EXPECT_EQ(record.ProcessFileTypeList, "*.txt;*.doc");
    EXPECT_EQ(record.ExclusionList, "*.o");
    EXPECT_EQ(record.FullTargetZipName, "/home/u/ignored-name.zip");

    // Beside each source: the typed folder is carried but not used as the target.
    state.AppointedPath = false;
    SetZipOptions(state, record);
    EXPECT_EQ(record.TargetOption, TTargetOption::BesideItem);
}

// A password from an earlier choice must not survive a later "no password" or "random".
TEST(CompressDialogMapping, PasswordFollowsTheChoiceAndNeverLingers) {
    auto record = FreshRecord();
    TCompressDlgState state;
    state.Password = TAddPasswordChoice::User;
    state.UserPasswordGiven = true;
    state.UserPassword = "s3cret pass";
    SetZipOptions(state, record);
    EXPECT_EQ(record.PasswordOption, TPasswordOption::User);
    EXPECT_EQ(record.Password, "s3cret pass");

    // Each round first applies the user choice, which stores the password again, then switches to
    // None or Random; the password must be gone after that. Resetting to User at the end makes the
    // next round start from a stored password.
    for (const auto choice : {TAddPasswordChoice::None, TAddPasswordChoice::Random}) {
        SetZipOptions(state, record);
        state.Password = choice;
        SetZipOptions(state, record);
        EXPECT_TRUE(record.Password.empty());
        state.Password = TAddPasswordChoice::User;
    }
    state.UserPasswordGiven = false;  // the password window was not confirmed
    SetZipOptions(state, record);
    EXPECT_EQ(record.PasswordOption, TPasswordOption::None);
    EXPECT_TRUE(record.Password.empty());
}

TEST(CompressDialogMapping, ARecordOpensThePagesAsItWasLeft) {
    // Every control gets a value other than its default, so any field lost between SetZipOptions
    // and StateFromSettings shows up.
    TCompressDlgState state;
    state.ProcessIndex = 2;
    state.ArchiveText = "/w/a.zip";
    state.AppointedPath = true;
    state.PathText = "/srv/out";
    state.ActionIndex = 3;
    state.CompressionIndex = 4;
    state.FilePathIndex = 1;
    state.AllSubFolders = true;
    state.Store83 = true;
    state.Password = TAddPasswordChoice::User;
    state.UserPasswordGiven = true;
    state.UserPassword = "pw";
    state.ProcessThese = "*.c";
    state.Exclusion = "*.o";
    state.AttachedChecked = 1;
    state.AutoLoadComment = false;
    state.ReplaceExisting = true;
    auto record = FreshRecord();
    SetZipOptions(state, record);
    const TCompressDlgState back = StateFromSettings(record);
    EXPECT_EQ(back.ProcessIndex, 2);
    EXPECT_EQ(back.ArchiveText, "/w/a.zip");
    EXPECT_TRUE(back.AppointedPath);
    EXPECT_EQ(back.PathText, "/srv/out");
    EXPECT_EQ(back.ActionIndex, 3);
    EXPECT_EQ(back.CompressionIndex, 4);
    EXPECT_EQ(back.FilePathIndex, 1);
    EXPECT_TRUE(back.AllSubFolders);
    EXPECT_TRUE(back.Store83);
    EXPECT_EQ(back.Password, TAddPasswordChoice::User);
    EXPECT_TRUE(back.UserPasswordGiven);
    EXPECT_EQ(back.UserPassword, "pw");
    EXPECT_EQ(back.ProcessThese, "*.c");
    EXPECT_EQ(back.Exclusion, "*.o");
    EXPECT_EQ(back.AttachedChecked, 1);
    EXPECT_FALSE(back.AutoLoadComment);
    EXPECT_TRUE(back.ReplaceExisting);
    // A record with only its defaults opens with an empty file-type field.
    EXPECT_EQ(StateFromSettings(FreshRecord()).ProcessThese, "");
}

TEST(CompressDialogMemory, AttachedFilesKeepOrderAndAreListedOnce) {
    // The list keeps the order of adding; an exact duplicate or an empty name returns false and is
    // not added.
    std::vector<std::string> files;
    EXPECT_TRUE(AddAttachedFile(files, "/a/readme.txt"));
    EXPECT_TRUE(AddAttachedFile(files, "/a/README.txt"));  // Linux names differ by case
    EXPECT_TRUE(AddAttachedFile(files, "/a/readme.txt.bak"));
    EXPECT_FALSE(AddAttachedFile(files, "/a/readme.txt"));
    EXPECT_FALSE(AddAttachedFile(files, ""));
    EXPECT_EQ(files,
              (std::vector<std::string>{"/a/readme.txt", "/a/README.txt", "/a/readme.txt.bak"}));
}

TEST(CompressDialogMemory, FirstRunLoadsBothSwitchesOnAndNothingElse) {
    test::TempHome home;
    // The comment file does not exist, so this is the first load: both switches come on and every
    // list and the comment are empty.
    const TAddDlgMemory memory = LoadAddDlgMemory(home.root() + "/none/Comment.txt");
    EXPECT_TRUE(memory.AutoLoadComment);
    EXPECT_TRUE(memory.AutoLoadAttachedFiles);
    EXPECT_TRUE(memory.AttachedFiles.empty());
    EXPECT_TRUE(memory.TargetFolders.empty());
    EXPECT_TRUE(memory.Comment.empty());
}

TEST(CompressDialogMemory, SavedMemoryComesBackAndAnEmptiedListStaysEmpty) {
    test::TempHome home;
    const std::string comment = home.root() + "/data/brindlex/Comment.txt";
    TAddDlgMemory memory;
    memory.AutoLoadAttachedFiles = false;
    memory.AttachedFiles = {"/a/one.txt", "/b/two.txt", "/c/three.txt"};
    memory.TargetFolders = {"/srv/x", "/srv/y"};
    // A multi-line comment with an empty line in it, to show line structure survives saving and
    // loading.
    memory.Comment = "first line\nsecond line\n\nafter a blank";
    SaveAddDlgMemory(memory, comment);
    TAddDlgMemory back = LoadAddDlgMemory(comment);
    EXPECT_TRUE(back.AutoLoadComment);
    EXPECT_FALSE(back.AutoLoadAttachedFiles);
    EXPECT_EQ(back.AttachedFiles, memory.AttachedFiles);
    EXPECT_EQ(back.TargetFolders, memory.TargetFolders);
    EXPECT_EQ(back.Comment, memory.Comment);
    // The comment file holds the text with one line end added at its end.
    EXPECT_EQ(Slurp(comment), "first line\nsecond line\n\nafter a blank\n");

    back.AttachedFiles.clear();
    back.AutoLoadComment = false;
    SaveAddDlgMemory(back, comment);
    const TAddDlgMemory again = LoadAddDlgMemory(comment);
    EXPECT_TRUE(again.AttachedFiles.empty());
    EXPECT_FALSE(again.AutoLoadComment);
    EXPECT_TRUE(again.Comment.empty());  // not loaded while the switch is off
    // Reading the file directly still gives the comment; only loading it into memory was switched
    // off.
    EXPECT_EQ(LoadCommentFile(comment), memory.Comment);
}

TEST(CompressDialogMemory, PasswordsNeverReachTheProfileOrTheCommentFile) {
    test::TempHome home;
    const std::string comment = home.root() + "/data/brindlex/Comment.txt";
    auto record = FreshRecord();
    TCompressDlgState state;
    state.Password = TAddPasswordChoice::User;
    state.UserPasswordGiven = true;
    state.UserPassword = "Xyzzy-never-stored";
    state.AppointedPath = true;
    state.PathText = "/srv/out";
    // The password reaches the record in memory; the checks below show neither the profile nor the
    // comment file on disk contains it.
    SetZipOptions(state, record);
    ASSERT_EQ(record.Password, "Xyzzy-never-stored");
    TAddDlgMemory memory;
    memory.TargetFolders = {"/srv/out"};
    memory.AttachedFiles = {"/a/one.txt"};
    memory.Comment = "comment";
    SaveAddDlgMemory(memory, comment);
    const std::string profile = Slurp(ProfileFile());
    // Finding the target folder shows the profile was written, so the missing password is not just
    // a missing file.
    ASSERT_NE(profile.find("/srv/out"), std::string::npos);
    EXPECT_EQ(profile.find("Xyzzy"), std::string::npos);
    EXPECT_EQ(Slurp(comment).find("Xyzzy"), std::string::npos);
}

TEST(CompressDialogMemory, AnUnwritableCommentFileKeepsTheOldText) {
    test::TempHome home;
    const std::string folder = home.root() + "/ro";
    std::filesystem::create_directories(folder);
    const std::string comment = folder + "/Comment.txt";
    ASSERT_TRUE(SaveCommentFile(comment, "old"));
    // With only read and search for the owner, nothing new can be written in the folder, so saving
    // over the comment file must fail.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool root = ::geteuid() == 0;  // root writes anyway
    if (!root) {
        EXPECT_FALSE(SaveCommentFile(comment, "new"));
    }
    // Owner rights are restored before the checks; the old text must have survived the failed
    // save.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(LoadCommentFile(comment), "old");
    // A comment file that does not exist loads as empty text.
    EXPECT_TRUE(LoadCommentFile(folder + "/missing.txt").empty());
}

}  // namespace
}  // namespace brx
