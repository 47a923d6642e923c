/*
 * Opens the target folder once and reaches every folder below it from that open handle, one name
 * at a time, so failures come back as error text instead of exceptions. The constructor splits the
 * caller's own last folders off destDir, opens or makes the rest by path, then walks the split-off
 * names from that handle. A TTempTarget is created in a folder, filled by Write, optionally
 * stamped by SetMtime, and named only by Commit. Commit either replaces the target or, for a file
 * made with its final bits, takes only a free name until AllowReplace.
 */
#include "engine/decompress/extract_target.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/common/errors.h"
#include "platform/folders.h"

namespace brx {
namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Opens one folder below parent, creating it when asked; a symbolic link is never followed.
std::optional<File> OpenOrMakeFolderAt(const File& parent, const std::string& name, bool create,
                                       std::string& error, bool* made) {
    try {
        return OpenFolderAt(parent, name, create, made);
    } catch (const EFileError& e) {
        // The open failed, so the name is looked at again to pick the message: a link is reported
        // as such, a missing name under create as a failed creation, anything else as a failed
        // open.
        std::optional<FileStamp> there = StatAt(parent, name);
        if (there && there->isLink())
            error = "\"" + name + "\" is a symbolic link; it is not followed";
        else if (create && !there)
            error = "cannot create folder \"" + name + "\": " + ErrnoText(e.error());
        else
            error = "cannot open folder \"" + name + "\": " + ErrnoText(e.error());
        return std::nullopt;
    }
}

// The folder, created with its parents when asked and missing.
File OpenMadeFolder(const std::string& path, bool create, bool* made = nullptr) {
    std::string folder = path.empty() ? std::string(".") : path;
    std::optional<FileStamp> there = TryStatFile(folder);
    // Only a missing folder is made, and only when create is asked; made reports exactly this, so
    // it is false when the folder already existed.
    bool missing = create && !(there && there->isFolder());
    if (missing) MakeFolders(folder, 0777);
    if (made) *made = missing;
    return OpenFolder(folder);
}

// Splits off the last count folders of path; "" (the current folder) or "/" may remain.
std::vector<std::string> SplitLastFolders(std::string& path, int count) {
    std::vector<std::string> last;
    for (; count > 0; --count) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        if (path.empty() || path == "/") break;
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) {
            last.insert(last.begin(), path);
            path.clear();
        } else {
            last.insert(last.begin(), path.substr(slash + 1));
            // Erasing from at least position 1 keeps the root slash: "/x" leaves "/" rather than
            // "".
            path.erase(std::max<size_t>(slash, 1));
        }
    }
    return last;
}

}  // namespace

TTargetFolder::TTargetFolder(const std::string& destDir, int linkFreeFolders) : path_(destDir) {
    std::string named = destDir;
    std::vector<std::string> own = SplitLastFolders(named, linkFreeFolders);
    try {
        folder_ = OpenMadeFolder(named, true, &made_);
    } catch (const EFileError& e) {
        throw EFileError("Cannot open the target folder", named.empty() ? std::string(".") : named,
                         e.error());
    }
    // No folder is the caller's own, so the folder opened by path is the target.
    if (own.empty()) return;
    std::string error;
    auto dots = std::find_if(own.begin(), own.end(),
                             [](const std::string& name) { return name == "." || name == ".."; });
    // A "." or ".." would stay in place or climb out instead of naming a folder of its own below,
    // so it is refused before anything is opened.
    if (dots != own.end()) error = "\"" + *dots + "\" is no folder name of its own";
    std::optional<File> below;
    // made_ is passed on, so after this call it tells whether the chain's last folder was created
    // here.
    if (error.empty()) below = OpenFolder(own, true, error, &made_);
    if (!below) throw EBrxError("Cannot open the target folder \"" + destDir + "\": " + error);
    folder_ = std::move(*below);
}

std::optional<File> TTargetFolder::OpenFolder(const std::vector<std::string>& folders, bool create,
                                              std::string& error, bool* made) const {
    // For an empty chain nothing below is opened, so made reports what the constructor did;
    // otherwise each step passes made on.
    if (made) *made = folders.empty() && made_;
    std::optional<File> current;
    try {
        // The walk moves current from folder to folder, so it starts from a duplicate and folder_
        // stays open for later calls.
        current = DuplicateFile(folder_);
    } catch (const EFileError& e) {
        error = ErrnoText(e.error());
        return std::nullopt;
    }
    for (const std::string& name : folders) {
        std::optional<File> next = OpenOrMakeFolderAt(*current, name, create, error, made);
        if (!next) return std::nullopt;
        current = std::move(next);
    }
    return current;
}

std::optional<File> OpenTrustedFolder(const std::string& path, bool create, std::string& error) {
    try {
        return OpenMadeFolder(path, create);
    } catch (const EFileError& e) {
        // e.what() keeps the whole message of the exception, path included, not only the errno
        // text.
        error = e.what();
        return std::nullopt;
    }
}

std::optional<TTempTarget> TTempTarget::Create(const File& folder, std::string& error,
                                               std::optional<uint32_t> newFilePerms) {
    try {
        std::optional<mode_t> perms;
        // Only the nine permission bits are kept, so any higher mode bits in newFilePerms are
        // dropped.
        if (newFilePerms) perms = mode_t(*newFilePerms & 0777);
        // A file given its bits now counts as meant for a new name: Commit then neither sets the
        // mode nor replaces an existing target.
        return TTempTarget(PendingFile::CreateInFolder(folder.fd(), ".", {}, perms),
                           newFilePerms.has_value());
    } catch (const EFileError& e) {
        error = ErrnoText(e.error());
        return std::nullopt;
    }
}

std::string TTempTarget::TempName() const {
    std::string path = pending_.tempPath();
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // returned; an empty path gives an empty name.
    return path.substr(path.find_last_of('/') + 1);
}

bool TTempTarget::Write(const uint8_t* data, size_t size) {
    try {
        pending_.file().write(data, size);
        return true;
    } catch (const EFileError& e) {
        // The error code is put back in errno so the caller can report why the write failed.
        errno = e.error();
        return false;
    }
}

bool TTempTarget::SetMtime(int64_t mtime) {
    try {
        // The time is in seconds; it is kept so that Commit skips setting the same time again.
        pending_.file().setMtimeNs(mtime * 1'000'000'000);
        mtimeSet_ = mtime;
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

TTempTarget::TPlaced TTempTarget::Commit(const std::string& targetName,
                                         std::optional<int64_t> mtime, uint32_t mode, bool flush,
                                         std::string& error) {
    File& file = pending_.file();
    try {
        // A file meant for a new name got its bits at creation.
        if (!newName_) file.setMode(mode & 0777);
        // With mtime 100 already set by SetMtime, Commit(…, 100, …) leaves the file alone; 101
        // sets it again.
        if (mtime && mtime != mtimeSet_) file.setMtimeNs(*mtime * 1'000'000'000);
        if (flush) file.sync();
    } catch (const EFileError& e) {
        error = ErrnoText(e.error());
        // Nothing has been linked yet, so the pending file is dropped and no target is touched.
        Discard();
        return TPlaced::Failed;
    }
    try {
        if (!newName_)
            pending_.linkAs(targetName);
        else if (!pending_.linkAsNew(targetName))
            return TPlaced::Taken;
    } catch (const EFileError& e) {
        error = ErrnoText(e.error());
        return TPlaced::Failed;
    }
    pending_.discard();  // closes; the file now has its name
    return TPlaced::Placed;
}

void TTempTarget::Discard() {
    pending_.discard();
}

}  // namespace brx
