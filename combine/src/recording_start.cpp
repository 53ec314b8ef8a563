/*
 * Unpacks the header's decimal date and second count into calendar fields for mktime, and turns
 * the difference of two such results into a millisecond shift that is checked before it is
 * narrowed.
 */
#include "recording_start.h"

#include <ctime>
#include <limits>

namespace {

constexpr std::int32_t kSecondsPerMinute = 60;
constexpr std::int32_t kSecondsPerHour = 3600;
constexpr std::int64_t kMsPerSecond = 1000;

}  // namespace

std::int64_t recordingStart(const AbfHeader* header) {
    if (header == nullptr) return 0;
    const std::int32_t date = header->startDate;
    const std::int32_t time = header->startTime;
    std::tm fields{};
    fields.tm_sec = time % kSecondsPerMinute;
    fields.tm_min = (time % kSecondsPerHour) / kSecondsPerMinute;
    fields.tm_hour = time / kSecondsPerHour;
    // 20240315 gives day 15, month 3 - 1 = 2 and year 2024 - 1900 = 124, since tm counts months
    // from 0 and years from 1900.
    fields.tm_mday = date % 100;
    fields.tm_mon = (date / 100) % 100 - 1;
    fields.tm_year = date / 10000 - 1900;
    fields.tm_isdst = 1;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

bool recordingOffsetMs(const AbfHeader& first, const AbfHeader& other, std::int32_t* ms) {
    std::int64_t seconds = recordingStart(&other) - recordingStart(&first);
    // Compared in seconds, before the multiplication: 2147483647 / 1000 is 2147483, so 2147484 s
    // is refused and *ms stays as it was.
    if (seconds > std::numeric_limits<std::int32_t>::max() / kMsPerSecond ||
        seconds < std::numeric_limits<std::int32_t>::min() / kMsPerSecond)
        return false;
    *ms = static_cast<std::int32_t>(seconds * kMsPerSecond);
    return true;
}
