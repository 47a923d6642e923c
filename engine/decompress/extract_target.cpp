#include "engine/decompress/extract_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/common/errors.h"

namespace brx {
namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

int OpenFolderAt(int dirFd, const std::string& name) {
    return ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens one folder below dirFd, creating it when asked; a symbolic link is never followed.
TUniqueFd OpenOrMakeFolderAt(int dirFd, const std::string& name, bool create, std::string& error) {
    int fd = OpenFolderAt(dirFd, name);
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(dirFd, name.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create folder \"" + name + "\": " + ErrnoText(errno);
            return TUniqueFd();
        }
        fd = OpenFolderAt(dirFd, name);
    }
    if (fd < 0) {
        int err = errno;
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            error = "\"" + name + "\" is a symbolic link; it is not followed";
        else
            error = "cannot open folder \"" + name + "\": " + ErrnoText(err);
    }
    return TUniqueFd(fd);
}

}  // namespace

TUniqueFd& TUniqueFd::operator=(TUniqueFd&& other) noexcept {
    if (this != &other) {
        Reset();
        fd_ = other.Release();
    }
    return *this;
}

TUniqueFd::~TUniqueFd() {
    Reset();
}

int TUniqueFd::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void TUniqueFd::Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

TTargetFolder::TTargetFolder(const std::string& destDir) : path_(destDir) {
    std::string path = destDir.empty() ? std::string(".") : destDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        if (ec)
            throw EBrxError("Cannot create the target folder \"" + path + "\": " + ec.message());
    }
    fd_ = TUniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_.Valid())
        throw EBrxError("Cannot open the target folder \"" + path + "\": " + ErrnoText(errno));
}

std::optional<TUniqueFd> TTargetFolder::OpenFolder(const std::vector<std::string>& folders,
                                                   bool create, std::string& error) const {
    TUniqueFd current(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
    if (!current.Valid()) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    for (const std::string& name : folders) {
        TUniqueFd next = OpenOrMakeFolderAt(current.Get(), name, create, error);
        if (!next.Valid()) return std::nullopt;
        current = std::move(next);
    }
    return current;
}

std::optional<TUniqueFd> OpenTrustedFolder(const std::string& path, bool create,
                                           std::string& error) {
    std::string folder = path.empty() ? std::string(".") : path;
    std::error_code ec;
    if (create && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create folder \"" + folder + "\": " + ec.message();
            return std::nullopt;
        }
    }
    TUniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        error = "cannot open folder \"" + folder + "\": " + ErrnoText(errno);
        return std::nullopt;
    }
    return fd;
}

std::optional<struct stat> ProbeTarget(int dirFd, const std::string& name) {
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st;
}

std::optional<TTempTarget> TTempTarget::Create(int dirFd, std::string& error) {
    try {
        return TTempTarget(PendingFile::CreateAt(dirFd, "."));
    } catch (const EFileError& e) {
        error = ErrnoText(e.error());
        return std::nullopt;
    }
}

std::string TTempTarget::TempName() const {
    std::string path = pending_.tempPath();
    return path.substr(path.find_last_of('/') + 1);
}

bool TTempTarget::Write(const uint8_t* data, size_t size) {
    int fd = Fd();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool TTempTarget::Commit(const std::string& targetName, std::optional<int64_t> mtime, mode_t mode,
                         bool flush, std::string& error) {
    int fd = Fd();
    bool ok = ::fchmod(fd, mode & 0777) == 0;
    if (ok && mtime) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(*mtime);
        times[1].tv_nsec = 0;
        ok = ::futimens(fd, times) == 0;
    }
    if (ok && flush) ok = ::fsync(fd) == 0;
    if (!ok) {
        error = ErrnoText(errno);
        Discard();
        return false;
    }
    try {
        pending_.linkAs(targetName);
    } catch (const EFileError& e) {
        error = ErrnoText(e.error());
        return false;
    }
    pending_.discard();  // closes; the file now has its name
    return true;
}

void TTempTarget::Discard() {
    pending_.discard();
}

}  // namespace brx
