#pragma once

#include <cstdint>

#include "schedule/domain/WeekTime.h"

// The machine's local time, by the time zone rules the C library has (TZ, or the
// system's zone): the schedule runs on instants (milliseconds since 1970 UTC, from the
// program's clock) and reads them as the station's wall clock. A daylight-saving change
// moves the wall clock, not the instants; a clock set by hand or by NTP moves both.
//
// The rules are those in force when the program last called tzset() (the C library
// reads TZ once); tests set TZ and call tzset() before they look.

struct LocalMoment {
    int64_t dayCount = 0;  // the local date as a day count (0 is 1899-12-30)
    int minuteOfDay = 0;   // 0 to 1439
    int second = 0;        // 0 to 59 (60 in a leap second)
    Weekday weekday = Weekday::Mon;
};

// The wall clock at an instant.
[[nodiscard]] LocalMoment ToLocal(int64_t utcMs);

// The first instant at which the wall clock shows `minuteOfDay` (0 to 1440, 1440 being
// the next day's midnight) on the local day `dayCount`. A time the clock skips (the
// hour lost in spring) gives the instant the skip ends; a time it shows twice (the hour
// repeated in autumn) gives its first showing.
[[nodiscard]] int64_t FirstInstantAt(int64_t dayCount, int minuteOfDay);

// The instants of one local day's times: two looks at the zone rules for the day, then
// arithmetic, unless a change of offset lies near; the same results as FirstInstantAt.
class LocalDay {
public:
    explicit LocalDay(int64_t dayCount);
    // `minute` from 0 to 2880: the day and the next.
    [[nodiscard]] int64_t FirstInstantAt(int minute) const;

private:
    int64_t dayCount_;
    int64_t wallMidnight_;  // the day's midnight read as if it were UTC, in seconds
    bool steady_;           // one offset from a day before to a day after the next
    int64_t offset_;
};

// The UTC offset in force at an instant, in seconds east of Greenwich.
[[nodiscard]] int64_t UtcOffsetSeconds(int64_t utcSeconds);
