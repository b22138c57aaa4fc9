#include "core/domain/Timing.h"

#include <cmath>

int64_t ElapsedMs(TDateTime a, TDateTime b) {
    const double ms = std::fabs(a - b) * kMsPerDay;
    if (!(ms < 9.2e18)) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(ms);
}

namespace {

// Day 0 of the day count (1899-12-30) counted from 1970-01-01.
constexpr int64_t kDayCountEpochOffset = -25'569;

}  // namespace

// Both directions count days from 1970-01-01 inside, by the era arithmetic of the
// proleptic Gregorian calendar (400-year eras of 146097 days, years from March).
int64_t DayCountFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear =
        (153 * (int64_t{month} + (month > 2 ? -3 : 9)) + 2) / 5 + int64_t{day} - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468 - kDayCountEpochOffset;
}

CivilDate CivilFromDayCount(int64_t dayCount) {
    const int64_t z = dayCount + kDayCountEpochOffset + 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.day = doy - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    date.year = static_cast<int64_t>(yoe) + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}
