// The meter's rules: one total, never backwards, throttled, the last report always delivered,
// and the cancel token checked at every block.

#include "engine/common/progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/common/errors.h"

namespace brx {
namespace {

using namespace std::chrono_literals;

struct TMeterRig {
    std::chrono::steady_clock::time_point now{};
    std::vector<TByteProgress> seen;
    TCancelToken token;
    TProgressMeter meter{[this](const TByteProgress& p) { seen.push_back(p); },
                         [this] { return now; }, &token};
};

TEST(ProgressMeter, ReportsAtMostOncePerIntervalAndAlwaysTheLast) {
    TMeterRig rig;
    rig.meter.Start(1000);
    rig.meter.BeginEntry(1000, 1000);
    for (int i = 0; i < 100; ++i) {  // 100 blocks in 99 ms: the first, one at 50 ms
        rig.meter.Advance(10, 10);
        rig.now += 1ms;
    }
    rig.meter.Finish();
    ASSERT_EQ(rig.seen.size(), 3u);
    EXPECT_EQ(rig.seen[0].Done, 10);
    EXPECT_EQ(rig.seen[1].Done, 510);
    EXPECT_EQ(rig.seen[2].Done, 1000);
    EXPECT_EQ(rig.seen[2].EntryDone, 1000);
}

TEST(ProgressMeter, EntriesAccountForTheirShareWhateverBecomesOfThem) {
    TMeterRig rig;
    rig.meter.Start(300);
    rig.meter.BeginEntry(100, 100);
    rig.meter.Advance(60, 60);  // reported: the first report of the run
    rig.meter.RestartEntry();   // tried again from its start
    rig.now += 1s;
    rig.meter.Advance(30, 30);  // counted 30, shown no less than 60
    rig.meter.EndEntry();
    rig.meter.Skip(100);  // an entry skipped
    rig.meter.BeginEntry(100, 100);
    rig.now += 1s;
    rig.meter.Advance(150, 150);  // grew while read: shown no more than the totals
    rig.meter.Finish();
    std::vector<int64_t> done, entry;
    for (const TByteProgress& p : rig.seen) done.push_back(p.Done), entry.push_back(p.EntryDone);
    EXPECT_EQ(done, (std::vector<int64_t>{60, 60, 300, 300}));
    EXPECT_EQ(entry, (std::vector<int64_t>{60, 60, 100, 100}));
}

TEST(ProgressMeter, CancelEndsTheRunAtTheNextBlock) {
    TMeterRig rig;
    rig.meter.Start(100);
    rig.meter.BeginEntry(100, 100);
    rig.meter.Advance(10, 10);
    rig.token.Cancel();
    EXPECT_THROW(rig.meter.Advance(10, 10), EUserCanceled);
    EXPECT_THROW(rig.meter.BeginEntry(1, 1), EUserCanceled);
    rig.token.Reset();
    EXPECT_NO_THROW(rig.meter.Advance(10, 10));
}

}  // namespace
}  // namespace brx
