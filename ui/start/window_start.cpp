/*
 * Carries out the windowed part of a command-line start. The language is decided from the system
 * locale first. Then the plan's kind picks one route: the about window, an extraction or
 * compression job whose services come from a window job, the batch wizard, or the main window with
 * its event loop. Paths from the command line are made absolute before they reach a window.
 */
#include "ui/start/window_start.h"

#include <QApplication>
#include <filesystem>
#include <memory>

#include "app/lang/lang.h"
#include "app/settings/job_settings.h"
#include "ui/browser/browser_dialogs.h"
#include "ui/browser/form1.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/add_to_archive_dlg.h"
#include "ui/dialogs/batch_extract_to_dlg.h"
#include "ui/dialogs/decompress_dlg.h"
#include "ui/dialogs/single_extract_to_dlg.h"
#include "ui/dialogs/splash.h"
#include "ui/jobs/batch_wizard_run.h"
#include "ui/jobs/window_job.h"

namespace brx {
namespace {

// The window accepts only absolute targets; an archive named relative to the current folder
// proposes that folder in full.
std::string AbsoluteFolder(const std::string& folder) {
    std::error_code ec;
    // An empty folder stands for the current one. On error the input comes back as it was. For
    // example, "out/./x/.." in /home/u becomes /home/u/out/.
    const auto absolute = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
    return ec ? folder : absolute.lexically_normal().string();
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

int RunCompressionInWindows(const TStartPlan& plan) {
    // The compression options window is given the progress window as its owner, so it opens over
    // it.
    TWindowJob job(nullptr, TProgressWindowKind::Compression);
    QWidget* owner = job.progress.get();
    auto askFirst = [owner](const TCompressAskRequest& request) {
        return AskCompressOptions(request.Mode, request.DefaultName, owner);
    };
    return RunCommandLineCompression(plan, job.services, askFirst, {});
}

bool AskExtractFirst(const TExtractAskRequest& request) {
    // One archive gets the single-archive window with an absolute proposed target; any other
    // request gets the batch window.
    if (request.SingleArchive) {
        TSingleExtractToDlg window;
        window.PrepareForCommandLine(CommandLineRun, AbsoluteFolder(request.ProposedTarget));
        return window.exec() == QDialog::Accepted;
    }
    TBatchExtractToDlg window;
    window.Prepare(CommandLineRun);
    return window.exec() == QDialog::Accepted;
}

int RunExtractionInWindows(const TStartPlan& plan) {
    TWindowJob job(nullptr);
    return RunCommandLineExtraction(plan, job.services, AskExtractFirst, {});
}

int RunInteractive(std::span<const std::string> args) {
    const bool withArchive = StartedWithArchive(args);
    // The splash appears only for a plain start. It is destroyed right after the main window is
    // shown and brought to the front.
    std::unique_ptr<QWidget> splash = withArchive ? nullptr : ShowStartSplash();
    TForm1 form;
    if (withArchive) form.SetStartArchive(AbsolutePath(args[1]));
    form.show();
    form.raise();
    form.activateWindow();
    splash.reset();
    // Tips are offered only when no archive was named, with the main window as their parent.
    if (!withArchive) OfferTipsAtStart(&form);
    return QApplication::exec();
}

int RunStartInWindows(const TStartPlan& plan, std::span<const std::string> args) {
    // The language is decided before any window is built, so every window below is created in it.
    DecideCurrentLanguage(SystemLocaleName());
    switch (plan.Kind) {
        case TStartKind::About: {
            TAboutDlg about;
            about.exec();
            return kExitDone;
        }
        case TStartKind::Extraction:
            return RunExtractionInWindows(plan);
        case TStartKind::Compression:
            return RunCompressionInWindows(plan);
        case TStartKind::Wizard:
            // Any wizard switch other than Extraction runs the wizard for compression. The wizard
            // has no owner window.
            RunBatchWizard(plan.Line.Wizard == TWizardSwitch::Extraction ? TWizardMode::Extraction
                                                                         : TWizardMode::Compression,
                           nullptr);
            return kExitDone;
        case TStartKind::Interactive:
            return RunInteractive(args);
        // Any kind not handled above prints the usage to stderr and exits with the usage status.
        default:
            PrintUsage(stderr);
            return kExitUsage;
    }
}

}  // namespace brx
