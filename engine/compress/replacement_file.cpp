#include "engine/compress/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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

std::string LeafOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TReplacementFile::TReplacementFile(const std::string& target) : target_(ResolvedTarget(target)) {
    pending_.emplace(PendingFile::Create(FolderOf(target_), target_));
    struct stat old {};
    mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultFileMode();
    if (::fchmod(pending_->file().fd(), mode) != 0) {
        int err = errno;
        Discard();
        throw EFileError("cannot set the permissions of", target_, err);
    }
}

TReplacementFile::~TReplacementFile() {
    Discard();
}

std::string TReplacementFile::TempName() const {
    return pending_ ? pending_->tempPath() : std::string();
}

File TReplacementFile::TakeFile() {
    // The writer closes its descriptor when done; this one keeps the unnamed file for Commit.
    return pending_->duplicate();
}

void TReplacementFile::Discard() {
    pending_.reset();
}

void TReplacementFile::Commit() {
    try {
        pending_->linkAs(LeafOf(target_));
    } catch (...) {
        Discard();
        throw;
    }
    try {
        pending_->syncFolder();
    } catch (const EFileError&) {
        // the new archive is in place; a folder that cannot be synced changes nothing
    }
    pending_.reset();
}

}  // namespace brx
