#pragma once

#include <string>
#include <string_view>

#include "app/settings/job_settings.h"

namespace brx {

// What the two extract windows hold, without the windows: the choices they map onto the
// extraction settings record and the rules that enable their OK button.
struct TExtractDlgState {
    bool Batch = false;        // the batch window (several archives or folders)
    bool CommandLine = false;  // started from the command line: may delete the source
    // Batch only: "Extract to user appointed path" rather than beside each archive.
    bool AppointedPath = true;
    std::string PathText;           // the target combo's text, as typed
    int PathItemCount = 0;          // entries of the target combo's history
    bool FileTypesChecked = false;  // "Files:" rather than "All files" (or "Selected files")
    std::string FileTypes;          // the pattern field, as typed
    int OverwriteIndex = 0;         // Always ask, Overwrite, Rename, Skip
    bool RecreateDirs = true;
    bool MakeFolder = true;
    bool DeleteSource = false;
    bool AllSubFolders = false;  // batch only
    bool KeepStructure = true;   // batch only
};

// The record's overwrite action for an item of the overwrite radio group; any index outside
// the four items asks.
TOverwriteAction GetOverwriteActionInt(int index);

// A target the windows accept: an absolute path once blanks are trimmed.
bool IsValidTargetPath(std::string_view text);

// Whether the window's OK button is enabled.
bool ExtractOkEnabled(const TExtractDlgState& state);
// Batch window: the target combo, its browse button and "rebuild folder structure" are usable
// only with an appointed path.
bool BatchTargetControlsEnabled(const TExtractDlgState& state);

// Writes the window's choices into the record. The target follows the typed path: an empty
// path means beside each archive, never a target option left from an earlier run.
void SetUnzipOptions(const TExtractDlgState& state, TDecompressSettings& settings);

// Blanks trimmed from both ends.
std::string TrimBlanks(std::string_view text);

}  // namespace brx
