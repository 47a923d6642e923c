#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage.h"  // OemRoundTrip

namespace brx {

std::string RightStr(std::string_view S, size_t N);  // the last N bytes, or all of S
std::string LeftStr(std::string_view S, size_t N);   // the first N bytes, or all of S

// The file's modification time as a DOS date-time (valid, in the normalised range); the
// current time when the file cannot be examined.
uint32_t FileDateTime(const std::string& Name);

// Puts Source in Target's place in one atomic step; false when that is impossible (another
// file system, no access). Target is never lost on failure.
bool ReplaceFile(const std::string& Source, const std::string& Target);

// ReplaceFile, or else a copy of Source that takes Target's place only once it is complete
// and on disk. Source stays where it is after a copy. Throws EBrxError naming both files
// when neither works.
void MoveOrCopyFile(const std::string& Source, const std::string& Target);

// A new, empty, uniquely named file "qvZ..." in Folder (the system's temporary folder when
// Folder is empty), mode 0600; returns its path.
std::string MakeTempFileName(const std::string& Folder);

// There are no short names on Linux: the path as given.
std::string ConvertPathNames(const std::string& Path, bool Long);

// Folders stand in for removable disks; a volume's label lives in a small file in the folder.
inline constexpr const char* kVolumeLabelFile = ".brindlex-label";
inline constexpr size_t kVolumeLabelMax = 11;
std::string GetVolumeLabel(const std::string& Folder);  // empty when none
// Replaces the label (cut to 11 characters); an empty label removes it. False on failure.
bool SetVolumeLabel(const std::string& Folder, const std::string& Label);

bool ForceDirectories(const std::string& Folder);  // creates it with its missing parents
bool DirectoryExists(const std::string& Folder);

}  // namespace brx
