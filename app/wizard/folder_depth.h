#pragma once

// The folders at one depth below a root ("Add Folders by depth:"): the root is level 1, its
// subfolders level 2. The walk never enters or lists a symbolic link to a folder, and ends as
// soon as the job's cancel token is set.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/cancel.h"

namespace brx {

inline constexpr int kMinFolderDepth = 2;
inline constexpr int kMaxFolderDepth = 999999999;

// The depth brought into kMinFolderDepth .. kMaxFolderDepth.
int ClampFolderDepth(long long depth);

// OKBtn: a root path must be given.
bool FolderDepthOkEnabled(std::string_view rootText);

struct TFolderDepthWalk {
    std::vector<std::string> Folders;  // in the order of the walk (names sorted per folder)
    bool Cancelled = false;            // the token was set; Folders holds what was found
};

// processMessages runs after each entry seen (it may set the token). A token still set from an
// earlier job stops the walk at once, so the caller resets it first, as a job does.
TFolderDepthWalk FoldersAtDepth(std::string_view root, long long depth, const TCancelToken* cancel,
                                const std::function<void()>& processMessages = {});

}  // namespace brx
