#include "app/settings/target_folder.h"

#include <filesystem>

#include "app/fileutil/paths.h"

namespace brx {

namespace {

bool IsBlank(std::string_view s) {
    return s.find_first_not_of(" \t") == s.npos;
}

}  // namespace

std::string ComputeRootDir(std::string_view firstItem, TSourceListOption sourceListOption,
                           bool withTrailingDelimiter) {
    if (IsBlank(firstItem)) return {};
    std::string root;
    if (!IsFolder(firstItem))
        root = FolderOf(firstItem);
    else if (sourceListOption == TSourceListOption::Folder)
        root = RemoveTrailingDelimiter(firstItem);
    else
        root = ParentFolder(firstItem, false);
    return withTrailingDelimiter ? AddTrailingDelimiter(root) : RemoveTrailingDelimiter(root);
}

// Compared by whole components: the root /data/in does not hold /data/inbox/x.
std::string RelativeFolder(std::string_view rootDir, std::string_view item) {
    if (rootDir.empty()) return {};
    std::string root = AddTrailingDelimiter(rootDir);
    std::string folder =
        IsFolder(item) ? AddTrailingDelimiter(item) : AddTrailingDelimiter(FolderOf(item));
    if (!folder.starts_with(root)) return {};
    return folder.substr(root.size());
}

std::string ComputeTargetFolder(std::string_view rootDir, std::string_view targetPath,
                                std::string_view item, TTargetOption targetOption,
                                bool makeDirByFileName, bool rebuildStructure,
                                bool forceDirectories, bool withTrailingDelimiter) {
    const bool itemIsFolder = IsFolder(item);
    std::string target;
    switch (targetOption) {
        case TTargetOption::BesideItem:
            target = itemIsFolder ? RemoveTrailingDelimiter(item) : FolderOf(item);
            break;
        case TTargetOption::ItemParent:
            target = ParentFolder(item, false);
            break;
        case TTargetOption::RootFolder:
            target = rootDir;
            break;
        case TTargetOption::TargetPath:
            target = rebuildStructure
                         ? AddTrailingDelimiter(targetPath) + RelativeFolder(rootDir, item)
                         : std::string(targetPath);
            break;
        case TTargetOption::AboveRoot:
            target = ParentFolder(rootDir, false);
            break;
        default:
            break;
    }
    if (makeDirByFileName && !itemIsFolder) {
        // An empty base is the current folder: the name alone, never "/name".
        std::string name = NameWithoutExtension(item);
        target = target.empty() ? name : AddTrailingDelimiter(target) + name;
    }
    if (forceDirectories && !target.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(target, ec);
    }
    return withTrailingDelimiter ? AddTrailingDelimiter(target) : target;
}

}  // namespace brx
