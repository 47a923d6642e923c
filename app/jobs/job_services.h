#pragma once

// Everything a job driver works through, handed to it by the front end (windows, terminal or a
// test). Nothing here is owned by the driver. The window stays alive during a job through the
// engine's message hook (SetProcessMessagesHook in engine/common/prompter.h), which the engine
// calls at every block of work and the drivers after every item.

#include "app/jobs/job_error_log.h"
#include "app/jobs/job_progress.h"
#include "app/jobs/job_prompter.h"
#include "app/jobs/job_shell.h"
#include "engine/common/cancel.h"

namespace brx {

struct TJobServices {
    TJobProgressSink* Progress = nullptr;  // null: nothing is shown
    TJobPrompter* Prompter = nullptr;      // null: the safe answers
    TJobShell* Shell = nullptr;            // null: nothing is opened
    TJobErrorLog* ErrorLog = nullptr;      // null: the user's Error.log
    // The job's cancel token: the Cancel button, closing the window and Ctrl-C set it. The
    // driver resets it when a job starts, so one cancel never reaches the next job; once set,
    // the job stops and touches no further archive. Null: the job cannot be cancelled.
    TCancelToken* Cancel = nullptr;
};

}  // namespace brx
