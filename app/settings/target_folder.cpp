/*
 * Derives the folders a job works with: the root folder from the job's first item, and for each
 * item the folder its output goes to. The output folder comes from the target option, then may be
 * extended by the item's folder below the root (RelativeFolder, with RebuildStructure) and by a
 * folder named after a file item. Paths are handled as text through the path helpers; only
 * ForceDirectories touches the disk.
 */
#include "app/settings/target_folder.h"

#include <filesystem>

#include "app/fileutil/paths.h"

namespace brx {

namespace {

// An empty string, or one of only spaces and tabs, counts as blank, so such an item yields no
// root.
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
    // Example: root /data/in and item /data/in/a/b.txt give folder /data/in/a/, which starts with
    // /data/in/, so the result is a/; /data/inbox/x fails because the added delimiter makes the
    // prefix /data/in/.
    if (!folder.starts_with(root)) return {};
    return folder.substr(root.size());
}

std::string ComputeTargetFolder(const TTargetFolderRequest& r) {
    const bool itemIsFolder = IsFolder(r.Item);
    std::string target;
    switch (r.Option) {
        case TTargetOption::BesideItem:
            target = itemIsFolder ? RemoveTrailingDelimiter(r.Item) : FolderOf(r.Item);
            break;
        case TTargetOption::ItemParent:
            target = ParentFolder(r.Item, false);
            break;
        case TTargetOption::RootFolder:
            target = r.RootDir;
            break;
        case TTargetOption::TargetPath:
            target = r.RebuildStructure
                         ? AddTrailingDelimiter(r.TargetPath) + RelativeFolder(r.RootDir, r.Item)
                         : std::string(r.TargetPath);
            break;
        case TTargetOption::AboveRoot:
            target = ParentFolder(r.RootDir, false);
            break;
        default:
            break;
    }
    if (r.MakeDirByFileName && !itemIsFolder) {
        // An empty base is the current folder: the name alone, never "/name".
        std::string name = NameWithoutExtension(r.Item);
        target = target.empty() ? name : AddTrailingDelimiter(target) + name;
    }
    if (r.ForceDirectories && !target.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(target, ec);
    }
    return r.WithTrailingDelimiter ? AddTrailingDelimiter(target) : target;
}

}  // namespace brx
