#pragma once

#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/tempfile.h"

namespace brx {

// A new version of a file, written in the target's own folder without a name (or, where the file
// system has no unnamed files, under a temporary "qvZ" name) and put over the target only when
// complete, so the old file is never destroyed before its replacement exists and a killed
// process leaves nothing behind. A target that is a symbolic link is replaced where the link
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
    // The temporary file's path; empty while it has no name.
    std::string TempName() const;
    const std::string& Target() const { return target_; }

    // Puts the closed temporary file over the target and syncs the folder. On failure the
    // temporary file is removed and EFileError passes on.
    void Commit();
    void Discard();

  private:
    std::string target_;
    std::optional<PendingFile> pending_;
};

}  // namespace brx
