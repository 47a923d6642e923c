// DOS date-times: packing, calendar checks, the rounding rule and local time.
#include "platform/dostime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// Central European rules with summer time, without needing the zone database.
class DosTime : public ::testing::Test {
  protected:
    // Runs before each test so every conversion uses the same fixed zone rules; setenv's last
    // argument 1 overwrites any TZ already set, and tzset makes the C library read it again.
    void SetUp() override {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
};

// Builds a time_t from local calendar fields; tm_isdst = -1 lets mktime decide whether summer time
// applies, so the July and January cases each get their own offset.
std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
    struct tm tm {};
    tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
    tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
    return mktime(&tm);
}

// The packed extremes are 1980-01-01 00:00:00 and 2099-12-31 23:59:58, with an even second because
// the DOS format stores seconds halved; an all-ones value splits into raw field values with no
// checks, e.g. year 1980 + 127 = 2107 and seconds 31 * 2 = 62.
TEST_F(DosTime, PackingAndBounds) {
    EXPECT_EQ(JoinDosDateTime({1980, 1, 1, 0, 0, 0}), kDosDateTimeMin);
    EXPECT_EQ(JoinDosDateTime({2099, 12, 31, 23, 59, 58}), kDosDateTimeMax);
    DosDateTimeParts p{2024, 2, 29, 13, 45, 30};
    EXPECT_EQ(SplitDosDateTime(JoinDosDateTime(p)), p);
    EXPECT_EQ(SplitDosDateTime(0xFFFFFFFF), (DosDateTimeParts{2107, 15, 31, 31, 63, 62}));
}

// Validity is a calendar check: 2000 is a leap year but 2100 is not, and 2107-12-31 is accepted
// even though it lies above kDosDateTimeMax, so validity covers the format's whole range while
// clamping stops at 2099.
TEST_F(DosTime, InvalidValuesConvertToNothing) {
    struct Case {
        DosDateTimeParts parts;
        bool valid;
    } cases[] = {
        {{2000, 2, 29, 0, 0, 0}, true},     {{2100, 2, 29, 0, 0, 0}, false},
        {{2023, 2, 29, 0, 0, 0}, false},    {{2023, 4, 31, 0, 0, 0}, false},
        {{2023, 0, 10, 0, 0, 0}, false},    {{2023, 13, 10, 0, 0, 0}, false},
        {{2023, 5, 0, 0, 0, 0}, false},     {{2023, 5, 10, 24, 0, 0}, false},
        {{2023, 5, 10, 0, 60, 0}, false},   {{2023, 5, 10, 0, 0, 60}, false},
        {{2107, 12, 31, 23, 59, 58}, true},
    };
    for (const Case& c : cases) {
        uint32_t dos = JoinDosDateTime(c.parts);
        EXPECT_EQ(IsValidDosDateTime(dos), c.valid) << c.parts.year << "-" << c.parts.month;
        EXPECT_EQ(DosDateTimeToTime(dos).has_value(), c.valid);
    }
    EXPECT_FALSE(DosDateTimeToTime(0).has_value());  // day and month 0
    EXPECT_FALSE(DosDateTimeToTime(0xFFFFFFFF).has_value());
}

// Odd seconds round up to the next even second; 23:59:59 on the last day of 1999 carries into the
// next year, times before 1980 (including the epoch, 0) clamp to the minimum, and 2150 clamps to
// the maximum.
TEST_F(DosTime, LocalTimeRoundTripWithOddSecondsRoundedUp) {
    struct Case {
        std::time_t t;
        DosDateTimeParts dos;
    } cases[] = {
        {Local(2024, 7, 1, 12, 30, 10), {2024, 7, 1, 12, 30, 10}},  // summer time
        {Local(2024, 1, 15, 8, 0, 11), {2024, 1, 15, 8, 0, 12}},    // odd: up
        {Local(1999, 12, 31, 23, 59, 59), {2000, 1, 1, 0, 0, 0}},   // up across the year
        {Local(1980, 1, 1, 0, 0, 0), {1980, 1, 1, 0, 0, 0}},
        {Local(1979, 12, 31, 23, 0, 0), {1980, 1, 1, 0, 0, 0}},  // before DOS: the minimum
        {0, {1980, 1, 1, 0, 0, 0}},
        {Local(2150, 6, 1, 0, 0, 0), {2099, 12, 31, 23, 59, 58}},  // after: the maximum
    };
    for (const Case& c : cases) {
        uint32_t dos = TimeToDosDateTime(c.t);
        EXPECT_EQ(SplitDosDateTime(dos), c.dos) << c.t;
        // The time_t, time_point and nanosecond entry points must agree; the nanosecond one floors
        // to whole seconds before rounding, so 10.999999999 s still packs as 10 s, not 12.
        EXPECT_EQ(TimeToDosDateTime(std::chrono::system_clock::from_time_t(c.t)), dos);
        EXPECT_EQ(NsToDosDateTime(int64_t(c.t) * 1000000000 + 999999999), dos);  // floor first
    }
    // Converting back is exact only for an even second, which is why the summer case with 10 s is
    // used; it also checks the summer-time offset both ways.
    std::time_t summer = Local(2024, 7, 1, 12, 30, 10);
    EXPECT_EQ(DosDateTimeToTime(TimeToDosDateTime(summer)), summer);
    EXPECT_EQ(DosDateTimeToTimePoint(TimeToDosDateTime(summer)),
              std::chrono::system_clock::from_time_t(summer));
    // The extreme time_t values clamp to the bounds instead of overflowing while being split into
    // calendar fields.
    EXPECT_EQ(TimeToDosDateTime(std::numeric_limits<std::time_t>::max()), kDosDateTimeMax);
    EXPECT_EQ(TimeToDosDateTime(std::numeric_limits<std::time_t>::min()), kDosDateTimeMin);
}

// Info-ZIP zip is the reference for how a file's time becomes a DOS date-time.
TEST_F(DosTime, SameValueAsInfoZip) {
    // Seconds 10, 11 and 59 cover an even value, an odd one and an odd one whose rounding carries
    // into the next hour, right where the summer-time switch falls.
    test::TestDir dir;
    for (int second : {10, 11, 59}) {
        std::string name = "f";
        name += std::to_string(second);  // (GCC 12 warns falsely on "f" + string)
        std::string file = dir / name;
        File(file, FileMode::Create).write("x", 1);
        std::time_t t = Local(2021, 3, 28, 1, 59, second);  // just before the switch to summer
        // The 400 ms fraction checks that the part below a second is dropped the same way zip
        // drops it.
        SetFileMtimeNs(file, int64_t(t) * 1000000000 + 400000000);
        std::string zip = file + ".zip";
        // zip's -X leaves out extra file attributes; the time field sits at a fixed offset of the
        // local file header either way.
        std::string cmd = "cd '" + dir.path() + "' && zip -q -X '" + zip + "' " + name;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(zip, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(bytes.size(), 14u);
        uint32_t stored = 0;
        // Reads the four little-endian bytes at offset 10 of the local header, where the ZIP
        // format keeps the DOS time in the low half and the date in the high half.
        for (int i = 3; i >= 0; --i) stored = stored << 8 | uint8_t(bytes[10 + i]);
        EXPECT_EQ(NsToDosDateTime(int64_t(t) * 1000000000 + 400000000), stored) << second;
    }
}

}  // namespace
}  // namespace brx
