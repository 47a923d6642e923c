/*
 * Lists the folders at one depth below a trimmed root. It runs a folder-only search limited to the
 * clamped level and keeps each found folder whose depth matches exactly and which is not a
 * symbolic link. Between entries, pump runs the caller's handler and re-reads the cancel token
 * into the stop flag that the search watches.
 */
#include "app/wizard/folder_depth.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/dialogs/extract_options.h"
#include "app/fileutil/paths.h"
#include "app/fileutil/search_files.h"

namespace brx {

namespace {

// lstat reports a link as itself rather than as the folder it points to, and a failed lstat counts
// as not a link.
bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The root is level 1: one more than the delimiters of the path below it, with a trailing one.
long long DepthBelow(const std::string& root, const std::string& folder) {
    // With root "/r/" and folder "/r/a/b", relative is "a/b/", which has two delimiters, so the
    // depth is 3. This relies on folder beginning with root.
    const std::string relative = AddTrailingDelimiter(folder.substr(root.size()));
    return 1 + std::count(relative.begin(), relative.end(), kPathDelimiter);
}

}  // namespace

int ClampFolderDepth(long long depth) {
    return static_cast<int>(std::clamp<long long>(depth, kMinFolderDepth, kMaxFolderDepth));
}

bool FolderDepthOkEnabled(std::string_view rootText) {
    return !TrimBlanks(rootText).empty();
}

TFolderDepthWalk FoldersAtDepth(std::string_view root, long long depth, const TCancelToken* cancel,
                                const std::function<void()>& processMessages) {
    TFolderDepthWalk walk;
    const std::string trimmed = TrimBlanks(root);
    if (trimmed.empty()) return walk;
    // The search names what it finds after the root with one trailing delimiter.
    const std::string rootFolder = AddTrailingDelimiter(RemoveTrailingDelimiter(trimmed));
    const int level = ClampFolderDepth(depth);
    bool stop = cancel && cancel->Cancelled();
    auto pump = [&] {
        if (processMessages) processMessages();
        stop = cancel && cancel->Cancelled();
    };
    auto collect = [&](const std::string& folder) {
        if (DepthBelow(rootFolder, folder) == level && !IsLink(folder))
            walk.Folders.push_back(folder);
    };
    if (!stop) SearchFiles(stop, collect, rootFolder, "*.*", true, pump, skFolders, false, level);
    walk.Cancelled = stop;
    return walk;
}

}  // namespace brx
