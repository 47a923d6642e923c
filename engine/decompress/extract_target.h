#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/tempfile.h"

namespace brx {

// The folder that receives extracted files. Everything below it is reached from its open
// folder, never through a symbolic link, so a link planted in the target folder (or raced into
// it) can never send a file elsewhere.
class TTargetFolder {
  public:
    // Opens destDir, creating it with its parents when missing; empty means the current folder.
    // The last linkFreeFolders folders of destDir are named by the caller itself, not by the
    // user: they are opened (and made) one by one without following a symbolic link. Throws
    // EBrxError when it cannot.
    explicit TTargetFolder(const std::string& destDir, int linkFreeFolders = 0);

    const std::string& Path() const { return path_; }
    const File& Folder() const { return folder_; }
    // Whether the constructor created the target folder.
    bool Made() const { return made_; }

    // Opens the chain of folders below the target folder, creating the missing ones when asked.
    // Fails (empty result, error set) on a symbolic link or a non-folder in the way. made (when
    // given) tells whether this call created the last folder of the chain (for an empty chain:
    // the constructor the target folder).
    std::optional<File> OpenFolder(const std::vector<std::string>& folders, bool create,
                                   std::string& error, bool* made = nullptr) const;

  private:
    std::string path_;
    File folder_;
    bool made_ = false;
};

// Opens (creating with its parents when asked) a folder named by the caller itself, outside the
// stored-name rules: used when an event handler chooses another target.
std::optional<File> OpenTrustedFolder(const std::string& path, bool create, std::string& error);

// A new file written beside its target without a name (or under a temporary "qvZ" name where the
// file system has no unnamed files). Commit puts it over the target; anything else (Discard,
// destruction) leaves nothing of it, so the old target stays untouched.
class TTempTarget {
  public:
    enum class TPlaced { Placed, Taken, Failed };

    // Creates the file in folder, mode 0600. newFilePerms: the file is meant for a name nothing
    // has, and gets these bits at once as any new file would (less the umask, or as the
    // folder's default ACL says). Empty result, error set, on failure. folder must stay open as
    // long as the target lives.
    static std::optional<TTempTarget> Create(const File& folder, std::string& error,
                                             std::optional<uint32_t> newFilePerms = {});

    // The temporary name; empty while the file has none.
    std::string TempName() const;

    // Writes all bytes; false (errno set) when the file system takes fewer.
    bool Write(const uint8_t* data, size_t size);
    // Sets the modification time ahead of Commit, which then leaves it if it is the same.
    bool SetMtime(int64_t mtime);
    // Sets the modification time (seconds since the epoch; none leaves it) and, unless it got
    // them at its creation, the permission bits, flushes to disk when asked and puts the file
    // over targetName. A file meant for a new name takes it only while nothing has it: Taken,
    // the file still pending, when something does (AllowReplace, then Commit again, or
    // Discard). Failed with error set on failure, the temporary file then removed.
    TPlaced Commit(const std::string& targetName, std::optional<int64_t> mtime, uint32_t mode,
                   bool flush, std::string& error);
    void AllowReplace() { newName_ = false; }
    void Discard();

  private:
    TTempTarget(PendingFile pending, bool newName)
        : pending_(std::move(pending)), newName_(newName) {}

    PendingFile pending_;
    bool newName_;  // made with its final bits, for a name nothing has
    std::optional<int64_t> mtimeSet_;
};

}  // namespace brx
