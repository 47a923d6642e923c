/*
 * Builds the window services of one job: TJobLock disables the owner and afterwards restores the
 * enabled state it found, and TWindowJob creates the progress window for the kind and points each
 * service in services at one of its own members.
 */
#include "ui/jobs/window_job.h"

#include <QWidget>

#include "ui/dialogs/compress_dlg.h"
#include "ui/dialogs/decompress_dlg.h"

namespace brx {
namespace {

std::unique_ptr<TDecompressDLG> MakeProgressWindow(QWidget* owner, TProgressWindowKind kind) {
    if (kind == TProgressWindowKind::Compression) return std::make_unique<TCompressDlg>(owner);
    return std::make_unique<TDecompressDLG>(owner);
}

}  // namespace

// A null window is never touched and records false.
TJobLock::TJobLock(QWidget* window) : window_(window), wasEnabled_(window && window->isEnabled()) {
    if (window_) window_->setEnabled(false);
}

TJobLock::~TJobLock() {
    if (window_) window_->setEnabled(wasEnabled_);
}

// The lock is the first member, so it is built before the progress window and destroyed after it;
// the compression window is held through its TDecompressDLG base.
TWindowJob::TWindowJob(QWidget* owner, TProgressWindowKind kind)
    : lock(owner),
      progress(MakeProgressWindow(owner, kind)),
      sink(*progress, cancel),
      prompter(progress.get()) {
    services.Progress = &sink;
    services.Prompter = &prompter;
    services.Shell = &shell;
    services.ErrorLog = &errorLog;
    services.Cancel = &cancel;
}

TWindowJob::~TWindowJob() = default;

}  // namespace brx
