/*
 * Keeps the recent-archive paths in memory, most recent first, and loads or rewrites them as one
 * section of the settings file.
 */
#include "app/browser/recent_archives.h"

#include <algorithm>

#include "app/settings/profile.h"
#include "platform/ini.h"

namespace brx {

void TRecentArchives::Add(std::string_view path) {
    // Removing first makes a listed path move to the top instead of appearing twice; the resize
    // then drops the sixteenth.
    Remove(path);
    paths_.insert(paths_.begin(), std::string(path));
    if (paths_.size() > kMaximum) paths_.resize(kMaximum);
}

void TRecentArchives::Remove(std::string_view path) {
    std::erase(paths_, path);
}

void TRecentArchives::RemoveObsolete(const std::function<bool(const std::string&)>& exists) {
    std::erase_if(paths_, [&](const std::string& path) { return !exists(path); });
}

void TRecentArchives::Load() {
    paths_.clear();
    for (auto& [key, value] : IniLoad(ProfileFile()).Values(kProfileRecentArchives))
        if (!value.empty() && paths_.size() < kMaximum) paths_.push_back(value);
}

void TRecentArchives::Save() const {
    IniUpdate(ProfileFile(), [this](TIniText& ini) {
        // The whole section is erased first, so keys left from a longer earlier list do not
        // survive.
        ini.EraseSection(kProfileRecentArchives);
        for (size_t k = 0; k < paths_.size(); ++k) {
            std::string key = std::to_string(k);
            key.insert(key.begin(), 'F');
            ini.Write(kProfileRecentArchives, key, paths_[k]);
        }
        return true;
    });
}

std::string TRecentArchives::Caption(size_t k, std::string_view shortenedPath) {
    std::string prefix;
    // k 0 gives "&1 ", k 8 "&9 ", k 9 "&0 ", k 10 "&A ", k 35 "&Z "; from 36 on there is no
    // prefix.
    if (k < 9)
        prefix = std::string("&") + char('1' + k) + " ";
    else if (k == 9)
        prefix = "&0 ";
    else if (k < 36)
        prefix = std::string("&") + char('A' + (k - 10)) + " ";
    return prefix + std::string(shortenedPath);
}

bool PrepareReopen(TRecentArchives& recent, const std::string& path,
                   const std::function<bool(const std::string&)>& exists) {
    // A blank path is never checked with exists and is dropped like a missing file.
    const bool blank = path.find_first_not_of(" \t") == std::string::npos;
    if (!blank && exists(path)) return true;
    recent.Remove(path);
    return false;
}

}  // namespace brx
