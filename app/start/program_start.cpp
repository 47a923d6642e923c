/*
 * Decides how a run of the program starts and carries out every start that needs no window.
 * PlanStart reads the command line into a TStartPlan whose Kind picks help, version, usage,
 * nothing, a job, the about window, the wizard or the main window. RunWithoutWindows answers the
 * simple kinds and, when no display variable is set, hands over to RunWithoutDisplay, which runs
 * jobs through RunOnTerminal. The two RunCommandLine functions take their services and callbacks
 * from the caller, so the terminal run passes terminal services and no ask-first callback.
 */
#include "app/start/program_start.h"

#include <csignal>
#include <cstdlib>
#include <memory>

#include "app/jobs/extract_job.h"
#include "app/jobs/extract_mode.h"
#include "app/settings/job_settings.h"
#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "app/term/terminal.h"

namespace brx {

namespace {

constexpr const char* kUsage =
    "usage: brindlex MODE -- ITEM...\n"
    "       brindlex [ARCHIVE]          (the main window)\n"
    "\n"
    "Extraction modes (ITEM: an archive, or a folder searched for archives):\n"
    "  --extract-ask                    ask with the extract window first\n"
    "  --extract-to-root                into the folder of the first item\n"
    "  --extract-here                   beside each archive\n"
    "  --extract-to-folders             beside each archive, into a folder named after it\n"
    "  --extract-to-root-recursive, --extract-here-recursive,\n"
    "  --extract-to-folders-recursive   the same, searching subfolders for archives\n"
    "Compression modes (ITEM: a file or folder):\n"
    "  --zip-ask, --zip-to-root, --zip, --zip-mail, --zip-mail-alt, --zip-folders-ask,\n"
    "  --zip-folders-recursive, --zip-folders, --zip-files-ask, --zip-files-recursive,\n"
    "  --zip-files\n"
    "Other:\n"
    "  --about        the about window\n"
    "  --wizard       the batch wizard (compression)\n"
    "  --wizard-extract  the batch wizard (extraction)\n"
    "  --nothing      do nothing\n"
    "  --number N     a number for the mode\n"
    "  --help, --version\n"
    "\n"
    "Without a display the modes that need no window run in the terminal.\n"
    "Exit status: 0 done, 1 an item or entry skipped or failed, 2 wrong usage (or a window\n"
    "needed without a display), 130 cancelled.\n";

std::vector<std::string> ArgsOf(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void Say(const std::string& text) {
    // Every message passes through Printable, so control and bidi characters in names are replaced
    // by '?' rather than reaching the terminal.
    std::fprintf(stderr, "brindlex: %s\n", Printable(text).c_str());
}

// The skipped entries of a headless run, as they happen (they also go to the error log).
void ReportEntry(const TEntryReport& report) {
    // Verified entries are not problems, so only the other kinds print.
    if (report.Kind == TEntryReport::Verified) return;
    Say(report.Name + ": skipped: " + report.Detail);
}

// Says what a file not added was, as it happens.
void ReportNotAdded(const TAddReport& report) {
    switch (report.Kind) {
        case TAddReport::NoSuchFile:
            Say(report.Name + ": no such file");
            return;
        case TAddReport::Unreadable:
            Say(report.Name + ": cannot be read; skipped");
            return;
        case TAddReport::Duplicate:
            Say(report.Name + ": an entry of that name was just added; skipped");
            return;
    }
}

// A job on the terminal: progress on one line, questions asked there, Ctrl-C cancels. run gets
// the services, the progress line and where a cancel's reason goes, and returns the status.
template <typename F>
int RunOnTerminal(F&& run) {
    // The prompter and progress keep pointers to the line and terminal declared before them, so
    // they are destroyed first; the guard, declared after them, keeps its handlers until the
    // status is decided.
    std::unique_ptr<TTerminal> terminal = TTerminal::Open();
    TProgressLine line;
    TTerminalPrompter prompter(terminal.get(), &line, "brindlex");
    TTerminalProgress progress(line);
    // The guard resets the shared token, so a cancel left from an earlier run does not cancel this
    // one.
    TInterruptGuard interrupt;
    TJobServices services;
    services.Prompter = &prompter;
    services.Progress = &progress;
    services.Cancel = &interrupt.Token();
    std::string reason;
    int status = run(services, line, &reason);
    // The progress line is cleared before any message so the message starts on a clean line.
    line.Clear();
    if (status != kExitCancelled) return status;
    // Ctrl-C, or a question answered with cancel (a disk request declined without a terminal).
    if (interrupt.Interrupted()) {
        Say("Cancelled");
        return kExitCancelled;
    }
    Say(reason);
    return kExitProblems;
}

int RunHeadlessCompression(const TStartPlan& plan) {
    return RunOnTerminal(
        [&plan](const TJobServices& services, TProgressLine& line, std::string* reason) {
            return RunCommandLineCompression(
                plan, services, nullptr,
                [&line](const TAddReport& r) {
                    // Clears the progress line before each report so the report does not mix with
                    // partly drawn progress text.
                    line.Clear();
                    ReportNotAdded(r);
                },
                reason);
        });
}

int RunHeadlessExtraction(const TStartPlan& plan) {
    return RunOnTerminal(
        [&plan](const TJobServices& services, TProgressLine& line, std::string* reason) {
            return RunCommandLineExtraction(
                plan, services, nullptr,
                [&line](const TEntryReport& r) {
                    line.Clear();
                    ReportEntry(r);
                },
                reason);
        });
}

}  // namespace

int RunCommandLineExtraction(const TStartPlan& plan, const TJobServices& services,
                             const std::function<bool(const TExtractAskRequest&)>& askFirst,
                             const std::function<void(const TEntryReport&)>& entryReport,
                             std::string* cancelReason) {
    const int mode = plan.Line.CommandMode;
    // CommandLineRun is true only while the job exists; the inner block destroys the job before
    // the flag is cleared and the settings released.
    CommandLineRun = true;
    TJobTotals totals;
    {
        TExtractionJob job(GetDecompressSettings(true), services);
        job.OnAskFirst = askFirst;
        job.OnEntryReport = entryReport;
        // The second argument asks the job to show the extract window first, true only in the ask
        // mode.
        totals = job.RunCommandLineExtraction(mode, mode == kExtractAsk, plan.Items);
    }
    CommandLineRun = false;
    ReleaseJobSettings();
    // The reason is copied whatever the outcome; RunOnTerminal reads it only for a cancelled
    // status.
    if (cancelReason) *cancelReason = totals.CancelReason;
    return JobExitStatus(totals);
}

int RunCommandLineCompression(const TStartPlan& plan, const TJobServices& services,
                              const std::function<bool(const TCompressAskRequest&)>& askFirst,
                              const std::function<void(const TAddReport&)>& report,
                              std::string* cancelReason) {
    CommandLineRun = true;
    TCompressTotals totals;
    {
        TCompressionJob job(GetCompressSettings(true), services);
        job.OnAskFirst = askFirst;
        job.OnReport = report;
        totals = job.RunCommandLineCompression(plan.Line.CommandMode, plan.Items);
    }
    CommandLineRun = false;
    ReleaseJobSettings();
    if (cancelReason) *cancelReason = totals.CancelReason;
    return CompressExitStatus(totals);
}

// Any mode not listed, including 0 and unknown numbers, needs no window.
bool ModeNeedsDialog(int mode) {
    switch (mode) {
        case 1:
        case 4:
        case 5:
        case 6:
        case 9:
        case 12:
        case 21:
            return true;
        default:
            return false;
    }
}

TStartPlan PlanStart(std::span<const std::string> args) {
    TStartPlan plan;
    // The parse result decides only the Interactive case; help, version and wizard come before it,
    // so "brindlex --help foo" still prints help.
    bool commandLineRun = ParseCommandLine(args, plan.Line);
    const int mode = plan.Line.CommandMode;
    plan.NeedsDialog = ModeNeedsDialog(mode);
    if (plan.Line.Help) {
        plan.Kind = TStartKind::Help;
    } else if (plan.Line.Version) {
        plan.Kind = TStartKind::Version;
    } else if (plan.Line.Wizard != TWizardSwitch::None) {
        plan.Kind = TStartKind::Wizard;  // needs no items
    } else if (!commandLineRun) {
        plan.Kind = TStartKind::Interactive;
    } else if (mode == 0 || mode == 16 || mode == 20) {
        plan.Kind = TStartKind::Nothing;
    } else if (mode == 21) {
        plan.Kind = TStartKind::About;  // needs no items
    } else {
        // A job without "--", or with nothing after it, has no items: wrong usage.
        plan.Items = CommandLineItems(args, plan.Line);
        // Example: "brindlex --zip -- a.txt" gives FirstItemIndex 3 and items {a.txt}, a
        // compression run; "brindlex --zip" or "brindlex --zip --" gives no items and the usage.
        if (plan.Items.empty())
            plan.Kind = TStartKind::Usage;
        else
            plan.Kind = IsExtractionMode(mode) ? TStartKind::Extraction : TStartKind::Compression;
    }
    return plan;
}

bool HasDisplay() {
    // An empty variable counts as no display, so DISPLAY set to nothing still leads to the
    // terminal run.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

void PrintUsage(std::FILE* out) {
    std::fputs(kUsage, out);
}

std::optional<int> RunWithoutWindows(int argc, char** argv) {
    // A file-size limit then fails the write (EFBIG) like a full disk, for windows and terminal
    // alike, and the item is reported instead of the program ending without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args = ArgsOf(argc, argv);
    TStartPlan plan = PlanStart(args);
    switch (plan.Kind) {
        case TStartKind::Help:
            PrintUsage(stdout);
            return kExitDone;
        case TStartKind::Version:
            std::printf("brindlex (Brindlex) %s\n", BRX_VERSION);
            return kExitDone;
        case TStartKind::Usage:
            PrintUsage(stderr);
            return kExitUsage;
        case TStartKind::Nothing:
            return kExitDone;
        default:
            break;
    }
    // The display check comes after the simple kinds, so help, version and usage print the same
    // with or without a display.
    if (!HasDisplay()) return RunWithoutDisplay(argc, argv);
    return std::nullopt;
}

int RunWithoutDisplay(int argc, char** argv) {
    std::vector<std::string> args = ArgsOf(argc, argv);
    TStartPlan plan = PlanStart(args);
    RecordProgramPath();
    switch (plan.Kind) {
        case TStartKind::Help:
        case TStartKind::Version:
        case TStartKind::Usage:
        case TStartKind::Nothing:
            // RunWithoutWindows returns a status for these four kinds before its display check, so
            // the dereference always has a value.
            return *RunWithoutWindows(argc, argv);
        case TStartKind::Wizard:
            Say("the batch wizard needs a display (DISPLAY or WAYLAND_DISPLAY is not set)");
            return kExitUsage;
        case TStartKind::Interactive:
            Say("the main window needs a display (DISPLAY or WAYLAND_DISPLAY is not set)");
            PrintUsage(stderr);
            return kExitUsage;
        case TStartKind::About:
        case TStartKind::Extraction:
        case TStartKind::Compression:
            break;
    }
    // The switch text names the mode in the refusal; About (mode 21) needs a dialog, so it never
    // reaches the job runs below.
    std::string mode(SwitchOfMode(plan.Line.CommandMode));
    if (plan.NeedsDialog) {
        Say(mode +
            " shows a window and needs a display (DISPLAY or WAYLAND_DISPLAY is not "
            "set); the modes without a window run in the terminal");
        return kExitUsage;
    }
    if (plan.Kind == TStartKind::Compression) return RunHeadlessCompression(plan);
    return RunHeadlessExtraction(plan);
}

}  // namespace brx
