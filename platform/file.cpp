/*
 * Wraps POSIX file descriptors and path calls and turns their failures into EFileError carrying
 * the path and errno. File owns one descriptor, can be moved but never copied, and retries opens,
 * reads, writes and locks that a signal interrupts. The free functions examine, time-stamp, rename
 * and delete by path. ReplaceAtomically joins a rename with a sync of the target's folder.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path_parts.h"

namespace brx {

EFileError::EFileError(const std::string& what, const std::string& path, int error)
    : EBrxError(what + " \"" + path + "\": " + std::strerror(error)), path_(path), error_(error) {}

namespace {

int FlagsFor(FileMode mode) {
    switch (mode) {
        case FileMode::Read:
            return O_RDONLY;
        case FileMode::ReadNonBlocking:
            return O_RDONLY | O_NONBLOCK;
        case FileMode::ReadWrite:
            return O_RDWR;
        case FileMode::Create:
            return O_RDWR | O_CREAT | O_TRUNC;
        case FileMode::CreateExclusive:
            // O_NOFOLLOW makes opening a symbolic link fail instead of going through it; O_EXCL
            // already refuses any existing name.
            return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        case FileMode::Append:
            return O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW;
    }
    // Reached only for a value outside the enumerators.
    return O_RDONLY;
}

struct timespec TimespecOf(int64_t ns) {
    struct timespec ts {};
    ts.tv_sec = ns / 1000000000;
    // Example: -1500000000 ns gives tv_sec -1 and tv_nsec -500000000. The step below normalises
    // this to -2 and 500000000, since tv_nsec must lie in 0 to 999999999.
    ts.tv_nsec = ns % 1000000000;
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000;
        --ts.tv_sec;
    }
    return ts;
}

FileStamp StampOf(const struct stat& st) {
    return {uint64_t(st.st_size), MtimeNsOf(st), uint64_t(st.st_ino), uint64_t(st.st_dev),
            st.st_mode};
}

}  // namespace

int64_t MtimeNsOf(const struct stat& st) {
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

File::File(const std::string& path, FileMode mode, mode_t perms)
    : File(path, FlagsFor(mode), perms) {}

File::File(const std::string& path, int openFlags, mode_t perms) : path_(path) {
    do {
        // O_CLOEXEC is added to every open done here, so these descriptors are closed across exec;
        // an open interrupted by a signal is retried.
        fd_ = ::open(path.c_str(), openFlags | O_CLOEXEC, perms);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("cannot open");
}

File::File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from File holds -1, so its destructor closes nothing and the descriptor is closed
// exactly once.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The current descriptor is closed before the other's is taken; the self check keeps a
        // self-move from closing the descriptor it would then hold.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

void File::fail(const char* what) const {
    throw EFileError(what, path_, errno);
}

size_t File::read(void* buffer, size_t count) {
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot read");
        // A zero return marks the end of the file, so a count below the request means end of file,
        // not an error.
        if (n == 0) break;
        done += size_t(n);
    }
    return done;
}

void File::write(const void* buffer, size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::write(fd_, in, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot write");
        in += n;
        count -= size_t(n);
    }
}

int64_t File::seek(int64_t offset, int whence) {
    off_t pos = ::lseek(fd_, off_t(offset), whence);
    if (pos < 0) fail("cannot seek in");
    return pos;
}

int64_t File::position() const {
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0) fail("cannot seek in");
    return pos;
}

uint64_t File::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("cannot examine");
    return uint64_t(st.st_size);
}

FileStamp File::stamp() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("cannot examine");
    return StampOf(st);
}

void File::truncate(uint64_t length) {
    if (::ftruncate(fd_, off_t(length)) != 0) fail("cannot truncate");
}

void File::setMode(mode_t perms) {
    if (::fchmod(fd_, perms & 07777) != 0) fail("cannot set the permissions of");
}

int64_t File::mtimeNs() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("cannot examine");
    return MtimeNsOf(st);
}

void File::setMtimeNs(int64_t ns) {
    // UTIME_OMIT leaves the access time unchanged; only the modification time is set.
    struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOf(ns)};
    if (::futimens(fd_, times) != 0) fail("cannot set the time of");
}

void File::lock(LockKind kind) {
    int op = kind == LockKind::Shared ? LOCK_SH : LOCK_EX;
    while (::flock(fd_, op) != 0) {
        if (errno != EINTR) fail("cannot lock");
    }
}

bool File::tryLock(LockKind kind) {
    int op = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    while (::flock(fd_, op) != 0) {
        // EWOULDBLOCK means a conflicting lock is held elsewhere, and it is the only failure
        // reported as false.
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) fail("cannot lock");
    }
    return true;
}

void File::unlock() {
    if (::flock(fd_, LOCK_UN) != 0) fail("cannot unlock");
}

void File::sync() {
    if (::fsync(fd_) != 0) fail("cannot flush");
}

void File::close() {
    if (fd_ < 0) return;
    // The member is cleared first, so a throw below or a second close finds no descriptor to close
    // again; EINTR counts as closed.
    int fd = std::exchange(fd_, -1);
    // The descriptor is gone even when close reports an error; never retry.
    if (::close(fd) != 0 && errno != EINTR) fail("cannot close");
}

FileStamp StatFile(const std::string& path, bool noFollow) {
    struct stat st {};
    int rc = noFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (rc != 0) throw EFileError("cannot examine", path, errno);
    return StampOf(st);
}

std::optional<FileStamp> TryStatFile(const std::string& path, bool noFollow) {
    struct stat st {};
    int rc = noFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (rc != 0) return std::nullopt;
    return StampOf(st);
}

std::optional<FileStamp> StatAt(const File& folder, const std::string& name) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW examines a link itself, and any failure, not only a missing name, yields
    // nothing.
    if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return StampOf(st);
}

bool FileStamp::isFolder() const {
    return S_ISDIR(mode);
}

bool FileStamp::isRegular() const {
    return S_ISREG(mode);
}

bool FileStamp::isLink() const {
    return S_ISLNK(mode);
}

int64_t FileMtimeNs(const std::string& path) {
    return StatFile(path).mtimeNs;
}

void SetFileMtimeNs(const std::string& path, int64_t ns, bool noFollow) {
    struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOf(ns)};
    if (::utimensat(AT_FDCWD, path.c_str(), times, noFollow ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        throw EFileError("cannot set the time of", path, errno);
}

void SetMtimeNsOf(int fd, int64_t ns, const std::string& name) {
    struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOf(ns)};
    if (::futimens(fd, times) != 0) throw EFileError("cannot set the time of", name, errno);
}

void RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw EFileError("cannot rename \"" + from + "\" to", to, errno);
}

bool UnlinkFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    // A missing file is not an error here, so deleting the same path twice returns true and then
    // false.
    if (errno == ENOENT) return false;
    throw EFileError("cannot delete", path, errno);
}

void SyncFolder(const std::string& folder) {
    // O_DIRECTORY makes the open fail for anything but a folder; fsync on the folder's descriptor
    // is what makes its entry changes durable.
    File dir(folder.empty() ? std::string(".") : folder, O_RDONLY | O_DIRECTORY, 0);
    dir.sync();
}

void ReplaceAtomically(const std::string& from, const std::string& to) {
    RenameFile(from, to);
    try {
        SyncFolder(FolderOf(to));
    } catch (const EFileError&) {
        // the file is in place; only its durability across a crash is less certain
    }
}

}  // namespace brx
