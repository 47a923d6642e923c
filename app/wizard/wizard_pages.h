#pragma once

// The batch wizard's page graph and the enable rules of its pages. Back is computed like Next
// (it skips the pages Next skipped), and Next on the completion page starts over.

#include <string_view>

#include "app/wizard/wizard_state.h"

namespace brx {

int GetNextPageIndex(const TWizardState& state, int page);
int GetPreviousPageIndex(const TWizardState& state, int page);

enum class TPageFocus { None, BrowseStartFolder, ArchiveCombo };

// The buttons after arriving on a page. Changed is false where the page leaves them as they
// are (the completion page).
struct TPageStatus {
    bool Changed = true;
    bool BackEnabled = true;
    bool NextVisible = true;
    bool NextEnabled = true;
    bool StartVisible = false;
    bool ListButtonEnabled = false;  // the source page's list button
    bool SourcesCleared = false;     // the source list, start folder and archive name emptied
    TPageFocus Focus = TPageFocus::None;
};

// Arriving on a page. It also changes the state, which the window shows afterwards:
// - process mode page: Sources, StartFolder, FirstSource and TargetArchiveName are cleared;
// - source page: FirstSource follows the list;
// - zip options page: TargetArchiveName (proposed from the first source when empty) becomes
//   Zip.ArchiveText, and its folder CurrentDir;
// - start page: TargetArchiveName := the trimmed Zip.ArchiveText.
TPageStatus updateStatus(TWizardState& state, int page);

// What folders mode ("Process folders") shows instead of the other modes' controls.
struct TFoldersModeView {
    bool AddFoldersHeading = false;  // LbAddFolders and its hint rather than Label3 and its hint
    bool AddFileButton = true;       // ButtonAddFile
    bool DepthCombo = false;         // ComboProcessFolderByDepth
    bool ProcessModCombo = true;     // ComboZipProcessMod
    bool ArchiveGroup = true;        // GroupAddToArchive
    bool FilePathEnabled = true;     // ComboFilePath
};
TFoldersModeView FoldersModeVisibility(const TWizardState& state);

// Source page: the list button and Next are usable exactly while the list holds an entry; the
// first entry becomes the first source.
struct TSourceListStatus {
    bool ListButtonEnabled = false;
    bool NextEnabled = false;
};
TSourceListStatus UpdateSourceListBoxRelatedStatus(TWizardState& state);

// Start folder page: Next for an existing folder only.
bool StartFolderNextEnabled(std::string_view startFolder);
// Zip options page: Next needs an archive name while "Add to archive:" is shown, and a
// confirmed password when a user password is chosen.
bool ZipOptionsNextEnabled(const TWizardState& state);
// Extract options page: "Files:" needs a pattern.
bool ExtractOptionsNextEnabled(const TWizardExtractOptions& options);

// Target page: the folder combo, its browse button and "rebuild folder structure" are usable
// only with an appointed path, and Next then needs an absolute path.
bool TargetControlsEnabled(const TWizardTarget& target);
bool TargetNextEnabled(const TWizardTarget& target);
// Choosing the appointed path with no path yet opens the folder chooser.
bool TargetNeedsBrowse(const TWizardTarget& target);

// The add-files dialog's filter: every file to compress, archives to extract.
std::string_view SourceFileFilter(TWizardMode mode);

}  // namespace brx
