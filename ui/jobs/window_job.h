#pragma once

// The services of one job run on the UI thread from a window: the progress window as sink
// (its Cancel sets the job's token), the window prompter, the desktop shell, the error log and
// the event pump, alive while the job runs. With an owner, the owner is disabled for the
// job's time so that no command and no close can reach objects the job still uses.

#include <QWidget>

#include "app/jobs/job_error_log.h"
#include "app/jobs/job_services.h"
#include "engine/common/cancel.h"
#include "ui/jobs/desktop_shell.h"
#include "ui/jobs/window_progress.h"
#include "ui/jobs/window_prompter.h"

namespace brx {

// Disables a window for the time of a job.
class TJobLock {
  public:
    explicit TJobLock(QWidget* window)
        : window_(window), wasEnabled_(window && window->isEnabled()) {
        if (window_) window_->setEnabled(false);
    }
    ~TJobLock() {
        if (window_) window_->setEnabled(wasEnabled_);
    }
    TJobLock(const TJobLock&) = delete;
    TJobLock& operator=(const TJobLock&) = delete;

  private:
    QWidget* window_;
    bool wasEnabled_;
};

// TProgressWindow: the extraction or the compression progress window.
template <typename TProgressWindow>
struct TWindowJob {
    explicit TWindowJob(QWidget* owner = nullptr)
        : lock(owner), progress(owner), sink(progress, cancel), prompter(&progress) {
        services.Progress = &sink;
        services.Prompter = &prompter;
        services.Shell = &shell;
        services.ErrorLog = &errorLog;
        services.Cancel = &cancel;
    }
    TWindowJob(const TWindowJob&) = delete;
    TWindowJob& operator=(const TWindowJob&) = delete;

    TJobLock lock;
    TProgressWindow progress;
    TCancelToken cancel;
    TWindowProgressSink sink;
    TWindowPrompter prompter;
    TDesktopShell shell;
    TFileErrorLog errorLog;
    TEventPump pump;
    TJobServices services;
};

}  // namespace brx
