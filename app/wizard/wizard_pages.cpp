/*
 * Computes the wizard's page navigation and button states from TWizardState alone. Next and Back
 * share SourcePage and OptionsPage, so the source page follows the process mode and the options
 * page follows compression or extraction. updateStatus runs on arrival at a page and may rewrite
 * the state before the window shows it.
 */
#include "app/wizard/wizard_pages.h"

#include <string>

#include "app/dialogs/extract_options.h"
#include "app/fileutil/paths.h"
#include "app/wizard/wizard_targets.h"

namespace brx {

namespace {

bool Compressing(const TWizardState& state) {
    return state.Mode == TWizardMode::Compression;
}

// The page that follows the process mode page: the source list, or the start folder.
int SourcePage(const TWizardState& state) {
    // Only OneFolder goes to the start folder page; FilesAndFolders and Folders both use the
    // source list.
    return state.ProcessMode == TWizardProcessMode::OneFolder ? wpStartPath : wpAddFiles;
}

int OptionsPage(const TWizardState& state) {
    return Compressing(state) ? wpZipOptions : wpExtractOptions;
}

// The first source as the source pages leave it.
std::string FirstSourceOf(const TWizardState& state) {
    // In one-folder mode the list is ignored and the trimmed start folder stands in; otherwise
    // this is the first listed path, or empty.
    if (state.ProcessMode == TWizardProcessMode::OneFolder) return TrimBlanks(state.StartFolder);
    return state.Sources.empty() ? std::string() : state.Sources.front().Path;
}

// The zip options page proposes an archive named after the first source.
void ProposeArchiveName(TWizardState& state) {
    state.FirstSource = FirstSourceOf(state);
    // An existing name is kept, so coming back to the page keeps the last text taken in on the
    // start page. A name is only proposed once the sources have cleared it. For example, two
    // listed files call GetAllToOneDesFullName(first, false).
    if (state.TargetArchiveName.empty() && !state.FirstSource.empty()) {
        const bool single =
            state.ProcessMode == TWizardProcessMode::OneFolder || state.Sources.size() == 1;
        state.TargetArchiveName = GetAllToOneDesFullName(state.FirstSource, single);
    }
    state.Zip.ArchiveText = state.TargetArchiveName;
    const std::string text = TrimBlanks(state.Zip.ArchiveText);
    // CurrentDir follows the archive's folder; a blank name leaves CurrentDir as it was.
    if (!text.empty()) state.CurrentDir = FolderOf(text);
}

}  // namespace

int GetNextPageIndex(const TWizardState& state, int page) {
    switch (page) {
        case wpProcessMode:
            return SourcePage(state);
        case wpAddFiles:
        case wpStartPath:
            return OptionsPage(state);
        case wpZipOptions:
            // AllIntoOneArchive is false in folders mode, so folders mode always passes through
            // the target page.
            return AllIntoOneArchive(state) ? wpStartNow : wpTargetPath;
        case wpExtractOptions:
            return wpTargetPath;
        case wpTargetPath:
            return wpStartNow;
        case wpStartNow:
            return wpComplete;
        default:
            // The completion page and unknown pages lead back to the first page.
            return wpProcessMode;
    }
}

int GetPreviousPageIndex(const TWizardState& state, int page) {
    switch (page) {
        case wpAddFiles:
        case wpStartPath:
            return wpProcessMode;
        case wpZipOptions:
        case wpExtractOptions:
            return SourcePage(state);
        case wpTargetPath:
            return OptionsPage(state);
        case wpStartNow:
            // This mirrors Next from wpZipOptions, which is only reached while compressing. The
            // Compressing test keeps an extraction run's leftover Zip index from skipping its
            // target page.
            return Compressing(state) && AllIntoOneArchive(state) ? wpZipOptions : wpTargetPath;
        case wpComplete:
            return wpStartNow;
        default:
            // The first page and unknown pages wrap around to the completion page.
            return kWizardLastPage;
    }
}

TPageStatus updateStatus(TWizardState& state, int page) {
    TPageStatus status;
    switch (page) {
        case wpProcessMode:
            // Arriving on the first page starts a fresh run: the source fields are emptied, so the
            // later pages propose anew.
            state.TargetArchiveName.clear();
            state.Sources.clear();
            state.StartFolder.clear();
            state.FirstSource.clear();
            status.BackEnabled = false;
            status.SourcesCleared = true;
            break;
        case wpAddFiles: {
            const TSourceListStatus list = UpdateSourceListBoxRelatedStatus(state);
            status.ListButtonEnabled = list.ListButtonEnabled;
            status.NextEnabled = list.NextEnabled;
            break;
        }
        case wpStartPath:
            status.NextEnabled = StartFolderNextEnabled(state.StartFolder);
            status.Focus = TPageFocus::BrowseStartFolder;
            break;
        case wpZipOptions:
            ProposeArchiveName(state);
            status.NextEnabled = ZipOptionsNextEnabled(state);
            status.Focus = TPageFocus::ArchiveCombo;
            break;
        case wpStartNow:
            // Taking the edited text in here means the run, and any return to the zip options
            // page, see the trimmed name.
            state.TargetArchiveName = TrimBlanks(state.Zip.ArchiveText);
            status.NextVisible = false;
            status.StartVisible = true;
            break;
        case wpComplete:
            status.Changed = false;
            break;
        default:
            break;
    }
    return status;
}

TFoldersModeView FoldersModeVisibility(const TWizardState& state) {
    TFoldersModeView view;
    const bool folders = state.ProcessMode == TWizardProcessMode::Folders;
    view.AddFoldersHeading = folders;
    view.AddFileButton = !folders;
    view.DepthCombo = folders;
    view.ProcessModCombo = !folders;
    view.ArchiveGroup = AllIntoOneArchive(state);
    // A folders-mode archive holds a folder tree, so how paths are stored still matters.
    view.FilePathEnabled = folders || state.Zip.ProcessIndex == 0;
    return view;
}

TSourceListStatus UpdateSourceListBoxRelatedStatus(TWizardState& state) {
    const bool any = !state.Sources.empty();
    state.FirstSource = any ? state.Sources.front().Path : std::string();
    // Both flags are the same value: whether the list is non-empty.
    return {any, any};
}

bool StartFolderNextEnabled(std::string_view startFolder) {
    const std::string folder = TrimBlanks(startFolder);
    return !folder.empty() && IsFolder(folder);
}

bool ZipOptionsNextEnabled(const TWizardState& state) {
    if (AllIntoOneArchive(state) && TrimBlanks(state.Zip.ArchiveText).empty()) return false;
    // Any choice other than a user password passes; a user password also needs UserPasswordGiven.
    return state.Zip.Password != TAddPasswordChoice::User || state.Zip.UserPasswordGiven;
}

bool ExtractOptionsNextEnabled(const TWizardExtractOptions& options) {
    return !options.FileTypesChecked || !TrimBlanks(options.FileTypes).empty();
}

bool TargetControlsEnabled(const TWizardTarget& target) {
    return target.AppointedPath;
}

bool TargetNextEnabled(const TWizardTarget& target) {
    return !target.AppointedPath || IsValidTargetPath(target.PathText);
}

bool TargetNeedsBrowse(const TWizardTarget& target) {
    return target.AppointedPath && TrimBlanks(target.PathText).empty();
}

std::string_view SourceFileFilter(TWizardMode mode) {
    return mode == TWizardMode::Compression ? "*.*" : "*.zip";
}

}  // namespace brx
