/*
 * Throttles entry and byte reports by storing them as pending and passing them to the sink only
 * when due, while job, stage, archive and finish calls go straight through. Stage changes and the
 * finish flush whatever is pending first.
 */
#include "app/jobs/job_progress.h"

namespace brx {

TThrottledProgress::TThrottledProgress(TJobProgressSink* sink, TClock clock)
    : sink_(sink), clock_(clock ? clock : [] { return std::chrono::steady_clock::now(); }) {}

// The first call after JobStarted or ArchiveStarted is always due; later calls are due only
// kInterval or more after the last due call, and each due call restarts the interval.
bool TThrottledProgress::Due() {
    auto now = clock_();
    if (anyReport_ && now - last_ < kInterval) return false;
    anyReport_ = true;
    last_ = now;
    return true;
}

void TThrottledProgress::Flush() {
    if (!sink_) return;
    if (entryPending_) sink_->EntryStarted(entryName_, targetFolder_);
    if (bytesPending_) sink_->BytesDone(bytes_);
    entryPending_ = bytesPending_ = false;
}

void TThrottledProgress::JobStarted(TJobKind kind) {
    anyReport_ = entryPending_ = bytesPending_ = false;
    if (sink_) sink_->JobStarted(kind);
}

void TThrottledProgress::StageChanged(TJobStage stage) {
    Flush();
    if (sink_) sink_->StageChanged(stage);
}

void TThrottledProgress::ArchiveStarted(const std::string& archive, int index, int count) {
    // What was held back belongs to the archive before; it is stale now.
    entryPending_ = bytesPending_ = false;
    // Resetting lets the new archive's first entry show at once, however recently the last report
    // passed.
    anyReport_ = false;
    if (sink_) sink_->ArchiveStarted(archive, index, count);
}

void TThrottledProgress::EntryStarted(const std::string& entryName,
                                      const std::string& targetFolder) {
    if (!sink_) return;
    entryName_ = entryName;
    targetFolder_ = targetFolder;
    entryPending_ = true;
    if (Due()) Flush();
}

void TThrottledProgress::BytesDone(const TByteProgress& progress) {
    if (!sink_) return;
    bytes_ = progress;
    bytesPending_ = true;
    // The run's last report always shows, so a bar never stops short of its end.
    if (Due() || (progress.Total > 0 && progress.Done == progress.Total)) Flush();
}

void TThrottledProgress::JobFinished() {
    Flush();
    if (sink_) sink_->JobFinished();
}

}  // namespace brx
