// A port lost under the program, in virtual time against a scripted port: what the
// window shows while it waits, what the settings file and the log keep, the start-up
// wait for a missing port, and reopening switched off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include "tests/support/Harness.h"
#include "tests/support/Operator.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// These status texts are compared exactly with the status the window shows.
const QString kWaiting = QStringLiteral("Dispositivo desconectado. Esperando a que vuelva...");
const QString kConnected = QStringLiteral("Dispositivo conectado");
const QString kStopped = QStringLiteral("Sistema detenido");
const QString kLoss = QStringLiteral("Se perdió la conexión con el puerto serie ttyS0: EIO");

// The settings texts use CRLF line ends. The first turns automatic reopening off; the second
// records that the program was connected.
constexpr const char* kReopenOffIni = "[General]\r\nDebugLog=1\r\n[ComPort]\r\nAutoReconnect=0\r\n";
constexpr const char* kConnectedIni = "[General]\r\nDebugLog=1\r\nConnected=1\r\n";

// How often the log holds `text`.
size_t Count(const std::string& log, const std::string& text) {
    // The next search starts one past the last match, so overlapping matches count: "aa" in "aaa"
    // counts 2.
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++n;
    }
    return n;
}

class ReconnectTest : public ::testing::Test {
protected:
    // A tray is forced so that link balloons can be counted. The form is built here so that a
    // derived fixture can pass other settings.
    explicit ReconnectTest(const std::string& ini = kDebugIni) : h(ini, false) {
        h.trayAvailable = [] { return true; };
        h.Create();
        h.form->show();
        QCoreApplication::processEvents();  // the tray icon is shown once the window is up
    }

    QPushButton* Button(const char* name) { return h.access->Find<QPushButton>(name); }

    FormHarness h;
};

TEST_F(ReconnectTest, LossWaitsWithoutABoxAndTheReturnGoesOnAsAfterConnect) {
    h.ConnectAndPoll();
    ASSERT_EQ(h.access->Status(), kConnected);

    // A loss with reopening on must raise no box. The status shows the wait, Desconectar stays
    // offered and options are disabled. Connected=1 stays in the settings, and one balloon is
    // shown.
    h.port->Lose(kLoss);

    EXPECT_THAT(h.prompts->errors, IsEmpty()) << "no box for a loss while reopening is on";
    EXPECT_TRUE(h.port->Waiting());
    EXPECT_EQ(h.access->Status(), kWaiting);
    EXPECT_EQ(Button("BtnConnect")->text(), QStringLiteral("Desconectar"));
    EXPECT_FALSE(Button("BtnOptions")->isEnabled());
    EXPECT_FALSE(h.access->DevicePresent());
    EXPECT_THAT(h.ReadIni(), HasSubstr("Connected=1")) << "a restart during the wait waits";
    EXPECT_EQ(h.access->LinkBalloons(), 1);

    // Tries that fail change nothing and say nothing.
    h.port->openFails = true;
    // openMayPass marks these failures as the kind worth waiting for, so failing tries keep the
    // wait going and leave the status unchanged.
    h.port->openMayPass = true;
    for (int i = 0; i < 5; ++i) {
        h.port->ReopenNow();
        h.access->Tick();
    }
    EXPECT_EQ(h.access->Status(), kWaiting);
    // The write count is saved here so that CommandsSince looks only at what the return sends.
    const size_t written = h.port->written.size();
    h.port->openFails = false;
    h.port->ReopenNow();

    EXPECT_TRUE(h.port->Connected());
    EXPECT_FALSE(h.port->Waiting());
    EXPECT_EQ(h.access->Status(), QStringLiteral("Inicializando dispositivo..."));
    h.access->Tick();  // the first tick polls and synchronises, as after "Conectar"
    EXPECT_EQ(h.access->Status(), kConnected);
    EXPECT_EQ(h.CommandsSince(written).front(), "PI?\\r");
    EXPECT_GT(h.port->written.size(), written + 10) << "the first synchronisation ran";
    // There are two balloons in total: one for the loss and one for the return.
    EXPECT_EQ(h.access->LinkBalloons(), 2);
    EXPECT_THAT(h.prompts->errors, IsEmpty());

    const std::string log = h.ReadLogs();
    EXPECT_EQ(Count(log, "COM port lost, waiting for it to come back: "), 1u);
    EXPECT_EQ(Count(log, "COM port back after "), 1u);
    // Equal counts mean every "COM port closed." in the log belongs to a write error, so none
    // comes from a real close.
    EXPECT_EQ(Count(log, "COM port closed."),
              Count(log, "Error writing on COM port: COM port closed."))
        << "the port was never closed";
}

// A device server that takes the connection and drops it at once (another client holds
// its line) must not fill the log and the tray overnight.
TEST_F(ReconnectTest, APortLostAgainRightAfterEachReturnIsTriedLessAndLessOften) {
    h.ConnectAndPoll();
    h.port->Lose(kLoss);
    // Each loss right after a return lengthens the next retry: 2 s first, then 5, 10, 20 and 40 s,
    // then a cap of 60 s that repeats.
    EXPECT_EQ(h.port->RetryIntervalMs(), 2000);  // the first retry after two seconds
    std::vector<int> intervals;
    for (int i = 0; i < 6; ++i) {
        h.port->ReopenNow();
        ASSERT_TRUE(h.port->Connected());
        h.port->Lose(kLoss);
        intervals.push_back(h.port->RetryIntervalMs());
    }
    EXPECT_THAT(intervals, ElementsAre(5000, 10000, 20000, 40000, 60000, 60000));
    EXPECT_THAT(h.prompts->errors, IsEmpty());
}

TEST_F(ReconnectTest, DisconnectDuringTheWaitStopsIt) {
    h.ConnectAndPoll();
    h.port->Lose(kLoss);
    ASSERT_TRUE(h.port->Waiting());

    // Desconectar during the wait must end it and clear Connected, and a later reopen must not
    // connect.
    ASSERT_TRUE(Click(Button("BtnConnect")));

    EXPECT_FALSE(h.port->Waiting());
    EXPECT_EQ(h.access->Status(), kStopped);
    EXPECT_EQ(Button("BtnConnect")->text(), QStringLiteral("Conectar"));
    EXPECT_TRUE(Button("BtnOptions")->isEnabled());
    EXPECT_THAT(h.ReadIni(), HasSubstr("Connected=0"));
    h.port->ReopenNow();
    EXPECT_FALSE(h.port->Connected()) << "nothing is reopened once the operator stopped";
    EXPECT_THAT(h.prompts->errors, IsEmpty());
}

TEST_F(ReconnectTest, ClosingTheWindowDuringTheWaitAsks) {
    h.ConnectAndPoll();
    h.port->Lose(kLoss);
    h.prompts->answers = {false};
    bool canClose = true;
    // canClose starts true; the declined confirmation must set it false.
    h.access->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(h.prompts->confirmations.size(), 1);
}

class ReopeningOff : public ReconnectTest {
protected:
    ReopeningOff() : ReconnectTest(kReopenOffIni) {}
};

TEST_F(ReopeningOff, LossGivesOneBoxAndSistemaDetenido) {
    // The premise is that kReopenOffIni was read; the loss must then give exactly one box, stop,
    // clear Connected and show no balloon.
    ASSERT_FALSE(h.port->Settings().autoReconnect);
    h.ConnectAndPoll();

    h.port->Lose(kLoss);

    EXPECT_EQ(h.prompts->errors, QStringList{kLoss});
    EXPECT_FALSE(h.port->Waiting());
    EXPECT_EQ(h.access->Status(), kStopped);
    EXPECT_EQ(Button("BtnConnect")->text(), QStringLiteral("Conectar"));
    EXPECT_THAT(h.ReadIni(), HasSubstr("Connected=0"));
    EXPECT_EQ(h.access->LinkBalloons(), 0);
}

// --- what is watched ---------------------------------------------------------------------

TEST(WatchedFolder, IsTheFolderOfThePathOrItsNearestParentThatExists) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // A bare port name resolves under /dev. A path whose folder exists gives that folder,
    // otherwise its nearest existing parent.
    EXPECT_EQ(ComPort::WatchedFolder(PortAddress("ttyUSB0")), QStringLiteral("/dev"));
    EXPECT_EQ(ComPort::WatchedFolder(PortAddress(root + "/encoder-tty")), dir.path());
    // /dev/serial/by-id goes away with the last adapter: its parents are watched meanwhile.
    EXPECT_EQ(ComPort::WatchedFolder(PortAddress(root + "/serial/by-id/usb-FTDI-if00-port0")),
              dir.path());
    // Once serial exists, it becomes the nearest existing parent of by-id, so the answer moves one
    // level down.
    QDir(dir.path()).mkpath(QStringLiteral("serial"));
    EXPECT_EQ(ComPort::WatchedFolder(PortAddress(root + "/serial/by-id/usb-FTDI-if00-port0")),
              dir.filePath(QStringLiteral("serial")));
    // A network address has no folder to watch, and neither has the 5000-character name below;
    // both give an empty string.
    EXPECT_EQ(ComPort::WatchedFolder(PortAddress("tcp://10.0.0.7:4001")), QString())
        << "nothing to watch";
    EXPECT_EQ(ComPort::WatchedFolder(PortAddress(std::string(5000, 'x'))), QString());
}

// --- start-up ---------------------------------------------------------------------------

struct StartCase {
    const char* name;
    std::string ini;
    bool mayPass;  // the port is missing, busy or not yet permitted (rather than unusable)
    bool waits;
};

class StartWithPortGone : public ::testing::TestWithParam<StartCase> {};

// Only the operator's "Desconectar" clears "Connected": a start that cannot open the
// port leaves it set, so that the next start tries again.
TEST_P(StartWithPortGone, WaitsForAPortThatMayComeWithReopeningOnAndKeepsConnected) {
    const StartCase& c = GetParam();
    FormHarness h(c.ini, false);
    // preparePort runs before Create tries to open the port, so the very first open already fails.
    h.preparePort = [&c](ScriptedPort& port) {
        port.openFails = true;
        port.openMayPass = c.mayPass;
    };
    h.Create();

    EXPECT_EQ(h.port->Waiting(), c.waits);
    EXPECT_EQ(h.access->Status(), c.waits ? kWaiting : kStopped);
    EXPECT_EQ(h.access->Find<QPushButton>("BtnConnect")->text(),
              c.waits ? QStringLiteral("Desconectar") : QStringLiteral("Conectar"));
    // Connected=1 must survive in every case, waiting or not.
    EXPECT_THAT(h.ReadIni(), HasSubstr("Connected=1"));
    EXPECT_THAT(h.prompts->errors, IsEmpty()) << "start-up says nothing in a box";
    EXPECT_THAT(h.ReadLogs(), HasSubstr(h.port->openError)) << "the reason is logged";

    if (c.waits) {
        h.port->openFails = false;
        h.port->ReopenNow();
        EXPECT_TRUE(h.port->Connected());
        EXPECT_EQ(h.access->Status(), QStringLiteral("Inicializando dispositivo..."));
    }
}

// Only a failure that may pass, with reopening on, is waited for; an unusable port or reopening
// off stops the program instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartWithPortGone,
    ::testing::Values(StartCase{"MayPassIsWaitedFor", kConnectedIni, true, true},
                      StartCase{"UnusableIsNotWaitedFor", kConnectedIni, false, false},
                      StartCase{"MayPassWithReopeningOffIsNotWaitedFor",
                                std::string(kConnectedIni) + "[ComPort]\r\nAutoReconnect=0\r\n",
                                true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
