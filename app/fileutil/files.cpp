/*
 * File and folder helpers over POSIX calls that report no errors: failures become a sentinel value
 * (-1, 0, empty or false) or are ignored. Tree deletion works through open folder descriptors with
 * openat, fstatat and unlinkat, so each level is resolved against its parent's descriptor, and
 * links are unlinked, never followed. Temporary folders, probe files and reads go through platform
 * helpers, and their EFileError is caught here.
 */
#include "app/fileutil/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/fileutil/paths.h"
#include "platform/dostime.h"
#include "platform/file.h"
#include "platform/tempfile.h"
#include "platform/unique_name.h"

namespace brx {

namespace {

// lstat, so a dangling link counts as existing.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Only spaces and tabs are trimmed.
std::string Trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == s.npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

// Opens the folder for listing and removal, giving ourselves the rights to do so when needed.
int OpenFolderToEmpty(int parentFd, const char* name) {
    // O_NOFOLLOW makes a link in place of the folder fail to open instead of being entered.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parentFd, name, flags);
    // When opening is refused, the entry itself is given mode 0700 and opened once more.
    if (fd < 0 && errno == EACCES && ::fchmodat(parentFd, name, 0700, AT_SYMLINK_NOFOLLOW) == 0)
        fd = ::openat(parentFd, name, flags);
    struct stat st;
    // Owner read, write and search bits are added, keeping the other mode bits, so entries can be
    // listed and unlinked.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    return fd;
}

void DeleteTreeAt(int parentFd, const char* name) {
    int fd = OpenFolderToEmpty(parentFd, name);
    if (fd < 0) return;
    // fdopendir takes over the descriptor it gets, so a duplicate is listed while fd stays usable
    // for the *at calls. closedir then closes only the duplicate. If fdopendir fails, the
    // duplicate is closed, nothing is listed, and the folder removal at the end is still tried.
    int listFd = ::dup(fd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir && listFd >= 0) ::close(listFd);
    while (dir) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) break;
        std::string_view child = entry->d_name;
        if (child == "." || child == "..") continue;
        struct stat st;
        // An entry that disappeared after listing is skipped.
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Folders recurse; everything else, links included, is unlinked in this folder.
        if (S_ISDIR(st.st_mode))
            DeleteTreeAt(fd, entry->d_name);
        else
            ::unlinkat(fd, entry->d_name, 0);
    }
    if (dir) ::closedir(dir);
    ::close(fd);
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

}  // namespace

std::string GetTempFolder(bool withDelimiter) {
    // The trailing delimiter is removed first, so withDelimiter alone decides whether the result
    // ends in one.
    std::string folder = RemoveTrailingDelimiter(ResolveTempFolder(""));
    return withDelimiter ? AddTrailingDelimiter(folder) : folder;
}

std::string UniqueFileName(std::string_view path) {
    // Tries NumberedFileName for n = 1, 2, … and returns the first candidate that lstat does not
    // find. The loop has no upper bound.
    for (int n = 1;; ++n) {
        std::string candidate = NumberedFileName(path, n);
        if (!Exists(candidate)) return candidate;
    }
}

std::string UniqueTempFolder(std::string_view prefix) {
    if (prefix.find('/') != prefix.npos) return {};  // the folder stays inside the temp folder
    try {
        // The prefix is trimmed of spaces and tabs. Any EFileError from the creation gives an
        // empty path.
        return MakeTempFolder(GetTempFolder(false), Trimmed(prefix));
    } catch (const EFileError&) {
        return {};
    }
}

bool IsWritableFolder(std::string_view folder) {
    try {
        // The probe is closed before it is unlinked. Any EFileError on the way, from creation or
        // removal, gives false.
        UniqueFile probe = CreateUniqueFile(AddTrailingDelimiter(folder) + "$_Temp_$.$$$");
        probe.file.close();
        UnlinkFile(probe.path);
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

// Stops at the first entry that counts. IsFolder follows links, so with ignoreSubfolders a link to
// a folder is ignored as well.
int IsFolderEmpty(std::string_view folder, bool ignoreSubfolders) {
    if (!IsFolder(folder)) return -1;
    std::string path(folder);
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return 1;
    int result = 1;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (ignoreSubfolders && IsFolder(AddTrailingDelimiter(path) + entry->d_name)) continue;
        result = 0;
        break;
    }
    ::closedir(dir);
    return result;
}

void DeleteFileForced(std::string_view path) {
    // A blank path (only spaces and tabs) does nothing; any other path is used untrimmed.
    std::string p = Trimmed(path).empty() ? "" : std::string(path);
    struct stat st;
    // lstat, so a link is removed itself and never its target; a folder is left alone.
    if (!p.empty() && ::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(p.c_str());
}

void DeleteFolderTree(std::string_view folder) {
    // Trailing delimiters are removed so that lstat sees a link itself; "link/" would resolve
    // through it. A path that does not exist, or is neither a folder nor a link, is left alone.
    std::string path = RemoveTrailingDelimiter(folder);
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode))
        DeleteTreeAt(AT_FDCWD, path.c_str());
    else if (S_ISLNK(st.st_mode))
        ::unlink(path.c_str());
}

int64_t FileSizeOf(std::string_view path) {
    struct stat st;
    // stat follows links: a link reports its target's size, and a dangling link gives -1.
    if (::stat(std::string(path).c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
}

uint32_t FileDateOf(std::string_view path) {
    struct stat st;
    if (::stat(std::string(path).c_str(), &st) != 0) return 0;
    return NsToDosDateTime(MtimeNsOf(st));
}

std::string ReadWholeFile(std::string_view path) {
    std::string out;
    try {
        File file{std::string(path), FileMode::Read};
        // Read in 64 KiB chunks until read returns 0. An error part way through discards what was
        // already read and gives empty.
        char buffer[65536];
        while (size_t n = file.read(buffer, sizeof buffer)) out.append(buffer, n);
    } catch (const EFileError&) {
        return {};
    }
    return out;
}

bool IsBinaryFile(std::string_view path) {
    try {
        File file{std::string(path), FileMode::Read};
        unsigned char head[8192];
        // A single read of up to 8,192 bytes; a shorter file checks fewer bytes, and a file that
        // cannot be opened is not binary.
        size_t n = file.read(head, sizeof head);
        for (size_t i = 0; i < n; ++i)
            if (head[i] < 6) return true;
    } catch (const EFileError&) {
    }
    return false;
}

std::string AttributeString(uint32_t attributes, char fill) {
    std::string out(5, fill);
    if (attributes & 32) out[0] = 'A';
    // Checked after bit 32, so "D" overwrites "A". For example 35 (32 | 2 | 1) with fill '_' gives
    // "AR_H_".
    if (attributes & 16) out[0] = 'D';
    if (attributes & 1) out[1] = 'R';
    if (attributes & 4) out[2] = 'S';
    if (attributes & 2) out[3] = 'H';
    return out;
}

}  // namespace brx
