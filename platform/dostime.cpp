/*
 * Converts between time_t values in local time and packed DOS date-times. Inputs are clamped to
 * the 1980 to 2099 range on the way in, and impossible calendar values are refused on the way out.
 * SplitDosDateTime and JoinDosDateTime only move bits; validity rests on the month lengths and the
 * leap-year rule.
 */
#include "platform/dostime.h"

#include <limits>

namespace brx {

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

DosDateTimeParts SplitDosDateTime(uint32_t dos) {
    return {int(dos >> 25) + 1980,   int((dos >> 21) & 0x0F), int((dos >> 16) & 0x1F),
            int((dos >> 11) & 0x1F), int((dos >> 5) & 0x3F),  int(dos & 0x1F) * 2};
}

uint32_t JoinDosDateTime(const DosDateTimeParts& p) {
    return uint32_t(p.year - 1980) << 25 | uint32_t(p.month & 0x0F) << 21 |
           uint32_t(p.day & 0x1F) << 16 | uint32_t(p.hour & 0x1F) << 11 |
           uint32_t(p.minute & 0x3F) << 5 | uint32_t((p.second / 2) & 0x1F);
}

bool IsValidDosDateTime(uint32_t dos) {
    DosDateTimeParts p = SplitDosDateTime(dos);
    return p.month >= 1 && p.month <= 12 && p.day >= 1 && p.day <= DaysInMonth(p.year, p.month) &&
           p.hour <= 23 && p.minute <= 59 && p.second <= 58;
}

uint32_t TimeToDosDateTime(std::time_t t) {
    // Rounds an odd second up so the two-second field does not truncate it: 10:00:01 becomes
    // 10:00:02. The max check keeps the increment from overflowing.
    if (t % 2 != 0 && t < std::numeric_limits<std::time_t>::max()) ++t;
    struct tm tm {};
    // When localtime_r fails, the sign of t picks the nearer end of the DOS range.
    if (localtime_r(&t, &tm) == nullptr) return t < 0 ? kDosDateTimeMin : kDosDateTimeMax;
    int year = tm.tm_year + 1900;
    if (year < 1980) return kDosDateTimeMin;
    if (year > 2099) return kDosDateTimeMax;
    // A leap second (tm_sec 60) has no DOS form.
    return JoinDosDateTime(
        {year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 58 : tm.tm_sec});
}

uint32_t TimeToDosDateTime(std::chrono::system_clock::time_point t) {
    auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
    return TimeToDosDateTime(std::time_t(secs));
}

uint32_t NsToDosDateTime(int64_t nsSinceEpoch) {
    int64_t secs = nsSinceEpoch / 1000000000;
    // Example: -1500000000 ns truncates to -1 with remainder -500000000, so secs becomes -2, the
    // floor of -1.5 seconds.
    if (nsSinceEpoch % 1000000000 < 0) --secs;  // floor, also before the epoch
    return TimeToDosDateTime(std::time_t(secs));
}

std::optional<std::time_t> DosDateTimeToTime(uint32_t dos) {
    if (!IsValidDosDateTime(dos)) return std::nullopt;
    DosDateTimeParts p = SplitDosDateTime(dos);
    struct tm tm {};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_isdst = -1;  // let the zone rules decide
    std::time_t t = std::mktime(&tm);
    // Every valid DOS value lies after 1980, so -1 here can only be mktime's failure.
    if (t == std::time_t(-1)) return std::nullopt;
    return t;
}

std::optional<std::chrono::system_clock::time_point> DosDateTimeToTimePoint(uint32_t dos) {
    auto t = DosDateTimeToTime(dos);
    if (!t) return std::nullopt;
    return std::chrono::system_clock::from_time_t(*t);
}

}  // namespace brx
