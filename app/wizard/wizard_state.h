#pragma once

// What the batch wizard holds besides its widgets. The window copies its controls into this
// state, calls the rules of this folder, and shows what they return; the rules never touch a
// widget.

#include <string>
#include <vector>

#include "app/dialogs/compress_options.h"

namespace brx {

enum class TWizardMode { Compression = 0, Extraction = 1 };

// The items of RadioGroupProcessMod; extraction offers only the first two.
enum class TWizardProcessMode { FilesAndFolders = 0, OneFolder = 1, Folders = 2 };

// The pages of PageControl1, by index.
enum TWizardPage : int {
    wpProcessMode = 0,     // TabProcessMod
    wpAddFiles = 1,        // TabAddFiles: the source list
    wpStartPath = 2,       // TabAddStartPath: one folder to search
    wpZipOptions = 3,      // TabSheet1: the batch add dialog's pages
    wpExtractOptions = 4,  // TabSheet2
    wpTargetPath = 5,      // TabTargetPath
    wpStartNow = 6,        // TabStartNow
    wpComplete = 7,        // TabComplete
};
inline constexpr int kWizardLastPage = wpComplete;

// An entry of ListBoxDirSRCzip. The tick does not restrict the run: every entry is processed.
struct TWizardSource {
    std::string Path;
    bool Checked = true;
    bool Selected = false;
};

// The extract options page.
struct TWizardExtractOptions {
    bool FileTypesChecked = false;  // RDextractFileTypes rather than RDextractAll
    std::string FileTypes;          // EdextractFileTypes, as typed
    int OverwriteIndex = 0;         // RGUnzExtract
    bool RecreateDirs = true;       // chkRecreateDirsWhenExtract
    bool MakeFolder = true;         // chkMakeFolderWhenUnz
    bool DeleteSource = false;      // chkunzDelSRC
};

// The target page, shared by both modes.
struct TWizardTarget {
    bool AppointedPath = false;  // RDapponitedPath rather than RDsavetosameDir
    std::string PathText;        // ComboExtractPath's text, as typed
    int PathItemCount = 0;       // entries of ComboExtractPath (the target folder history)
    bool KeepStructure = true;   // chkKeepOriFolderStructure
};

struct TWizardState {
    TWizardMode Mode = TWizardMode::Compression;
    TWizardProcessMode ProcessMode = TWizardProcessMode::FilesAndFolders;
    std::vector<TWizardSource> Sources;  // ListBoxDirSRCzip
    std::string FirstSource;             // the first entry, or the chosen start folder
    std::string StartFolder;             // EditTargetPath on the start folder page
    bool AllSubFolders = false;          // ChkAllSubFolders
    std::string TargetArchiveName;       // proposed on the zip options page; cleared with sources
    bool ReplaceAnswer = false;          // Yes to "replace existing file?"
    // The zip options pages. Zip.ProcessIndex is ComboZipProcessMod's item and Zip.ArchiveText
    // ComboAddToArchive's text. Its AppointedPath, PathText, PathItemCount, AllSubFolders and
    // ReplaceExisting are not read: Target, AllSubFolders and ReplaceAnswer stand for them, so
    // the window copies the pages' replace answer into ReplaceAnswer.
    TCompressDlgState Zip;
    TWizardExtractOptions Extract;
    TWizardTarget Target;
    // Where bare archive names go and folder choosers start (the wizard's current folder).
    std::string CurrentDir;
};

// Whether ComboZipProcessMod is shown (not in folders mode) and at "Add all files to one archive
// file".
bool ZipProcessModVisible(const TWizardState& state);
bool AllIntoOneArchive(const TWizardState& state);

}  // namespace brx
