// The schedule followed by the real window in virtual time, on the station's wall clock
// (Europe/Madrid): boundaries written through the tabs' commands, pauses and SAVE, the
// wait while a tab is edited, a device that comes back, a restart in the middle of a
// programme and after it, the clock stepped, and a daylight-saving change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "tests/schedule/domain/Zone.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Monday 2025-06-02 in Madrid, summer time (UTC+2).
int64_t Monday(int hour, int minute, int second = 0) {
    return UtcMs(2025, 6, 2, hour - 2, minute, second);
}

const std::string kNewsIni = std::string(kDebugIni) +
                             "[Schedule1]\r\nName=NOTICIAS\r\nDays=Mon-Fri\r\nStart=10:00\r\n"
                             "End=10:05\r\nPS=NOTICIAS\r\nPTY=1\r\n";

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class ScheduleRunTest : public ::testing::Test {
protected:
    explicit ScheduleRunTest(const std::string& ini = kNewsIni, int64_t start = Monday(9, 59))
        : zone_("Europe/Madrid"), h(ini, false) {
        h.clock->FollowZone(start);
        h.Create();
        traffic = std::make_unique<TrafficRecorder>(h);
    }

    // The main timer every half second until the clock reads `utcMs`.
    void RunUntil(int64_t utcMs) {
        while (h.clock->UtcMs() < utcMs) {
            h.access->Tick();
            h.clock->Advance(500);
        }
    }

    std::vector<std::string> Written() const {
        std::vector<std::string> settings;
        for (const std::string& c : traffic->Settings()) {
            settings.push_back(c);
        }
        return settings;
    }

    // Where the first command starting with `prefix` is among those seen.
    size_t IndexOf(const std::string& prefix) const {
        for (size_t i = 0; i < traffic->seen.size(); ++i) {
            if (traffic->seen[i].command.rfind(prefix, 0) == 0) {
                return i;
            }
        }
        ADD_FAILURE() << "no " << prefix;
        return 0;
    }

    QString OnAir() const { return h.access->Find<QLabel>("LblScheduleOnAir")->text(); }

    InZone zone_;
    FormHarness h;
    std::unique_ptr<TrafficRecorder> traffic;  // after the window: it wraps its port
};

TEST_F(ScheduleRunTest, ABoundaryWritesWhatChangesWithTheTabsPausesAndSaveAndTheEndGivesItBack) {
    h.ConnectAndPoll();
    traffic->Clear();
    RunUntil(Monday(10, 0) - 500);
    EXPECT_THAT(Written(), IsEmpty()) << "nothing before the boundary";

    RunUntil(Monday(10, 0, 1));
    ASSERT_THAT(Written(), ElementsAre("PS=NOTICIAS\\r", "PTY=1\\r", "SAVE\\r"));
    const size_t ps = IndexOf("PS=");
    const SeenCommand& first = traffic->seen[ps];
    EXPECT_FALSE(first.windowEnabled) << "written inside the transfer frame";
    EXPECT_EQ(first.caption, QStringLiteral("Escribiendo valores..."));
    EXPECT_GE(traffic->MsBetween(ps, ps + 1), 300);
    EXPECT_GE(traffic->MsBetween(ps + 2, ps + 3), 1000) << "the pause after SAVE";
    EXPECT_EQ(OnAir(), QStringLiteral("Programa: NOTICIAS, hasta las 10:05"));
    EXPECT_THAT(h.ReadIni(), HasSubstr("[Schedule On Air]"));

    traffic->Clear();
    RunUntil(Monday(10, 5, 2));
    // The tabs' values, as the first synchronisation read them from the device.
    EXPECT_THAT(Written(), ElementsAre("PS=VEXA RDS\\r", "PTY=0\\r", "SAVE\\r"));
    EXPECT_TRUE(OnAir().isEmpty());
    EXPECT_THAT(h.ReadIni(), Not(HasSubstr("On Air")));
    const std::string log = h.ReadLogs();
    EXPECT_EQ(Count(log, "Schedule: NOTICIAS starts."), 1u);
    EXPECT_EQ(Count(log, "Schedule: NOTICIAS ends."), 1u);
}

TEST_F(ScheduleRunTest, ABoundaryIsLateByLessThanATick) {
    h.ConnectAndPoll();
    traffic->Clear();
    RunUntil(Monday(10, 0, 1));
    const double boundary = static_cast<double>(DayCountFromCivil(2025, 6, 2)) + 10.0 / 24.0;
    const double lateMs = (traffic->seen[IndexOf("PS=")].at - boundary) * kMsPerDay;
    EXPECT_GE(lateMs, 0.0);
    EXPECT_LE(lateMs, 500.0) << "the first command of the change";
}

TEST_F(ScheduleRunTest, ABoundaryWaitsWhileATabIsEditedAndAppliesWhenTheEditEnds) {
    h.ConnectAndPoll();
    RunUntil(Monday(9, 59, 50));
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvEdit")));
    traffic->Clear();
    RunUntil(Monday(10, 1));
    EXPECT_THAT(Written(), IsEmpty()) << "the operator's values stay as they are";
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvCancel")));
    RunUntil(Monday(10, 1, 30));
    EXPECT_THAT(Written(), ::testing::Contains("PTY=1\\r"));
    const std::string log = h.ReadLogs();
    EXPECT_EQ(Count(log, "Schedule: NOTICIAS starts once the edit ends."), 1u) << "logged once";
    EXPECT_EQ(Count(log, "Schedule: NOTICIAS starts."), 1u);
}

// A tab that writes its own values over a programme's makes them the base; the
// programme on the air is sent again over them.
TEST_F(ScheduleRunTest, TheStationTabsWriteDuringAProgrammeBecomesItsBase) {
    h.ConnectAndPoll();
    RunUntil(Monday(10, 1));
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvEdit")));
    ASSERT_TRUE(PickText(h.access->Find<QComboBox>("CBoxAdvPTY"), QStringLiteral("Rock")));
    // The tab showed the tabs' own PTY, not the programme's.
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvOk")));
    traffic->Clear();
    RunUntil(Monday(10, 2));
    EXPECT_THAT(Written(), ElementsAre("PS=NOTICIAS\\r", "PTY=1\\r", "SAVE\\r"));
    traffic->Clear();
    RunUntil(Monday(10, 5, 2));
    EXPECT_THAT(Written(), ElementsAre("PS=VEXA RDS\\r", "PTY=5\\r", "SAVE\\r"));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Schedule: NOTICIAS applied again."));
}

TEST_F(ScheduleRunTest, ADeviceBackAfterTheProgrammeEndedGetsTheTabsValuesBack) {
    h.ConnectAndPoll();
    RunUntil(Monday(10, 0, 30));
    h.port->Close();
    RunUntil(Monday(10, 6));  // NOTICIAS ended while the device was away
    traffic->Clear();
    h.ConnectAndPoll();
    EXPECT_THAT(Written(), ::testing::IsSupersetOf({"PS=VEXA RDS\\r", "PTY=0\\r"}));
    EXPECT_EQ(h.access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("VEXA RDS"))
        << "the tab shows its own PS, not what the programme left on the device";
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Schedule: NOTICIAS ends once the device answers."));
}

TEST_F(ScheduleRunTest, ADeviceBackInTheMiddleOfAProgrammeGetsItAgain) {
    h.ConnectAndPoll();
    RunUntil(Monday(10, 0, 30));
    h.port->Close();
    // Another device, or this one after a reset.
    h.port->values["PS"] = "OTRA";
    h.port->values["PTY"] = "9";
    RunUntil(Monday(10, 2));
    traffic->Clear();
    h.ConnectAndPoll();
    EXPECT_THAT(Written(), ::testing::IsSupersetOf({"PS=NOTICIAS\\r", "PTY=1\\r"}));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Schedule: NOTICIAS applied again."));
}

// The values given back at the end went to a device that had stopped taking anything:
// when it answers again it gets them, and the tabs do not take the programme's values
// it still held for their own.
TEST_F(ScheduleRunTest, ValuesGivenBackToADeviceThatMissedThemGoAgainWhenItAnswers) {
    h.ConnectAndPoll();
    RunUntil(Monday(10, 4, 58));
    const auto answering = h.port->responder;
    h.port->responder = [](const std::string&) { return std::string(); };
    RunUntil(Monday(10, 5, 30));
    ASSERT_FALSE(h.access->DevicePresent());
    ASSERT_EQ(h.port->values["PTY"], "1") << "the end never reached it";
    h.port->responder = answering;
    RunUntil(Monday(10, 6, 30));
    ASSERT_TRUE(h.access->DevicePresent());
    EXPECT_EQ(h.port->values["PTY"], "0");
    EXPECT_EQ(h.port->values["PS"], "VEXA RDS");
    EXPECT_EQ(h.access->AdvOptions().PTY, 0);
    EXPECT_EQ(h.access->TxtOptions().PSText, "VEXA RDS");
}

TEST_F(ScheduleRunTest, AClockSteppedForwardAndBackAppliesWhatHoldsThenOnce) {
    h.ConnectAndPoll();
    RunUntil(Monday(9, 59, 30));
    h.clock->Step(2 * kMinuteMs);  // NTP: 10:01:30
    traffic->Clear();
    RunUntil(Monday(10, 1, 40));
    EXPECT_THAT(Written(), ElementsAre("PS=NOTICIAS\\r", "PTY=1\\r", "SAVE\\r"));
    h.clock->Step(-10 * kMinuteMs);
    traffic->Clear();
    RunUntil(Monday(9, 51, 50));
    EXPECT_THAT(Written(), ElementsAre("PS=VEXA RDS\\r", "PTY=0\\r", "SAVE\\r"));
    const std::string log = h.ReadLogs();
    EXPECT_THAT(log, HasSubstr("Schedule: the clock moved forward by 120 s."));
    EXPECT_THAT(log, HasSubstr("Schedule: the clock moved back by 59"));
}

class ScheduleRestartTest : public ScheduleRunTest {
protected:
    ScheduleRestartTest()
        : ScheduleRunTest(kNewsIni +
                              // What a run that ended during the programme left behind.
                              "[Schedule On Air]\r\nEntry=NOTICIAS\r\nStart=1748851200000\r\n"
                              "PS=RADIO 1\r\nPTY=5\r\n",
                          Monday(10, 7)) {}
};

TEST_F(ScheduleRestartTest, AfterTheProgrammeEndedTheTabsValuesGoBackAndTheTabsShowThem) {
    h.port->values["PS"] = "NOTICIAS";
    h.port->values["PTY"] = "1";
    h.ConnectAndPoll();
    EXPECT_THAT(Written(), ::testing::IsSupersetOf({"PS=RADIO 1 \\r", "PTY=5\\r"}));
    EXPECT_EQ(h.access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(h.access->AdvOptions().PTY, 5);
    EXPECT_THAT(h.ReadIni(), Not(HasSubstr("On Air")));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Schedule: NOTICIAS ends."));
}

class ScheduleMiddleTest : public ScheduleRunTest {
protected:
    ScheduleMiddleTest() : ScheduleRunTest(kNewsIni, Monday(10, 2)) {}
};

TEST_F(ScheduleMiddleTest, AStartInTheMiddleOfAProgrammeAppliesItOnce) {
    h.ConnectAndPoll();
    EXPECT_THAT(Written(), ::testing::IsSupersetOf({"PS=NOTICIAS\\r", "PTY=1\\r"}));
    traffic->Clear();
    RunUntil(Monday(10, 4));
    EXPECT_THAT(Written(), IsEmpty()) << "applied once";
    EXPECT_EQ(Count(h.ReadLogs(), "Schedule: NOTICIAS starts."), 1u);
}

class ScheduleSpringTest : public ScheduleRunTest {
protected:
    // Sunday 2025-03-30: at 02:00 the clock jumps to 03:00.
    ScheduleSpringTest()
        : ScheduleRunTest(std::string(kDebugIni) +
                              "[Schedule1]\r\nName=MADRUGADA\r\nDays=Sun\r\nStart=02:30\r\n"
                              "End=04:00\r\nPTY=4\r\n",
                          UtcMs(2025, 3, 30, 0, 50)) {}
};

TEST_F(ScheduleSpringTest, AProgrammeThatStartsInTheSkippedHourStartsAtTheJump) {
    h.ConnectAndPoll();
    traffic->Clear();
    RunUntil(UtcMs(2025, 3, 30, 1, 0) - 500);
    EXPECT_THAT(Written(), IsEmpty());
    RunUntil(UtcMs(2025, 3, 30, 1, 0, 1));
    EXPECT_THAT(Written(), ElementsAre("PTY=4\\r", "SAVE\\r"));
    EXPECT_EQ(OnAir(), QStringLiteral("Programa: MADRUGADA, hasta las 04:00"));
}

}  // namespace
