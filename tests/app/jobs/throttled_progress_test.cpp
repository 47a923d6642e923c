// The job progress throttle: a job of many small entries reaches the sink a few times a second,
// and what was held back is never lost at a stage change or the end of the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jobs/job_progress.h"

namespace brx {
namespace {

std::chrono::steady_clock::time_point gNow{};

// Joins without operator+ on a literal, which GCC 12 misreads as an overlapping copy.
std::string Joined(std::string_view a, std::string_view b) {
    std::string s(a);
    s.append(b);
    return s;
}
std::chrono::steady_clock::time_point FakeClock() {
    return gNow;
}

struct TRecordingSink : TJobProgressSink {
    std::vector<std::string> Calls;
    void StageChanged(TJobStage) override { Calls.push_back("stage"); }
    void ArchiveStarted(const std::string& a, int, int) override {
        Calls.push_back(Joined("archive ", a));
    }
    void EntryStarted(const std::string& e, const std::string&) override {
        Calls.push_back(Joined("entry ", e));
    }
    void BytesDone(const TByteProgress& p) override {
        Calls.push_back(Joined("bytes ", std::to_string(p.Done)));
    }
    void JobFinished() override { Calls.push_back("finished"); }
};

TEST(ThrottledProgress, ManyEntriesInOneIntervalShowTheFirstThenTheLastAtTheEnd) {
    gNow = {};
    TRecordingSink sink;
    TThrottledProgress progress(&sink, FakeClock);
    progress.ArchiveStarted("a.zip", 1, 1);
    for (int i = 0; i < 100000; ++i) progress.EntryStarted(Joined("e", std::to_string(i)), "/t");
    progress.JobFinished();
    EXPECT_EQ(sink.Calls,
              (std::vector<std::string>{"archive a.zip", "entry e0", "entry e99999", "finished"}));
}

TEST(ThrottledProgress, OneReportPerIntervalAndTheRunsLastBytesAlways) {
    gNow = {};
    TRecordingSink sink;
    TThrottledProgress progress(&sink, FakeClock);
    for (int ms = 0; ms < 200; ms += 10) {
        gNow = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
        progress.BytesDone({0, 0, ms, 1000});
    }
    progress.BytesDone({0, 0, 1000, 1000});
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"bytes 0", "bytes 50", "bytes 100", "bytes 150",
                                                    "bytes 1000"}));
}

TEST(ThrottledProgress, AStageChangeDeliversTheEntryHeldBack) {
    gNow = {};
    TRecordingSink sink;
    TThrottledProgress progress(&sink, FakeClock);
    progress.EntryStarted("first", "");
    progress.EntryStarted("second", "");
    progress.StageChanged(TJobStage::Cancelling);
    EXPECT_EQ(sink.Calls, (std::vector<std::string>{"entry first", "entry second", "stage"}));
}

}  // namespace
}  // namespace brx
