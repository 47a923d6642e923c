#include "engine/compress/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/tempfile.h"

namespace brx {
namespace {

mode_t DefaultFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A link is followed to the file it names, so the link itself stays a link.
std::string ResolvedTarget(const std::string& target) {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto real = std::filesystem::weakly_canonical(target, ec);
        if (!ec) return real.string();
    }
    return target;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

TReplacementFile::TReplacementFile(const std::string& target) : target_(ResolvedTarget(target)) {
    TempFile temp = MakeTempFile(FolderOf(target_));
    tempName_ = temp.path;
    file_ = std::move(temp.file);
    struct stat old {};
    mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultFileMode();
    if (::fchmod(file_.fd(), mode) != 0) {
        int err = errno;
        Discard();
        throw EFileError("cannot set the permissions of", target_, err);
    }
}

TReplacementFile::~TReplacementFile() {
    Discard();
}

File TReplacementFile::TakeFile() {
    return std::move(file_);
}

void TReplacementFile::Discard() {
    file_ = File();
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
}

void TReplacementFile::Commit() {
    try {
        RenameFile(tempName_, target_);
    } catch (...) {
        Discard();
        throw;
    }
    tempName_.clear();
    try {
        SyncFolder(FolderOf(target_));
    } catch (const EFileError&) {
        // the new archive is in place; a folder that cannot be synced changes nothing
    }
}

}  // namespace brx
