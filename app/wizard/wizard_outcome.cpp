/*
 * Gathers a run's problem lines and cancel flag across its jobs and reduces them to one completion
 * result. Problem lines are plain text, kept once each in the order first seen. It also lists the
 * sources an extraction would pass over.
 */
#include "app/wizard/wizard_outcome.h"

#include <algorithm>
#include <filesystem>

#include "app/fileutil/paths.h"
#include "app/jobs/extract_mode.h"

namespace brx {

void TWizardOutcomeCollector::ItemProblem(const std::string& item, const std::string& why) {
    // ItemProblem("a.txt", "locked") stores "a.txt: locked", while an empty why stores just
    // "a.txt", so these count as two different lines.
    const std::string line = why.empty() ? item : item + ": " + why;
    if (std::find(problems_.begin(), problems_.end(), line) == problems_.end())
        problems_.push_back(line);
}

void TWizardOutcomeCollector::JobDone(const TJobOutcome& job) {
    cancelled_ = cancelled_ || job.Cancelled;
    for (const std::string& failure : job.Failures) ItemProblem(failure, "");
}

void TWizardOutcomeCollector::UnnamedProblems(int count) {
    unnamed_ += std::max(count, 0);
}

TWizardOutcome TWizardOutcomeCollector::Outcome() const {
    TWizardOutcome outcome;
    outcome.Problems = problems_;
    // Cancellation outranks problems: a cancelled run with failures reports Cancelled, yet
    // Problems still carries its lines.
    if (cancelled_)
        outcome.Result = TWizardResult::Cancelled;
    else if (!problems_.empty() || unnamed_ > 0)
        outcome.Result = TWizardResult::Problems;
    return outcome;
}

std::vector<std::pair<std::string, std::string>> SourcesNotExtracted(
    const std::vector<std::string>& items) {
    std::vector<std::pair<std::string, std::string>> passed;
    for (const std::string& item : items) {
        if (IsFolder(item) || HasZipExtension(item)) continue;  // the job reports on those
        std::error_code ec;
        // symlink_status counts a dangling link as present, and a status error reads as "not
        // found".
        const bool exists = std::filesystem::exists(std::filesystem::symlink_status(item, ec));
        passed.emplace_back(item, exists ? "not a .zip archive" : "not found");
    }
    return passed;
}

}  // namespace brx
