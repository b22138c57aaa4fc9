// The frame every transfer runs in: overlay, disabled window and held guard while it
// talks to the device, and everything given back on every way out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "app/ProgressUnit.h"
#include "tests/support/Harness.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::HasSubstr;

// Every full bar measures this width, whatever the step count.
constexpr int kTrackWidth = 392;  // the overlay's track at its design size

// In every case commands is steps + 1, so the last command sees a full bar.
struct TransferCase {
    const char* name;
    std::function<void(MainFormTestAccess&)> run;
    const char* caption;
    int steps;
    int commands;  // commands or queries the transfer sends
    const char* openingLine;
    const char* closingLine;
};

void PrintTo(const TransferCase& c, std::ostream* os) {
    *os << c.name;
}

class TransferFrameTest : public ::testing::TestWithParam<TransferCase> {
protected:
    // h is a member, so it is built before this body runs and the port can be opened here.
    TransferFrameTest() { h.port->Open(); }

    [[nodiscard]] bool OverlayAlive() const {
        return !h.form->findChildren<TProgressForm*>().isEmpty();
    }

    FormHarness h{kDebugIni};
};

TEST_P(TransferFrameTest, HoldsWindowGuardAndOverlayWhileItTalksToTheDevice) {
    const TransferCase& c = GetParam();
    // The recorder notes the window, guard, overlay and bar state at each command the transfer
    // sends.
    TrafficRecorder traffic(h);
    c.run(*h.access);

    ASSERT_EQ(static_cast<int>(traffic.seen.size()), c.commands);
    // For WriteTextValues (3 steps, 4 commands) the widths are 0, 392/3 = 130, 784/3 = 261 and
    // 392.
    for (size_t i = 0; i < traffic.seen.size(); ++i) {
        const SeenCommand& s = traffic.seen[i];
        SCOPED_TRACE(s.command);
        EXPECT_FALSE(s.windowEnabled);
        EXPECT_TRUE(s.timerBusy);
        EXPECT_EQ(s.overlays, 1);
        EXPECT_EQ(s.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.stepCount, c.steps);
        // The bar shows the steps done before this command; full for the last one.
        EXPECT_EQ(s.barWidth, static_cast<int>(i) * kTrackWidth / c.steps);
    }
    EXPECT_EQ(traffic.seen.back().barWidth, kTrackWidth);
    EXPECT_TRUE(h.form->isEnabled());
    EXPECT_FALSE(h.access->TimerBusy());
    EXPECT_FALSE(OverlayAlive());

    const std::string log = h.ReadLogs();
    const size_t opening = log.find(c.openingLine);
    ASSERT_NE(opening, std::string::npos);
    // The closing line is searched only after the opening line, so they must come in that order.
    EXPECT_NE(log.find(c.closingLine, opening), std::string::npos);
}

TEST_P(TransferFrameTest, GivesTheGuardBackAsItFoundIt) {
    // A transfer run by the main timer's tick finds the guard held and leaves it held.
    h.access->TimerBusy() = true;
    GetParam().run(*h.access);
    EXPECT_TRUE(h.access->TimerBusy());
    EXPECT_TRUE(h.form->isEnabled());
    EXPECT_FALSE(OverlayAlive());
}

TEST_P(TransferFrameTest, PortFailureMidwayRestoresEverythingAndReachesTheCaller) {
    const TransferCase& c = GetParam();
    // Both runs share one harness and port; each gets its own recorder.
    for (const bool busyOnEntry : {false, true}) {
        SCOPED_TRACE(busyOnEntry ? "guard held on entry" : "guard free on entry");
        TrafficRecorder traffic(h);
        // The second write fails; seen holds 2 entries afterwards, so the failing command is
        // recorded and nothing follows it.
        traffic.failOnWrite = 2;
        h.access->TimerBusy() = busyOnEntry;

        EXPECT_THROW(c.run(*h.access), PortError);

        EXPECT_EQ(traffic.seen.size(), 2u) << "nothing is sent after the failure";
        EXPECT_EQ(h.access->TimerBusy(), busyOnEntry);
        EXPECT_TRUE(h.form->isEnabled());
        EXPECT_FALSE(OverlayAlive());
    }
    const std::string log = h.ReadLogs();
    // rfind takes the opening line of the last run. The closing line is still written after the
    // failure.
    EXPECT_NE(log.find(c.closingLine, log.rfind(c.openingLine)), std::string::npos);
}

// The read transfers fill these; capture-less lambdas in the cases below can only reach them as
// globals.
TRDSTxtOptions gText;
TRDSAdvOptions gStation;

INSTANTIATE_TEST_SUITE_P(
    Transfers, TransferFrameTest,
    ::testing::Values(
        TransferCase{"WriteTextValues", [](MainFormTestAccess& a) { a.WriteTextValues(); },
                     "Escribiendo valores...", 3, 4, "Writing text values to RDS.",
                     "Writing finished."},
        TransferCase{"ReadTextValues", [](MainFormTestAccess& a) { a.ReadTextValues(gText); },
                     "Leyendo valores...", 2, 3, "Reading text values from RDS.",
                     "Reading finished."},
        TransferCase{"WriteAdvValues", [](MainFormTestAccess& a) { a.WriteAdvValues(); },
                     "Escribiendo valores...", 15, 16, "Writing advanced values to RDS.",
                     "Writing finished."},
        TransferCase{"ReadAdvValues", [](MainFormTestAccess& a) { a.ReadAdvValues(gStation); },
                     "Leyendo valores...", 14, 15, "Reading advanced values from RDS.",
                     "Reading finished."},
        TransferCase{
            "ReadAllValues", [](MainFormTestAccess& a) { a.ReadAllValues(gText, gStation); },
            "Leyendo valores...", 17, 18, "Reading all values from RDS.", "Reading finished."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
