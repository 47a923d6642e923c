#pragma once

#include "app/start/program_start.h"

namespace brx {

// The windows' part of a start from the command line, once a display is there and the Qt
// application exists: the extraction modes run with the progress window (the extract window
// first for --extract-ask), --about shows the about window. Returns the exit status.
int RunStartInWindows(const TStartPlan& plan);

// The extraction modes with the windows as the job's services.
int RunExtractionInWindows(const TStartPlan& plan);

// The extract window for --extract-ask: the single window for one archive, else the batch
// window. True when confirmed (the window has written the settings record).
bool AskExtractFirst(const TExtractAskRequest& request);

}  // namespace brx
