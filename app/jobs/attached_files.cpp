/*
 * Copies reads the profile list AttachedFiles once and keeps its first count_ names. It copies
 * each existing regular file into one temporary folder, made when the first file needs it. The
 * destructor removes that folder.
 */
#include "app/jobs/attached_files.h"

#include <algorithm>
#include <filesystem>

#include "app/fileutil/files.h"
#include "app/fileutil/paths.h"
#include "app/settings/profile.h"

namespace brx {

namespace {

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

TAttachedFiles::~TAttachedFiles() {
    if (!folder_.empty()) DeleteFolderTree(folder_);
}

const std::vector<std::string>& TAttachedFiles::Copies() {
    // made_ is set before any copying, so a call after the folder could not be made returns the
    // list as it stood and does not try again.
    if (made_ || count_ <= 0) return copies_;
    made_ = true;
    std::vector<std::string> files;
    LoadProfileList("AttachedFiles", files);
    // The windows save the ticked files first; count says how many of them there are.
    if (files.size() > size_t(count_)) files.resize(size_t(count_));
    for (const std::string& file : files) {
        if (file.find_first_not_of(" \t") == file.npos || !IsRegularFile(file)) continue;
        if (folder_.empty()) folder_ = UniqueTempFolder("xrinclud");
        if (folder_.empty()) return copies_;
        std::string copy = AddTrailingDelimiter(folder_) + FileNameOf(file);
        std::error_code ec;
        // overwrite_existing lets a later file of the same name replace an earlier copy, and the
        // find keeps that copy's path in the list once.
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        if (!ec && std::find(copies_.begin(), copies_.end(), copy) == copies_.end())
            copies_.push_back(copy);
    }
    return copies_;
}

}  // namespace brx
