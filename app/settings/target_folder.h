#pragma once

#include <string>
#include <string_view>

#include "app/settings/setting_codes.h"

namespace brx {

// The root folder of a job, derived from its first item: blank for a blank item; the folder
// part of a file; a folder itself with TSourceListOption::Folder, else its parent.
std::string ComputeRootDir(std::string_view firstItem, TSourceListOption sourceListOption,
                           bool withTrailingDelimiter);

// The output folder of one item. targetOption: BesideItem the item (a folder) or its folder (a
// file), ItemParent the item's parent, RootFolder rootDir, TargetPath targetPath (with
// rebuildStructure, plus the item's folder below rootDir), AboveRoot the parent of rootDir.
// makeDirByFileName adds a folder named after a file item without its extension; forceDirectories
// creates the result (a failure is ignored).
std::string ComputeTargetFolder(std::string_view rootDir, std::string_view targetPath,
                                std::string_view item, TTargetOption targetOption,
                                bool makeDirByFileName, bool rebuildStructure,
                                bool forceDirectories, bool withTrailingDelimiter);

// The item's folder below rootDir, ending with "/", or empty when the item is not inside rootDir.
std::string RelativeFolder(std::string_view rootDir, std::string_view item);

}  // namespace brx
