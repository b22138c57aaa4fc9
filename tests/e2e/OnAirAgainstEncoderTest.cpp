// The whole loop through the air: the window writes to the virtual encoder on its
// terminal, the encoder writes the MPX of what it holds into a named pipe, and the
// program's on-air monitor listens to that pipe (its MPX command is `cat`), decodes it and
// compares. Real port, real clock, real time.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "onair/OnAirMonitor.h"
#include "tests/support/Emulator.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tests/support/QtTry.h"

namespace {

using ::testing::HasSubstr;

// The air's own latency and a loaded machine's.
constexpr int kOnAirMs = 8000;

onair::FieldState StateOf(OnAirMonitor& monitor, onair::AirField field) {
    return monitor.Checks().at(static_cast<std::size_t>(field)).state;
}

class OnAirAgainstEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
        ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    }

    void TearDown() override {
        access.reset();
        form.reset();
    }

    // The window listening to the encoder's air, connected, first synchronisation done.
    void Start(const std::string& moreIni = "", const QStringList& encoderArgs = {}) {
        ASSERT_TRUE(emulator.Start(QStringList{QStringLiteral("--mpx"), pipe} + encoderArgs));
        const std::string ini =
            "[General]\r\nDebugLog=1\r\n[OnAir]\r\nSource=Command\r\nCommand=cat '" +
            pipe.toStdString() + "'\r\nCommandRate=171000\r\n" + moreIni;
        form = CreateRealPortForm(dir, emulator.PtyPath(), prompts, ini);
        access = std::make_unique<MainFormTestAccess>(*form);
        ASSERT_TRUE(Click(access->Find<QPushButton>("BtnConnect")));
        ASSERT_TRUE(access->Port().Connected());
        access->Tick();
        ASSERT_TRUE(access->DevicePresent());
        QTRY_VERIFY_WITH_TIMEOUT(access->OnAir().Receiving(), kOnAirMs);
    }

    // The operator looks at the tab "En el aire".
    void ShowTheTab() {
        access->Find<QTabWidget>("PageControl1")
            ->setCurrentWidget(access->Find<QWidget>("TBOnAir"));
    }

    // A command to the encoder from somebody else on its terminal.
    void BehindTheProgramsBack(const QByteArray& command) {
        const int fd = ::open(emulator.PtyPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, command.constData(), static_cast<size_t>(command.size())),
                  command.size());
        QTest::qWait(200);
        ::close(fd);
    }

    // The debug log, all its hourly files.
    [[nodiscard]] std::string Logs() const {
        std::string all;
        const QDir logs(dir.filePath(QStringLiteral("Logs")));
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                all += file.readAll().toStdString();
            }
        }
        return all;
    }

    QTemporaryDir dir;
    QString pipe = dir.filePath(QStringLiteral("air.mpx"));
    Emulator emulator;
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
};

// What the first synchronisation read is on the air; a PI written from the station tab
// reaches it within its allowed time, and the tab says so.
TEST_F(OnAirAgainstEncoderTest, AStaticWriteIsOnTheAirInTime) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    OnAirMonitor& monitor = access->OnAir();
    QTRY_COMPARE_WITH_TIMEOUT(StateOf(monitor, onair::AirField::Ps), onair::FieldState::OnAir,
                              kOnAirMs);
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnAdvEdit")));
    ASSERT_TRUE(Type(access->Find<QLineEdit>("EdAdvPI"), QStringLiteral("5c1a")));
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnAdvOk")));
    ASSERT_EQ(access->AdvOptions().PI, 0x5C1A);
    ShowTheTab();
    QTRY_COMPARE_WITH_TIMEOUT(access->Find<QLabel>("LblCmpStatePI")->text(),
                              QStringLiteral("en el aire"), kOnAirMs);
    EXPECT_EQ(access->Find<QLabel>("LblAirPI")->text(), QStringLiteral("5C1A"));
    EXPECT_EQ(access->Find<QLabel>("LblOnAirStatus")->text(),
              QStringLiteral("En el aire: correcto"));
}

// Somebody changes the name on the encoder: the air carries it, the program did not
// write it; after its allowed time the line says "distinto", once, in every place.
TEST_F(OnAirAgainstEncoderTest, ANameChangedBehindTheProgramsBackIsDifferent) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    OnAirMonitor& monitor = access->OnAir();
    QTRY_COMPARE_WITH_TIMEOUT(StateOf(monitor, onair::AirField::Ps), onair::FieldState::OnAir,
                              kOnAirMs);
    QSignalSpy alarms(&monitor, &OnAirMonitor::AlarmChanged);
    ShowTheTab();
    BehindTheProgramsBack("PS=INTRUSO\r");
    QTRY_COMPARE_WITH_TIMEOUT(access->Find<QLabel>("LblCmpStatePS")->text(),
                              QStringLiteral("distinto"), kOnAirMs);
    EXPECT_EQ(access->Find<QLabel>("LblCmpOnAirPS")->text(), QStringLiteral("INTRUSO "));
    EXPECT_THAT(access->Find<QLabel>("LblOnAirStatus")->text().toStdString(),
                HasSubstr("PS distinto en el aire"));
    QTest::qWait(2000);
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_THAT(Logs(), HasSubstr("On air: alarm: PS differs: PS on air \"INTRUSO \""));
}

// The encoder goes away (its MPX goes on without RDS, as a transmitter's does): after
// ten seconds "No se recibe RDS".
TEST_F(OnAirAgainstEncoderTest, StoppedRdsShowsNoRds) {
    Start("", {QStringLiteral("--link"), dir.filePath(QStringLiteral("encoder")),
               QStringLiteral("--unplug-for"), QStringLiteral("60000")});
    ASSERT_FALSE(HasFatalFailure());
    emulator.Unplug();
    QTRY_VERIFY_WITH_TIMEOUT(access->OnAir().AlarmActive(onair::AlarmKind::NoRds), 16000);
    EXPECT_EQ(access->Find<QLabel>("LblOnAirStatus")->text(),
              QStringLiteral("En el aire: No se recibe RDS"));
    EXPECT_FALSE(access->OnAir().AlarmActive(onair::AlarmKind::NoStation));
}

// Dynamic mode: each block the pacing writes is seen on the air and counted.
TEST_F(OnAirAgainstEncoderTest, DynamicBlocksAreCountedOnTheAir) {
    Start("[Txt Options]\r\nTextMode=1\r\nRTText=EL SOL DE LA MANANA\r\nSecsPerBlock=4\r\n");
    ASSERT_FALSE(HasFatalFailure());
    access->StartTimer();
    ShowTheTab();
    QTRY_VERIFY_WITH_TIMEOUT(access->OnAir().Blocks().onAir >= 3, 25000);
    const onair::BlockTally blocks = access->OnAir().Blocks();
    EXPECT_EQ(blocks.missed, 0U);
    EXPECT_EQ(access->Find<QLabel>("LblAirMissed")->text(), QStringLiteral("0"));
    EXPECT_GE(access->Find<QLabel>("LblAirBlocksOnAir")->text().toInt(), 3);
}

}  // namespace
