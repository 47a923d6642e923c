// The wizard's choices in the job settings records.
#include "app/wizard/wizard_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;
using P = TWizardProcessMode;

// Each case takes a freshly defaulted record, so nothing from an earlier case carries over.
TCompressSettings FreshZipRecord() {
    TCompressSettings record("", "TempZipOptions");
    record.SetDefaults();
    return record;
}

TDecompressSettings FreshUnzipRecord() {
    TDecompressSettings record("", "TempUnZipOptions");
    record.SetDefaults();
    return record;
}

// The archive name carries blanks and no folder or extension; the run trims it, puts it under
// CurrentDir and adds .zip, giving /cur/packed.zip.
TWizardState Compressing(P process, int zipItem) {
    TWizardState state;
    state.ProcessMode = process;
    state.Zip.ProcessIndex = zipItem;
    state.CurrentDir = "/cur";
    state.TargetArchiveName = "  packed ";
    return state;
}

TEST(WizardZipOptions, PackingSubfoldersAndTheTargetFollowTheWizard) {
    struct Case {
        const char* name;
        P process;
        int zipItem;
        bool subfolders;
        TProcessMode mod;
        bool allSubFolders;
        bool ignoreError;
    } cases[] = {
        {"all in one", P::FilesAndFolders, 0, false, TProcessMode::AllInOne, false, false},
        {"per file with subfolders", P::FilesAndFolders, 1, true, TProcessMode::OnePerFile, true,
         true},
        {"per folder from one folder", P::OneFolder, 2, false, TProcessMode::OnePerFolder, false,
         true},
        // The packing list is hidden in folders mode: each folder becomes one archive with its
        // subfolders.
        {"folders mode", P::Folders, 2, false, TProcessMode::AllInOne, true, false},
    };
    // Packing items 0, 1 and 2 give all-in-one, one per file and one per folder. The two per-item
    // modes also set IgnoreError, and folders mode forces all-in-one with subfolders whatever
    // AllSubFolders says.
    for (const Case& c : cases) {
        TWizardState state = Compressing(c.process, c.zipItem);
        state.AllSubFolders = c.subfolders;
        auto record = FreshZipRecord();
        SetZipOptions(state, record);
        EXPECT_EQ(record.ProcessMod, c.mod) << c.name;
        EXPECT_EQ(record.IncludeAllSubFolders, c.allSubFolders) << c.name;
        EXPECT_EQ(record.IgnoreError, c.ignoreError) << c.name;
    }
}

TEST(WizardZipOptions, EveryWizardFieldReachesTheRecord) {
    TWizardState state = Compressing(P::FilesAndFolders, 1);
    state.ReplaceAnswer = true;
    state.Target.AppointedPath = true;
    state.Target.PathText = " /srv/out ";
    state.Target.PathItemCount = 4;
    // Action item 3 maps to Update, compression item 4 to Store and the random password choice to
    // one per archive; the process list is trimmed, while the exclusion list is copied as given.
    state.Zip.ActionIndex = 3;
    state.Zip.CompressionIndex = 4;
    state.Zip.Store83 = true;
    state.Zip.Password = TAddPasswordChoice::Random;
    state.Zip.ProcessThese = " *.txt ";
    state.Zip.Exclusion = "*.o";
    state.Zip.AttachedChecked = 2;
    // The zip pages' own copies of the wizard's fields are not what the run uses.
    state.Zip.AppointedPath = false;
    state.Zip.PathText = "/ignored";
    // ReplaceExisting on the zip page is ignored as well; ReplaceAnswer decides
    // IsForcedCreateNewZip.
    state.Zip.ReplaceExisting = false;
    state.Zip.AllSubFolders = true;

    auto record = FreshZipRecord();
    record.LastUsedFileCount = 7;
    // The top-level AllSubFolders, left false, wins over Zip.AllSubFolders, and the target path is
    // trimmed and its item count copied.
    SetZipOptions(state, record);
    EXPECT_EQ(record.TargetOption, TTargetOption::TargetPath);
    EXPECT_EQ(record.TargetPath, "/srv/out");
    EXPECT_EQ(record.LastUsedPathCount, 4);
    EXPECT_EQ(record.LastUsedFileCount, 7);  // the wizard keeps no archive-name history
    EXPECT_TRUE(record.IsForcedCreateNewZip);
    EXPECT_FALSE(record.IncludeAllSubFolders);
    EXPECT_EQ(record.ZipAction, TZipActionCode::Update);
    EXPECT_EQ(record.CompressRate, TCompressRate::Store);
    EXPECT_TRUE(record.Store83);
    EXPECT_EQ(record.PasswordOption, TPasswordOption::RandomPerArchive);
    EXPECT_EQ(record.ProcessFileTypeList, "*.txt");
    EXPECT_EQ(record.ExclusionList, "*.o");
    EXPECT_EQ(record.AttachedFileCount, 2);
    EXPECT_FALSE(record.MakeDirByFileName);
    EXPECT_FALSE(record.RebuildSourceStructure);
    EXPECT_EQ(record.FullTargetZipName, "/cur/packed.zip");
    // SetZipOptions also writes the resolved archive name back into the wizard state.
    EXPECT_EQ(state.TargetArchiveName, "/cur/packed.zip");

    state.Target.AppointedPath = false;
    // The same record is reused, so its earlier TargetPath option has to be replaced, not kept.
    SetZipOptions(state, record);
    EXPECT_EQ(record.TargetOption, TTargetOption::BesideItem);
}

TEST(WizardUnzipOptions, BatchMappingWithTheWizardsPages) {
    TWizardState state;
    state.Mode = TWizardMode::Extraction;
    state.AllSubFolders = true;
    state.Target.AppointedPath = true;
    state.Target.PathText = " /srv/x ";
    state.Target.PathItemCount = 3;
    state.Target.KeepStructure = false;
    state.Extract.FileTypesChecked = true;
    state.Extract.FileTypes = "*.txt;*.md";
    state.Extract.OverwriteIndex = 2;
    state.Extract.RecreateDirs = false;
    state.Extract.MakeFolder = false;
    state.Extract.DeleteSource = true;

    auto record = FreshUnzipRecord();
    record.Password = "left";
    // Overwrite item 2 maps to renaming all. The stored password is cleared and the wrong-password
    // action is set to asking. The file-type list is taken because its box is checked.
    SetUnZipOptions(state, record);
    EXPECT_EQ(record.PasswordOption, TWrongPasswordAction::Ask);
    EXPECT_EQ(record.OverwriteAction, TOverwriteAction::RenameAll);
    EXPECT_TRUE(record.DeleteSourceFileWhenDone);
    EXPECT_TRUE(record.IncludeAllSubFolders);
    EXPECT_FALSE(record.RecreateDirsWhenExtract);
    EXPECT_TRUE(record.IgnoreError);
    EXPECT_EQ(record.LastUsedPathCount, 2);
    EXPECT_FALSE(record.MakeDirByFileName);
    EXPECT_FALSE(record.RebuildSourceStructure);
    // The typed target is trimmed; with KeepStructure and MakeFolder off, neither structure flag
    // is set.
    EXPECT_EQ(record.TargetPath, "/srv/x");
    EXPECT_EQ(record.TargetOption, TTargetOption::TargetPath);
    EXPECT_EQ(record.ExtractFileTypeList, "*.txt;*.md");
    EXPECT_TRUE(record.Password.empty());
}

TEST(WizardUnzipOptions, NoPathLeavesNoStaleTarget) {
    struct Case {
        const char* name;
        bool appointed;
        const char* path;
    } cases[] = {
        {"appointed but empty", true, "  "},
        {"beside the archives", false, "/srv/old"},
    };
    for (const Case& c : cases) {
        TWizardState state;
        state.Mode = TWizardMode::Extraction;
        state.Target.AppointedPath = c.appointed;
        state.Target.PathText = c.path;
        auto record = FreshUnzipRecord();
        // A blank appointed path counts as no path, so both cases fall back to beside the archives
        // and clear the old path.
        record.TargetOption = TTargetOption::TargetPath;  // left by an earlier run
        record.TargetPath = "/srv/old";
        SetUnZipOptions(state, record);
        EXPECT_EQ(record.TargetOption, TTargetOption::BesideItem) << c.name;
        // TargetPath is emptied even when the old text equals the new one, as in the second case.
        EXPECT_TRUE(record.TargetPath.empty()) << c.name;
    }
}

TEST(WizardFolderRun, EachFolderGetsItsOwnArchive) {
    TestDir dir;
    fs::create_directories(dir / "r/a/sub");
    TWizardState state = Compressing(P::Folders, 0);
    auto record = FreshZipRecord();
    SetZipOptions(state, record);

    // Each folder of a folders-mode run gets its own call on the shared record. The folder alone
    // is the item, and the archive is named after the folder's last component and placed inside
    // it. TargetPath and FirstItem carry a trailing delimiter.
    TFolderRun run = SetFolderRunOptions(state, dir / "r/a", record);
    EXPECT_EQ(run.Items, std::vector<std::string>{dir / "r/a"});
    EXPECT_EQ(run.TargetArchiveName, dir / "r/a/a.zip");
    EXPECT_EQ(record.FullTargetZipName, run.TargetArchiveName);
    EXPECT_EQ(record.TargetOption, TTargetOption::BesideItem);
    EXPECT_EQ(record.TargetPath, dir / "r/a/");
    EXPECT_EQ(record.FirstItem, dir / "r/a/");
    EXPECT_EQ(record.SourceListOption, TSourceListOption::Folder);
    EXPECT_TRUE(record.IncludeAllSubFolders);
    EXPECT_EQ(record.ProcessMod, TProcessMode::AllInOne);

    // With a.zip already present, the run picks a(2).zip instead of reusing it.
    std::ofstream(dir / "r/a/a.zip") << "x";
    EXPECT_EQ(SetFolderRunOptions(state, dir / "r/a", record).TargetArchiveName,
              dir / "r/a/a(2).zip");
}

TEST(WizardFolderRun, AnAppointedPathHoldsEveryArchiveUnderItsOwnName) {
    TestDir dir;
    fs::create_directories(dir / "r/x/a");
    fs::create_directories(dir / "r/y/a");
    fs::create_directories(dir / "out");
    // Both branches hold a folder named a, so their archives would share out/a.zip without a
    // suffix.
    TWizardState state = Compressing(P::Folders, 0);
    state.Target.AppointedPath = true;
    state.Target.PathText = " " + (dir / "out") + " ";
    auto record = FreshZipRecord();

    // With an appointed path the archive goes there, named after the source folder, while
    // FirstItem still points at the source.
    TFolderRun first = SetFolderRunOptions(state, dir / "r/x/a", record);
    EXPECT_EQ(first.TargetArchiveName, dir / "out/a.zip");
    EXPECT_EQ(record.TargetOption, TTargetOption::TargetPath);
    EXPECT_EQ(record.TargetPath, dir / "out/");
    EXPECT_EQ(record.FirstItem, dir / "r/x/a/");
    EXPECT_EQ(record.FullTargetZipName, first.TargetArchiveName);

    // Another branch's folder of the same name must not add to the first one's archive.
    std::ofstream(first.TargetArchiveName) << "made";
    TFolderRun second = SetFolderRunOptions(state, dir / "r/y/a", record);
    // The taken name gets the same (2) suffix as it does beside the folder.
    EXPECT_EQ(second.TargetArchiveName, dir / "out/a(2).zip");
}

}  // namespace
}  // namespace brx
