#pragma once

#include <span>
#include <string>

#include "app/start/program_start.h"

namespace brx {

// The windows' part of a start from the command line, once a display is there and the Qt
// application exists: the extraction modes run with the progress window (the extract window
// first for --extract-ask), --about shows the about window, and an interactive start shows the
// main window. args are the program's arguments. Returns the exit status.
int RunStartInWindows(const TStartPlan& plan, std::span<const std::string> args);

// The interactive start: the splash unless started with an archive, the main window (which
// opens the archive of argument 1 when first activated), the tips when their setting is on
// and no archive was named, then the event loop until the main window closes.
int RunInteractive(std::span<const std::string> args);

// The extraction modes with the windows as the job's services.
int RunExtractionInWindows(const TStartPlan& plan);

// The extract window for --extract-ask: the single window for one archive, else the batch
// window. True when confirmed (the window has written the settings record).
bool AskExtractFirst(const TExtractAskRequest& request);

}  // namespace brx
