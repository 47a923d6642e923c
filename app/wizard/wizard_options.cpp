/*
 * Turns the wizard state into job settings records. It fills the dialogs' state structs from the
 * wizard's own fields (Target, AllSubFolders, ReplaceAnswer) and hands them to the dialogs'
 * mappings. In a folders-mode run, SetFolderRunOptions then rewrites the compression record for
 * each folder before that folder's job.
 */
#include "app/wizard/wizard_options.h"

#include "app/dialogs/compress_options.h"
#include "app/dialogs/extract_options.h"
#include "app/fileutil/files.h"
#include "app/fileutil/paths.h"
#include "app/wizard/wizard_targets.h"

namespace brx {

namespace {

bool FoldersMode(const TWizardState& state) {
    return state.ProcessMode == TWizardProcessMode::Folders;
}

TCompressDlgState ZipDlgState(const TWizardState& state) {
    TCompressDlgState zip = state.Zip;
    // While the process combo is hidden (folders mode), its index is forced to 0, whatever the
    // user left it at.
    zip.ProcessIndex = ZipProcessModVisible(state) ? state.Zip.ProcessIndex : 0;
    zip.AllSubFolders = state.AllSubFolders || FoldersMode(state);
    zip.AppointedPath = state.Target.AppointedPath;
    zip.PathText = state.Target.PathText;
    zip.PathItemCount = state.Target.PathItemCount;
    zip.ReplaceExisting = state.ReplaceAnswer;
    return zip;
}

}  // namespace

void SetZipOptions(TWizardState& state, TCompressSettings& settings) {
    // The dialog mapping overwrites LastUsedFileCount, so the value is saved here and put back
    // after the call.
    const int fileCount = settings.LastUsedFileCount;
    SetZipOptions(ZipDlgState(state), settings);
    settings.LastUsedFileCount = fileCount;
    // This is assigned after the mapping, so it replaces any name the mapping wrote; it takes the
    // non-const state because it also sets the target archive name.
    settings.FullTargetZipName = GetFinalFullTargetZipName(state);
}

void SetUnZipOptions(const TWizardState& state, TDecompressSettings& settings) {
    TExtractDlgState extract;
    extract.Batch = true;
    extract.AppointedPath = state.Target.AppointedPath;
    extract.PathText = state.Target.PathText;
    extract.PathItemCount = state.Target.PathItemCount;
    extract.KeepStructure = state.Target.KeepStructure;
    extract.FileTypesChecked = state.Extract.FileTypesChecked;
    extract.FileTypes = state.Extract.FileTypes;
    extract.OverwriteIndex = state.Extract.OverwriteIndex;
    extract.RecreateDirs = state.Extract.RecreateDirs;
    extract.MakeFolder = state.Extract.MakeFolder;
    extract.DeleteSource = state.Extract.DeleteSource;
    extract.AllSubFolders = state.AllSubFolders;
    SetUnzipOptions(extract, settings);
}

TFolderRun SetFolderRunOptions(const TWizardState& state, const std::string& folder,
                               TCompressSettings& settings) {
    // The folder with one trailing delimiter serves both as the source item and, without an
    // appointed path, as the target folder, so the archive lands inside the folder it packs.
    const std::string inside = AddTrailingDelimiter(folder);
    TFolderRun run;
    run.Items = {folder};
    if (state.Target.AppointedPath) {
        settings.TargetOption = TTargetOption::TargetPath;
        settings.TargetPath = AddTrailingDelimiter(TrimBlanks(state.Target.PathText));
        // Folders of the same name from different branches must not share one archive.
        run.TargetArchiveName =
            UniqueFileName(settings.TargetPath + FileNameOf(GetAllToOneDesFullName(inside, true)));
    } else {
        settings.TargetOption = TTargetOption::BesideItem;
        settings.TargetPath = inside;
        run.TargetArchiveName = GetAllToOneDesFullName(inside, true);
    }
    // FirstItem, the Folder source option and IncludeAllSubFolders make the job pack this one
    // folder's whole tree, whatever the wizard's subfolder box says.
    settings.FirstItem = inside;
    settings.SourceListOption = TSourceListOption::Folder;
    settings.FullTargetZipName = run.TargetArchiveName;
    settings.IncludeAllSubFolders = true;
    return run;
}

}  // namespace brx
