#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

namespace brx {

// A DOS date-time: seconds/2 in bits 0-4, minutes 5-10, hours 11-15, day 16-20, month 21-24,
// year - 1980 in bits 25-31. Always local time.
struct DosDateTimeParts {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const DosDateTimeParts&) const = default;
};

inline constexpr uint32_t kDosDateTimeMin = 0x00210000;  // 1980-01-01 00:00:00
inline constexpr uint32_t kDosDateTimeMax = 0xEF9FBF7D;  // 2099-12-31 23:59:58

// The fields as stored, unchecked.
DosDateTimeParts SplitDosDateTime(uint32_t dos);
// Packs the fields; each is masked to its bit width, nothing is checked.
uint32_t JoinDosDateTime(const DosDateTimeParts& parts);
// True when the value names a real calendar moment (days per month and leap years included).
bool IsValidDosDateTime(uint32_t dos);

// Local time to DOS. The one rounding rule: whole seconds, an odd second rounds up to the next
// even one. Times before 1980 become kDosDateTimeMin, times after 2099 kDosDateTimeMax.
uint32_t TimeToDosDateTime(std::time_t t);
uint32_t TimeToDosDateTime(std::chrono::system_clock::time_point t);
uint32_t NsToDosDateTime(int64_t nsSinceEpoch);

// DOS to local time; nothing for a value that is not a real date and time.
std::optional<std::time_t> DosDateTimeToTime(uint32_t dos);
std::optional<std::chrono::system_clock::time_point> DosDateTimeToTimePoint(uint32_t dos);

}  // namespace brx
