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
//
// Commit puts the new file in place only while the target is still the file it was (the same
// file, size and modification time; or still missing): another program's change is never
// overwritten. The new file gets the old one's owner, group, mode, ACLs and extended
// attributes. A target with more than one hard link is refused: a new file in its place would
// part it from its other names.
class TReplacementFile {
  public:
    // Throws EUpdateRefused for a target with more than one hard link, EFileError when the
    // temporary file cannot be made.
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

    // The target as it was read, when that was before this object was made (by default the
    // target as it was then).
    void ExpectTarget(const FileStamp& read) { expected_ = read; }

    // Puts the closed temporary file over the target and syncs the folder. On failure the
    // temporary file is removed and the target left: EArchiveChanged when the target is no
    // longer what was expected, else EFileError.
    void Commit();
    void Discard();

  private:
    // Fails when the target changed; gives the new file what belongs to the old one.
    void PrepareCommit();

    std::string name_;    // as given, for messages
    std::string target_;  // where a link leads
    std::optional<FileStamp> expected_;
    std::optional<PendingFile> pending_;
};

}  // namespace brx
