// The command transport of the main window in virtual time, against a scripted device.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "device/domain/Commands.h"
#include "tests/support/Harness.h"

namespace {

const std::string kClosedPortLine = "Error writing on COM port: COM port closed.";
// Mirrors the bounds on one collection in the transport: a device that never falls
// silent stops one collection after this long (plus the pause that was running), and
// the reply buffer never grows past kRxBufferBound.
constexpr int64_t kCollectBoundMs = 500 + 50;
constexpr size_t kRxBufferBound = 4096;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class TransportTest : public ::testing::Test {
protected:
    // Debug mode on, so the log shows what the transport did.
    FormHarness h{kDebugIni};
    MainFormTestAccess& a = *h.access;

    void Open() { h.port->Open(); }
    // Virtual milliseconds that pass while `action` runs.
    template <typename F>
    int64_t VirtualMs(F&& action) {
        const int64_t before = h.clock->SleptMs();
        action();
        return h.clock->SleptMs() - before;
    }
};

TEST_F(TransportTest, SendWithPortClosedLogsReturnsZeroAndLeavesTheReplyArmed) {
    a.RxBuffer() = "left over";
    a.AwaitingReply() = false;

    EXPECT_EQ(a.SendCommand("PS?\r"), 0);

    EXPECT_TRUE(a.AwaitingReply());
    EXPECT_TRUE(a.RxBuffer().empty());
    EXPECT_TRUE(h.port->written.empty());
    EXPECT_TRUE(Contains(h.ReadLogs(), kClosedPortLine + "\r\n"));

    // The armed flag is cleared by the next characters on the open port.
    Open();
    h.port->Arrive("X");
    a.WaitMs(200);
    EXPECT_FALSE(a.AwaitingReply());
}

TEST_F(TransportTest, QueryWithPortClosedSendsNothingAndLeavesTheFieldsAlone) {
    a.RxBuffer() = "kept";
    a.AwaitingReply() = false;

    EXPECT_EQ(a.QueryCommand("PS?\r"), "");

    EXPECT_FALSE(a.AwaitingReply());
    EXPECT_EQ(a.RxBuffer(), "kept");
    EXPECT_TRUE(h.port->written.empty());
    EXPECT_TRUE(Contains(h.ReadLogs(), kClosedPortLine));
}

TEST_F(TransportTest, AnsweredQueryReturnsTheWholeReplyAsSoonAsItIsComplete) {
    Open();
    std::string reply;
    const int64_t took = VirtualMs([&] { reply = a.QueryCommand("PS?\r"); });

    EXPECT_EQ(reply, "PS?\r\nVEXA RDS\r\n");
    EXPECT_LT(took, 200) << "the wait ends about 100 ms after the last character";
    EXPECT_FALSE(a.AwaitingReply());
    EXPECT_TRUE(a.RxBuffer().empty());
    const std::string log = h.ReadLogs();
    EXPECT_TRUE(Contains(log, ":  > PS?\\r\r\n"));
    EXPECT_TRUE(Contains(log, ":  < PS?\\r\\nVEXA RDS\\r\\n\r\n"));
}

TEST_F(TransportTest, SilentDeviceGivesAnEmptyReplyAfterOneSecondOfVirtualTime) {
    Open();
    h.port->responder = [](const std::string&) { return std::string(); };
    std::string reply = "not called";
    const int64_t took = VirtualMs([&] { reply = a.QueryCommand("PI?\r"); });

    EXPECT_EQ(reply, "");
    EXPECT_GE(took, 1000);
    EXPECT_LE(took, 1010);
    EXPECT_FALSE(a.AwaitingReply());
    EXPECT_EQ(h.port->written, std::vector<std::string>{"PI?\r"});
}

TEST_F(TransportTest, InDebugModeLateCharactersJoinWhatThePlainSendLeft) {
    Open();
    a.SendCommand("PS?\r");
    a.WaitMs(300);
    ASSERT_EQ(a.RxBuffer(), "PS?\r\nVEXA RDS\r\n");

    h.port->Arrive("LATE");
    a.WaitMs(300);

    EXPECT_EQ(a.RxBuffer(), "PS?\r\nVEXA RDS\r\nLATE");
    EXPECT_TRUE(Contains(h.ReadLogs(), ":  < PS?\\r\\nVEXA RDS\\r\\nLATE\r\n"));
}

TEST_F(TransportTest, ExtractValueLogsTheValueItFound) {
    EXPECT_EQ(a.ExtractValue("PS?", "PS?\r\nRADIO 1 \r\n"), "RADIO 1");
    EXPECT_EQ(a.ExtractValue("PS?", "garbage"), "");

    const std::string log = h.ReadLogs();
    EXPECT_TRUE(Contains(log, ": Value \"RADIO 1\" from command \"PS?\".\r\n"));
    EXPECT_TRUE(Contains(log, ": Value \"\" from command \"PS?\".\r\n"));
}

// --- a reply that pauses in the middle --------------------------------------------

struct SplitCase {
    const char* name;
    size_t at;  // the reply's first piece has this many bytes
    int pauseMs;
};

class SplitReplyTest : public ::testing::TestWithParam<SplitCase> {};

const std::string kWholeReply = "PS?\r\nRADIO 1 \r\n";

// A device that pauses inside its replies: the reply is read whole within the reply
// window wherever the pause falls, the echo included.
TEST_P(SplitReplyTest, APauseInsideTheReplyWithinTheWindowIsReadWhole) {
    const SplitCase& c = GetParam();
    FormHarness h("");
    MainFormTestAccess& a = *h.access;
    h.port->Open();
    h.port->responder = [&](const std::string&) {
        h.port->Arrive(kWholeReply.substr(0, c.at), 5);
        h.port->Arrive(kWholeReply.substr(c.at), 5 + c.pauseMs);
        return std::string();
    };

    const std::string reply = a.QueryCommand("PS?\r");

    // A reply split before its last line break is whole at its carriage return.
    EXPECT_EQ(reply, c.at == kWholeReply.size() - 1 ? kWholeReply.substr(0, c.at) : kWholeReply);
    EXPECT_EQ(a.ReadValue("PS?", reply), "RADIO 1");
}

INSTANTIATE_TEST_SUITE_P(Transport, SplitReplyTest,
                         ::testing::Values(SplitCase{"InsideTheEcho", 2, 250},
                                           SplitCase{"AfterTheEchoLine", 5, 250},
                                           SplitCase{"InsideTheValue", 8, 250},
                                           SplitCase{"BeforeTheLastLineFeed", 14, 250},
                                           SplitCase{"ShortPause", 8, 30},
                                           SplitCase{"LongPause", 8, 800}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pause longer than the reply window: the read fails, and the rest, arriving late,
// is never taken for the next value, whether it is still waiting in the input when the
// next query goes out or arrives just after it.
TEST(LateReplyTest, ARestThatComesTooLateFailsTheReadAndIsNeverTakenForTheNextValue) {
    // The rest of the "PS?" reply comes 1100 ms after the query, past its window. With
    // a pause of 150 ms before the next query it waits in the input when that query goes
    // out, and is thrown away; without one it comes just after, before the next reply.
    for (const int gapMs : {150, 0}) {
        SCOPED_TRACE(gapMs);
        FormHarness h(kDebugIni);
        MainFormTestAccess& a = *h.access;
        h.port->Open();
        h.port->responder = [&](const std::string& command) {
            if (command == "PS?\r") {
                h.port->Arrive("PS?\r\nVE", 5);
                h.port->Arrive("XA RDS\r\n", 1100);
                return std::string();
            }
            return std::string("TEXT?\r\nRADIO\r\n");
        };

        EXPECT_EQ(a.ReadValue("PS?", a.QueryCommand("PS?\r")), std::nullopt);
        h.clock->Sleep(gapMs);
        const std::optional<std::string> text = a.ReadValue("TEXT?", a.QueryCommand("TEXT?\r"));

        const std::string log = h.ReadLogs();
        if (gapMs > 0) {
            EXPECT_EQ(text, "RADIO");
            EXPECT_TRUE(Contains(log, "Discarded late input: XA RDS\\r\\n")) << log;
        } else {
            EXPECT_EQ(text, std::nullopt) << "the rest came first: no value, not a wrong one";
        }
    }
}

// --- a device that never falls silent -------------------------------------------

struct StreamCase {
    const char* name;
    // Schedules the device's endless output on the port.
    void (*schedule)(ScriptedPort& port);
};

class NeverSilentTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(NeverSilentTest, OneCollectionIsBoundedInTimeAndTheBufferInSize) {
    FormHarness h(kDebugIni);
    MainFormTestAccess& a = *h.access;
    h.port->Open();
    h.port->responder = [](const std::string&) { return std::string(); };
    GetParam().schedule(*h.port);

    int64_t before = h.clock->SleptMs();
    const std::string reply = a.QueryCommand("PI?\r");
    EXPECT_LE(h.clock->SleptMs() - before, 10 + kCollectBoundMs);
    EXPECT_FALSE(reply.empty());
    EXPECT_LE(reply.size(), kRxBufferBound);

    // Debug mode collects on every event: the buffer stays bounded however long it runs.
    for (int event = 0; event < 40; ++event) {
        before = h.clock->SleptMs();
        a.RxChar();
        EXPECT_LE(h.clock->SleptMs() - before, kCollectBoundMs);
        ASSERT_LE(a.RxBuffer().size(), kRxBufferBound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transport, NeverSilentTest,
    ::testing::Values(
        // All there at once: reads never come back empty, so only a count can end it.
        StreamCase{"EndlessBurst",
                   [](ScriptedPort& port) { port.Arrive(std::string(1 << 20, 'U'), 1); }},
        // A character every millisecond: never two empty reads in a row.
        StreamCase{"SteadyStream",
                   [](ScriptedPort& port) {
                       for (int ms = 1; ms <= 30'000; ++ms) {
                           port.Arrive("U", ms);
                       }
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- WaitMs ---------------------------------------------------------------------

struct WaitCase {
    int ms;
    int64_t atLeast;
    int64_t atMost;
};

class WaitMsTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitMsTest, WaitsInFiveMillisecondStepsAndNotForZeroOrLess) {
    FormHarness h;
    const int64_t before = h.clock->SleptMs();
    h.access->WaitMs(GetParam().ms);
    const int64_t waited = h.clock->SleptMs() - before;
    EXPECT_GE(waited, GetParam().atLeast);
    EXPECT_LE(waited, GetParam().atMost);
}

INSTANTIATE_TEST_SUITE_P(Transport, WaitMsTest,
                         ::testing::Values(WaitCase{0, 0, 0}, WaitCase{-20, 0, 0},
                                           WaitCase{300, 300, 305}, WaitCase{3, 3, 5}));

// --- re-entry of the received-characters handler -----------------------------------

// A port whose read, like Qt's waitForReadyRead, reports the characters it pulls
// through the received-characters event at once, inside the read.
class ReenteringPort final : public ComPort {
public:
    bool Connected() const override { return true; }
    void Open() override {}
    void Close() override {}
    void ClearBuffers() override {}
    int Write(const std::string& data) override { return static_cast<int>(data.size()); }
    std::string Read(int maxCount) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        std::string got = pending.substr(0, static_cast<size_t>(maxCount));
        pending.erase(0, got.size());
        if (!got.empty()) {
            emit RxChar(static_cast<int>(got.size()));
        }
        --depth;
        return got;
    }

    std::string pending;
    int depth = 0;
    int maxDepth = 0;
};

TEST(TransportReentry, ReceivedCharactersHandlerDoesNotRunInsideItself) {
    QTemporaryDir dir;
    auto clock = std::make_shared<VirtualClock>();
    auto* port = new ReenteringPort;
    MainFormSeams seams;
    seams.clock = clock;
    seams.prompts = std::make_shared<FakePrompts>();
    seams.executablePath = dir.filePath(QStringLiteral("vexa-rds"));
    seams.port = port;
    TVexaRDSMainForm form(std::move(seams));
    MainFormTestAccess a(form);
    a.StopTimer();

    a.SendCommand("PS?\r");
    port->pending = "PS?\r\nVEXA RDS\r\n";
    emit port->RxChar(1);

    EXPECT_EQ(port->maxDepth, 1);
    EXPECT_FALSE(a.AwaitingReply());
    EXPECT_EQ(a.RxBuffer(), "PS?\r\nVEXA RDS\r\n");
}

// --- port names ------------------------------------------------------------------

struct PortNameCase {
    const char* name;
    const char* device;
};

class PortNameTest : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortNameTest, SystemNamesLiveInDevAndPathsStayAsGiven) {
    EXPECT_EQ(ComPort::SystemLocation(PortAddress(GetParam().name)).toStdString(),
              GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Transport, PortNameTest,
                         ::testing::Values(PortNameCase{"ttyS0", "/dev/ttyS0"},
                                           PortNameCase{"ttyUSB0", "/dev/ttyUSB0"},
                                           PortNameCase{"/dev/pts/7", "/dev/pts/7"},
                                           PortNameCase{"/tmp/rds-link", "/tmp/rds-link"},
                                           PortNameCase{"./rds-link", "./rds-link"}));

}  // namespace
