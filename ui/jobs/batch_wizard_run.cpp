/*
 * Connects the batch wizard's runner to window jobs, each job running inside a TWindowJob whose
 * progress window matches compression or extraction, and opens the target folder in the desktop's
 * file browser.
 */
#include "ui/jobs/batch_wizard_run.h"

#include "ui/dialogs/batch_wizard_dlg.h"
#include "ui/jobs/window_job.h"

namespace brx {

void UseWindowJobs(TfrmBatchWizardDLG& wizard) {
    wizard.Runner().RunJob = [](QWidget* owner, bool compressing,
                                const std::function<void(const TJobServices&)>& body) {
        // The job lives only for the body's call, so the owner stays disabled and the progress
        // window exists exactly while the body runs.
        TWindowJob job(owner, compressing ? TProgressWindowKind::Compression
                                          : TProgressWindowKind::Extraction);
        body(job.services);
    };
    wizard.Runner().OpenFolder = [](const std::string& folder) {
        TDesktopShell().OpenFolder(folder);
    };
}

void RunBatchWizard(TWizardMode mode, QWidget* owner) {
    TfrmBatchWizardDLG wizard(mode, owner);
    UseWindowJobs(wizard);
    wizard.exec();
}

}  // namespace brx
