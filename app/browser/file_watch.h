#pragma once

// Watching the open archive: the decisions of the watcher, fed with the archive's stamps. The
// window watches the archive's folder and hands every notice here with the archive's stamp as it
// is now; a notice about another file of the folder leaves the stamp as it was and asks nothing.

#include <cstdint>
#include <string>

namespace brx {

// What tells one state of a file from another: its size, last-write time and file number.
struct TFileStamp {
    bool Exists = false;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;  // nanoseconds since the epoch
    uint64_t Inode = 0;
    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file now (a missing file has the empty stamp); a link is followed.
TFileStamp ReadFileStamp(const std::string& path);

class TFileWatch {
  public:
    enum class TNotice { Ignore, Ask };

    // Points the watch at a file with its stamp now; an empty name or a missing file switches it
    // off. The question, if one is open, stays open.
    void SetFileName(const std::string& name, const TFileStamp& now);
    // The program changes the file itself: notices until the matching Continue ask nothing.
    // Pauses nest.
    void Pause();
    // The program's own change is done; now is the stamp it left.
    void Continue(const TFileStamp& now);
    // A notice from the folder, with the file's stamp now. Ask at most once until QuestionClosed:
    // notices that come while the question is open are dropped (their stamp is taken).
    TNotice Check(const TFileStamp& now);
    // The change question has been answered.
    void QuestionClosed() { asking_ = false; }

    const std::string& FileName() const { return fileName_; }
    bool Active() const { return !fileName_.empty() && pauses_ == 0; }
    bool Asking() const { return asking_; }

  private:
    std::string fileName_;
    TFileStamp last_;
    int pauses_ = 0;
    bool asking_ = false;
};

}  // namespace brx
