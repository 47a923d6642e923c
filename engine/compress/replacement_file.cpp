#include "engine/compress/replacement_file.h"

#include <filesystem>

#include "engine/common/errors.h"
#include "platform/file_owner.h"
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

// Whether the file is still the one read: a rewrite in place changes size or time, a
// replacement the file itself.
bool SameState(const std::optional<FileStamp>& now, const std::optional<FileStamp>& read) {
    if (!now || !read) return now.has_value() == read.has_value();
    return now->device == read->device && now->inode == read->inode && now->size == read->size &&
           now->mtimeNs == read->mtimeNs;
}

}  // namespace

std::string LeafOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TReplacementFile::TReplacementFile(const std::string& target)
    : name_(target), target_(ResolvedTarget(target)), expected_(TryStatFile(target_)) {
    if (uint64_t links = HardLinkCount(target_); expected_ && expected_->isRegular() && links > 1)
        throw EUpdateRefused("\"" + name_ + "\" has " + std::to_string(links) +
                                 " hard links; a new file in its place would part it from its "
                                 "other names, so it is left as it is",
                             {.Entry = {}, .Volume = 0, .Path = name_});
    pending_.emplace(PendingFile::Create(FolderOf(target_), target_));
    try {
        pending_->file().setMode(expected_ ? expected_->permissions() : 0666 & ~CurrentUmask());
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

void TReplacementFile::PrepareCommit() {
    // The window between this check and the rename is the system's: no lock spans both.
    std::optional<FileStamp> now = TryStatFile(target_);
    if (!SameState(now, expected_)) throw EArchiveChanged(name_);
    if (now) CopyOwnerAndAttributes(target_, pending_->file());
}

void TReplacementFile::Commit() {
    try {
        PrepareCommit();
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
