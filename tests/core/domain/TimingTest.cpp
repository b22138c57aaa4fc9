/*
 * These table tests cover the day-based time helpers. ElapsedMs must give the same whole
 * milliseconds whichever argument comes first. DayCountFromCivil and CivilFromDayCount must map
 * each listed date to its day count and back, with day 0 on 30 December 1899.
 */
#include <gtest/gtest.h>

#include "core/domain/Timing.h"

namespace {

struct ElapsedCase {
    TDateTime a;
    TDateTime b;
    int64_t ms;
};

class ElapsedMsTest : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedMsTest, IsAbsoluteTruncatedDifference) {
    const auto& c = GetParam();
    EXPECT_EQ(ElapsedMs(c.a, c.b), c.ms);
    // Both argument orders are checked, so the result is the absolute difference.
    EXPECT_EQ(ElapsedMs(c.b, c.a), c.ms);
}

constexpr TDateTime kDay = 46000.0;  // a day in 2025
// One millisecond as a fraction of a day. 10,000.5 of them must truncate to 10,000, not round.
constexpr TDateTime kMs = 1.0 / 86'400'000.0;

// Worked cases: a whole day gives 86,400,000. Half a day backwards gives 43,200,000, since the
// sign is dropped. 0 against kDay gives kDay times 86,400,000.
INSTANTIATE_TEST_SUITE_P(Table, ElapsedMsTest,
                         ::testing::Values(ElapsedCase{kDay, kDay, 0}, ElapsedCase{0, 0, 0},
                                           ElapsedCase{kDay, kDay + 1.0, 86'400'000},
                                           ElapsedCase{kDay, kDay + 10'000.5 * kMs, 10'000},
                                           // a clock set back during a wait counts as time passed
                                           ElapsedCase{kDay, kDay - 0.5, 43'200'000},
                                           // "never" against now is a very long time
                                           ElapsedCase{0, kDay,
                                                       static_cast<int64_t>(kDay * 86'400'000.0)}));

struct DateCase {
    int64_t year;
    unsigned month;
    unsigned day;
    int64_t dayCount;
};

class DayCountTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DayCountTest, GoesBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(DayCountFromCivil(c.year, c.month, c.day), c.dayCount);
    const CivilDate date = CivilFromDayCount(c.dayCount);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
}

// 1900-03-01 is day 61. 2000-02-29 and 2000-03-01 are consecutive, which checks the century leap
// year. Years 1 and 9999 are the ends of the range tried.
INSTANTIATE_TEST_SUITE_P(Table, DayCountTest,
                         ::testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1970, 1, 1, 25'569},
                                           DateCase{1900, 3, 1, 61}, DateCase{2000, 2, 29, 36'585},
                                           DateCase{2000, 3, 1, 36'586},
                                           DateCase{1, 1, 1, -693'593},
                                           DateCase{9999, 12, 31, 2'958'465}));

}  // namespace
