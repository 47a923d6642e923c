/*
 * Records failed items and the cancel state of a job, logging each failure as it happens; at the
 * end a cancel through the token becomes the outcome's flag and all failures appear in one error
 * notice.
 */
#include "app/jobs/job_outcome.h"

namespace brx {

namespace {

// A newline goes between lines, none after the last: {"a: x", "b: y"} gives "a: x\nb: y".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

bool JobStopped(const TJobOutcome& outcome, const TJobServices& services) {
    return outcome.Cancelled || (services.Cancel && services.Cancel->Cancelled());
}

void JobItemFailed(TJobOutcome& outcome, const TJobServices& services, const std::string& item,
                   const std::string& why) {
    outcome.Failures.push_back(item + ": " + why);
    TFileErrorLog userLog;
    (services.ErrorLog ? *services.ErrorLog : userLog).Append(item + "  " + why);
}

void FinishJobOutcome(TJobOutcome& outcome, const TJobServices& services) {
    if (JobStopped(outcome, services)) outcome.Cancelled = true;
    if (!outcome.Failures.empty() && services.Prompter)
        services.Prompter->ShowError({TJobMessage::FailedItems, {}, JoinLines(outcome.Failures)});
}

}  // namespace brx
