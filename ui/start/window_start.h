#pragma once

#include <functional>

#include "app/start/program_start.h"

namespace brx {

// The windows' part of a start from the command line, once a display is there and the Qt
// application exists: the extraction and compression modes run with their progress windows (the
// extract window first for --extract-ask), --about shows the about window. Returns the exit
// status.
int RunStartInWindows(const TStartPlan& plan);

// The extraction modes with the windows as the job's services.
int RunExtractionInWindows(const TStartPlan& plan);

// The compression modes with the windows as the job's services; modes 1, 6 and 9 show the
// batch add dialog set with SetCompressAskFirst first.
int RunCompressionInWindows(const TStartPlan& plan);

// The batch add dialog of modes 1, 6 and 9: shows it with the request, lets it write the
// settings record and returns true when the user started the job. Until one is set, those
// modes run with the settings as they are.
void SetCompressAskFirst(std::function<bool(const TCompressAskRequest&)> ask);

// The extract window for --extract-ask: the single window for one archive, else the batch
// window. True when confirmed (the window has written the settings record).
bool AskExtractFirst(const TExtractAskRequest& request);

}  // namespace brx
