#pragma once

// The start of brindlex up to the point where windows would be needed. Everything here runs
// before any Qt object exists: the command line is read, help, version and wrong usage are
// answered, and without a display the batch modes that need no dialog run on the terminal.
//
// ui/main.cpp:  if (auto status = RunWithoutWindows(argc, argv)) return *status;
//               then the windows, with PlanStart(args) saying what to show.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/jobs/compress_job.h"
#include "app/jobs/extract_job.h"
#include "app/start/command_line.h"

namespace brx {

enum class TStartKind : uint8_t {
    Usage,        // wrong usage: the usage on stderr, exit status 2
    Help,         // --help: the usage on stdout, 0
    Version,      // --version: the version on stdout, 0
    Nothing,      // modes 0, 16 and 20: ends at once with 0
    Interactive,  // the main window (with the archive of argument 1, when it names one)
    Extraction,   // modes 12 to 15 and 17 to 19
    Compression,  // modes 1 to 11
    About,        // mode 21
    Wizard,       // --wizard, --wizard-extract: the batch wizard alone
};

struct TStartPlan {
    TStartKind Kind = TStartKind::Usage;
    TCommandLine Line;
    std::vector<std::string> Items;
    bool NeedsDialog = false;  // the mode shows a window before or instead of its job
};

// The modes that show a window besides the progress window (1, 4, 5, 6, 9, 12, 21).
bool ModeNeedsDialog(int mode);
TStartPlan PlanStart(std::span<const std::string> args);

// DISPLAY or WAYLAND_DISPLAY is set (and not empty).
bool HasDisplay();

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitProblems = 1;  // an item or entry skipped or failed
inline constexpr int kExitUsage = 2;     // wrong usage, or a window needed without a display

// A command-line run of an extraction mode over the plan's items with the front end's services:
// the settings record of command-line runs, CommandLineRun set while it runs, the record
// released afterwards. askFirst shows the extract window for mode 12 (see TExtractionJob);
// entryReport (may be empty) hears of every entry. Returns the exit status; cancelReason (may
// be null) gets the engine's words when a question ended the job.
int RunCommandLineExtraction(const TStartPlan& plan, const TJobServices& services,
                             const std::function<bool(const TExtractAskRequest&)>& askFirst,
                             const std::function<void(const TEntryReport&)>& entryReport,
                             std::string* cancelReason = nullptr);

// A command-line run of a compression mode (1 to 11), as RunCommandLineExtraction: askFirst
// shows the batch add dialog for modes 1, 6 and 9 (empty: the job runs with the settings as
// they are); report (may be empty) hears of every file not added.
int RunCommandLineCompression(const TStartPlan& plan, const TJobServices& services,
                              const std::function<bool(const TCompressAskRequest&)>& askFirst,
                              const std::function<void(const TAddReport&)>& report,
                              std::string* cancelReason = nullptr);

// The whole run of a start without a display: terminal progress on stderr, questions on the
// terminal (without one the safe answer, reported), Ctrl-C cancels (130). Modes that need a
// window, and the interactive start, refuse with a message and 2.
int RunWithoutDisplay(int argc, char** argv);

// Runs what needs no window: help, version, wrong usage, the modes that do nothing, and, when
// there is no display, everything (RunWithoutDisplay). Nothing when the windows must take over.
// The program's first call: it also makes a file-size limit a write error (SIGXFSZ ignored).
std::optional<int> RunWithoutWindows(int argc, char** argv);

void PrintUsage(std::FILE* out);

}  // namespace brx
