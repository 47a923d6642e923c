#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace brx {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

EntryType TypeOf(unsigned char type) {
    switch (type) {
        case DT_REG:
            return EntryType::File;
        case DT_DIR:
            return EntryType::Folder;
        case DT_LNK:
            return EntryType::Link;
        case DT_UNKNOWN:
            return EntryType::Unknown;
        default:
            return EntryType::Other;
    }
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return entries;
    while (dirent* e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        entries.push_back({e->d_name, TypeOf(e->d_type)});
    }
    return entries;
}

void MakeFolders(const std::string& folder, mode_t perms) {
    std::filesystem::path prefix;
    for (const auto& part : std::filesystem::path(folder)) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), perms) != 0 && errno != EEXIST)
            throw EFileError("cannot create folder", prefix.string(), errno);
    }
}

}  // namespace brx
