#pragma once

// How a command-line compression mode (1 to 11) sets the compression settings.

#include <string>

#include "app/settings/job_settings.h"

namespace brx {

inline constexpr int kZipAsk = 1;
inline constexpr int kZipToRoot = 2;
inline constexpr int kZipAllInRoot = 3;
inline constexpr int kZipMail = 4;
inline constexpr int kZipMailAlt = 5;
inline constexpr int kZipFoldersAsk = 6;
inline constexpr int kZipFoldersRecursive = 7;
inline constexpr int kZipFolders = 8;
inline constexpr int kZipFilesAsk = 9;
inline constexpr int kZipFilesRecursive = 10;
inline constexpr int kZipFiles = 11;

bool IsCompressionMode(int mode);
// Modes 1, 6 and 9 show the batch add dialog before the job.
bool CompressionModeAsksFirst(int mode);
// Modes 4 and 5 hand the new archive to the mail program and delete it afterwards.
bool CompressionModeMails(int mode);

// Sets ProcessMod, TargetOption, SourceListOption and IncludeAllSubFolders for the mode; the
// mail modes write into mailFolder (TargetPath). An empty cell of the mode table leaves the
// setting as it is. False for a mode that is no compression mode.
bool ApplyCompressionMode(int mode, TCompressSettings& settings, const std::string& mailFolder);

}  // namespace brx
