// The link keeps itself up: the program's own port and main window (real clock, main
// timer running) against the virtual encoder that is unplugged and comes back, on a
// pseudo-terminal behind a stable link and on TCP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <memory>

#include "tests/support/Emulator.h"
#include "tests/support/Harness.h"
#include "tests/support/QtTry.h"

namespace {

using ::testing::HasSubstr;

const QString kWaiting = QStringLiteral("Dispositivo desconectado. Esperando a que vuelva...");
const QString kConnected = QStringLiteral("Dispositivo conectado");
const QString kStopped = QStringLiteral("Sistema detenido");
constexpr int kLossMs = 3000;   // the loss is seen at once; room for a loaded machine
constexpr int kBackMs = 8000;   // an unplug of 5 s, then the watch or the fallback timer
constexpr int kSyncMs = 15000;  // a first synchronisation and the next dynamic block

// How often `text` occurs in `all`.
int Count(const QString& all, const QString& text) {
    return static_cast<int>(all.count(text));
}

class ReconnectE2E : public ::testing::Test {
protected:
    void TearDown() override {
        access.reset();
        form.reset();
    }

    [[nodiscard]] QString Link() const { return dir.filePath(QStringLiteral("encoder-tty")); }

    void StartEncoder(QStringList args) {
        ASSERT_TRUE(encoder.Start(args)) << "rds-encoder-emulator did not start";
    }

    // The window on `port` with the main timer running, as the program runs.
    void CreateForm(const QString& port, const std::string& moreIni = "") {
        form = CreateRealPortForm(dir, port, prompts, moreIni);
        Attach();
    }
    void Attach() {
        access = std::make_unique<MainFormTestAccess>(*form);
        access->StartTimer();
    }
    void Connect() {
        QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
        ASSERT_TRUE(access->Port().Connected()) << Errors();
    }

    QPushButton* Button(const char* name) { return access->Find<QPushButton>(name); }
    [[nodiscard]] QByteArray Ini() const {
        QFile file(dir.filePath(QStringLiteral("vexa-rds.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    [[nodiscard]] std::string Errors() const {
        return prompts->errors.join(QLatin1Char('\n')).toStdString();
    }
    [[nodiscard]] QString Log() const {
        QString all;
        const QDir logs(dir.filePath(QStringLiteral("Logs")));
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                all += QString::fromUtf8(f.readAll());
            }
        }
        return all;
    }
    // The commands the encoder received after the last line of the traffic log that
    // notes `event` (by default, its return after an unplug).
    [[nodiscard]] QStringList CommandsSinceTheReturn(
        const QString& event = QStringLiteral(" ! back as ")) const {
        const QString traffic = encoder.TrafficLog();
        const qsizetype back = traffic.lastIndexOf(event);
        if (back < 0) {
            return {};
        }
        QStringList commands;
        for (const QString& line : traffic.mid(back).split(QLatin1Char('\n'))) {
            const qsizetype mark = line.indexOf(QStringLiteral(" > "));
            if (mark == 23) {
                commands << line.mid(26);
            }
        }
        return commands;
    }

    void ExpectWaiting() {
        EXPECT_TRUE(access->Port().Waiting());
        EXPECT_EQ(access->Status(), kWaiting);
        EXPECT_EQ(Button("BtnConnect")->text(), QStringLiteral("Desconectar"));
        EXPECT_FALSE(Button("BtnOptions")->isEnabled());
        EXPECT_NE(Ini().indexOf("Connected=1"), -1) << "a restart during the wait waits";
    }

    QTemporaryDir dir;
    Emulator encoder;
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
};

// --- a serial adapter behind a stable link ----------------------------------------------

TEST_F(ReconnectE2E, UnpluggedForFiveSecondsTheProgramReopensAndTheDynamicTextGoesOn) {
    StartEncoder({QStringLiteral("--link"), Link(), QStringLiteral("--unplug-for"),
                  QStringLiteral("5000"), QStringLiteral("--renamed")});
    CreateForm(Link(),
               "[General]\r\nDebugLog=1\r\n[Txt Options]\r\nTextMode=1\r\n"
               "RTText=EL SOL DE LA MANANA\r\nScrollText=1\r\nTextScrollMode=0\r\n"
               "SecsPerBlock=2\r\nCharsPerBlock=2\r\n");
    Connect();
    QTRY_VERIFY_WITH_TIMEOUT(encoder.Commands().filter(QStringLiteral("PS=")).size() >= 1, kSyncMs);

    encoder.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Waiting(), kLossMs);
    ExpectWaiting();
    EXPECT_FALSE(access->DevicePresent());

    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Connected(), kBackMs);
    // Polling, synchronised and scrolling again, with nobody acting.
    QTRY_VERIFY_WITH_TIMEOUT(CommandsSinceTheReturn().filter(QStringLiteral("PS=")).size() >= 1,
                             kSyncMs);
    EXPECT_EQ(CommandsSinceTheReturn().value(0), QStringLiteral("PI?\\r"));
    EXPECT_EQ(access->Status(), kConnected);
    EXPECT_EQ(Button("BtnConnect")->text(), QStringLiteral("Desconectar"));
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
    const QString log = Log();
    EXPECT_EQ(Count(log, QStringLiteral("COM port lost, waiting for it to come back")), 1);
    EXPECT_EQ(Count(log, QStringLiteral("COM port back after ")), 1);
}

// In the static mode nothing is written between two polls, ten seconds apart: a line
// pulled and plugged back in between them is seen to go at once, and taken back at once
// when it returns, long before the next poll would have noticed anything. (QTest's own
// waits return quietly from a GoogleTest test on a time-out: hence qWaitFor here.)
TEST_F(ReconnectE2E, ALinePulledBetweenTwoPollsIsSeenAtOnceAndTakenBackOnItsReturn) {
    StartEncoder(
        {QStringLiteral("--link"), Link(), QStringLiteral("--unplug-for"), QStringLiteral("3000")});
    CreateForm(Link());
    Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return access->Status() == kConnected; }, kSyncMs));
    QTest::qWait(1000);  // the next poll is nine seconds away

    encoder.Unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return access->Port().Waiting(); }, kLossMs));
    ExpectWaiting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(Link()); }, kBackMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return access->Port().Connected(); }, kLossMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CommandsSinceTheReturn().isEmpty(); }, kLossMs));
    EXPECT_EQ(CommandsSinceTheReturn().value(0), QStringLiteral("PI?\\r"));
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

// A device that goes and comes back under the same name while the line is open (an
// adapter plugged out and in again in a moment) leaves the program holding a dead
// terminal: the new one is taken at once.
TEST_F(ReconnectE2E, ANameThatComesToLeadToAnotherTerminalIsTakenAtOnce) {
    StartEncoder({});
    Emulator second;
    ASSERT_TRUE(second.Start({})) << "a second rds-encoder-emulator did not start";
    ASSERT_TRUE(QFile::link(encoder.PtyPath(), Link()));
    CreateForm(Link());
    Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return access->Status() == kConnected; }, kSyncMs));

    const QString next = dir.filePath(QStringLiteral("next-link"));
    ASSERT_TRUE(QFile::link(second.PtyPath(), next));
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(Link()).constData()),
              0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.Commands().isEmpty(); }, kLossMs))
        << "the terminal now behind the name was not opened";
    EXPECT_EQ(second.Commands().value(0), QStringLiteral("PI?\\r"));
    EXPECT_TRUE(access->Port().Connected());
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

TEST_F(ReconnectE2E, DisconnectDuringTheWaitStopsItForGood) {
    StartEncoder(
        {QStringLiteral("--link"), Link(), QStringLiteral("--unplug-for"), QStringLiteral("3000")});
    CreateForm(Link());
    Connect();
    encoder.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Waiting(), kLossMs);
    ASSERT_FALSE(QFileInfo::exists(Link())) << "back too soon to tell";

    QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);

    EXPECT_FALSE(access->Port().Waiting());
    EXPECT_EQ(access->Status(), kStopped);
    EXPECT_EQ(Button("BtnConnect")->text(), QStringLiteral("Conectar"));
    EXPECT_NE(Ini().indexOf("Connected=0"), -1);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Link()), kBackMs);  // the device is back...
    QTest::qWait(2500);                                            // ...and stays alone
    EXPECT_FALSE(access->Port().Connected());
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

TEST_F(ReconnectE2E, ARestartDuringTheWaitWaitsAndOpensWhenTheDeviceIsBack) {
    StartEncoder(
        {QStringLiteral("--link"), Link(), QStringLiteral("--unplug-for"), QStringLiteral("4000")});
    CreateForm(Link());
    Connect();
    encoder.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Waiting(), kLossMs);
    access.reset();
    form.reset();  // the program ends during the wait
    ASSERT_FALSE(QFileInfo::exists(Link()));

    form = OpenRealPortForm(dir, prompts);
    Attach();
    ExpectWaiting();

    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Connected(), kBackMs);
    QTRY_COMPARE_WITH_TIMEOUT(access->Status(), kConnected, kLossMs);
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

// After a reboot the adapter may not be there yet, nor /dev/serial/by-id itself.
TEST_F(ReconnectE2E, AtStartUpAStableNameWhoseFolderIsMissingIsWaitedFor) {
    StartEncoder({});
    const QString byId = dir.filePath(QStringLiteral("serial/by-id"));
    const QString stable = byId + QStringLiteral("/usb-FTDI_FT232R_A1B2C3-if00-port0");
    CreateForm(stable, "[General]\r\nConnected=1\r\n");
    ExpectWaiting();
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();

    QTest::qWait(300);
    ASSERT_TRUE(QDir().mkpath(byId));
    QTest::qWait(300);
    ASSERT_TRUE(QFile::link(encoder.PtyPath(), stable));

    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Connected(), kBackMs);
    QTRY_COMPARE_WITH_TIMEOUT(access->Status(), kConnected, kSyncMs);
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

TEST_F(ReconnectE2E, WithReopeningOffALossGivesOneBoxAndTheReturnIsLeftAlone) {
    StartEncoder(
        {QStringLiteral("--link"), Link(), QStringLiteral("--unplug-for"), QStringLiteral("500")});
    CreateForm(Link(), "AutoReconnect=0\r\n");
    Connect();
    encoder.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!access->Port().Connected(), kLossMs);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(Link()), kBackMs);
    QTest::qWait(2500);

    EXPECT_FALSE(access->Port().Connected());
    EXPECT_FALSE(access->Port().Waiting());
    ASSERT_EQ(prompts->errors.size(), 1) << Errors();
    EXPECT_THAT(prompts->errors.front().toStdString(), HasSubstr("Se perdió la conexión"));
    EXPECT_EQ(access->Status(), kStopped);
    EXPECT_NE(Ini().indexOf("Connected=0"), -1);
}

// --- an encoder on the network ------------------------------------------------------------

TEST_F(ReconnectE2E, TcpEncoderKilledAndRestartedOnTheSamePortIsReopened) {
    StartEncoder({QStringLiteral("--tcp"), QStringLiteral("0")});
    const QString address = encoder.PtyPath();
    ASSERT_TRUE(address.startsWith(QStringLiteral("tcp://127.0.0.1:"))) << address.toStdString();
    CreateForm(address);
    Connect();
    QTRY_COMPARE_WITH_TIMEOUT(access->Status(), kConnected, kSyncMs);

    encoder.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Waiting(), kLossMs);
    ExpectWaiting();
    QTest::qWait(1000);  // a few tries against nobody
    StartEncoder({QStringLiteral("--tcp"), address.section(QLatin1Char(':'), -1)});

    QTRY_VERIFY_WITH_TIMEOUT(access->Port().Connected(), kBackMs);
    QTRY_COMPARE_WITH_TIMEOUT(access->Status(), kConnected, kSyncMs);
    EXPECT_EQ(CommandsSinceTheReturn(QStringLiteral(" ! client connected")).value(0),
              QStringLiteral("PI?\\r"));
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

TEST_F(ReconnectE2E, TcpPeerThatNeverAnswersIsASilentDevice) {
    StartEncoder({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--silent")});
    CreateForm(encoder.PtyPath());
    Connect();
    QTRY_COMPARE_WITH_TIMEOUT(access->Status(), QStringLiteral("Error! Dispositivo desconectado!"),
                              kLossMs);
    EXPECT_TRUE(access->Port().Connected());
    EXPECT_TRUE(prompts->errors.isEmpty()) << Errors();
}

}  // namespace
