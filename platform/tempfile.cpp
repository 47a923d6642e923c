/*
 * Makes temporary files and folders. MakeTempFile and MakeTempFolder fill a writable "XXXXXX"
 * template for mkostemp or mkdtemp. PendingFile creates a file that is either unnamed (O_TMPFILE)
 * or under a random prefixed name made with O_EXCL, lets the caller write it, then gives it its
 * final name with linkAs or linkAsNew or discards it; the destructor discards whatever was not
 * placed. Its state is the folder descriptor (owned through dir_ or borrowed), tempName_ (empty in
 * the unnamed form) and done_, set once placed or discarded. PlaceSymlinkAt reuses the
 * fresh-name-then-rename step for links.
 */
#include "platform/tempfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace brx {

namespace {

std::vector<char> Template(const std::string& folder, const std::string& prefix) {
    // An empty folder means the current one; "/tmp" with "qvZ" gives "/tmp/qvZXXXXXX", and "/tmp/"
    // adds no second slash.
    std::string name = folder.empty() ? std::string(".") : folder;
    if (name.back() != '/') name += '/';
    name += prefix + "XXXXXX";
    // mkostemp and mkdtemp overwrite the six X in place, hence a writable, NUL-terminated buffer.
    return {name.c_str(), name.c_str() + name.size() + 1};  // with the terminating NUL
}

}  // namespace

std::string ResolveTempFolder(const std::string& tempPath) {
    std::error_code ec;
    // The error_code form keeps a missing or unreadable tempPath from throwing; it just falls
    // back.
    if (!tempPath.empty() && std::filesystem::is_directory(tempPath, ec)) return tempPath;
    return std::filesystem::temp_directory_path().string();
}

TempFile MakeTempFile(const std::string& folder, const std::string& prefix) {
    std::vector<char> name = Template(folder, prefix);
    int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) throw EFileError("cannot create a temporary file in", folder, errno);
    std::string path(name.data());
    return {File(fd, path), path};
}

std::string MakeTempFolder(const std::string& folder, const std::string& prefix) {
    std::vector<char> name = Template(folder, prefix);
    if (::mkdtemp(name.data()) == nullptr)
        throw EFileError("cannot create a temporary folder in", folder, errno);
    return name.data();
}

namespace {

std::string RandomName(const std::string& prefix) {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFileError("cannot draw a random name in", ".", errno);
        got += size_t(n);
    }
    std::string name = prefix;
    // Eight bytes each pick one of the 62 characters by remainder: byte 200 gives 200 % 62 = 14,
    // so "o".
    for (unsigned char b : bytes) name += kChars[b % (sizeof kChars - 1)];
    return name;
}

std::string JoinName(const std::string& folder, const std::string& name) {
    // A bare name for "" or ".", so messages show "x" rather than "./x"; "a/" plus "x" gives
    // "a/x".
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Errors by which a file system (or an old kernel) says it has no unnamed files.
bool UnnamedRefused(int err) {
    // These errors fall back to the named form in Make; any other O_TMPFILE error is thrown.
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Gives the unnamed file fd the name in dirFd; 0 or the errno (EEXIST: the name is taken).
int LinkUnnamed(int fd, int dirFd, const std::string& name) {
    // Linking through the /proc entry with AT_SYMLINK_FOLLOW links the open file itself, which
    // works although it has no name; EEXIST returns at once so the caller can choose.
    if (::linkat(AT_FDCWD, ProcPath(fd).c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    int err = errno;
    if (err == EEXIST) return err;
    // Without /proc, only a process allowed to open any file by descriptor may link it.
    if (::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return err;
}

}  // namespace

PendingFile::PendingFile(File dir, int dirFd, std::string folderName, File file,
                         std::string tempName)
    : dir_(std::move(dir)),
      dirFd_(dirFd),
      folderName_(std::move(folderName)),
      file_(std::move(file)),
      tempName_(std::move(tempName)) {}

PendingFile PendingFile::CreateAt(int dirFd, const std::string& folderName,
                                  const std::string& label, bool allowUnnamed) {
    // The close-on-exec duplicate is owned by the File passed as dir and closed with the pending
    // file.
    int dup = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (dup < 0) throw EFileError("cannot open the folder", folderName, errno);
    return Make(File(dup, folderName), dup, folderName, label, allowUnnamed);
}

PendingFile PendingFile::CreateInFolder(int dirFd, const std::string& folderName,
                                        const std::string& label, std::optional<mode_t> finalPerms,
                                        bool allowUnnamed) {
    // An empty File as dir marks the descriptor as borrowed; finalPerms loses file-type bits, so
    // 0100644 becomes 0644.
    return Make(File(), dirFd, folderName, label, allowUnnamed,
                finalPerms ? *finalPerms & 07777 : 0600);
}

PendingFile PendingFile::Make(File dir, int dirFd, const std::string& folderName,
                              const std::string& label, bool allowUnnamed, mode_t perms) {
    // Without /proc an unnamed file could not be given its name later; it is looked for once.
    static const bool procUsable = ::access("/proc/self/fd", F_OK) == 0;
    if (allowUnnamed && procUsable) {
        // O_TMPFILE on the folder's "." makes a file in that folder with no directory entry.
        int fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, perms);
        if (fd < 0 && !UnnamedRefused(errno))
            throw EFileError("cannot create a temporary file in", folderName, errno);
        if (fd >= 0)
            return PendingFile(std::move(dir), dirFd, folderName,
                               File(fd, label.empty() ? folderName : label), {});
    }
    // O_EXCL turns a taken name into EEXIST and another draw; O_NOFOLLOW refuses a symbolic link
    // planted under the name. After 100 taken names it gives up with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = RandomName(kTempPrefix);
        int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          perms);
        if (fd >= 0) {
            File file(fd, JoinName(folderName, name));
            return PendingFile(std::move(dir), dirFd, folderName, std::move(file), name);
        }
        if (errno != EEXIST)
            throw EFileError("cannot create a temporary file in", folderName, errno);
    }
    throw EFileError("cannot create a temporary file in", folderName, EEXIST);
}

PendingFile PendingFile::Create(const std::string& folder, const std::string& label,
                                bool allowUnnamed) {
    std::string name = folder.empty() ? std::string(".") : folder;
    // dir closes when Create returns, which is why CreateAt works on a duplicate.
    File dir(name, O_RDONLY | O_DIRECTORY, 0);
    return CreateAt(dir.fd(), name, label, allowUnnamed);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : dir_(std::move(other.dir_)),
      dirFd_(other.dirFd_),
      folderName_(std::move(other.folderName_)),
      file_(std::move(other.file_)),
      tempName_(std::move(other.tempName_)),
      done_(other.done_) {
    // The moved-from object is marked done with no name, so its destructor removes nothing.
    other.tempName_.clear();
    other.done_ = true;
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        // The file this one held is discarded first, or its named temporary would be left behind.
        discard();
        dir_ = std::move(other.dir_);
        dirFd_ = other.dirFd_;
        folderName_ = std::move(other.folderName_);
        file_ = std::move(other.file_);
        tempName_ = std::move(other.tempName_);
        done_ = other.done_;
        other.tempName_.clear();
        other.done_ = true;
    }
    return *this;
}

PendingFile::~PendingFile() {
    discard();
}

std::string PendingFile::tempPath() const {
    return tempName_.empty() || done_ ? std::string() : JoinName(folderName_, tempName_);
}

File PendingFile::duplicate() const {
    int fd = ::fcntl(file_.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw EFileError("cannot duplicate the descriptor of", file_.path(), errno);
    return File(fd, file_.path());
}

void PendingFile::linkAs(const std::string& name) {
    try {
        if (tempName_.empty())
            placeUnnamed(name);
        else
            placeNamed(name);
    } catch (...) {
        // Any failure discards: the named temporary is removed and the file closed, so no retry is
        // possible.
        discard();
        throw;
    }
    done_ = true;
}

bool PendingFile::linkAsNew(const std::string& name) {
    int err = 0;
    try {
        err = tempName_.empty() ? LinkUnnamed(file_.fd(), dirFd_, name) : placeNamedNew(name);
    } catch (...) {
        discard();
        throw;
    }
    // EEXIST leaves the file pending, named or not, for another name; other errors discard it.
    if (err == EEXIST) return false;
    if (err != 0) {
        discard();
        throw EFileError("cannot give the new file the name", JoinName(folderName_, name), err);
    }
    done_ = true;
    return true;
}

int PendingFile::placeNamedNew(const std::string& name) {
    // RENAME_NOREPLACE fails with EEXIST when the name is taken, without touching it.
    if (::renameat2(dirFd_, tempName_.c_str(), dirFd_, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only EINVAL and ENOSYS mean the flag is unsupported; EEXIST and other errors go back to
    // linkAsNew.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: a second name, which link never takes from
    // anything, then the temporary one goes.
    if (::linkat(dirFd_, tempName_.c_str(), dirFd_, name.c_str(), 0) != 0) return errno;
    ::unlinkat(dirFd_, tempName_.c_str(), 0);
    return 0;
}

void PendingFile::placeNamed(const std::string& name) {
    // renameat replaces an existing entry in one step, including a symbolic link itself.
    if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name.c_str()) != 0)
        throw EFileError("cannot rename \"" + tempPath() + "\" to", JoinName(folderName_, name),
                         errno);
}

void PendingFile::placeUnnamed(const std::string& name) {
    // Linking never replaces, so an existing name comes back as EEXIST and takes the fresh-name
    // route below.
    int err = LinkUnnamed(file_.fd(), dirFd_, name);
    if (err == 0) return;
    const std::string target = JoinName(folderName_, name);
    if (err != EEXIST) throw EFileError("cannot give the new file the name", target, err);
    // Something has the name: link under a fresh one, then rename over it in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string fresh = RandomName(kTempPrefix);
        err = LinkUnnamed(file_.fd(), dirFd_, fresh);
        if (err == EEXIST) continue;
        if (err != 0) throw EFileError("cannot give the new file the name", target, err);
        // On a failed rename the fresh link is removed so no stray name stays.
        if (::renameat(dirFd_, fresh.c_str(), dirFd_, name.c_str()) == 0) return;
        err = errno;
        ::unlinkat(dirFd_, fresh.c_str(), 0);
        throw EFileError("cannot replace", target, err);
    }
    throw EFileError("cannot replace", target, EEXIST);
}

void PendingFile::discard() {
    file_ = File();
    if (!done_ && !tempName_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    done_ = true;
}

void PendingFile::syncFolder() {
    // Flushing the folder descriptor makes its entries, including the just-placed name, durable.
    if (::fsync(dirFd_) != 0) throw EFileError("cannot flush", folderName_, errno);
}

void PlaceSymlinkAt(int dirFd, const std::string& folderName, const std::string& name,
                    const std::string& linkText) {
    const std::string target = JoinName(folderName, name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string fresh = RandomName(kTempPrefix);
        if (::symlinkat(linkText.c_str(), dirFd, fresh.c_str()) != 0) {
            if (errno == EEXIST) continue;
            throw EFileError("cannot create the link", target, errno);
        }
        if (::renameat(dirFd, fresh.c_str(), dirFd, name.c_str()) == 0) return;
        int err = errno;
        ::unlinkat(dirFd, fresh.c_str(), 0);
        throw EFileError("cannot replace", target, err);
    }
    throw EFileError("cannot create the link", target, EEXIST);
}

}  // namespace brx
