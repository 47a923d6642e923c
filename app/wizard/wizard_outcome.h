#pragma once

// What the completion page says about a run: complete only when every item went through; a
// run with failed or skipped items names them, and a cancelled run says so.

#include <string>
#include <utility>
#include <vector>

#include "app/jobs/job_outcome.h"

namespace brx {

enum class TWizardResult { Complete, Problems, Cancelled };

struct TWizardOutcome {
    TWizardResult Result = TWizardResult::Complete;
    std::vector<std::string> Problems;  // "item: why" for each failed, skipped or missing item
};

// Collects the items a run reports while it goes (skipped entries, files not added) and its
// outcome once a job has finished; a run may be several jobs (one per folder).
class TWizardOutcomeCollector {
  public:
    void ItemProblem(const std::string& item, const std::string& why);
    void JobDone(const TJobOutcome& job);
    // A counted problem that no item named (a file the writer could not read).
    void UnnamedProblems(int count);
    TWizardOutcome Outcome() const;

  private:
    bool cancelled_ = false;
    int unnamed_ = 0;
    std::vector<std::string> problems_;
};

// The sources an extraction passes over without a word (it opens only folders and ".zip"
// files): each with why it is not extracted.
std::vector<std::pair<std::string, std::string>> SourcesNotExtracted(
    const std::vector<std::string>& items);

}  // namespace brx
