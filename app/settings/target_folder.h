#pragma once

#include <string>
#include <string_view>

namespace brx {

// The root folder of a job, derived from its first item: blank for a blank item; the folder
// part of a file; a folder itself with sourceListOption 4, else its parent.
std::string ComputeRootDir(std::string_view firstItem, int sourceListOption,
                           bool withTrailingDelimiter);

// The output folder of one item. targetOption: 0 the item (a folder) or its folder (a file),
// 1 the item's parent, 2 rootDir, 3 targetPath (with rebuildStructure, plus the item's folder
// below rootDir), 4 the parent of rootDir. makeDirByFileName adds a folder named after a file
// item without its extension; forceDirectories creates the result (a failure is ignored).
std::string ComputeTargetFolder(std::string_view rootDir, std::string_view targetPath,
                                std::string_view item, int targetOption, bool makeDirByFileName,
                                bool rebuildStructure, bool forceDirectories,
                                bool withTrailingDelimiter);

// The item's folder below rootDir, ending with "/", or empty when the item is not inside rootDir.
std::string RelativeFolder(std::string_view rootDir, std::string_view item);

}  // namespace brx
