#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brx {

// File and folder routines that report no errors: a missing file gives the value named below,
// a failed deletion is ignored.

// The system's temporary folder ($TMPDIR or /tmp).
std::string GetTempFolder(bool withDelimiter);
// The path itself when nothing of that name exists (a dangling link counts as existing); else
// "name(n).ext" with the smallest free n from 2, a "(digits)" ending of the name replaced.
std::string UniqueFileName(std::string_view path);
// Creates a new private folder (0700) in the temporary folder, named prefix + six random
// characters, and returns its path; empty when it cannot be made.
std::string UniqueTempFolder(std::string_view prefix);
// True when a probe file can be created (and is removed again) in the folder.
bool IsWritableFolder(std::string_view folder);
// -1 when the folder does not exist; 0 when it holds a file, or a subfolder while
// ignoreSubfolders is false; 1 otherwise (also when it cannot be listed).
int IsFolderEmpty(std::string_view folder, bool ignoreSubfolders);
// Removes a file or link (never a folder) when the path is not blank.
void DeleteFileForced(std::string_view path);
// Removes the folder and everything below it, depth first, without following symbolic links (a
// link is removed, never what it points to). Folders we own but may not write are opened up
// first. What cannot be removed stays.
void DeleteFolderTree(std::string_view folder);
// Size in bytes, 0 for a folder, -1 when nothing is found.
int64_t FileSizeOf(std::string_view path);
// Modification time as a DOS date-time (local time, the engine's rounding); 0 when not found.
uint32_t FileDateOf(std::string_view path);
// The whole file; empty when it cannot be read.
std::string ReadWholeFile(std::string_view path);
// True when one of the first 8,192 bytes is below 6.
bool IsBinaryFile(std::string_view path);
// Five characters, all fill at first: 1 "A" (archive, 32) or "D" (folder, 16, wins), 2 "R"
// (read-only, 1), 3 "S" (system, 4), 4 "H" (hidden, 2), 5 always fill.
std::string AttributeString(uint32_t attributes, char fill);

}  // namespace brx
