// brx test and brx extract: a terminal front end over the extraction job driver.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/jobs/extract_job.h"
#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "app/term/terminal.h"
#include "cli/commands.h"
#include "cli/extract_options.h"
#include "cli/password_file.h"

namespace brx::cli {
namespace {

constexpr const char* kTestUsage = "usage: brx test ARCHIVE [PATTERN...] [--password-file FILE]\n";
constexpr const char* kExtractUsage =
    "usage: brx extract ARCHIVE [PATTERN...] [-d DIR] [--junk-paths] [--root PREFIX]\n"
    "                   [--overwrite ask|always|never|newer|older] [--password-file FILE]\n";

// What --help adds to the synopsis.
constexpr const char* kSelectionHelp =
    "  PATTERN    select the entries whose full stored name matches (\"docs/*.txt\";\n"
    "             letter case ignored); without one, every entry\n"
    "  --password-file  the first line of FILE is the password of encrypted entries;\n"
    "             without it brx asks on the terminal, or skips them without one\n";
constexpr const char* kTestHelp =
    "  Expands the selected entries and checks their CRCs without writing anything:\n"
    "  one line per entry (OK or FAILED with the reason) and a summary.\n";
constexpr const char* kExtractHelp =
    "  Writes the selected entries below DIR, each under a temporary name that replaces\n"
    "  the target only once its CRC matches; names leading outside DIR are skipped.\n"
    "  -d DIR       the target folder (default: the current folder)\n"
    "  --junk-paths write every file straight into DIR, without its stored folders\n"
    "  --root PREFIX  drop this leading stored folder from the names\n"
    "  --overwrite  what to do with an existing file: ask (default; without a terminal\n"
    "             the file is kept), always, never, newer (replace an older file),\n"
    "             older (replace a newer file)\n";
constexpr const char* kExitHelp =
    "  Exit status: 0 success, 1 an entry was skipped or failed (or no archive),\n"
    "  2 wrong usage.\n";

// Maps the command-line overwrite choice to the job's mode. Ask, and any value the switch does not
// list, reaches the return below as Prompt.
TUZOverwriteMode ToOverwriteMode(TOverwriteChoice choice) {
    switch (choice) {
        case TOverwriteChoice::Always:
            return Always;
        case TOverwriteChoice::Never:
            return Never;
        case TOverwriteChoice::Newer:
            return ifNewer;
        case TOverwriteChoice::Older:
            return ifOlder;
        case TOverwriteChoice::Ask:
            break;
    }
    return Prompt;
}

// A front end over the extraction job driver: options from the command line, answers and
// progress on the terminal, a line per entry (test) or per problem (extract), and a summary.
class TExtractSession {
  public:
    // The initializers run in member order, not list order. terminal_ and progressLine_ are
    // declared before prompter_ and progress_, so the pointer and reference passed to those two
    // already point at built members. terminal_ may be null, which Report reads as having no
    // terminal. SetDefaults runs only once the settings object exists.
    TExtractSession(const TExtractOptions& options, bool extracting)
        : options_(options),
          extracting_(extracting),
          terminal_(TTerminal::Open()),
          prompter_(terminal_.get(), &progressLine_, "brx"),
          progress_(progressLine_),
          settings_("", "BrxUnZipOptions") {
        settings_.SetDefaults();
    }

    int Run();

  private:
    bool Prepare(TArchiveOptions& archive);
    void Report(const TEntryReport& report);
    void Fail(const std::string& name, const std::string& why);
    void Summarize(const TArchiveOutcome& outcome);

    // Held by reference, so the options must outlive the session; RunSession keeps them in a local
    // for the whole of Run.
    const TExtractOptions& options_;
    bool extracting_;
    std::unique_ptr<TTerminal> terminal_;
    TProgressLine progressLine_;
    TTerminalPrompter prompter_;
    TTerminalProgress progress_;
    TInterruptGuard interrupt_;
    TDecompressSettings settings_;
    // brx reports on the terminal only; the user's Error.log is the program's.
    struct TNoLog : TJobErrorLog {
        bool Append(std::string_view) override { return true; }
    } noLog_;
    // Set by Prepare once a password file has been read, and read by Report to explain a
    // bad-password skip.
    bool havePassword_ = false;
};

// Clears the progress line first so the message starts on a clean line. extract writes problems to
// stderr as 'brx: NAME: WHY'. test writes them to stdout as 'FAILED  NAME: WHY', whose eight
// columns line up with the 'OK      ' lines.
void TExtractSession::Fail(const std::string& name, const std::string& why) {
    progressLine_.Clear();
    if (extracting_)
        std::fprintf(stderr, "brx: %s: %s\n", Printable(name).c_str(), Printable(why).c_str());
    else
        std::printf("FAILED  %s: %s\n", Printable(name).c_str(), Printable(why).c_str());
}

// Turns each report from the job into at most one line. Verified entries are printed only when
// testing; bad data and skips go through Fail.
void TExtractSession::Report(const TEntryReport& report) {
    switch (report.Kind) {
        case TEntryReport::Verified:
            if (extracting_) return;
            progressLine_.Clear();
            std::printf("OK      %s\n", Printable(report.Name).c_str());
            return;
        case TEntryReport::BadData: {
            // The CRCs are shown only as a difference; when they agree the size is what failed.
            char crcs[64] = "";
            // Example: a Crc of 1234abcd against a recorded 1234abce appends ' (CRC 1234abcd,
            // recorded 1234abce)' to the detail. With equal CRCs the detail goes out alone.
            if (report.Crc != report.StoredCrc)
                std::snprintf(crcs, sizeof crcs, " (CRC %08x, recorded %08x)", report.Crc,
                              report.StoredCrc);
            Fail(report.Name, report.Detail + crcs);
            return;
        }
        case TEntryReport::Skipped:
            break;
    }
    // An empty detail falls back to the bare word. The two rewrites below apply only when no
    // terminal was opened, and they name what would have let the entry through.
    std::string why = report.Detail.empty() ? "skipped" : report.Detail;
    if (report.Reason == srBadPassword && !havePassword_ && !terminal_)
        why = "encrypted, and no password given (no --password-file and no terminal)";
    if (report.Reason == srNoOverwrite && options_.Overwrite == TOverwriteChoice::Ask && !terminal_)
        why = "the target exists (no terminal to ask)";
    Fail(report.Name, "skipped: " + why);
}

// Fills the job's archive options from the command line and loads the password file. It returns
// false after an unreadable password file, which Run turns into exit 1 before any job starts. test
// leaves the extraction-only fields untouched.
bool TExtractSession::Prepare(TArchiveOptions& archive) {
    if (options_.PasswordFile) {
        std::string error;
        if (!ReadPasswordFile(*options_.PasswordFile, settings_.Password, error)) {
            std::fprintf(stderr, "brx: %s\n", Printable(error).c_str());
            return false;
        }
        havePassword_ = true;
        // A password from a file is not asked again: a wrong one skips the entry.
        settings_.PasswordOption = TWrongPasswordAction::Skip;
    }
    archive.Archive = options_.Archive;
    archive.Patterns = options_.Patterns;
    archive.TestOnly = !extracting_;
    archive.IgnoreError = true;  // a damaged directory is rebuilt from the local headers
    if (extracting_) {
        archive.DestDir = options_.DestDir;
        archive.RecreateDirs = !options_.JunkPaths;
        archive.RootDir = options_.Root;
        archive.OverwriteMode = ToOverwriteMode(options_.Overwrite);
    }
    return true;
}

// Prints one closing line. Patterns that matched nothing give an error on stderr instead of a
// count. test derives its failures as Selected minus Done, so 5 selected with 3 done prints '5
// entries tested: 3 OK, 2 failed'. An empty DestDir shows as '.'.
void TExtractSession::Summarize(const TArchiveOutcome& outcome) {
    progressLine_.Clear();
    if (outcome.Selected == 0 && !options_.Patterns.empty()) {
        std::fprintf(stderr, "brx: %s: no entry matches the patterns given\n",
                     Printable(options_.Archive).c_str());
    } else if (extracting_) {
        std::printf("%d of %d entries extracted to %s\n", outcome.Done, outcome.Selected,
                    Printable(options_.DestDir.empty() ? "." : options_.DestDir).c_str());
    } else {
        std::printf("%d entries tested: %d OK, %d failed\n", outcome.Selected, outcome.Done,
                    outcome.Selected - outcome.Done);
    }
}

// Builds the job and wires the terminal prompter, the progress display, the silent log and the
// Ctrl-C token into it. Both callbacks are installed before RunArchive because reports arrive
// while it runs. outcome is captured by reference and stays empty if the job never reports an
// archive as done.
int TExtractSession::Run() {
    TArchiveOptions archive;
    if (!Prepare(archive)) return 1;
    TJobServices services;
    services.Prompter = &prompter_;
    services.Progress = &progress_;
    services.ErrorLog = &noLog_;
    services.Cancel = &interrupt_.Token();
    TExtractionJob job(settings_, services);
    job.OnEntryReport = [this](const TEntryReport& report) { Report(report); };
    std::optional<TArchiveOutcome> outcome;
    job.OnArchiveDone = [&outcome](const std::string&, const TArchiveOutcome& done) {
        outcome = done;
    };
    TJobTotals totals = job.RunArchive(archive);
    if (totals.Cancelled) {
        // Ctrl-C, or a question answered with cancel (a disk request declined).
        bool byUser = interrupt_.Interrupted();
        progressLine_.Clear();
        std::fprintf(stderr, "brx: %s: %s\n", Printable(options_.Archive).c_str(),
                     byUser ? "Cancelled" : Printable(totals.CancelReason).c_str());
        return byUser ? kExitCancelled : 1;
    }
    // No outcome, or a file that is not an archive, exits 1 without a summary line.
    if (!outcome || outcome->Status == TArchiveStatus::NotAnArchive) return 1;
    Summarize(*outcome);
    // Summarize has already printed why; the job's own status would not reflect that nothing
    // matched.
    if (outcome->Selected == 0 && !options_.Patterns.empty()) return 1;
    return JobExitStatus(totals);
}

// Help order: the synopsis, what the command does, entry selection, then the exit status.
void PrintHelp(std::FILE* out, bool extracting) {
    std::fputs(extracting ? kExtractUsage : kTestUsage, out);
    std::fputs(extracting ? kExtractHelp : kTestHelp, out);
    std::fputs(kSelectionHelp, out);
    std::fputs(kExitHelp, out);
}

// The usage printer shows only the synopsis, for use after a usage error; help prints the full
// text. A status from the parser (help or wrong usage) is returned before any session is built.
int RunSession(std::span<char*> args, bool extracting) {
    TExtractOptions options;
    auto usage = [extracting](std::FILE* out) {
        std::fputs(extracting ? kExtractUsage : kTestUsage, out);
    };
    auto help = [extracting](std::FILE* out) { PrintHelp(out, extracting); };
    if (auto status = ParseExtractOptions(args, extracting, options, usage, help)) return *status;
    return TExtractSession(options, extracting).Run();
}

}  // namespace

int RunTest(std::span<char*> args) {
    return RunSession(args, false);
}

int RunExtract(std::span<char*> args) {
    return RunSession(args, true);
}

}  // namespace brx::cli
