#pragma once

// What every job driver keeps about how its items went: a cancel (with the engine's words when
// a question ended the job) and one "item: why" line per failed item. The drivers' totals
// extend it with their own counts.

#include <string>
#include <vector>

#include "app/jobs/job_progress.h"
#include "app/jobs/job_services.h"
#include "engine/common/errors.h"

namespace brx {

struct TJobOutcome {
    bool Cancelled = false;
    std::string CancelReason;           // the engine's words, when a question ended the job
    std::vector<std::string> Failures;  // "item: why" for each item that failed
};

// Cancelled by the job itself or through the services' token.
bool JobStopped(const TJobOutcome& outcome, const TJobServices& services);

// Counts the item as failed and writes it to the error log.
void JobItemFailed(TJobOutcome& outcome, const TJobServices& services, const std::string& item,
                   const std::string& why);

// At the end of a job: a cancel through the token counts, and the failures are shown once.
void FinishJobOutcome(TJobOutcome& outcome, const TJobServices& services);

// Runs one item's work: an exception fails that item only; a Cancel (also one answered to a
// question) stops the job, so nothing further is touched.
template <typename F>
void RunJobItem(TJobOutcome& outcome, const TJobServices& services, TThrottledProgress& progress,
                const std::string& item, F&& work) {
    try {
        work();
    } catch (const EUserCanceled& e) {
        outcome.Cancelled = true;
        outcome.CancelReason = e.what();
        if (services.Cancel) services.Cancel->Cancel();
        progress.StageChanged(TJobStage::Cancelling);
    } catch (const std::exception& e) {
        JobItemFailed(outcome, services, item, e.what());
    } catch (...) {
        JobItemFailed(outcome, services, item, "unexpected error");
    }
}

}  // namespace brx
