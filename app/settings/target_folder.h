#pragma once

#include <string>
#include <string_view>

#include "app/settings/setting_codes.h"

namespace brx {

// The root folder of a job, derived from its first item: blank for a blank item; the folder
// part of a file; a folder itself with TSourceListOption::Folder, else its parent.
std::string ComputeRootDir(std::string_view firstItem, TSourceListOption sourceListOption,
                           bool withTrailingDelimiter);

// What decides the output folder of one item.
struct TTargetFolderRequest {
    std::string_view RootDir;
    std::string_view TargetPath;
    std::string_view Item;
    // BesideItem the item (a folder) or its folder (a file), ItemParent the item's parent,
    // RootFolder RootDir, TargetPath TargetPath (with RebuildStructure, plus the item's folder
    // below RootDir), AboveRoot the parent of RootDir.
    TTargetOption Option = TTargetOption::BesideItem;
    // Adds a folder named after a file item without its extension.
    bool MakeDirByFileName = false;
    bool RebuildStructure = false;
    // Creates the result; a failure is ignored.
    bool ForceDirectories = false;
    bool WithTrailingDelimiter = false;
};

std::string ComputeTargetFolder(const TTargetFolderRequest& request);

// The item's folder below rootDir, ending with "/", or empty when the item is not inside rootDir.
std::string RelativeFolder(std::string_view rootDir, std::string_view item);

}  // namespace brx
