#pragma once

#include "app/jobs/job_progress.h"
#include "engine/common/cancel.h"

namespace brx {

class TDecompressDLG;

// The progress window as a job's progress sink: it shows the job's stage, entry and target,
// and its Cancel button and close box set the job's cancel token.
class TWindowProgressSink : public TJobProgressSink {
  public:
    TWindowProgressSink(TDecompressDLG& window, TCancelToken& cancel);

    void JobStarted(TJobKind Kind) override;
    void StageChanged(TJobStage Stage) override;
    void ArchiveStarted(const std::string& Archive, int Index, int Count) override;
    void EntryStarted(const std::string& EntryName, const std::string& TargetFolder) override;
    void JobFinished() override;

  private:
    TDecompressDLG& window_;
    TJobKind kind_ = TJobKind::Extract;
};

// Keeps the windows alive while a job runs on the UI thread: the engine's message hook
// processes pending events. Removed again when the object goes.
class TEventPump {
  public:
    TEventPump();
    ~TEventPump();
    TEventPump(const TEventPump&) = delete;
    TEventPump& operator=(const TEventPump&) = delete;
};

}  // namespace brx
