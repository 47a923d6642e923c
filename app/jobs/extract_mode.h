#pragma once

// How a command-line extraction mode and the job's pattern text become extraction settings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/job_settings.h"

namespace brx {

// The extraction modes of the command line.
inline constexpr int kExtractAsk = 12;
inline constexpr int kExtractToRoot = 13;
inline constexpr int kExtractHere = 14;
inline constexpr int kExtractToFolders = 15;
inline constexpr int kExtractToRootRecursive = 17;
inline constexpr int kExtractHereRecursive = 18;
inline constexpr int kExtractToFoldersRecursive = 19;

bool IsExtractionMode(int mode);

// Sets TargetOption, MakeDirByFileName and IncludeAllSubFolders for the mode (12 keeps the
// first two for its dialog). False for a mode that is no extraction mode.
bool ApplyExtractionMode(int mode, TDecompressSettings& settings);

// The job's pattern text ("*.txt;*.doc", "*.txt,*.doc" or one pattern a line) as wildcard
// lines. A blank text gives none, which selects every entry, names without a dot included.
// Two separators in a row give an empty pattern (it matches nothing); a trailing one none.
std::vector<std::string> ExtractionPatterns(std::string_view text);

// True when the name ends in ".zip", letter case ignored.
bool HasZipExtension(std::string_view name);

}  // namespace brx
