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
    // Throws EBrxError when it cannot.
    explicit TTargetFolder(const std::string& destDir);

    const std::string& Path() const { return path_; }
    const File& Folder() const { return folder_; }

    // Opens the chain of folders below the target folder, creating the missing ones when asked.
    // Fails (empty result, error set) on a symbolic link or a non-folder in the way.
    std::optional<File> OpenFolder(const std::vector<std::string>& folders, bool create,
                                   std::string& error) const;

  private:
    std::string path_;
    File folder_;
};

// Opens (creating with its parents when asked) a folder named by the caller itself, outside the
// stored-name rules: used when an event handler chooses another target.
std::optional<File> OpenTrustedFolder(const std::string& path, bool create, std::string& error);

// A new file written beside its target without a name (or under a temporary "qvZ" name where the
// file system has no unnamed files). Commit puts it over the target; anything else (Discard,
// destruction) leaves nothing of it, so the old target stays untouched.
class TTempTarget {
  public:
    // Creates the file in folder, mode 0600. Empty result, error set, on failure. folder must
    // stay open as long as the target lives.
    static std::optional<TTempTarget> Create(const File& folder, std::string& error);

    // The temporary name; empty while the file has none.
    std::string TempName() const;

    // Writes all bytes; false (errno set) when the file system takes fewer.
    bool Write(const uint8_t* data, size_t size);
    // Sets the modification time (seconds since the epoch; none leaves it) and the permission
    // bits, flushes to disk when asked and puts the file over targetName. False with error set
    // on failure, the temporary file then removed.
    bool Commit(const std::string& targetName, std::optional<int64_t> mtime, uint32_t mode,
                bool flush, std::string& error);
    void Discard();

  private:
    explicit TTempTarget(PendingFile pending) : pending_(std::move(pending)) {}

    PendingFile pending_;
};

}  // namespace brx
