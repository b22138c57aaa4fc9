// The weekly schedule on the station's wall clock: weeks run second by second through
// both daylight-saving changes, across midnight, with the clock stepped and the program
// started in the middle of a programme; the checks of one programme and of two that
// share time; and what goes to the encoder when the programme on air changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "schedule/domain/LocalTime.h"
#include "schedule/domain/Schedule.h"
#include "tests/schedule/domain/Zone.h"

namespace {

using ::testing::ElementsAre;

ScheduleEntry Entry(const char* name, const char* days, const char* start, const char* end) {
    ScheduleEntry e;
    e.Name = name;
    e.Days = *ParseDays(days);
    e.Start = *ParseClock(start);
    e.End = *ParseClock(end, true);
    return e;
}

// What was on the air, and from when: one line per change, as "2025-03-30 01:00 NAME"
// (UTC), "-" for none. The first line is what applied when the run began.
struct Change {
    int64_t at;
    std::string onAir;

    bool operator==(const Change&) const = default;
};

void PrintTo(const Change& c, std::ostream* os) {
    const int64_t day = c.at / (24 * kHourMs) + 25'569;
    const CivilDate d = CivilFromDayCount(day);
    const int64_t minute = (c.at % (24 * kHourMs)) / kMinuteMs;
    *os << d.year << "-" << d.month << "-" << d.day << " " << minute / 60 << ":" << minute % 60
        << " UTC " << c.onAir;
}

// The runner looked at every `stepMs` from `from` to `to`, as the main timer does.
std::vector<Change> RunClock(const Schedule& entries, int64_t from, int64_t to,
                             int64_t stepMs = 1000) {
    ScheduleRunner runner;
    runner.SetEntries(entries);
    std::vector<Change> changes;
    std::string last = "?";
    for (int64_t t = from; t <= to; t += stepMs) {
        (void)runner.LookAt(t);
        const ScheduleEntry* onAir = runner.OnAir();
        const std::string name = onAir != nullptr ? onAir->Name : "-";
        if (name != last) {
            // The boundary itself, not the look that found it.
            changes.push_back({changes.empty() ? t : runner.State().from, name});
            last = name;
        }
    }
    return changes;
}

// A week that holds the spring change, looked at every second: each programme starts
// and ends once, at the instant the wall clock first shows its time; the one whose start
// falls into the skipped hour starts when the clock jumps.
TEST(ScheduleWeek, SpringChangeInMadridStartsTheSkippedProgrammeAtTheJump) {
    const InZone zone("Europe/Madrid");
    const Schedule entries = {Entry("MANANA", "Mon,Fri", "07:00", "10:00"),
                              Entry("NOCHE", "Sat-Sun", "23:00", "01:00"),
                              Entry("MADRUGADA", "Sun", "02:30", "04:00")};
    const std::vector<Change> changes =
        RunClock(entries, UtcMs(2025, 3, 23, 23, 0), UtcMs(2025, 3, 31, 0, 0));
    EXPECT_THAT(
        changes,
        ElementsAre(
            Change{UtcMs(2025, 3, 23, 23, 0), "NOCHE"}, Change{UtcMs(2025, 3, 24, 0, 0), "-"},
            Change{UtcMs(2025, 3, 24, 6, 0), "MANANA"}, Change{UtcMs(2025, 3, 24, 9, 0), "-"},
            Change{UtcMs(2025, 3, 28, 6, 0), "MANANA"}, Change{UtcMs(2025, 3, 28, 9, 0), "-"},
            Change{UtcMs(2025, 3, 29, 22, 0), "NOCHE"}, Change{UtcMs(2025, 3, 30, 0, 0), "-"},
            // 02:30 never shows: at 01:00 UTC the clock reads 03:00.
            Change{UtcMs(2025, 3, 30, 1, 0), "MADRUGADA"}, Change{UtcMs(2025, 3, 30, 2, 0), "-"},
            // Summer time from here: 23:00 is 21:00 UTC.
            Change{UtcMs(2025, 3, 30, 21, 0), "NOCHE"}, Change{UtcMs(2025, 3, 30, 23, 0), "-"}));
}

TEST(ScheduleWeek, AutumnChangeInMadridRunsTheRepeatedHourOnce) {
    const InZone zone("Europe/Madrid");
    const Schedule entries = {Entry("NOCHE", "Sat-Sun", "23:00", "01:00"),
                              Entry("REPETIDA", "Sun", "02:00", "02:30"),
                              Entry("MADRUGADA", "Sun", "02:30", "04:00")};
    const std::vector<Change> changes =
        RunClock(entries, UtcMs(2025, 10, 25, 12, 0), UtcMs(2025, 10, 27, 12, 0));
    EXPECT_THAT(
        changes,
        ElementsAre(
            Change{UtcMs(2025, 10, 25, 12, 0), "-"}, Change{UtcMs(2025, 10, 25, 21, 0), "NOCHE"},
            Change{UtcMs(2025, 10, 25, 23, 0), "-"}, Change{UtcMs(2025, 10, 26, 0, 0), "REPETIDA"},
            // 02:30 the first time; when the clock shows 02:00
            // again, REPETIDA does not come back.
            Change{UtcMs(2025, 10, 26, 0, 30), "MADRUGADA"}, Change{UtcMs(2025, 10, 26, 3, 0), "-"},
            Change{UtcMs(2025, 10, 26, 22, 0), "NOCHE"}, Change{UtcMs(2025, 10, 27, 0, 0), "-"}));
}

TEST(ScheduleWeek, MexicoCityThroughItsLastChangesAndAYearWithout) {
    const InZone zone("America/Mexico_City");
    const Schedule entries = {Entry("MADRUGADA", "Sun", "02:15", "03:30")};
    // Spring 2022: 02:00 to 02:59 skipped; autumn 2022: 01:00 to 01:59 shown twice.
    EXPECT_THAT(RunClock(entries, UtcMs(2022, 4, 3, 0, 0), UtcMs(2022, 4, 3, 12, 0), 5000),
                ElementsAre(Change{UtcMs(2022, 4, 3, 0, 0), "-"},
                            Change{UtcMs(2022, 4, 3, 8, 0), "MADRUGADA"},
                            Change{UtcMs(2022, 4, 3, 8, 30), "-"}));
    EXPECT_THAT(RunClock(entries, UtcMs(2022, 10, 30, 0, 0), UtcMs(2022, 10, 30, 12, 0), 5000),
                ElementsAre(Change{UtcMs(2022, 10, 30, 0, 0), "-"},
                            Change{UtcMs(2022, 10, 30, 8, 15), "MADRUGADA"},
                            Change{UtcMs(2022, 10, 30, 9, 30), "-"}));
    // A whole week of 2023 in standard time, six hours behind UTC every day.
    const Schedule daily = {Entry("NOTICIAS", "", "14:00", "14:05")};
    const std::vector<Change> week =
        RunClock(daily, UtcMs(2023, 3, 27, 0, 0), UtcMs(2023, 4, 3, 0, 0), 2000);
    ASSERT_EQ(week.size(), 15U);
    for (size_t i = 1; i < week.size(); i += 2) {
        const int64_t day = (i - 1) / 2;
        EXPECT_EQ(week[i], (Change{UtcMs(2023, 3, 27, 20, 0) + day * 24 * kHourMs, "NOTICIAS"}));
        EXPECT_EQ(week[i + 1], (Change{UtcMs(2023, 3, 27, 20, 5) + day * 24 * kHourMs, "-"}));
    }
}

TEST(ScheduleWeek, AcrossMidnightAProgrammeRunsIntoTheNextDayOnly) {
    const InZone zone("UTC");
    // Sunday night into Monday morning, and a Monday show right after it.
    const Schedule entries = {Entry("NOCHE", "Sun", "22:00", "02:00"),
                              Entry("MADRUGADA", "Mon", "02:00", "06:00")};
    EXPECT_THAT(RunClock(entries, UtcMs(2025, 6, 1, 12, 0), UtcMs(2025, 6, 3, 12, 0), 10'000),
                ElementsAre(Change{UtcMs(2025, 6, 1, 12, 0), "-"},
                            Change{UtcMs(2025, 6, 1, 22, 0), "NOCHE"},
                            Change{UtcMs(2025, 6, 2, 2, 0), "MADRUGADA"},
                            Change{UtcMs(2025, 6, 2, 6, 0), "-"}));
}

// --- clock steps and starts in the middle ----------------------------------------------

class ScheduleClock : public ::testing::Test {
protected:
    ScheduleClock() : zone_("Europe/Madrid") {
        runner.SetEntries({Entry("MANANA", "Mon-Fri", "07:00", "10:00"),
                           Entry("NOTICIAS", "Mon-Fri", "13:00", "13:05")});
    }
    std::string OnAir() const { return runner.OnAir() != nullptr ? runner.OnAir()->Name : "-"; }
    // Monday 2025-06-02, summer time (UTC+2).
    static int64_t Monday(int hour, int minute) { return UtcMs(2025, 6, 2, hour - 2, minute); }

    InZone zone_;
    ScheduleRunner runner;
};

TEST_F(ScheduleClock, AStartInTheMiddleOfAProgrammePutsItOnTheAir) {
    const auto look = runner.LookAt(Monday(8, 17));
    EXPECT_TRUE(look.recomputed);
    EXPECT_EQ(OnAir(), "MANANA");
    EXPECT_EQ(runner.State().from, Monday(7, 0));
    EXPECT_EQ(runner.State().until, Monday(10, 0));
    EXPECT_FALSE(runner.LookAt(Monday(8, 18)).recomputed) << "a tick inside costs a comparison";
}

TEST_F(ScheduleClock, AClockSteppedForwardOverSeveralBoundariesLandsOnWhatAppliesThen) {
    (void)runner.LookAt(Monday(6, 59));
    const auto look = runner.LookAt(Monday(13, 2));  // NTP at boot: six hours later
    ASSERT_TRUE(look.clockStep.has_value());
    EXPECT_EQ(*look.clockStep, 6 * kHourMs + 3 * kMinuteMs);
    EXPECT_TRUE(look.recomputed);
    EXPECT_EQ(OnAir(), "NOTICIAS");
}

TEST_F(ScheduleClock, AClockSteppedBackLeavesTheProgrammeItWentBackBefore) {
    (void)runner.LookAt(Monday(7, 0));
    ASSERT_EQ(OnAir(), "MANANA");
    const auto back = runner.LookAt(Monday(6, 58));
    ASSERT_TRUE(back.clockStep.has_value());
    EXPECT_EQ(*back.clockStep, -2 * kMinuteMs);
    EXPECT_EQ(OnAir(), "-");
    (void)runner.LookAt(Monday(7, 0));
    EXPECT_EQ(OnAir(), "MANANA");
}

TEST_F(ScheduleClock, SmallStepsAreNotReported) {
    (void)runner.LookAt(Monday(9, 0));
    EXPECT_FALSE(runner.LookAt(Monday(9, 0) + 59'000).clockStep.has_value());
    EXPECT_FALSE(runner.LookAt(Monday(9, 0) + 20'000).clockStep.has_value());
}

TEST_F(ScheduleClock, NextBoundariesMergeAnEndWithTheStartThatFollows) {
    runner.SetEntries({Entry("A", "Mon", "07:00", "08:00"), Entry("B", "Mon", "08:00", "09:00"),
                       Entry("C", "Tue", "23:30", "00:30")});
    const Schedule& s = runner.Entries();
    EXPECT_THAT(NextBoundaries(s, Monday(7, 30), 4),
                ElementsAre(Boundary{Monday(8, 0), 1, 0}, Boundary{Monday(9, 0), std::nullopt, 1},
                            Boundary{Monday(23, 30) + 24 * kHourMs, 2, std::nullopt},
                            Boundary{Monday(24, 30) + 24 * kHourMs, std::nullopt, 2}));
    // A week ahead comes round to the same Monday.
    EXPECT_EQ(NextBoundaries(s, Monday(9, 30), 3).back().atMs, Monday(7, 0) + 7 * 24 * kHourMs);
    EXPECT_THAT(NextBoundaries({}, Monday(9, 0), 3), ::testing::IsEmpty());
}

// --- checks ----------------------------------------------------------------------------

struct EntryCase {
    const char* name;
    std::function<void(ScheduleEntry&)> change;
    std::optional<FaultKind> fault;
};

class EntryFaultTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryFaultTest, OneProgrammeOnItsOwn) {
    ScheduleEntry e = Entry("MANANA", "Mon-Fri", "07:00", "10:00");
    GetParam().change(e);
    const std::optional<Fault> fault = EntryFault(e);
    EXPECT_EQ(fault ? std::optional(fault->kind) : std::nullopt, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryFaultTest,
    ::testing::Values(
        EntryCase{"Good", [](ScheduleEntry&) {}, std::nullopt},
        EntryCase{"AcrossMidnight", [](ScheduleEntry& e) { e.Start = 23 * 60, e.End = 60; },
                  std::nullopt},
        EntryCase{"UntilMidnight", [](ScheduleEntry& e) { e.End = 1440; }, std::nullopt},
        EntryCase{"NoName", [](ScheduleEntry& e) { e.Name.clear(); }, FaultKind::Empty},
        EntryCase{"LongName", [](ScheduleEntry& e) { e.Name.assign(41, 'X'); }, FaultKind::TooLong},
        EntryCase{"NoDays", [](ScheduleEntry& e) { e.Days = 0; }, FaultKind::NoDays},
        EntryCase{"EndsWhenItStarts", [](ScheduleEntry& e) { e.End = e.Start; },
                  FaultKind::EmptySpan},
        EntryCase{"Pty32", [](ScheduleEntry& e) { e.Values.PTY = 32; }, FaultKind::PtyOutOfRange},
        EntryCase{"PtyNegative", [](ScheduleEntry& e) { e.Values.PTY = -1; },
                  FaultKind::PtyOutOfRange},
        EntryCase{"PsNineWide", [](ScheduleEntry& e) { e.Values.PS = "NOTICIAS1"; },
                  FaultKind::TooLong},
        EntryCase{"PsOfBlanks", [](ScheduleEntry& e) { e.Values.PS = "\xA1\xBF"; },
                  FaultKind::SendsBlanks},
        EntryCase{"RtTooLong", [](ScheduleEntry& e) { e.Values.RT = std::string(65, 'A'); },
                  FaultKind::TooLong},
        EntryCase{"TextWithField", [](ScheduleEntry& e) { e.Values.Text = "{nowplaying}"; },
                  std::nullopt},
        EntryCase{"TextWithUnknownField", [](ScheduleEntry& e) { e.Values.Text = "HOY {tiempo}"; },
                  FaultKind::UnknownPlaceholder},
        EntryCase{"Text10000", [](ScheduleEntry& e) { e.Values.Text = std::string(10'000, 'A'); },
                  FaultKind::TooLong}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverlapCase {
    const char* name;
    ScheduleEntry other;
    std::optional<Overlap> overlap;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapTest, TwoProgrammesThatShareTimeAreFoundWithTheSharedStretch) {
    const Schedule existing = {Entry("SOLO", "Sat", "12:00", "13:00"), GetParam().other};
    const ScheduleEntry mine = Entry("MANANA", "Mon-Fri", "07:00", "10:00");
    EXPECT_EQ(FindOverlap(existing, mine), GetParam().overlap);
    EXPECT_EQ(FindOverlap(existing, mine, 1), std::nullopt) << "its own place is skipped";
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlapTest,
    ::testing::Values(
        OverlapCase{"Inside", Entry("X", "Wed", "08:00", "08:30"),
                    Overlap{1, Weekday::Wed, 480, 510}},
        OverlapCase{"Straddling", Entry("X", "Mon", "09:00", "11:00"),
                    Overlap{1, Weekday::Mon, 540, 600}},
        OverlapCase{"BackToBack", Entry("X", "Mon-Fri", "10:00", "11:00"), std::nullopt},
        OverlapCase{"OtherDays", Entry("X", "Sat-Sun", "07:00", "10:00"), std::nullopt},
        OverlapCase{"FromTheNightBefore", Entry("X", "Sun", "23:00", "07:30"),
                    Overlap{1, Weekday::Mon, 420, 450}},
        OverlapCase{"NightAcrossTheWeek", Entry("X", "Sun", "09:00", "08:00"),
                    Overlap{1, Weekday::Mon, 420, 480}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what goes to the encoder ------------------------------------------------------------

ProgrammeValues Values(std::optional<std::string> ps, std::optional<int32_t> pty,
                       std::optional<bool> ta = std::nullopt) {
    ProgrammeValues v;
    v.PS = std::move(ps);
    v.PTY = pty;
    v.TA = ta;
    return v;
}

struct WritesCase {
    const char* name;
    std::optional<ProgrammeValues> from;
    std::optional<ProgrammeValues> to;
    ProgrammeValues base;
    bool staticMode;
    bool full;
    ProgrammeValues writes;
};

class PlanWritesTest : public ::testing::TestWithParam<WritesCase> {};

TEST_P(PlanWritesTest, SendsWhatChangesAndGivesBackWhatTheTabsHad) {
    const WritesCase& c = GetParam();
    const ProgrammeValues tabs = Values("RADIO1", 5, false);
    EXPECT_EQ(PlanWrites(c.from ? &*c.from : nullptr, c.to ? &*c.to : nullptr, c.base, tabs,
                         c.staticMode, c.full),
              c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanWritesTest,
    ::testing::Values(
        WritesCase{
            "Starts", std::nullopt, Values("NOTICIAS", 1), {}, true, false, Values("NOTICIAS", 1)},
        WritesCase{"Ends", Values("NOTICIAS", 1), std::nullopt, Values("RADIO1", 5), true, false,
                   Values("RADIO1", 5)},
        // Back to back: the PTY both set stays; the TA only the first set is given back.
        WritesCase{"Follows", Values(std::nullopt, 1, true), Values("MANANA", 1),
                   Values(std::nullopt, 5, false), true, false,
                   Values("MANANA", std::nullopt, false)},
        WritesCase{"SameAsTheTabs",
                   std::nullopt,
                   Values("RADIO1", 9),
                   {},
                   true,
                   false,
                   Values(std::nullopt, 9)},
        // The program scrolls the PS itself in dynamic mode.
        WritesCase{"Dynamic",
                   std::nullopt,
                   Values("NOTICIAS", 1),
                   {},
                   false,
                   false,
                   Values(std::nullopt, 1)},
        // After a restart or a device that came back: all of it, and what a programme
        // left behind given back.
        WritesCase{"FullOnAir", std::nullopt, Values(std::nullopt, 1),
                   Values(std::nullopt, std::nullopt, false), true, true,
                   Values(std::nullopt, 1, false)},
        WritesCase{"FullOffAir", std::nullopt, std::nullopt, Values("RADIO1", std::nullopt), true,
                   true, Values("RADIO1", std::nullopt)},
        WritesCase{"NothingToDo", std::nullopt, std::nullopt, {}, true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextBase, KeepsWhatWasCoveredAndTakesTheTabsForFieldsCoveredAfresh) {
    const ProgrammeValues tabs = Values("RADIO1", 5, false);
    const ProgrammeValues first = Values(std::nullopt, 1);
    const ProgrammeValues base1 = NextBase({}, &first, tabs, true);
    EXPECT_EQ(base1, Values(std::nullopt, 5));
    const ProgrammeValues second = Values("MANANA", 2, true);
    // The tabs now show what the first programme put there; the base keeps the PTY.
    EXPECT_EQ(NextBase(base1, &second, Values("RADIO1", 1, false), true),
              Values("RADIO1", 5, false));
    // After the end the base stays: a device back from a loss gets it again.
    EXPECT_EQ(NextBase(base1, nullptr, tabs, true), base1);
    EXPECT_EQ(NextBase({}, &second, tabs, false), Values(std::nullopt, 5, false))
        << "no PS in dynamic mode";
}

}  // namespace
