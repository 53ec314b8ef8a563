#pragma once
// When a recording started, for shifting the times of one file against another's.

#include <cstdint>

#include "abf/abf.h"

// Seconds of local calendar time from the header's startDate (yyyymmdd) and startTime (seconds
// since midnight), daylight-saving time taken as in force for every date, so that only the
// calendar difference counts. 0 for no header. Only differences of two results mean anything;
// they are 64-bit so that no pair of dates wraps.
std::int64_t recordingStart(const AbfHeader* header);

// The shift of a recording against the first, in milliseconds; false when it does not fit the
// 32-bit signed milliseconds the time conversion takes (recordings about 24.8 days apart).
bool recordingOffsetMs(const AbfHeader& first, const AbfHeader& other, std::int32_t* ms);
