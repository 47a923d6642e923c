#include "engine/compress/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/common/errors.h"

namespace brx {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& name, int err) {
    throw EBrxError(what + " \"" + name + "\": " + std::strerror(err));
}

mode_t DefaultFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;  // the rename has happened; a folder we cannot open cannot be synced
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

TReplacementFile::TReplacementFile(const std::string& target) : target_(target) {
    std::string pattern = FolderOf(target) + "/qvZXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail("cannot create a temporary file beside", target, errno);
    tempName_ = name.data();
}

TReplacementFile::~TReplacementFile() {
    Discard();
}

void TReplacementFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
}

void TReplacementFile::Commit() {
    if (fd_ < 0) throw EBrxError("the replacement of \"" + target_ + "\" was already closed");
    struct stat old {};
    mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultFileMode();
    int err = 0;
    if (::fsync(fd_) != 0) err = errno;
    if (!err && ::fchmod(fd_, mode) != 0) err = errno;
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (!err && ::rename(tempName_.c_str(), target_.c_str()) != 0) err = errno;
    if (err) {
        Discard();
        Fail("cannot replace", target_, err);
    }
    tempName_.clear();
    SyncFolder(FolderOf(target_));
}

}  // namespace brx
