#pragma once

#include <string>

#include "platform/file.h"

namespace brx {

// A new version of a file, written under a temporary name ("qvZ" + random) in the target's own
// folder and renamed over the target only when complete, so the old file is never destroyed
// before its replacement exists. A target that is a symbolic link is replaced where the link
// points. Until Commit the target is untouched; destruction without Commit removes the
// temporary file.
class TReplacementFile {
  public:
    explicit TReplacementFile(const std::string& target);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    // The open temporary file, with the old file's permission bits (a new file: 0666 less the
    // umask). The caller writes it, syncs and closes it before Commit.
    File TakeFile();
    const std::string& TempName() const { return tempName_; }
    const std::string& Target() const { return target_; }

    // Renames the closed temporary file over the target and syncs the folder. On failure
    // the temporary file is removed and EFileError passes on.
    void Commit();
    void Discard();

  private:
    std::string target_;
    std::string tempName_;
    File file_;
};

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

}  // namespace brx
