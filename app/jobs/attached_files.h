#pragma once

// The files attached to every archive of a compression job: the profile list [AttachedFiles],
// copied into a private temporary folder (mkdtemp, 0700) so that each archive stores them at its
// top level under their own names. The folder is removed, without following symbolic links,
// when the object goes.

#include <string>
#include <vector>

namespace brx {

class TAttachedFiles {
  public:
    // count: the setting AttachedFileCount, the ticked files at the head of the list; 0
    // attaches nothing.
    explicit TAttachedFiles(int count) : count_(count) {}
    ~TAttachedFiles();
    TAttachedFiles(const TAttachedFiles&) = delete;
    TAttachedFiles& operator=(const TAttachedFiles&) = delete;

    // The copies, made on the first call. Names that are blank or name no existing file are
    // left out, as are files that cannot be copied; a later file of the same name replaces an
    // earlier one.
    const std::vector<std::string>& Copies();
    // The temporary folder; empty until copies were made.
    const std::string& Folder() const { return folder_; }

  private:
    int count_;
    bool made_ = false;
    std::string folder_;
    std::vector<std::string> copies_;
};

}  // namespace brx
