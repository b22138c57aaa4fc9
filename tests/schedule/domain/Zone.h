#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/domain/Timing.h"

// Runs a test in a time zone of the tz database (TZ, as a station's machine sets it),
// and puts the machine's own back afterwards.
class InZone {
public:
    explicit InZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            previous_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~InZone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// An instant given as a UTC date and time.
inline int64_t UtcMs(int64_t year, unsigned month, unsigned day, int hour, int minute,
                     int second = 0) {
    constexpr int64_t kUnixEpochDayCount = 25'569;
    const int64_t days = DayCountFromCivil(year, month, day) - kUnixEpochDayCount;
    return ((days * 24 + hour) * 60 + minute) * 60'000 + int64_t{second} * 1000;
}

constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kHourMs = 60 * kMinuteMs;
