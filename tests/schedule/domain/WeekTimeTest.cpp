// Days of the week and times of day as the settings file and the tab write them, and
// the station's wall clock across both daylight-saving changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "schedule/domain/LocalTime.h"
#include "schedule/domain/WeekTime.h"
#include "tests/schedule/domain/Zone.h"

namespace {

// Bit 0 is Monday up to bit 4 for Friday, as the table below reads "Mon-Fri" into this value.
constexpr DayMask kMonToFri = 0x1F;
// Bit 5 is Saturday and bit 6 Sunday, as "sat,SUN" in the table reads into this value.
constexpr DayMask kWeekend = 0x60;

// One row of the day-list table: the text as typed, and the mask ParseDays must return for it, or
// nullopt where the text must be refused.
struct DaysCase {
    const char* text;
    std::optional<DayMask> days;
};

class ParseDaysTest : public ::testing::TestWithParam<DaysCase> {};

TEST_P(ParseDaysTest, ReadsNamesAndRangesOrRefusesTheText) {
    EXPECT_EQ(ParseDays(GetParam().text), GetParam().days) << GetParam().text;
}

// Blank text means every day. Day names ignore case, and spaces around names and commas are
// ignored: " Mon , Wed ,Fri" gives 0x01|0x04|0x10 = 0x15. "Fri-Mon" gives Fri, Sat, Sun and Mon,
// 0x10|0x20|0x40|0x01 = 0x71, and a range whose two ends match is that one day. These texts are
// refused: a trailing comma, an unknown or full day name, a range with a missing end, and a range
// with three ends.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDaysTest,
    ::testing::Values(DaysCase{"", kEveryDay}, DaysCase{"  ", kEveryDay},
                      DaysCase{"Mon-Fri", kMonToFri}, DaysCase{"sat,SUN", kWeekend},
                      DaysCase{" Mon , Wed ,Fri", 0x15},
                      // A range may run over the weekend.
                      DaysCase{"Fri-Mon", 0x71}, DaysCase{"Sun-Sun", 0x40},
                      DaysCase{"Mon,", std::nullopt}, DaysCase{"Feb 30", std::nullopt},
                      DaysCase{"Lun", std::nullopt}, DaysCase{"Mon-Fri-Sat", std::nullopt},
                      DaysCase{"Monday", std::nullopt}, DaysCase{"-Fri", std::nullopt}));

// Round trip over each non-empty mask up to kEveryDay: whatever FormatDays writes must parse back
// to the same mask. The empty mask is not part of the loop.
TEST(FormatDays, EverySetReadsBackAsItselfInItsShortestForm) {
    for (unsigned mask = 1; mask <= kEveryDay; ++mask) {
        const std::string text = FormatDays(static_cast<DayMask>(mask));
        EXPECT_EQ(ParseDays(text), static_cast<DayMask>(mask)) << text;
    }
    // The full week writes as blank text, which matches ParseDays reading blank as every day.
    EXPECT_EQ(FormatDays(kEveryDay), "");
    EXPECT_EQ(FormatDays(kMonToFri), "Mon-Fri");
    EXPECT_EQ(FormatDays(kWeekend), "Sat,Sun");
    // 0x5F is Mon-Fri plus Sunday (0x40); the written form keeps Monday first rather than a range
    // that wraps over the weekend.
    EXPECT_EQ(FormatDays(0x5F), "Mon-Fri,Sun");
}

// minute is nullopt where the text must be refused. endOfDay is passed through to ParseClock, and
// only with it set is "24:00" accepted.
struct ClockCase {
    const char* text;
    bool endOfDay;
    std::optional<int> minute;
};

class ParseClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ParseClockTest, ReadsHoursAndMinutesOfTheDayOrRefusesTheText) {
    EXPECT_EQ(ParseClock(GetParam().text, GetParam().endOfDay), GetParam().minute)
        << GetParam().text;
}

// The minute of the day is hours*60+minutes, so "07:30" is 450 and "23:59" is 1439. These are
// accepted: a one-digit hour and spaces around the text. These are refused: a one-digit minute, a
// missing colon, a sign, a three-digit hour, minute 60 and blank text. With endOfDay set, 24:00
// gives 1440, but nothing past it is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseClockTest,
    ::testing::Values(
        ClockCase{"07:30", false, 450}, ClockCase{"7:30", false, 450},
        ClockCase{" 00:00 ", false, 0}, ClockCase{"23:59", false, 1439},
        ClockCase{"24:00", false, std::nullopt}, ClockCase{"24:00", true, 1440},
        ClockCase{"24:01", true, std::nullopt}, ClockCase{"25:00", true, std::nullopt},
        ClockCase{"12:60", false, std::nullopt}, ClockCase{"1230", false, std::nullopt},
        ClockCase{"12:3", false, std::nullopt}, ClockCase{"-1:00", false, std::nullopt},
        ClockCase{"123:00", false, std::nullopt}, ClockCase{"Feb 30", false, std::nullopt},
        ClockCase{"", false, std::nullopt}));

// Hours are zero-padded. 1440 writes as "24:00", the form ParseClock accepts only with endOfDay.
TEST(FormatClock, WritesTwoDigitsEach) {
    EXPECT_EQ(FormatClock(0), "00:00");
    EXPECT_EQ(FormatClock(450), "07:30");
    EXPECT_EQ(FormatClock(1440), "24:00");
}

// Day counts start at 0 on the date noted below and go negative before it, so -1 is the Friday
// before. On Sunday 2025-03-30 Madrid moves its clocks forward; that date is used again below.
TEST(Weekday, OfKnownDates) {
    EXPECT_EQ(WeekdayOfDayCount(0), Weekday::Sat);  // 1899-12-30
    EXPECT_EQ(WeekdayOfDayCount(DayCountFromCivil(2025, 3, 30)), Weekday::Sun);
    EXPECT_EQ(WeekdayOfDayCount(DayCountFromCivil(2025, 3, 31)), Weekday::Mon);
    EXPECT_EQ(WeekdayOfDayCount(-1), Weekday::Fri);
}

// --- the wall clock ------------------------------------------------------------------

struct FirstShowing {
    // name also labels each instantiated test, through the name generator at the end of the table.
    const char* name;
    const char* zone;
    CivilDate day;
    int minute;
    int64_t expected;
};

class FirstInstantTest : public ::testing::TestWithParam<FirstShowing> {};

TEST_P(FirstInstantTest, IsTheFirstMomentTheWallClockShowsTheTime) {
    const FirstShowing& c = GetParam();
    // InZone puts the previous TZ back when it goes out of scope, so one row's zone does not carry
    // into the next.
    const InZone zone(c.zone);
    // FirstInstantAt takes a day count, so the civil date is converted first.
    const int64_t day = DayCountFromCivil(c.day.year, c.day.month, c.day.day);
    EXPECT_EQ(FirstInstantAt(day, c.minute), c.expected);
}

// Madrid is UTC+1 in winter and UTC+2 in summer, so 07:00 is 06:00 UTC on 15 January and 05:00 UTC
// on 15 July. On 30 March the clock jumps at 01:00 UTC, so 02:00, 02:30 and 03:00 all map to that
// one instant, while 01:59 is still 00:59 UTC. On 26 October the first 02:30 is 00:30 UTC, still
// in summer time. 03:00 shows only once, at 02:00 UTC. Minute 1440 is the next midnight, which is
// 23:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstInstantTest,
    ::testing::Values(
        FirstShowing{
            "MadridWinter", "Europe/Madrid", {2025, 1, 15}, 7 * 60, UtcMs(2025, 1, 15, 6, 0)},
        FirstShowing{
            "MadridSummer", "Europe/Madrid", {2025, 7, 15}, 7 * 60, UtcMs(2025, 7, 15, 5, 0)},
        // Spring: 02:00 to 02:59 never show; they all start when the clock reads 03:00.
        FirstShowing{"MadridSkippedHour",
                     "Europe/Madrid",
                     {2025, 3, 30},
                     2 * 60 + 30,
                     UtcMs(2025, 3, 30, 1, 0)},
        FirstShowing{
            "MadridSkipStart", "Europe/Madrid", {2025, 3, 30}, 2 * 60, UtcMs(2025, 3, 30, 1, 0)},
        FirstShowing{
            "MadridAfterSkip", "Europe/Madrid", {2025, 3, 30}, 3 * 60, UtcMs(2025, 3, 30, 1, 0)},
        FirstShowing{
            "MadridBeforeSkip", "Europe/Madrid", {2025, 3, 30}, 60 + 59, UtcMs(2025, 3, 30, 0, 59)},
        // Autumn: 02:00 to 02:59 show twice; the first time counts.
        FirstShowing{"MadridRepeatedHour",
                     "Europe/Madrid",
                     {2025, 10, 26},
                     2 * 60 + 30,
                     UtcMs(2025, 10, 26, 0, 30)},
        FirstShowing{"MadridAfterRepeat",
                     "Europe/Madrid",
                     {2025, 10, 26},
                     3 * 60,
                     UtcMs(2025, 10, 26, 2, 0)},
        FirstShowing{
            "MadridMidnight", "Europe/Madrid", {2025, 10, 26}, 1440, UtcMs(2025, 10, 26, 23, 0)},
        FirstShowing{"MexicoSkippedHour",
                     "America/Mexico_City",
                     {2022, 4, 3},
                     2 * 60 + 15,
                     UtcMs(2022, 4, 3, 8, 0)},
        FirstShowing{"MexicoRepeatedHour",
                     "America/Mexico_City",
                     {2022, 10, 30},
                     60 + 30,
                     UtcMs(2022, 10, 30, 6, 30)},
        // Mexico City keeps standard time all year since the end of 2022.
        FirstShowing{"MexicoNoChangeSince2023",
                     "America/Mexico_City",
                     {2023, 4, 2},
                     2 * 60 + 30,
                     UtcMs(2023, 4, 2, 8, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

// Around the autumn change, 00:59:59 UTC still reads 02:59:59 in summer time. One second later the
// clock reads 02:00 again in winter time, on the same Sunday and day count.
TEST(ToLocal, ReadsTheWallClockOnBothSidesOfAChange) {
    const InZone zone("Europe/Madrid");
    const LocalMoment before = ToLocal(UtcMs(2025, 10, 26, 0, 59, 59));
    const LocalMoment after = ToLocal(UtcMs(2025, 10, 26, 1, 0));
    EXPECT_EQ(before.minuteOfDay, 2 * 60 + 59);
    EXPECT_EQ(before.second, 59);
    EXPECT_EQ(after.minuteOfDay, 2 * 60);
    EXPECT_EQ(after.weekday, Weekday::Sun);
    EXPECT_EQ(after.dayCount, DayCountFromCivil(2025, 10, 26));
    // Before 1970 the second still rounds down.
    EXPECT_EQ(ToLocal(-1).second, 59);
}

}  // namespace
