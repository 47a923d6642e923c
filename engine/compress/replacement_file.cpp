#include "engine/compress/replacement_file.h"

#include <filesystem>

#include "platform/folders.h"
#include "platform/path_parts.h"

namespace brx {
namespace {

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

std::string LeafOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TReplacementFile::TReplacementFile(const std::string& target) : target_(ResolvedTarget(target)) {
    pending_.emplace(PendingFile::Create(FolderOf(target_), target_));
    std::optional<FileStamp> old = TryStatFile(target_);
    try {
        pending_->file().setMode(old ? old->permissions() : 0666 & ~CurrentUmask());
    } catch (const EFileError&) {
        Discard();
        throw;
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
