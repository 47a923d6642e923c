// What the completion page is told about a run.
#include "app/wizard/wizard_outcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// Builds a job result with only the cancel flag and the failure list set.
TJobOutcome Job(bool cancelled, std::vector<std::string> failures) {
    TJobOutcome job;
    job.Cancelled = cancelled;
    job.Failures = std::move(failures);
    return job;
}

TEST(WizardOutcome, OnlyARunWithoutProblemsIsComplete) {
    struct Case {
        const char* name;
        std::vector<TJobOutcome> jobs;
        std::vector<std::pair<std::string, std::string>> items;
        int unnamed;
        TWizardResult result;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"clean", {Job(false, {}), Job(false, {})}, {}, 0, TWizardResult::Complete, {}},
        {"failed item in second job",
         {Job(false, {}), Job(false, {"/d/b.zip: not an archive"})},
         {},
         0,
         TWizardResult::Problems,
         {"/d/b.zip: not an archive"}},
        {"skipped entry",
         {Job(false, {})},
         {{"/d/a.zip: x.txt", "bad password"}},
         0,
         TWizardResult::Problems,
         {"/d/a.zip: x.txt: bad password"}},
        {"counted but unnamed", {Job(false, {})}, {}, 2, TWizardResult::Problems, {}},
        {"cancel wins over problems",
         {Job(false, {"/d/a: gone"}), Job(true, {})},
         {},
         0,
         TWizardResult::Cancelled,
         {"/d/a: gone"}},
        {"a problem reported twice is named once",
         {Job(false, {"/d/a: gone"}), Job(false, {"/d/a: gone"})},
         {},
         0,
         TWizardResult::Problems,
         {"/d/a: gone"}},
    };
    // Item problems are reported before the jobs finish; each is listed as the item, a colon and
    // the reason.
    for (const Case& c : cases) {
        TWizardOutcomeCollector collector;
        for (const auto& [item, why] : c.items) collector.ItemProblem(item, why);
        for (const TJobOutcome& job : c.jobs) collector.JobDone(job);
        // Problems counted without names still rule out Complete but add no line.
        collector.UnnamedProblems(c.unnamed);
        // Outcome gives Cancelled if any job was cancelled, else Problems if any failure, item
        // problem or unnamed count was reported, else Complete, and it lists each distinct message
        // once.
        const TWizardOutcome outcome = collector.Outcome();
        EXPECT_EQ(outcome.Result, c.result) << c.name;
        EXPECT_EQ(outcome.Problems, c.problems) << c.name;
    }
}

TEST(WizardOutcome, NamesTheSourcesAnExtractionPassesOver) {
    test::TestDir dir;
    const std::string root = dir.path();
    std::filesystem::create_directories(root + "/folder");
    std::ofstream(root + "/notes.txt") << "text";
    // a.ZIP holds no archive data, yet it is not named below.
    std::ofstream(root + "/a.ZIP") << "any";
    const std::vector<std::string> items = {root + "/folder", root + "/a.ZIP", root + "/notes.txt",
                                            root + "/gone.txt", root + "/gone.zip"};
    using Item = std::pair<std::string, std::string>;
    // Folders are passed over silently and .zip matches without regard to case. Other files are
    // named as not archives and missing ones as not found, in the order given, and a missing .zip
    // is not listed.
    EXPECT_EQ(SourcesNotExtracted(items),
              (std::vector<Item>{{root + "/notes.txt", "not a .zip archive"},
                                 {root + "/gone.txt", "not found"}}));
}

}  // namespace
}  // namespace brx
