#pragma once

#include <string>

namespace brx {

// A split set in blocks is written as NAME.001, NAME.002, ... beside the archive (the
// archive name with its extension replaced), the last volume numbered too; the reader names
// volumes by the same rule (engine/decompress/volume_set.h).
inline constexpr int kMaxVolumes = 999;

// Volume `number` (1-based) of the set named `zipName`. Throws ESizeLimitError above 999.
std::string BlockVolumeName(const std::string& zipName, int number);

// The configuration file beside a split archive: the archive name with the extension ".zfc".
std::string ConfigFileName(const std::string& zipName);

// Refuses (EUpdateRefused) to start a new split set while volumes named like its own exist
// already: an older set's higher-numbered volumes would otherwise sit beside the new set and
// be taken for part of it.
void RefuseLeftoverVolumes(const std::string& zipName);

}  // namespace brx
