// The main timer's first half in virtual time: the presence poll and its spacing, the
// status line, and the first synchronisation once per appearance of the device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/Traffic.h"

// Status texts in failure messages as text, not as UTF-16 units.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The four status-line texts, compared verbatim: kInitialising is shown before any tick has run,
// kConnected and kDisconnected follow the poll's outcome, and kStopped appears as soon as the port
// closes, with no tick needed.
const QString kInitialising = QStringLiteral("Inicializando dispositivo...");
const QString kConnected = QStringLiteral("Dispositivo conectado");
const QString kDisconnected = QStringLiteral("Error! Dispositivo desconectado!");
const QString kStopped = QStringLiteral("Sistema detenido");

// Concatenates the parts in the order given, so Join({{"a"}, {"b", "c"}}) yields {"a", "b", "c"};
// an empty list yields an empty vector.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Poll, panel, the eighteen queries of the read-all, panel again (the text tab shows
// the values and refreshes the panel).
const std::vector<std::string> kStaticSync =
    Join({{"PI?\\r", "PS?\\r", "TEXT?\\r", "PS?\\r", "TEXT?\\r", "DRTS?\\r"},
          kStationQueries,
          {"PS?\\r", "TEXT?\\r"}});

// Each test gets a fresh form whose port is already open and whose device answers through the
// harness's scripted responder, unless SetSilent(true) makes every reply empty.
class SupervisorTest : public ::testing::Test {
protected:
    SupervisorTest() {
        // Static text mode makes a tick's first synchronisation take the static path that
        // kStaticSync expects; the dynamic tests switch it back per test.
        h.access->TxtOptions().TextMode = kStaticTextMode;
        // The wrapper is installed before the port opens; an empty reply is what the form treats
        // as a device that did not answer.
        h.port->responder = [this](const std::string& command) {
            return silent ? std::string() : answering(command);
        };
        h.port->Open();
    }

    void SetSilent(bool value) { silent = value; }

    // Present and synchronised, with the last poll just made.
    void Synchronised() {
        // Sets the state fields directly, so reaching the synchronised state sends no traffic and
        // leaves the recorder empty.
        h.access->DevicePresent() = true;
        h.access->SyncPending() = false;
        // Taking the current time as the last poll means no poll is due until more than 10 s have
        // passed.
        h.access->LastPollTime() = h.clock->Now();
        h.access->SetStatus(kConnected);
    }

    // The next poll is due: more than 10 s since the last one began.
    void TickAfterPollInterval() {
        // 10 500 ms is one 500 ms tick past the 10 s spacing, so the tick that follows always
        // polls.
        h.clock->Advance(10'500);
        h.access->Tick();
    }

    FormHarness h{kDebugIni};
    // Members initialise in declaration order, so this copies the harness's own responder before
    // the constructor body replaces it; the wrapper then delegates to this copy and never to
    // itself.
    std::function<std::string(const std::string&)> answering = h.port->responder;
    bool silent = false;
};

// Silence on the first tick gives kDisconnected with no synchronisation pending; a reply on a
// later poll brings back kConnected; closing the port sets kStopped at once, without a tick.
TEST_F(SupervisorTest, StatusFollowsThePresenceOfTheDevice) {
    EXPECT_EQ(h.access->Status(), kInitialising);

    SetSilent(true);
    h.access->Tick();
    EXPECT_EQ(h.access->Status(), kDisconnected);
    EXPECT_FALSE(h.access->DevicePresent());
    EXPECT_FALSE(h.access->SyncPending());

    SetSilent(false);
    TickAfterPollInterval();
    EXPECT_EQ(h.access->Status(), kConnected);
    EXPECT_TRUE(h.access->DevicePresent());

    h.port->Close();
    EXPECT_EQ(h.access->Status(), kStopped);
    EXPECT_FALSE(h.access->DevicePresent());
}

TEST_F(SupervisorTest, SynchronisesOncePerAppearanceOfTheDevice) {
    TrafficRecorder traffic(h);
    h.access->Tick();
    // The recorder holds each carriage return spelled as the two characters backslash and r, while
    // a responder receives the real character, as the comparisons with "PI?\r" and "DRTS=0\r"
    // show.
    EXPECT_THAT(traffic.Commands(), ElementsAreArray(kStaticSync));
    EXPECT_FALSE(h.access->SyncPending());

    traffic.Clear();
    TickAfterPollInterval();
    // A device that is still there gets only the poll; synchronisation runs once per appearance,
    // not once per poll.
    EXPECT_THAT(traffic.Commands(), ElementsAre("PI?\\r")) << "still there: nothing more";

    SetSilent(true);
    TickAfterPollInterval();
    EXPECT_EQ(h.access->Status(), kDisconnected);

    SetSilent(false);
    traffic.Clear();
    TickAfterPollInterval();
    // Answering again after one silent poll counts as a new appearance, so the whole
    // synchronisation is sent again.
    EXPECT_THAT(traffic.Commands(), ElementsAreArray(kStaticSync)) << "back: a new synchronisation";
}

TEST_F(SupervisorTest, AnyReplyToThePollCountsAsPresence) {
    h.port->responder = [this](const std::string& command) {
        // Only the poll gets a reply the form cannot read as a value; every other command gets the
        // usual scripted answer.
        return command == "PI?\r" ? std::string("HOLA\r\n") : answering(command);
    };
    h.access->Tick();
    EXPECT_TRUE(h.access->DevicePresent());
    EXPECT_FALSE(h.access->SyncPending()) << "and the synchronisation ran";
    // Whose "PI?" it could not read: the status line says so instead of "connected".
    EXPECT_EQ(h.access->Status(), QStringLiteral("Hay valores que no se pudieron leer del "
                                                 "dispositivo (marcados en su pestaña)"));
}

// Traced numbers: PI "1A2B" read as hexadecimal is 0x1A2B = 6699; the device's DRTS "3" ends up as
// 2 in both the options and the slider; AF1 "005" leaves the combo's current data at 880.
TEST_F(SupervisorTest, StaticSynchronisationShowsTheDevicesValuesOnBothTabs) {
    h.port->values["PS"] = "RADIO 1";
    h.port->values["TEXT"] = "LA MEJOR MUSICA";
    h.port->values["DRTS"] = "3";
    h.port->values["PI"] = "1A2B";
    h.port->values["AF1"] = "005";
    const std::string iniBefore = h.ReadIni();

    h.access->Tick();

    const TRDSTxtOptions& text = h.access->TxtOptions();
    EXPECT_EQ(text.PSText, "RADIO 1");
    EXPECT_EQ(text.RTText, "LA MEJOR MUSICA");
    EXPECT_EQ(text.DRTS, 2);
    EXPECT_EQ(h.access->AdvOptions().PI, 6699);
    EXPECT_EQ(h.access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(h.access->Find<QLineEdit>("EdRT")->text(), QStringLiteral("LA MEJOR MUSICA"));
    EXPECT_EQ(h.access->Find<QSlider>("TrkDRTS")->value(), 2);
    EXPECT_EQ(h.access->Find<QLineEdit>("EdAdvPI")->text(), QStringLiteral("1A2B"));
    EXPECT_EQ(h.access->Find<QComboBox>("CBoxAdvAF1")->currentData().toInt(), 880);
    EXPECT_EQ(h.access->Find<QLabel>("LblRDSStatePS")->text(), QStringLiteral("RADIO 1"));
    // The settings file is read before and after the tick; the two are expected to be identical.
    EXPECT_EQ(h.ReadIni(), iniBefore) << "the synchronisation writes no settings";
}

TEST_F(SupervisorTest, DynamicSynchronisationReadsTheStationAndTurnsTheDevicesScrollOff) {
    TRDSTxtOptions& text = h.access->TxtOptions();
    text.TextMode = kDynamicTextMode;
    text.PSText = "MI RADIO";
    text.RTText = "EL SOL DE LA MANANA";
    const TRDSTxtOptions textBefore = text;
    h.port->values["PI"] = "1A2B";
    h.port->values["PS"] = "OTRA";
    // Something that waits in the event queue from the moment DRTS=0 is written: the
    // pauses after DRTS=0 and SAVE process no events, so it runs only after both.
    TDateTime queuedRanAt = 0;
    size_t writtenWhenQueuedRan = 0;
    // Captures by reference, so the queued callback writes into the locals above while the tick is
    // still running.
    h.port->responder = [&](const std::string& command) {
        if (command == "DRTS=0\r") {
            // A zero-delay single shot runs only when something processes events; the time it runs
            // at and the write count it sees show which waits let events through.
            QTimer::singleShot(0, h.form.get(), [&] {
                queuedRanAt = h.clock->Now();
                writtenWhenQueuedRan = h.port->written.size();
            });
        }
        return answering(command);
    };
    TrafficRecorder traffic(h);

    h.access->Tick();

    const std::vector<std::string> sync =
        Join({{"PI?\\r", "PS?\\r", "TEXT?\\r"}, kStationQueries, {"DRTS=0\\r", "SAVE\\r"}});
    const std::vector<std::string> commands = traffic.Commands();
    // The size check comes before the slice, so commands.begin() + sync.size() cannot run past the
    // end.
    ASSERT_GE(commands.size(), sync.size());
    EXPECT_THAT(std::vector<std::string>(commands.begin(), commands.begin() + sync.size()),
                ElementsAreArray(sync));
    // Index sync.size() holds a command not checked here; the scroll's first PS= window is
    // expected one place after it.
    EXPECT_EQ(commands.at(sync.size() + 1), "PS= EL SOL \\r") << "and the scroll begins";
    // SAVE is the last command of the synchronisation, and DRTS=0 sits just before it.
    const size_t save = sync.size() - 1;
    // At least 300 ms must pass between DRTS=0 and SAVE.
    EXPECT_GE(traffic.MsBetween(save - 1, save), 300);
    // The callback queued at DRTS=0 sees save + 2 writes, so it ran only after SAVE and the
    // command after it had been written, and at least 1000 ms after SAVE was seen.
    EXPECT_EQ(writtenWhenQueuedRan, save + 2) << "no event ran between DRTS=0 and SAVE";
    EXPECT_GE(ElapsedMs(traffic.seen[save].at, queuedRanAt), 1000);
    EXPECT_EQ(h.access->AdvOptions().PI, 6699);
    // The device's PS "OTRA" is read, yet the text options still equal the copy taken before the
    // tick.
    EXPECT_EQ(h.access->TxtOptions(), textBefore) << "the text settings stay the operator's";
    EXPECT_EQ(h.access->Find<QLineEdit>("EdAdvPI")->text(), QStringLiteral("1A2B"));
}

// ---- Poll spacing ----

TEST_F(SupervisorTest, PollsAtOnceThenWhenMoreThanTenSecondsHavePassedSinceThePollBegan) {
    Synchronised();
    // A last poll time of zero is far in the past, so the very first tick polls.
    h.access->LastPollTime() = 0;  // as the port's opening leaves it
    TrafficRecorder traffic(h);
    // 70 ticks of 500 ms cover 35 000 ms, which leaves room for at least three polls.
    for (int tick = 0; tick < 70; ++tick) {  // about 35 s of 500 ms ticks
        h.access->Tick();
        h.clock->Advance(500);
    }
    std::vector<size_t> polls;
    for (size_t i = 0; i < traffic.seen.size(); ++i) {
        if (traffic.seen[i].command == "PI?\\r") {
            polls.push_back(i);
        }
    }
    ASSERT_GE(polls.size(), 3u);
    EXPECT_EQ(polls.front(), 0u) << "the first tick polls";
    for (size_t k = 1; k < polls.size(); ++k) {
        // Each gap must exceed 10 000 ms and stay within 10 700 ms: at most one 500 ms tick late,
        // plus 200 ms of allowance for time spent inside the ticks.
        const int64_t gap = traffic.MsBetween(polls[k - 1], polls[k]);
        EXPECT_GT(gap, 10'000);
        EXPECT_LE(gap, 10'000 + 500 + 200);
    }
    // The stored poll time equals the moment the last PI? was sent, not the end of its reply wait.
    EXPECT_EQ(h.access->LastPollTime(), traffic.seen[polls.back()].at)
        << "the poll time is taken before the query";
}

TEST_F(SupervisorTest, TenSecondsExactlyIsNotYetDue) {
    Synchronised();
    TrafficRecorder traffic(h);
    const TDateTime lastPoll = h.access->LastPollTime();

    // TDateTime counts days, so milliseconds are divided by kMsPerDay; 10 000.5 ms after the last
    // poll sends nothing, and 10 001.5 ms sends the poll.
    h.clock->SetNow(lastPoll + 10'000.5 / kMsPerDay);
    h.access->Tick();
    EXPECT_THAT(traffic.Commands(), IsEmpty());

    h.clock->SetNow(lastPoll + 10'001.5 / kMsPerDay);
    h.access->Tick();
    EXPECT_THAT(traffic.Commands(), ElementsAre("PI?\\r"));
}

// One tab to test: its edit button and its cancel button, given as object names; name labels the
// instance.
struct CancelCase {
    const char* name;
    const char* edit;
    const char* cancel;
};

// Failure messages and test names show only the case's name.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class CancelPollTest : public SupervisorTest, public ::testing::WithParamInterface<CancelCase> {};

// The first tick synchronises and polls; 1 s later no poll would be due, yet after edit and cancel
// the next tick polls at once. The recorder starts after the cancel, so the cancel's own traffic
// is not counted.
TEST_P(CancelPollTest, CancelMakesTheNextTickPollAtOnce) {
    h.access->Tick();
    h.clock->Advance(1'000);
    h.access->Find<QPushButton>(GetParam().edit)->click();
    ASSERT_TRUE(h.access->Editing());
    h.access->Find<QPushButton>(GetParam().cancel)->click();
    TrafficRecorder traffic(h);

    h.access->Tick();

    EXPECT_THAT(traffic.Commands(), ElementsAre("PI?\\r"));
}

// Instance names come from CancelCase::name, giving
// Tabs/CancelPollTest.CancelMakesTheNextTickPollAtOnce/Text and /Station.
INSTANTIATE_TEST_SUITE_P(Tabs, CancelPollTest,
                         ::testing::Values(CancelCase{"Text", "BtnTxtEdit", "BtnTxtCancel"},
                                           CancelCase{"Station", "BtnAdvEdit", "BtnAdvCancel"}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the text tab is in edit mode a returning device is only polled and the synchronisation
// stays pending; after cancel, a tick 500 ms later sends the whole static synchronisation.
TEST_F(SupervisorTest, SynchronisationWaitsWhileATabIsEditedAndRunsAfterCancel) {
    h.access->Tick();
    h.access->Find<QPushButton>("BtnTxtEdit")->click();
    SetSilent(true);
    TickAfterPollInterval();
    SetSilent(false);
    TrafficRecorder traffic(h);

    TickAfterPollInterval();
    EXPECT_THAT(traffic.Commands(), ElementsAre("PI?\\r")) << "device back, but the tab is edited";
    EXPECT_TRUE(h.access->SyncPending());

    h.access->Find<QPushButton>("BtnTxtCancel")->click();
    traffic.Clear();
    h.clock->Advance(500);
    h.access->Tick();
    EXPECT_THAT(traffic.Commands(), ElementsAreArray(kStaticSync));
}

// ---- Ticks that do nothing ----

TEST_F(SupervisorTest, TickWithThePortClosedSendsNothingAndKeepsTheStatus) {
    // A tick on a closed port writes nothing, keeps kStopped and leaves the guard free.
    h.port->Close();
    h.access->Tick();
    EXPECT_THAT(h.port->written, IsEmpty());
    EXPECT_EQ(h.access->Status(), kStopped);
    EXPECT_FALSE(h.access->TimerBusy());
}

// With the guard already held the tick returns at once: no writes, the status is untouched and the
// guard stays held.
TEST_F(SupervisorTest, TickWhileTheGuardIsHeldDoesNothingAndLeavesItHeld) {
    h.access->TimerBusy() = true;
    h.access->Tick();
    EXPECT_THAT(h.port->written, IsEmpty());
    EXPECT_TRUE(h.access->TimerBusy());
    EXPECT_EQ(h.access->Status(), kInitialising);
}

// The responder throws on the first write; Tick passes the PortError on but frees the guard, so a
// later tick with the normal responder reaches kConnected.
TEST_F(SupervisorTest, ErrorInsideTheTickGivesTheGuardBack) {
    const auto responder = h.port->responder;
    h.port->responder = [](const std::string&) -> std::string {
        throw PortError("Error de escritura en el puerto serie.");
    };
    EXPECT_THROW(h.access->Tick(), PortError);
    EXPECT_FALSE(h.access->TimerBusy());

    h.port->responder = responder;
    TickAfterPollInterval();
    EXPECT_EQ(h.access->Status(), kConnected) << "the next tick starts afresh";
}

TEST_F(SupervisorTest, PortClosedWhileThePollWaitsLeavesTheStatusOfAStoppedSystem) {
    SetSilent(true);
    // The close is queued as an event and runs inside the poll's reply wait; the outcome is
    // kStopped, not kDisconnected, with no device present and nothing pending.
    QTimer::singleShot(0, h.form.get(), [this] { h.port->Close(); });

    h.access->Tick();

    EXPECT_EQ(h.access->Status(), kStopped);
    EXPECT_FALSE(h.access->DevicePresent());
    EXPECT_FALSE(h.access->SyncPending());
}

TEST_F(SupervisorTest, PortClosedAfterTheReplyCameLeavesNoDeviceBehind) {
    // The operator's click is handled right after the reply has been collected.
    QObject::connect(h.port, &ComPort::RxChar, h.form.get(), [this] { h.port->Close(); });
    h.access->Tick();
    EXPECT_EQ(h.access->Status(), kStopped);
    EXPECT_FALSE(h.access->DevicePresent());
}

// ---- Operator transfers while the tick waits ----

const std::string kSunStep[] = {"TEXT=EL SOL DE LA MANANA" + std::string(64 - 19, ' ') + "\\r",
                                "PS= EL SOL \\r", "SAVE\\r", "PS?\\r", "TEXT?\\r"};

// During is matched as a prefix of the command the tick sends; tick is the exact command list
// expected from the tick alone, and first is the command expected right after it.
struct DeferCase {
    const char* name;
    uint8_t textMode;
    const char* during;             // the command whose wait the click falls into
    const char* edit;               // button that puts the tab into edit mode
    const char* click;              // the button clicked while the tick waits
    std::vector<std::string> tick;  // what the tick sends
    const char* first;              // the first command of the transfer the click starts
};

void PrintTo(const DeferCase& c, std::ostream* os) {
    *os << c.name;
}

class DeferredTransferTest : public SupervisorTest,
                             public ::testing::WithParamInterface<DeferCase> {};

TEST_P(DeferredTransferTest, TransferClickedWhileTheTickWaitsRunsRightAfterTheTick) {
    const DeferCase& c = GetParam();
    TRDSTxtOptions& text = h.access->TxtOptions();
    text.TextMode = c.textMode;
    text.RTText = "EL SOL DE LA MANANA";
    Synchronised();
    // With the last sent text equal to the normalised text no scroll step is due; dynamic mode
    // then clears it so a step is due, while static mode zeroes the poll time so a poll is due.
    h.access->LastSentText() = NormalizeText(text.RTText);
    if (c.textMode == kDynamicTextMode) {
        h.access->LastSentText().clear();  // a step is due
    } else {
        h.access->LastPollTime() = 0;  // a poll is due
    }
    h.access->Find<QPushButton>(c.edit)->click();
    bool clicked = false;
    h.port->responder = [&](const std::string& command) {
        // rfind with position 0 tests for a prefix; the clicked flag queues the click only at the
        // first matching command.
        if (!clicked && command.rfind(c.during, 0) == 0) {
            clicked = true;
            QTimer::singleShot(0, h.form.get(),
                               [&] { h.access->Find<QPushButton>(c.click)->click(); });
        }
        return answering(command);
    };
    TrafficRecorder traffic(h);

    h.access->Tick();
    const std::vector<std::string> tick = traffic.Commands();
    // The click's transfer must not appear among the tick's own commands.
    EXPECT_THAT(tick, ElementsAreArray(c.tick)) << "nothing of the transfer inside the tick";
    EXPECT_EQ(h.access->Status(), kConnected);
    EXPECT_TRUE(h.access->DevicePresent());

    // The deferred transfer runs only when events are processed after the tick has returned.
    QCoreApplication::processEvents();

    const std::vector<std::string> all = traffic.Commands();
    ASSERT_GT(all.size(), tick.size()) << "the transfer ran after the tick";
    EXPECT_EQ(all[tick.size()], c.first);
    // After the transfer the guard is free and the form is enabled again.
    EXPECT_FALSE(h.access->TimerBusy());
    EXPECT_TRUE(h.form->isEnabled());
    EXPECT_EQ(h.access->Status(), kConnected);
}

// The text-step cases expect the kSunStep commands: TEXT= with "EL SOL DE LA MANANA" (19
// characters) padded with 64 - 19 = 45 spaces, the first PS= window, SAVE, then PS? and TEXT?.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DeferredTransferTest,
    ::testing::Values(DeferCase{"StationOkInATextStep",
                                kDynamicTextMode,
                                "PS=",
                                "BtnAdvEdit",
                                "BtnAdvOk",
                                {std::begin(kSunStep), std::end(kSunStep)},
                                "PI=FFFF\\r"},
                      DeferCase{"StationReadInATextStep",
                                kDynamicTextMode,
                                "PS=",
                                "BtnAdvEdit",
                                "BtnAdvReadFromRDS",
                                {std::begin(kSunStep), std::end(kSunStep)},
                                "PI?\\r"},
                      DeferCase{"TextOkInATextStep",
                                kDynamicTextMode,
                                "PS=",
                                "BtnTxtEdit",
                                "BtnTxtOk",
                                {std::begin(kSunStep), std::end(kSunStep)},
                                "DRTS=0\\r"},
                      // The poll's reply must not be taken by the transfer's commands.
                      DeferCase{"StationOkInThePoll",
                                kStaticTextMode,
                                "PI?",
                                "BtnAdvEdit",
                                "BtnAdvOk",
                                {"PI?\\r"},
                                "PI=FFFF\\r"},
                      DeferCase{"TextOkInThePoll",
                                kStaticTextMode,
                                "PI?",
                                "BtnTxtEdit",
                                "BtnTxtOk",
                                {"PI?\\r"},
                                "DRTS=0\\r"},
                      // Cancel shows the stored settings at once; the state panel's
                      // queries follow the tick.
                      DeferCase{"TextCancelInThePoll",
                                kStaticTextMode,
                                "PI?",
                                "BtnTxtEdit",
                                "BtnTxtCancel",
                                {"PI?\\r"},
                                "PS?\\r"},
                      DeferCase{"ConsoleSendInThePoll",
                                kStaticTextMode,
                                "PI?",
                                "BtnTxtEdit",
                                "BtnTestSend",
                                {"PI?\\r"},
                                "PS?\\r"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
