#include "schedule/domain/LocalTime.h"

#include <algorithm>
#include <ctime>

#include "core/domain/Timing.h"

namespace {

constexpr int64_t kSecondsPerDay = 86'400;
constexpr int64_t kMsPerSecond = 1000;
// Day 0 of the day count (1899-12-30) counted from 1970-01-01.
constexpr int64_t kUnixEpochDayCount = 25'569;

// Floor division, so that instants before 1970 fall into the right second.
[[nodiscard]] int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

[[nodiscard]] std::tm LocalFields(int64_t utcSeconds) {
    const auto t = static_cast<std::time_t>(utcSeconds);
    std::tm fields{};
    if (::localtime_r(&t, &fields) == nullptr) {
        // Beyond what the C library can show: read as UTC.
        ::gmtime_r(&t, &fields);
    }
    return fields;
}

}  // namespace

int64_t UtcOffsetSeconds(int64_t utcSeconds) {
    return LocalFields(utcSeconds).tm_gmtoff;
}

LocalMoment ToLocal(int64_t utcMs) {
    const std::tm f = LocalFields(FloorDiv(utcMs, kMsPerSecond));
    LocalMoment moment;
    moment.dayCount =
        DayCountFromCivil(int64_t{f.tm_year} + 1900, static_cast<unsigned>(f.tm_mon + 1),
                          static_cast<unsigned>(f.tm_mday));
    moment.minuteOfDay = f.tm_hour * 60 + f.tm_min;
    moment.second = f.tm_sec;
    moment.weekday = WeekdayOfDayCount(moment.dayCount);
    return moment;
}

// The wall time read as if it were UTC, less each offset in force around it: the
// earliest that the clock really shows. When neither does, the time falls into a skip,
// and the skip ends at the change between the two offsets, found by halving.
int64_t FirstInstantAt(int64_t dayCount, int minuteOfDay) {
    const int64_t wall =
        (dayCount - kUnixEpochDayCount) * kSecondsPerDay + int64_t{minuteOfDay} * 60;
    const int64_t before = UtcOffsetSeconds(wall - kSecondsPerDay);
    const int64_t after = UtcOffsetSeconds(wall + kSecondsPerDay);
    const auto shown = [wall](int64_t offset) { return UtcOffsetSeconds(wall - offset) == offset; };
    const int64_t early = wall - std::max(before, after);
    const int64_t late = wall - std::min(before, after);
    if (shown(std::max(before, after))) {
        return early * kMsPerSecond;
    }
    if (shown(std::min(before, after))) {
        return late * kMsPerSecond;
    }
    // In the skip: the offset is `before` up to the change and `after` from it on.
    int64_t low = early;  // still before the change
    int64_t high = late;  // already after it
    while (high - low > 1) {
        const int64_t mid = low + (high - low) / 2;
        (UtcOffsetSeconds(mid) == after ? high : low) = mid;
    }
    return high * kMsPerSecond;
}

LocalDay::LocalDay(int64_t dayCount)
    : dayCount_(dayCount),
      wallMidnight_((dayCount - kUnixEpochDayCount) * kSecondsPerDay),
      steady_(false),
      offset_(UtcOffsetSeconds(wallMidnight_ - kSecondsPerDay)) {
    steady_ = UtcOffsetSeconds(wallMidnight_ + 3 * kSecondsPerDay) == offset_;
}

int64_t LocalDay::FirstInstantAt(int minute) const {
    if (steady_) {
        return (wallMidnight_ + int64_t{minute} * 60 - offset_) * kMsPerSecond;
    }
    return ::FirstInstantAt(dayCount_ + minute / kMinutesPerDay, minute % kMinutesPerDay);
}
