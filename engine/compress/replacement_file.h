#pragma once

#include <string>

namespace brx {

// A new version of a file, written under a temporary name ("qvZ" + random) in the target's own
// folder and renamed over the target only when complete, so the old file is never destroyed
// before its replacement exists. Until Commit succeeds the target is untouched; destruction
// without Commit removes the temporary file.
class TReplacementFile {
  public:
    explicit TReplacementFile(const std::string& target);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    int Handle() const { return fd_; }
    const std::string& TempName() const { return tempName_; }
    const std::string& Target() const { return target_; }

    // fsync, the old file's permission bits (a new file: 0666 less the umask), rename, and
    // fsync of the folder. Throws EBrxError on failure, after removing the temporary file.
    void Commit();
    void Discard();

  private:
    std::string target_;
    std::string tempName_;
    int fd_ = -1;
};

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

}  // namespace brx
