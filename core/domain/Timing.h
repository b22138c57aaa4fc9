#pragma once

#include <cstdint>

// Local wall-clock date-time as a day count since 1899-12-30; 0 means never.
using TDateTime = double;

constexpr double kMsPerDay = 86'400'000.0;

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    int64_t year = 0;
    unsigned month = 0;  // 1..12
    unsigned day = 0;    // 1..31
};

// The day count of a date (0 for 1899-12-30), and the date of a day count.
[[nodiscard]] int64_t DayCountFromCivil(int64_t year, unsigned month, unsigned day);
[[nodiscard]] CivilDate CivilFromDayCount(int64_t dayCount);

// Absolute difference in whole milliseconds, so a clock set back still ends a wait.
[[nodiscard]] int64_t ElapsedMs(TDateTime a, TDateTime b);
