#pragma once

// What a running job shows: which job, its stage, the archive and entry in work, and bytes
// done. The windows show it in the progress window, the terminal on one line of stderr, tests
// record it. Drivers report through TThrottledProgress, so a sink never sees more than about
// 20 entry or byte reports a second, however many entries a job has; stage changes, archive
// starts and the end of the job always come through.

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/common/progress.h"

namespace brx {

enum class TJobKind : uint8_t { Extract, Test, Compress };

// The progress window's state line ("Preparing ...", "Extracting ...", "User canceled ...").
enum class TJobStage : uint8_t { Preparing, Working, Cancelling };

class TJobProgressSink {
  public:
    virtual ~TJobProgressSink() = default;

    // A job begins (the window's caption follows from the kind).
    virtual void JobStarted(TJobKind Kind) { (void)Kind; }
    virtual void StageChanged(TJobStage Stage) { (void)Stage; }
    // The archive in work: Index from 1; Count 0 while the archives are still being found.
    virtual void ArchiveStarted(const std::string& Archive, int Index, int Count) {
        (void)Archive, (void)Index, (void)Count;
    }
    // The entry in work (stored name, "/" between folders; the file added, when compressing) and
    // the folder it is written to (empty when nothing is written, as in a test run; the archive,
    // when compressing).
    virtual void EntryStarted(const std::string& EntryName, const std::string& TargetFolder) {
        (void)EntryName, (void)TargetFolder;
    }
    // Bytes of the entry and of the current archive's run.
    virtual void BytesDone(const TByteProgress& Progress) { (void)Progress; }
    // The job is over; the sink clears whatever it shows.
    virtual void JobFinished() {}
};

// Passes reports on to a sink (which may be null), entries and bytes at most once per interval;
// the last entry and byte report held back is delivered before any report that always passes.
class TThrottledProgress {
  public:
    static constexpr std::chrono::milliseconds kInterval{50};
    using TClock = std::chrono::steady_clock::time_point (*)();

    // Null clock: std::chrono::steady_clock.
    explicit TThrottledProgress(TJobProgressSink* sink, TClock clock = nullptr);

    void JobStarted(TJobKind kind);
    void StageChanged(TJobStage stage);
    void ArchiveStarted(const std::string& archive, int index, int count);
    void EntryStarted(const std::string& entryName, const std::string& targetFolder);
    void BytesDone(const TByteProgress& progress);
    void JobFinished();

  private:
    bool Due();
    void Flush();

    TJobProgressSink* sink_;
    TClock clock_;
    std::chrono::steady_clock::time_point last_{};
    bool anyReport_ = false;
    bool entryPending_ = false;
    bool bytesPending_ = false;
    std::string entryName_;
    std::string targetFolder_;
    TByteProgress bytes_;
};

}  // namespace brx
