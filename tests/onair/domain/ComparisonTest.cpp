#include <gtest/gtest.h>

#include <string>

#include "onair/domain/Alarms.h"
#include "onair/domain/Comparison.h"

namespace onair {
namespace {

FieldCheck Line(const std::vector<FieldCheck>& lines, AirField field) {
    return lines[static_cast<std::size_t>(field)];
}

// The receiver has been hearing the station since `t`.
void HearingSince(AirComparison& c, double t) {
    (void)c.Check(AirPicture{}, true, t);
}

AirPicture WithPs(const std::string& ps) {
    AirPicture p;
    p.ps = ps;
    return p;
}

TEST(ComparisonTest, AWrittenNameIsPendingForItsTimeThenDifferent) {
    AirComparison c;
    HearingSince(c, 0.0);
    c.NoteCommand("PS=VEXA TST\r", 100.0);
    const AirPicture old = WithPs("OTRO PS ");
    EXPECT_EQ(Line(c.Check(old, true, 101.0), AirField::Ps).state, FieldState::Pending);
    const FieldCheck late = Line(c.Check(old, true, 103.5), AirField::Ps);
    EXPECT_EQ(late.state, FieldState::Different);
    EXPECT_EQ(late.expected, "VEXA TST");
    EXPECT_EQ(late.onAir, "OTRO PS ");
    EXPECT_EQ(Line(c.Check(WithPs("VEXA TST"), true, 104.0), AirField::Ps).state,
              FieldState::OnAir);
    // Nothing received: nothing can be said.
    EXPECT_EQ(Line(c.Check(old, false, 200.0), AirField::Ps).state, FieldState::Unknown);
    EXPECT_EQ(Line(c.Check(old, true, 200.0), AirField::Pi).state, FieldState::Unknown);
}

// A receiver that starts listening (or hears the station again) needs the air's time for
// every field: what it has not received yet is pending, not different.
TEST(ComparisonTest, AfterReceptionBeginsEachFieldHasItsTimeAgain) {
    AirComparison c;
    c.NoteCommand("PS=VEXA TST", 0.0);
    (void)c.Check(AirPicture{}, false, 50.0);
    EXPECT_EQ(Line(c.Check(AirPicture{}, true, 100.0), AirField::Ps).state, FieldState::Pending);
    EXPECT_EQ(Line(c.Check(AirPicture{}, true, 102.9), AirField::Ps).state, FieldState::Pending);
    EXPECT_EQ(Line(c.Check(AirPicture{}, true, 103.1), AirField::Ps).state, FieldState::Different);
}

// Writing the same value again does not give the air new time: it had it already.
TEST(ComparisonTest, RewritingTheSameValueKeepsItsTime) {
    AirComparison c;
    HearingSince(c, 0.0);
    c.NoteCommand("TEXT=HOLA", 0.0);
    AirPicture air;
    air.rt = "OTRO";
    EXPECT_EQ(Line(c.Check(air, true, 30.0), AirField::Rt).state, FieldState::Different);
    c.NoteCommand("TEXT=HOLA" + std::string(60, ' '), 30.0);
    EXPECT_EQ(Line(c.Check(air, true, 30.5), AirField::Rt).state, FieldState::Different);
}

struct WireCase {
    const char* command;
    AirField field;
    const char* expected;
};

// The encoder's wire forms, as the station transfer and the text transfer send them,
// against what a receiver shows for the same values.
TEST(ComparisonTest, WireFormsAreComparedWithTheReceiversValues) {
    AirPicture air;
    air.pi = 0x00A1;
    air.ps = "RADIO 1 ";
    air.rt = "EL SOL DE LA MANANA";
    air.pty = 10;
    air.tp = true;
    air.ta = false;
    air.ms = false;  // speech
    air.di = kDiStereo | kDiDynamicPty;
    air.af = std::vector<int>{1000, 876};
    const WireCase cases[] = {
        {"PI=00A1", AirField::Pi, "00A1"},
        {"PS=RADIO 1", AirField::Ps, "RADIO 1 "},
        {"TEXT=EL SOL DE LA MANANA                                             ", AirField::Rt,
         "EL SOL DE LA MANANA"},
        {"PTY=10", AirField::Pty, "10"},
        {"TP=1", AirField::Tp, "1"},
        {"TA=0", AirField::Ta, "0"},
        {"MS=1", AirField::Ms, "1"},
        {"DI=1", AirField::Di, "1"},
    };
    AirComparison c;
    for (const WireCase& w : cases) {
        c.NoteCommand(w.command, 0.0);
    }
    for (int n = 1; n <= 9; ++n) {
        c.NoteCommand("AF" + std::to_string(n) + "=" +
                          (n == 2   ? "001"
                           : n == 7 ? "125"
                                    : "000"),
                      0.0);
    }
    const std::vector<FieldCheck> lines = c.Check(air, true, 0.5);
    for (const WireCase& w : cases) {
        const FieldCheck line = Line(lines, w.field);
        EXPECT_EQ(line.expected, w.expected) << w.command;
        EXPECT_EQ(line.state, FieldState::OnAir) << w.command;
    }
    EXPECT_EQ(Line(lines, AirField::Af).expected, "87.6 100.0");
    EXPECT_EQ(Line(lines, AirField::Af).state, FieldState::OnAir);
}

TEST(ComparisonTest, AValueReadBackFromTheEncoderIsExpectedOnTheAir) {
    AirComparison c;
    HearingSince(c, 0.0);
    c.NoteRead("PI?", "c201", 0.0);
    c.NoteRead("TP?", "1", 0.0);
    c.NoteRead("DRTS?", "2", 0.0);  // not on the air: ignored
    AirPicture air;
    air.pi = 0xC201;
    air.tp = false;
    const std::vector<FieldCheck> lines = c.Check(air, true, 10.0);
    EXPECT_EQ(Line(lines, AirField::Pi).state, FieldState::OnAir);
    EXPECT_EQ(Line(lines, AirField::Tp).state, FieldState::Different);
}

// The program trims every reply, so a name read back has lost the blanks a centred block
// carries on the air: still the same name.
TEST(ComparisonTest, ANameReadBackWithoutItsBlanksIsTheCentredOneOnTheAir) {
    AirComparison c;
    HearingSince(c, 0.0);
    c.NoteRead("PS?", "DE LA", 0.0);
    c.NoteRead("TEXT?", "EL SOL", 0.0);
    AirPicture air = WithPs(" DE LA  ");
    air.rt = "EL SOL";
    const std::vector<FieldCheck> lines = c.Check(air, true, 10.0);
    EXPECT_EQ(Line(lines, AirField::Ps).state, FieldState::OnAir);
    EXPECT_EQ(Line(lines, AirField::Rt).state, FieldState::OnAir);
    EXPECT_EQ(Line(c.Check(WithPs("DELA    "), true, 10.0), AirField::Ps).state,
              FieldState::Different);
}

// Dynamic mode: each PS written is a block; one the air skipped, or one still missing
// after the next was written and its time passed, never reached the air.
TEST(ComparisonTest, CountsTheBlocksThatNeverReachedTheAir) {
    AirComparison c;
    c.SetDynamicMode(true);
    c.NoteCommand("PS= EL SOL ", 0.0);
    (void)c.Check(WithPs(" EL SOL "), true, 1.5);
    c.NoteCommand("PS= DE LA  ", 4.0);
    c.NoteCommand("PS= MANANA ", 8.0);
    (void)c.Check(WithPs(" MANANA "), true, 9.0);  // " DE LA  " was skipped
    EXPECT_EQ(c.Blocks().sent, 3U);
    EXPECT_EQ(c.Blocks().onAir, 2U);
    EXPECT_EQ(c.Blocks().missed, 1U);
    EXPECT_EQ(c.Blocks().lastMissed, " DE LA  ");
    // The air stuck on the last one: the next is missed once its time is over.
    c.NoteCommand("PS= EL SOL ", 12.0);
    c.NoteCommand("PS= DE LA  ", 16.0);
    (void)c.Check(WithPs(" MANANA "), true, 18.9);
    EXPECT_EQ(c.Blocks().missed, 1U);
    const std::vector<FieldCheck> lines = c.Check(WithPs(" MANANA "), true, 19.1);
    EXPECT_EQ(c.Blocks().missed, 2U);
    EXPECT_EQ(c.Blocks().lastMissed, " EL SOL ");
    EXPECT_EQ(Line(lines, AirField::Ps).state, FieldState::Different);  // stuck on the air
}

AlarmInput Heard(std::optional<double> lastGroup) {
    AlarmInput in;
    in.monitoring = true;
    in.stationHeard = true;
    in.lastGroup = lastGroup;
    return in;
}

TEST(AlarmsTest, NoRdsIsToldOnceAfterTenSecondsAndOnceWhenItComesBack) {
    AirAlarms alarms;
    EXPECT_TRUE(alarms.Update(Heard(0.0), 0.0).empty());
    EXPECT_TRUE(alarms.Update(Heard(0.0), 9.9).empty());
    const std::vector<AlarmEvent> raised = alarms.Update(Heard(0.0), 10.0);
    ASSERT_EQ(raised.size(), 1U);
    EXPECT_EQ(raised[0].kind, AlarmKind::NoRds);
    EXPECT_TRUE(raised[0].raised);
    EXPECT_TRUE(alarms.Update(Heard(0.0), 11.0).empty());
    const std::vector<AlarmEvent> cleared = alarms.Update(Heard(12.0), 12.0);
    ASSERT_EQ(cleared.size(), 1U);
    EXPECT_FALSE(cleared[0].raised);
}

TEST(AlarmsTest, NoStationAfterFiveSecondsAndNoRdsNotWhileNothingIsHeard) {
    AirAlarms alarms;
    AlarmInput silent = Heard(std::nullopt);
    silent.stationHeard = false;
    EXPECT_TRUE(alarms.Update(silent, 0.0).empty());
    const std::vector<AlarmEvent> raised = alarms.Update(silent, 30.0);
    ASSERT_EQ(raised.size(), 1U);
    EXPECT_EQ(raised[0].kind, AlarmKind::NoStation);
    // Heard again, with no group yet: the station's alarm clears; RDS gets its ten seconds.
    const std::vector<AlarmEvent> back = alarms.Update(Heard(std::nullopt), 31.0);
    ASSERT_EQ(back.size(), 1U);
    EXPECT_FALSE(back[0].raised);
    EXPECT_TRUE(alarms.Update(Heard(std::nullopt), 40.0).empty());
    EXPECT_EQ(alarms.Update(Heard(std::nullopt), 41.0).at(0).kind, AlarmKind::NoRds);
}

FieldCheck Check(AirField field, FieldState state) {
    FieldCheck line;
    line.field = field;
    line.expected = "X";
    line.onAir = state == FieldState::OnAir ? "X" : "Y";
    line.state = state;
    return line;
}

// A field's alarm: once on the difference, not again while it lasts nor while another
// flag joins it, once when all of it is right again; pending clears nothing.
TEST(AlarmsTest, FieldAlarmsAreToldOnceEachWay) {
    AirAlarms alarms;
    AlarmInput in = Heard(0.0);
    in.checks = {Check(AirField::Ps, FieldState::Different),
                 Check(AirField::Tp, FieldState::Different),
                 Check(AirField::Ta, FieldState::OnAir)};
    const std::vector<AlarmEvent> raised = alarms.Update(in, 0.0);
    ASSERT_EQ(raised.size(), 2U);
    EXPECT_EQ(raised[0].kind, AlarmKind::Ps);
    EXPECT_EQ(raised[0].lines.at(0).onAir, "Y");
    EXPECT_EQ(raised[1].kind, AlarmKind::Flags);
    in.checks[2] = Check(AirField::Ta, FieldState::Different);
    EXPECT_TRUE(alarms.Update(in, 1.0).empty());
    in.checks = {Check(AirField::Ps, FieldState::Pending), Check(AirField::Tp, FieldState::OnAir),
                 Check(AirField::Ta, FieldState::Pending)};
    EXPECT_TRUE(alarms.Update(in, 2.0).empty());
    in.checks = {Check(AirField::Ps, FieldState::OnAir), Check(AirField::Tp, FieldState::OnAir),
                 Check(AirField::Ta, FieldState::OnAir)};
    const std::vector<AlarmEvent> cleared = alarms.Update(in, 3.0);
    ASSERT_EQ(cleared.size(), 2U);
    EXPECT_FALSE(cleared[0].raised);
    EXPECT_FALSE(cleared[1].raised);
}

TEST(AlarmsTest, MissedBlocksAreToldAtTheFirstAndClearWhenOneReachesTheAir) {
    AirAlarms alarms;
    AlarmInput in = Heard(0.0);
    in.blocks = {5, 5, 0, ""};
    EXPECT_TRUE(alarms.Update(in, 0.0).empty());
    in.blocks = {6, 5, 1, " DE LA  "};
    const std::vector<AlarmEvent> raised = alarms.Update(in, 1.0);
    ASSERT_EQ(raised.size(), 1U);
    EXPECT_EQ(raised[0].kind, AlarmKind::BlocksMissed);
    EXPECT_EQ(raised[0].blocks.lastMissed, " DE LA  ");
    in.blocks = {7, 5, 2, " MANANA "};
    EXPECT_TRUE(alarms.Update(in, 2.0).empty());
    in.blocks = {8, 6, 2, " MANANA "};
    const std::vector<AlarmEvent> cleared = alarms.Update(in, 3.0);
    ASSERT_EQ(cleared.size(), 1U);
    EXPECT_FALSE(cleared[0].raised);
    // Switched off: nothing is told, and all starts afresh.
    in.monitoring = false;
    in.checks = {Check(AirField::Ps, FieldState::Different)};
    EXPECT_TRUE(alarms.Update(in, 4.0).empty());
    EXPECT_FALSE(alarms.Active(AlarmKind::Ps));
}

}  // namespace
}  // namespace onair
