/*
 * Thin wrappers over POSIX folder calls: listing entries with the type readdir reports, opening
 * folders as descriptors so names below them resolve relative to them, duplicating descriptors,
 * reading the umask, measuring free space and creating nested folders. Listing and free space
 * report failure as an empty result or 0. The opening, duplicating and creating calls throw
 * EFileError.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace brx {

namespace {

// Deleter, so the DIR stream is closed on every return from ListFolder.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Maps the d_type byte. DT_UNKNOWN stays Unknown so callers can tell the file system gave no type.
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

File OpenFolder(const std::string& path) {
    return File(path.empty() ? std::string(".") : path, O_RDONLY | O_DIRECTORY, 0);
}

File OpenFolderAt(const File& parent, const std::string& name, bool create, bool* made) {
    const std::string path = parent.path() + "/" + name;
    // O_NOFOLLOW makes a link at `name` fail instead of being followed, and O_CLOEXEC keeps the
    // descriptor from passing to executed programs.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    if (made) *made = false;
    int fd = ::openat(parent.fd(), name.c_str(), flags);
    // Only a missing name is created. EEXIST from mkdirat means something else made it between the
    // two calls; the second openat then opens that one and `made` stays false.
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent.fd(), name.c_str(), 0777) == 0) {
            if (made) *made = true;
        } else if (errno != EEXIST) {
            throw EFileError("cannot create folder", path, errno);
        }
        fd = ::openat(parent.fd(), name.c_str(), flags);
    }
    if (fd < 0) throw EFileError("cannot open folder", path, errno);
    return File(fd, path);
}

File DuplicateFile(const File& file) {
    // Duplicates with close-on-exec set in one step. The new descriptor shares the file offset
    // with the original.
    int fd = ::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw EFileError("cannot duplicate the descriptor of", file.path(), errno);
    return File(fd, file.path());
}

mode_t CurrentUmask() {
    // The umask can only be read by setting it, so 022 is set for a moment and the old mask is put
    // back. A file created by another thread in between would see 022.
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

uint64_t FreeSpace(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &st) != 0) return 0;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize; 1000 blocks of
    // 4096 bytes give 4096000.
    return uint64_t(st.f_bavail) * st.f_frsize;
}

void MakeFolders(const std::string& folder, mode_t perms) {
    std::filesystem::path prefix;
    // Walks the path one part at a time, so "a/b/c" tries mkdir on a, a/b and a/b/c, accepting
    // parts that already exist. mkdir still subtracts the umask from perms.
    for (const auto& part : std::filesystem::path(folder)) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), perms) != 0 && errno != EEXIST)
            throw EFileError("cannot create folder", prefix.string(), errno);
    }
}

}  // namespace brx
