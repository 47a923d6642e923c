#pragma once

// The services of one job run from a window: the owner disabled while it runs (so no command
// and no close reaches objects the job still uses), the progress window with its Cancel, the
// window prompter, the desktop shell, the error log and the event pump.

#include <memory>

#include "app/jobs/job_error_log.h"
#include "app/jobs/job_services.h"
#include "engine/common/cancel.h"
#include "ui/jobs/desktop_shell.h"
#include "ui/jobs/window_progress.h"
#include "ui/jobs/window_prompter.h"

class QWidget;

namespace brx {

class TDecompressDLG;

// Disables a window for the time of a job.
class TJobLock {
  public:
    explicit TJobLock(QWidget* window);
    ~TJobLock();
    TJobLock(const TJobLock&) = delete;
    TJobLock& operator=(const TJobLock&) = delete;

  private:
    QWidget* window_;
    bool wasEnabled_;
};

enum class TProgressWindowKind { Extraction, Compression };

struct TWindowJob {
    explicit TWindowJob(QWidget* owner, TProgressWindowKind kind = TProgressWindowKind::Extraction);
    ~TWindowJob();
    TWindowJob(const TWindowJob&) = delete;
    TWindowJob& operator=(const TWindowJob&) = delete;

    TJobLock lock;
    std::unique_ptr<TDecompressDLG> progress;
    TCancelToken cancel;
    TWindowProgressSink sink;
    TWindowPrompter prompter;
    TDesktopShell shell;
    TFileErrorLog errorLog;
    TEventPump pump;
    TJobServices services;
};

}  // namespace brx
