// The overwrite matrix by policy and time, equal times included, and entry dates that are no
// calendar date.
#include "engine/decompress/overwrite_rule.h"

#include <gtest/gtest.h>

#include "platform/dostime.h"

namespace brx {
namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

// Local time of 2020-06-15 12:00:00 (even second) in nanoseconds.
int64_t LocalNs(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm)) * kNsPerSecond;
}

uint32_t Dos(int year, int month, int day, int hour, int minute, int second) {
    return JoinDosDateTime({year, month, day, hour, minute, second});
}

struct OverwriteCase {
    TUZOverwriteMode mode;
    uint32_t entry;
    int64_t existingNs;
    bool replace;
};

class OverwriteRuleTest : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwriteRuleTest, Decides) {
    const OverwriteCase& c = GetParam();
    std::string reason;
    EXPECT_EQ(ShouldOverwrite(c.mode, c.entry, c.existingNs, reason), c.replace);
    EXPECT_EQ(reason.empty(), c.replace);
}

const int64_t kFile = LocalNs(2020, 6, 15, 12, 0, 0);
const uint32_t kSame = Dos(2020, 6, 15, 12, 0, 0);
const uint32_t kLater = Dos(2020, 6, 15, 12, 0, 2);
const uint32_t kEarlier = Dos(2020, 6, 15, 11, 59, 58);
const uint32_t kFeb31 = Dos(2020, 2, 31, 12, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Matrix, OverwriteRuleTest,
    ::testing::Values(
        OverwriteCase{Always, kEarlier, kFile, true}, OverwriteCase{Always, kFeb31, kFile, true},
        OverwriteCase{Never, kLater, kFile, false}, OverwriteCase{Prompt, kLater, kFile, false},
        OverwriteCase{ifNewer, kLater, kFile, true}, OverwriteCase{ifNewer, kSame, kFile, false},
        OverwriteCase{ifNewer, kEarlier, kFile, false},
        OverwriteCase{ifOlder, kEarlier, kFile, true}, OverwriteCase{ifOlder, kSame, kFile, false},
        OverwriteCase{ifOlder, kLater, kFile, false},
        // The file's odd second rounds up to the entry's even one: equal.
        OverwriteCase{ifNewer, kLater, kFile + 1 * kNsPerSecond, false},
        OverwriteCase{ifOlder, kLater, kFile + 1 * kNsPerSecond, false},
        // A sub-second part does not make the file newer.
        OverwriteCase{ifNewer, kSame, kFile + kNsPerSecond / 2, false},
        OverwriteCase{ifNewer, kFeb31, kFile, false},
        OverwriteCase{ifOlder, kFeb31, kFile, false}));

}  // namespace
}  // namespace brx
