/*
 * Checks that the offset between two recordings follows from the calendar dates and times in their
 * headers, even across a change of clocks, and that an offset outside 32 bits is reported as not
 * fitting. The cases run in a fixed zone, so the machine's own zone does not decide the result.
 */
#include "recording_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs with a fixed local zone that has daylight-saving time, restored afterwards.
class LocalZone {
  public:
    explicit LocalZone(const char* zone) {
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    // Empty when TZ was not set at all, so that the destructor unsets it again instead of leaving
    // an empty value.
    std::optional<std::string> previous_;
};

// Dates are written yyyymmdd and times in seconds since midnight: 20231231, 86399 is one second
// before 20240101, 0.
AbfHeader recordedAt(std::int32_t date, std::int32_t time) {
    AbfHeader header{};
    header.startDate = date;
    header.startTime = time;
    return header;
}

TEST(RecordingStart, OffsetIsTheCalendarDifferenceInMilliseconds) {
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        std::int32_t firstDate, firstTime, otherDate, otherTime;
        std::optional<std::int32_t> ms;
    };
    const Case cases[] = {
        {"same day, 90 s later", 20240115, 3600, 20240115, 3690, 90000},
        {"same day, 90 s earlier", 20240115, 3690, 20240115, 3600, -90000},
        {"next month", 20240131, 82800, 20240201, 3600, 7200000},
        {"next year", 20231231, 86399, 20240101, 0, 1000},
        {"leap day", 20240228, 0, 20240301, 0, 172800000},
        {"across the spring change of clocks", 20240330, 43200, 20240331, 43200, 86400000},
        {"last second below 2^31 ms", 20240101, 0, 20240125, 73883, 2147483000},
        {"first second beyond 2^31 ms", 20240101, 0, 20240125, 73884, std::nullopt},
        {"2^31 ms earlier", 20240125, 73883, 20240101, 0, -2147483000},
        {"beyond 2^31 ms earlier", 20240125, 73884, 20240101, 0, std::nullopt},
        {"a month apart", 20240101, 0, 20240201, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects 12345, so a call that returns true without storing an offset fails the
        // comparison below.
        std::int32_t ms = 12345;
        bool fits = recordingOffsetMs(recordedAt(c.firstDate, c.firstTime),
                                      recordedAt(c.otherDate, c.otherTime), &ms);
        EXPECT_EQ(fits, c.ms.has_value());
        if (c.ms) {
            EXPECT_EQ(ms, *c.ms);
        }
    }
}

TEST(RecordingStart, NoHeaderIsZero) { EXPECT_EQ(recordingStart(nullptr), 0); }

}  // namespace
