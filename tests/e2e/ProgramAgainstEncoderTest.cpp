// The real program against the virtual encoder on a pseudo-terminal: the start with
// the port reopened, the first synchronisation, the dynamic text on the wire, a
// programme of the schedule that starts, and a message between passes of the text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <cstdio>
#include <functional>

#include "tests/support/Emulator.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::HasSubstr;

// Received splits each traffic line at this offset: the first 23 characters parse as the time
// stamp, and " > " plus the wanted prefix must begin at index 23.
constexpr int kStampLength = 23;  // "yyyy-MM-dd HH:mm:ss.zzz"

// A copy of vexa-rds in a folder of its own with the given settings file, run offscreen
// with a runtime folder of its own, so that parallel runs do not meet as one instance.
class Program {
public:
    // Stop runs in the destructor body, before the member folders are destroyed, so a test that
    // ends on a failed assertion does not leave the copied program running in a removed folder.
    ~Program() { Stop(); }

    // Start runs once per Program: QFile::copy does not overwrite, so a second call finds the copy
    // already there and returns false.
    [[nodiscard]] bool Start(const QString& ini) {
        const QString binDir = qEnvironmentVariable("VEXA_BIN_DIR");
        const QString exe = folder_.filePath(QStringLiteral("vexa-rds"));
        // An empty VEXA_BIN_DIR, or a copy that fails, gives false before anything is written.
        if (binDir.isEmpty() || !QFile::copy(binDir + QStringLiteral("/vexa-rds"), exe)) {
            return false;
        }
        QFile settings(folder_.filePath(QStringLiteral("vexa-rds.ini")));
        // A write that returns -1 fails Start. The file is closed before the program starts, so
        // the program reads it complete.
        if (!settings.open(QIODevice::WriteOnly) || settings.write(ini.toUtf8()) < 0) {
            return false;
        }
        settings.close();
        // The test's whole environment is kept, and only the display platform and runtime folder
        // are replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        process_.setProcessEnvironment(env);
        // The program's stderr goes straight to the test's stderr. Its stdout stays with QProcess
        // and is never read here.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(exe, {});
        // Waits up to 5 s; true only once the process is running.
        return process_.waitForStarted(5000);
    }

    // SIGTERM ends the session: the program closes without asking.
    void Stop() {
        // Returns at once on a process that never started or already ended, so an explicit Stop
        // followed by the destructor's Stop is harmless.
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        // SIGTERM first. If the program has not finished after 5 s, it is killed and waited on for
        // up to 3 s more.
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    [[nodiscard]] bool Running() const { return process_.state() == QProcess::Running; }

    // The debug log, all hourly files.
    [[nodiscard]] QString Log() const {
        QDir logs(folder_.filePath(QStringLiteral("Logs")));
        QString all;
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                // Latin-1 decodes any byte sequence, so a log with stray bytes still reads whole.
                all += QString::fromLatin1(f.readAll());
            }
        }
        return all;
    }

private:
    QTemporaryDir folder_;
    QTemporaryDir runtime_;
    QProcess process_;
};

// Settings for the encoder's terminal, connected at the last exit, with the debug log.
QString Settings(const QString& pty, const QString& textOptions) {
    // Port is the emulator's pseudo-terminal. textOptions lands under [Txt Options] at the end, so
    // callers can append further sections, as the schedule and message tests do.
    return QStringLiteral(
               "[ComPort]\nPort=%1\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\n"
               "FlowControl=None\n[General]\nConnected=1\nDebugLog=1\n[Txt Options]\n%2")
        .arg(pty, textOptions);
}

// Waits in real time until `done` holds; false after timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    // done() is checked before the deadline, so even a timeout of 0 checks once. Polling every 100
    // ms can overshoot the timeout by up to that much.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

bool StartsWith(const QStringList& list, const QStringList& prefix) {
    // Extra commands after the prefix are allowed. Example: {A,B,C} starts with {A,B} but not with
    // {B}, and an empty prefix always matches.
    return list.size() >= prefix.size() && list.mid(0, prefix.size()) == prefix;
}

// The station reads of the traffic log, as the other suites spell them.
QStringList StationQueries() {
    // Converts kStationQueries to QString so they can be appended to the expected command lists.
    QStringList queries;
    for (const std::string& query : kStationQueries) {
        queries += QString::fromStdString(query);
    }
    return queries;
}

class ProgramAgainstEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a build, Program::Start would fail on the copy, so the test is skipped instead.
        if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
    }

    // The time stamps of the received commands that start with `prefix`, in ms since
    // the epoch.
    [[nodiscard]] QList<qint64> Received(const QString& prefix) const {
        QList<qint64> at;
        // For prefix "PS=", the mark is " > PS=". Lines whose text at index 23 differs are
        // skipped, including the empty piece after a final newline.
        const QString mark = QStringLiteral(" > ") + prefix;
        for (const QString& line : emulator.TrafficLog().split(QLatin1Char('\n'))) {
            if (line.mid(kStampLength, mark.size()) == mark) {
                // The stamp is parsed as local time into ms since the epoch, so differences
                // between entries are intervals in ms.
                at << QDateTime::fromString(line.left(kStampLength),
                                            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                          .toMSecsSinceEpoch();
            }
        }
        return at;
    }

    Emulator emulator;
    Program program;
};

TEST_F(ProgramAgainstEncoderTest, StaticModeStartReadsEveryValueOfTheEncoder) {
    QTemporaryDir stateDir;
    QFile state(stateDir.filePath(QStringLiteral("state.txt")));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    // These lines seed the emulator's values, which the log checks below expect to be read back.
    state.write("PS=RADIO 1\nPI=1A2B\nAF1=005\n");
    state.close();
    ASSERT_TRUE(emulator.Start({QStringLiteral("--state"), state.fileName()}));
    ASSERT_TRUE(program.Start(Settings(emulator.PtyPath(), QStringLiteral("TextMode=0\n"))));

    // The order is PI?, PS? and TEXT? twice (the second time without PI?), then DRTS?, then the
    // station reads. Only this prefix is checked.
    QStringList expected = {QStringLiteral("PI?\\r"),   QStringLiteral("PS?\\r"),
                            QStringLiteral("TEXT?\\r"), QStringLiteral("PS?\\r"),
                            QStringLiteral("TEXT?\\r"), QStringLiteral("DRTS?\\r")};
    expected += StationQueries();
    EXPECT_TRUE(WaitFor([&] { return StartsWith(emulator.Commands(), expected); }, 15'000))
        << emulator.Commands().join(QLatin1Char(' ')).toStdString();
    // The log is written as the program goes, so the test waits for "Reading finished." before
    // looking for the values read.
    EXPECT_TRUE(WaitFor([&] { return program.Log().contains(QStringLiteral("Reading finished.")); },
                        5'000));

    const std::string log = program.Log().toStdString();
    EXPECT_THAT(log, HasSubstr("Reading all values from RDS."));
    EXPECT_THAT(log, HasSubstr("Value \"RADIO 1\" from command \"PS?\"."));
    EXPECT_THAT(log, HasSubstr("Value \"1A2B\" from command \"PI?\"."));
    EXPECT_THAT(log, HasSubstr("Value \"005\" from command \"AF1?\"."));
    EXPECT_TRUE(program.Running());
}

TEST_F(ProgramAgainstEncoderTest, DynamicModeScrollsFormattedBlocksSpacedBySecsPerBlock) {
    ASSERT_TRUE(emulator.Start());
    ASSERT_TRUE(program.Start(Settings(
        emulator.PtyPath(), QStringLiteral("TextMode=1\nRTText=EL SOL DE LA MANANA\nPSText=\n"
                                           "DRTS=0\nScrollText=1\nTextScrollMode=0\n"
                                           "SecsPerBlock=4\nCharsPerBlock=2\n"))));

    ASSERT_TRUE(WaitFor([&] { return Received(QStringLiteral("PS=")).size() >= 3; }, 30'000))
        << emulator.Commands().join(QLatin1Char(' ')).toStdString();
    // Stopping first fixes the command list, so the checks below see one snapshot that cannot
    // grow.
    program.Stop();

    const QStringList commands = emulator.Commands();
    QStringList sync = {QStringLiteral("PI?\\r"), QStringLiteral("PS?\\r"),
                        QStringLiteral("TEXT?\\r")};
    sync += StationQueries();
    // After the station reads, the program writes DRTS=0 and then SAVE.
    sync += {QStringLiteral("DRTS=0\\r"), QStringLiteral("SAVE\\r")};
    EXPECT_TRUE(StartsWith(commands, sync)) << commands.join(QLatin1Char(' ')).toStdString();
    // Exactly one TEXT=, padded to 64 characters: "EL SOL DE LA MANANA" is 19 characters plus 45
    // spaces.
    EXPECT_EQ(commands.filter(QRegularExpression(QStringLiteral("^TEXT="))),
              QStringList{QStringLiteral("TEXT=EL SOL DE LA MANANA") +
                          QString(45, QLatin1Char(' ')) + QStringLiteral("\\r")});
    const QStringList blocks = commands.filter(QRegularExpression(QStringLiteral("^PS=")));
    ASSERT_GE(blocks.size(), 3);
    // Each block is 8 characters with the words centred and any odd space on the right: "EL SOL"
    // (6) gets one space on each side, "DE LA" (5) gets one before and two after.
    EXPECT_EQ(blocks.mid(0, 3),
              (QStringList{QStringLiteral("PS= EL SOL \\r"), QStringLiteral("PS= DE LA  \\r"),
                           QStringLiteral("PS= MANANA \\r")}));
    // Every PS= must be followed at once by SAVE. The i + 1 bound leaves a PS= in last place
    // unchecked.
    for (int i = 0; i + 1 < commands.size(); ++i) {
        if (commands[i].startsWith(QStringLiteral("PS="))) {
            EXPECT_EQ(commands[i + 1], QStringLiteral("SAVE\\r")) << "after command " << i;
        }
    }
    const QList<qint64> times = Received(QStringLiteral("PS="));
    for (int k = 1; k < times.size(); ++k) {
        // SecsPerBlock=4 means each gap must lie strictly between 4000 and 6000 ms, for example
        // 4120 ms between two blocks.
        EXPECT_GT(times[k] - times[k - 1], 4'000) << "block " << k;
        EXPECT_LT(times[k] - times[k - 1], 4'000 + 2'000) << "block " << k;
    }
}

// A programme that starts a minute ahead (at the next whole minute at least 15 s away,
// so the program has started and read the encoder first) puts its PS and PTY on the
// encoder, which keeps them after SAVE.
TEST_F(ProgramAgainstEncoderTest, AProgrammeAMinuteAheadPutsItsPsAndPtyOnTheEncoder) {
    QTemporaryDir stateDir;
    const QString statePath = stateDir.filePath(QStringLiteral("state.txt"));
    ASSERT_TRUE(emulator.Start({QStringLiteral("--state"), statePath}));
    const QDateTime now = QDateTime::currentDateTime();
    // Adding 75 s and then dropping the seconds lands on a whole minute 15 to 75 s ahead. Example:
    // 10:00:50 becomes 10:02:05, then 10:02:00, which is 70 s away.
    QDateTime boundary = now.addSecs(15 + 60);
    boundary.setTime(QTime(boundary.time().hour(), boundary.time().minute()));
    // QTime::addSecs wraps at midnight, so a 23:59 start ends at 00:00.
    const QTime end = boundary.time().addSecs(60);
    const QString schedule =
        QStringLiteral("[Schedule1]\nName=NOTICIAS\nDays=\nStart=%1\nEnd=%2\nPS=NOTICIAS\nPTY=1\n")
            .arg(boundary.time().toString(QStringLiteral("HH:mm")),
                 end.toString(QStringLiteral("HH:mm")));
    ASSERT_TRUE(
        program.Start(Settings(emulator.PtyPath(), QStringLiteral("TextMode=0\n")) + schedule));

    // The wait covers the time left until the boundary plus 10 s for the program to act.
    ASSERT_TRUE(WaitFor([&] { return !Received(QStringLiteral("PTY=1")).isEmpty(); },
                        static_cast<int>(now.msecsTo(boundary)) + 10'000))
        << emulator.Commands().join(QLatin1Char(' ')).toStdString();
    // value(0) gives 0 when no PS=NOTICIAS arrived, which makes lateMs hugely negative and fails
    // the check below.
    const qint64 lateMs =
        Received(QStringLiteral("PS=NOTICIAS")).value(0) - boundary.toMSecsSinceEpoch();
    // Printed so the delay can be seen even in passing runs.
    std::printf("schedule boundary: first command %lld ms after the boundary\n",
                static_cast<long long>(lateMs));
    EXPECT_GE(lateMs, 0);
    EXPECT_LT(lateMs, 2'000) << "a tick and no more (on a busy machine)";
    // The panel reads the PS back from the encoder after the change.
    EXPECT_TRUE(WaitFor(
        [&] {
            return program.Log().contains(
                QStringLiteral("Value \"NOTICIAS\" from command \"PS?\"."));
        },
        5'000))
        << "read back from the encoder";
    EXPECT_TRUE(WaitFor(
        [&] {
            // The state file is reopened on each poll, because the emulator rewrites it after
            // SAVE.
            QFile state(statePath);
            const QString saved =
                state.open(QIODevice::ReadOnly) ? QString::fromLatin1(state.readAll()) : QString();
            return saved.contains(QStringLiteral("PS=NOTICIAS")) &&
                   saved.contains(QStringLiteral("PTY=1"));
        },
        5'000))
        << "the encoder keeps them after SAVE";
    EXPECT_THAT(program.Log().toStdString(), HasSubstr("Schedule: NOTICIAS starts."));
}

TEST_F(ProgramAgainstEncoderTest, AMessageGoesOutBetweenPassesOfTheMainText) {
    ASSERT_TRUE(emulator.Start());
    ASSERT_TRUE(program.Start(
        Settings(
            emulator.PtyPath(),
            QStringLiteral("TextMode=1\nRTText=EL SOL DE LA MANANA\nPSText=\nDRTS=0\n"
                           "ScrollText=1\nTextScrollMode=0\nSecsPerBlock=4\nCharsPerBlock=2\n")) +
        QStringLiteral("[Message1]\nText=LLAMA AL 555\nEvery=1\n")));

    // Six PS= blocks cover one pass of the text, the message, and the start of the next pass.
    ASSERT_TRUE(WaitFor([&] { return Received(QStringLiteral("PS=")).size() >= 6; }, 60'000))
        << emulator.Commands().join(QLatin1Char(' ')).toStdString();
    program.Stop();
    const QStringList commands = emulator.Commands();
    // The message comes after the text's three blocks. "LLAMA AL" fills a block exactly, and "555"
    // (3) is centred as two spaces, 555, three spaces. Then the text starts again.
    EXPECT_EQ(commands.filter(QRegularExpression(QStringLiteral("^PS="))).mid(0, 6),
              (QStringList{QStringLiteral("PS= EL SOL \\r"), QStringLiteral("PS= DE LA  \\r"),
                           QStringLiteral("PS= MANANA \\r"), QStringLiteral("PS=LLAMA AL\\r"),
                           QStringLiteral("PS=  555   \\r"), QStringLiteral("PS= EL SOL \\r")}));
    // TEXT= is resent on each pass: main, message, main. "LLAMA AL 555" is 12 characters plus 52
    // spaces, making 64.
    EXPECT_EQ(
        commands.filter(QRegularExpression(QStringLiteral("^TEXT="))).mid(0, 3),
        (QStringList{
            QStringLiteral("TEXT=EL SOL DE LA MANANA") + QString(45, u' ') + QStringLiteral("\\r"),
            QStringLiteral("TEXT=LLAMA AL 555") + QString(52, u' ') + QStringLiteral("\\r"),
            QStringLiteral("TEXT=EL SOL DE LA MANANA") + QString(45, u' ') +
                QStringLiteral("\\r")}));
}

}  // namespace
