#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings/job_settings.h"

namespace brx {

// The password choice of the batch add window.
enum class TAddPasswordChoice { None, Random, User };

// What the batch add window (and the wizard's copy of its pages) holds, without the window:
// the choices it maps onto the compression settings record and the rules that enable its
// controls.
struct TCompressDlgState {
    int ProcessIndex = 0;        // all into one archive, one per file, one per folder
    std::string ArchiveText;     // "Add to archive:", as typed
    int ArchiveItemCount = 0;    // entries of the archive-name combo
    std::string BaseFolder;      // where a bare archive name goes
    bool AppointedPath = false;  // into the typed folder rather than beside each source
    std::string PathText;        // the target folder combo's text, as typed
    int PathItemCount = 0;       // entries of the target folder combo
    int ActionIndex = 0;         // Add, Freshen, Move, Update
    int CompressionIndex = 0;    // Maximum .. No compression
    int FilePathIndex = 0;       // relative, full
    bool AllSubFolders = false;
    bool Store83 = false;
    TAddPasswordChoice Password = TAddPasswordChoice::None;
    bool UserPasswordGiven = false;  // the password window was confirmed with a matching pair
    std::string UserPassword;
    std::string ProcessThese = "*.*";
    std::string Exclusion;
    int AttachedChecked = 0;  // ticked entries of the attached-files list
    bool AutoLoadComment = true;
    bool AutoLoadAttachedFiles = true;
    bool ReplaceExisting = false;  // the answer to "replace existing file?"
};

// The packing item the command-line modes open the window with: folders for mode 6, files
// for mode 9, all into one archive otherwise.
int ProcessIndexForMode(int mode);

// Enable and visibility rules of the General and Password pages.
bool ArchiveGroupVisible(const TCompressDlgState& state);    // "Add to archive:"
bool TargetGroupVisible(const TCompressDlgState& state);     // the target path group
bool TargetControlsEnabled(const TCompressDlgState& state);  // folder combo, browse, rebuild
bool FilePathEnabled(const TCompressDlgState& state);        // "Store file path:"
bool UserPasswordButtonEnabled(const TCompressDlgState& state);
bool StartEnabled(const TCompressDlgState& state);

// The name with ".zip" appended unless it already ends in ".zip" (any letter case).
std::string WithZipExtension(std::string_view name);
// The archive the user typed: trimmed, with ".zip", in baseFolder when it names no folder.
// Empty when nothing was typed, so the job picks its own name.
std::string GetFinalFullTargetZipName(std::string_view typed, std::string_view baseFolder);

// The writer's action and source deletion for an item of the action list (Add, Freshen,
// Move, Update); Move keeps the action the record holds.
void ApplyActionIndex(int actionIndex, TCompressSettings& settings);
// The reverse, for showing a record: Move when sources are deleted.
int ActionIndexOf(const TCompressSettings& settings);

// Writes the window's choices into the record.
void SetZipOptions(const TCompressDlgState& state, TCompressSettings& settings);
// The choices a record stands for, for opening the pages on it (the wizard going back).
TCompressDlgState StateFromSettings(const TCompressSettings& settings);

// Adds a file to the attached-files list unless it is there already; false when it was.
bool AddAttachedFile(std::vector<std::string>& files, std::string_view file);

// What the window keeps in the profile and the comment file between runs.
struct TAddDlgMemory {
    bool AutoLoadComment = true;
    bool AutoLoadAttachedFiles = true;
    std::vector<std::string> AttachedFiles;  // every listed file, the ticked ones first
    std::vector<std::string> TargetFolders;  // the target folder history
    std::string Comment;                     // loaded only while AutoLoadComment is on
};
// Reads the flags, the lists and, when asked for by the flag, the last comment text.
TAddDlgMemory LoadAddDlgMemory(const std::string& commentFile);
// Stores what Start applies: the comment text, the flags, the attached files (an emptied list
// stays empty) and the target folder history. Passwords are never part of it.
void SaveAddDlgMemory(const TAddDlgMemory& memory, const std::string& commentFile);

// The comment file's text as the window shows it; empty when the file cannot be read.
std::string LoadCommentFile(const std::string& path);
// Writes the text, one line per line, replacing the file only once it is complete. False when
// it cannot be written.
bool SaveCommentFile(const std::string& path, std::string_view text);

}  // namespace brx
