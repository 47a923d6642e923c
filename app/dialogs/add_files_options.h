#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings/job_settings.h"

namespace brx {

// The add dialog's options panel, without the window.
struct TAddFilesPanelState {
    int ActionIndex = 0;       // Add (and replace), Freshen, Move (and replace), Update
    int CompressionIndex = 0;  // Maximum (slowest) ... No compression (just add)
    int PathIndex = 0;         // relative path info, full path info
    bool AllSubFolders = false;
    bool Store83 = false;
};

// What the file chooser handed over.
struct TAddFilesChosen {
    std::vector<std::string> Files;  // wildcard mode: the one pattern path
    std::string Folder;              // the folder shown when it was confirmed
    bool WildcardMode = false;
};

// "Add with wildcards" is usable exactly when the typed name holds "*" or "?".
bool IsWildcardName(std::string_view name);

// The pattern path "Add with wildcards" adds: the typed pattern in the shown folder (a typed
// absolute path stands for itself).
std::string WildcardPath(std::string_view folder, std::string_view typed);

// Writes the panel's options and the choice into the compression record. The password fields
// are left alone: only the password window sets them.
void SetZipOptions(const TAddFilesPanelState& panel, const TAddFilesChosen& chosen,
                   const std::string& targetArchive, TCompressSettings& settings);

// The password window's OK: both fields equal (case-sensitive) and not empty set the user's
// password; anything else sets no password. True when the password was taken.
bool ApplyAddPassword(std::string_view first, std::string_view second, TCompressSettings& settings);

}  // namespace brx
