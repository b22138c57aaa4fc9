// The real program against the virtual encoder, fed now-playing lines from outside the
// way an automation system and a shell script do: over TCP, over UDP and with
// `vexa-rds --now-playing`. Loopback addresses only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <functional>

#include "tests/support/Emulator.h"

namespace {

using ::testing::HasSubstr;

// Width of the stamp that starts each traffic-log line; Traffic looks for its marker and command
// right after it.
constexpr int kStampLength = 23;  // "yyyy-MM-dd HH:mm:ss.zzz"
// Written into the INI as SecsPerBlock and the base of the block period: 4000 + 300 + 500 gives
// 4800 ms.
constexpr int kSecsPerBlock = 4;
// A block period as the pacing keeps it: more than SecsPerBlock after the pause that
// follows a block, plus the tick.
constexpr qint64 kBlockPeriodMs = kSecsPerBlock * 1000 + 300 + 500;
// What the writes (TEXT= and its pause) and a loaded machine add.
constexpr qint64 kSlackMs = 1500;

// Empty when the environment names no build; SetUp then skips the test.
QString BinDir() {
    return qEnvironmentVariable("VEXA_BIN_DIR");
}

// Takes a free loopback TCP port and keeps it only if UDP can also bind that number without
// sharing, since the program listens for both on one number; gives up after 20 tries and returns
// 0.
quint16 FreePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer tcp;
        if (!tcp.listen(QHostAddress::LocalHost, 0)) {
            continue;
        }
        QUdpSocket udp;
        if (udp.bind(QHostAddress::LocalHost, tcp.serverPort(),
                     QAbstractSocket::DontShareAddress)) {
            return tcp.serverPort();
        }
    }
    return 0;
}

// A copy of vexa-rds in a folder of its own, run offscreen with a runtime folder of its
// own; the command runs the same copy with the same runtime folder.
class Program {
public:
    // Stopping in the destructor keeps a failed test from leaving the copy running.
    ~Program() { Stop(); }

    // Copies the binary into the private folder and writes the INI beside it; returns false if no
    // build folder is named, the copy fails or the INI cannot be written.
    [[nodiscard]] bool Start(const QString& ini) {
        exe_ = folder_.filePath(QStringLiteral("vexa-rds"));
        if (BinDir().isEmpty() || !QFile::copy(BinDir() + QStringLiteral("/vexa-rds"), exe_)) {
            return false;
        }
        QFile settings(folder_.filePath(QStringLiteral("vexa-rds.ini")));
        if (!settings.open(QIODevice::WriteOnly) || settings.write(ini.toUtf8()) < 0) {
            return false;
        }
        settings.close();
        process_.setProcessEnvironment(Environment());
        // The program's standard error goes to the test's own output.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(exe_, {});
        return process_.waitForStarted(5000);
    }

    // Asks the program to end and kills it if it has not finished within 5 seconds.
    void Stop() {
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    [[nodiscard]] bool Running() const { return process_.state() == QProcess::Running; }
    [[nodiscard]] qint64 Pid() const { return process_.processId(); }

    struct Result {
        int exitCode = -1;
        QString err;
    };
    // `vexa-rds --now-playing TEXT` (or with `stdinText` and "-"), as a script runs it.
    Result NowPlaying(const QString& text, const QByteArray& stdinText = {}) const {
        // Uses the same environment as the main process, so both share one runtime folder;
        // stdinText is written and the channel closed so a command reading standard input sees its
        // end. exitCode stays -1 if the command does not start or does not finish in 15 s.
        QProcess command;
        command.setProcessEnvironment(Environment());
        command.start(exe_, {QStringLiteral("--now-playing"), text});
        Result result;
        if (!command.waitForStarted(5000)) {
            return result;
        }
        command.write(stdinText);
        command.closeWriteChannel();
        if (command.waitForFinished(15000)) {
            result.exitCode = command.exitCode();
            result.err = QString::fromUtf8(command.readAllStandardError());
        }
        return result;
    }

    // Joins every file in the Logs folder in name order, decoded as Latin-1.
    [[nodiscard]] QString Log() const {
        QDir logs(folder_.filePath(QStringLiteral("Logs")));
        QString all;
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                all += QString::fromLatin1(f.readAll());
            }
        }
        return all;
    }

private:
    // The offscreen platform needs no display, and a private XDG_RUNTIME_DIR is shared by the main
    // process and each command run through this object.
    [[nodiscard]] QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        return env;
    }

    QTemporaryDir folder_;
    QTemporaryDir runtime_;
    QProcess process_;
    QString exe_;
};

// INI for one run: the given pseudo-terminal at 9600, 8N1, no flow control, connecting at start,
// debug log on, the given text mode (1 in the dynamic runs, 0 in the static one),
// kSecsPerBlock-second blocks and network reading on the given port.
QString Settings(const QString& pty, int textMode, quint16 port) {
    return QStringLiteral(
               "[ComPort]\nPort=%1\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\n"
               "FlowControl=None\n[General]\nConnected=1\nDebugLog=1\n[Txt Options]\n"
               "TextMode=%2\nRTText=EL SOL DE LA MANANA\nPSText=\nDRTS=0\nScrollText=1\n"
               "TextScrollMode=0\nSecsPerBlock=%3\nCharsPerBlock=2\nReadFromNetwork=1\n"
               "NetworkPort=%4\n")
        .arg(pty)
        .arg(textMode)
        .arg(kSecsPerBlock)
        .arg(port);
}

// Polls every 50 ms until done returns true or the timeout passes; it blocks the thread, so it
// suits only state changed by other processes.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// The TEXT command as the emulator lists it: the text padded with spaces to 64 characters and the
// carriage return written as a backslash and an r.
QString TextCommand(const QString& text) {
    return QStringLiteral("TEXT=") + text.leftJustified(64, QLatin1Char(' ')) +
           QStringLiteral("\\r");
}

class NowPlayingAgainstEncoderTest : public ::testing::Test {
protected:
    // Every test needs a named build and one port number free for both TCP and UDP.
    void SetUp() override {
        if (BinDir().isEmpty()) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
        port = FreePort();
        ASSERT_NE(port, 0);
    }

    // Starts the emulator and the program in dynamic mode, then waits up to 30 s for the first PS=
    // and 5 s for the log line that the listener is up, before any line is sent.
    void StartDynamic() {
        ASSERT_TRUE(emulator.Start());
        ASSERT_TRUE(program.Start(Settings(emulator.PtyPath(), 1, port)));
        ASSERT_TRUE(WaitFor([&] { return !Received(QStringLiteral("PS=")).isEmpty(); }, 30'000))
            << emulator.Commands().join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(WaitFor(
            [&] {
                return program.Log().contains(QStringLiteral("Listening for now-playing text"));
            },
            5'000));
    }

    // (time in ms since the epoch, command) of every received command.
    [[nodiscard]] QList<QPair<qint64, QString>> Traffic() const {
        QList<QPair<qint64, QString>> all;
        for (const QString& line : emulator.TrafficLog().split(QLatin1Char('\n'))) {
            // Only lines with " > " right after the stamp are commands; the stamp is parsed in
            // local time into milliseconds since the epoch.
            if (line.mid(kStampLength, 3) == QStringLiteral(" > ")) {
                all.append({QDateTime::fromString(line.left(kStampLength),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                .toMSecsSinceEpoch(),
                            line.mid(kStampLength + 3)});
            }
        }
        return all;
    }

    // Times of every received command starting with prefix, in log order.
    [[nodiscard]] QList<qint64> Received(const QString& prefix) const {
        QList<qint64> at;
        for (const auto& [time, command] : Traffic()) {
            if (command.startsWith(prefix)) {
                at << time;
            }
        }
        return at;
    }

    // When the first PS block after "TEXT=<text>" went out; 0 while it has not.
    [[nodiscard]] qint64 FirstBlockOf(const QString& text) const {
        bool seenText = false;
        for (const auto& [time, command] : Traffic()) {
            // Once the text's TEXT command has appeared, seenText stays true, so the first PS= at
            // or after it is returned.
            seenText = seenText || command == TextCommand(text);
            if (seenText && command.startsWith(QStringLiteral("PS="))) {
                return time;
            }
        }
        return 0;
    }

    // Sends one line and checks it reaches the encoder as the next blocks, within one
    // block period of being sent.
    void ExpectOnAirWithinABlockPeriod(const QString& text, const std::function<void()>& send) {
        // The time is taken before sending, so the measured delay includes the send itself.
        const qint64 sent = QDateTime::currentMSecsSinceEpoch();
        send();
        // Waits up to three block periods (14400 ms) for the text's first block, then requires it
        // within one period plus slack (6300 ms) of the send.
        ASSERT_TRUE(WaitFor([&] { return FirstBlockOf(text) > 0; }, 3 * kBlockPeriodMs))
            << text.toStdString() << ": " << emulator.Commands().join(' ').toStdString();
        EXPECT_LE(FirstBlockOf(text) - sent, kBlockPeriodMs + kSlackMs) << text.toStdString();
        // The next blocks: no block of the old text went out after the line (a block
        // already being written as it came aside).
        for (const qint64 at : Received(QStringLiteral("PS="))) {
            // The first PS= at least 100 ms after the send must be the new text's first block.
            if (at >= sent + 100) {
                EXPECT_EQ(at, FirstBlockOf(text)) << text.toStdString();
                break;
            }
        }
    }

    // Set by SetUp to a number free for both protocols.
    quint16 port = 0;
    Emulator emulator;
    Program program;
};

TEST_F(NowPlayingAgainstEncoderTest, TcpUdpAndTheCommandEachReachTheEncoderAsTheNextBlocks) {
    StartDynamic();

    // Each path sends its own mixed-case text, which arrives upper-cased, so FirstBlockOf matches
    // only that path's line.
    ExpectOnAirWithinABlockPeriod(QStringLiteral("UNO - POR TCP"), [&] {
        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(tcp.waitForConnected(3000));
        tcp.write("Uno - por TCP\r\n");
        ASSERT_TRUE(tcp.waitForBytesWritten(3000));
        tcp.disconnectFromHost();
    });
    ExpectOnAirWithinABlockPeriod(QStringLiteral("DOS - POR UDP"), [&] {
        QUdpSocket udp;
        // 13 is the byte length of the datagram.
        ASSERT_EQ(udp.writeDatagram("Dos - por UDP", QHostAddress::LocalHost, port), 13);
    });
    ExpectOnAirWithinABlockPeriod(QStringLiteral("TRES - POR ORDEN"), [&] {
        const Program::Result result = program.NowPlaying(QStringLiteral("Tres - por orden"));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    });
    ExpectOnAirWithinABlockPeriod(QStringLiteral("CUATRO - DE LA ENTRADA"), [&] {
        // With "-" the command reads standard input, and only the first line reaches the encoder.
        const Program::Result result =
            program.NowPlaying(QStringLiteral("-"), "Cuatro - de la entrada\nresto\n");
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    });

    // In order, each once, and every block still followed by SAVE.
    const QStringList texts =
        emulator.Commands().filter(QRegularExpression(QStringLiteral("^TEXT=")));
    // The last four TEXT commands must be exactly these, in order; a repeated or lost line would
    // shift them.
    EXPECT_EQ(texts.mid(texts.size() - 4),
              (QStringList{TextCommand(QStringLiteral("UNO - POR TCP")),
                           TextCommand(QStringLiteral("DOS - POR UDP")),
                           TextCommand(QStringLiteral("TRES - POR ORDEN")),
                           TextCommand(QStringLiteral("CUATRO - DE LA ENTRADA"))}));
    const QStringList commands = emulator.Commands();
    // Every PS= must be followed directly by SAVE, including the blocks written while lines came
    // in.
    for (int i = 0; i + 1 < commands.size(); ++i) {
        if (commands[i].startsWith(QStringLiteral("PS="))) {
            EXPECT_EQ(commands[i + 1], QStringLiteral("SAVE\\r")) << "after command " << i;
        }
    }
    const std::string log = program.Log().toStdString();
    EXPECT_THAT(log, HasSubstr("Now-playing text from network (127.0.0.1): \"UNO - POR TCP\"."));
    EXPECT_THAT(log, HasSubstr("Now-playing text from command: \"TRES - POR ORDEN\"."));
}

TEST_F(NowPlayingAgainstEncoderTest, FloodOfDatagramsKeepsTheTextOnTimeAndTheNewestWins) {
    StartDynamic();
    QProcess flood;
    // Runs the now-playing-sender helper in flood mode against the UDP port, with the text
    // expected to win given last.
    flood.start(BinDir() + QStringLiteral("/now-playing-sender"),
                {QStringLiteral("--udp"), QString::number(port), QStringLiteral("--flood"),
                 QStringLiteral("10000"), QStringLiteral("--for"), QStringLiteral("3"),
                 QStringLiteral("Despues de la avalancha")});
    // Waits up to 20 s for the sender and requires success; floodEnd is taken after it ends.
    ASSERT_TRUE(flood.waitForFinished(20'000));
    ASSERT_EQ(flood.exitCode(), 0);
    const qint64 floodEnd = QDateTime::currentMSecsSinceEpoch();

    ASSERT_TRUE(WaitFor([&] { return FirstBlockOf(QStringLiteral("DESPUES DE LA AVALANCHA")) > 0; },
                        3 * kBlockPeriodMs));
    // Even after the flood, the final text must reach the air within one block period plus slack.
    EXPECT_LE(FirstBlockOf(QStringLiteral("DESPUES DE LA AVALANCHA")) - floodEnd,
              kBlockPeriodMs + kSlackMs);
    EXPECT_TRUE(program.Running());
    // The blocks kept their pace through the flood.
    const QList<qint64> blocks = Received(QStringLiteral("PS="));
    // No gap between consecutive blocks may reach 6300 ms.
    for (int k = 1; k < blocks.size(); ++k) {
        EXPECT_LT(blocks[k] - blocks[k - 1], kBlockPeriodMs + kSlackMs) << "block " << k;
    }
    // At most one update a second came through.
    const int applied = program.Log().count(QStringLiteral("Now-playing text from network"));
    // The log line appears once per applied update; 3 matches the flood's seconds, and 2 more are
    // allowed.
    EXPECT_LE(applied, 3 + 2);
}

// In static mode (TextMode 0), the command must exit with 1, name the static mode, and cause no
// TEXT or PS write.
TEST_F(NowPlayingAgainstEncoderTest, CommandIsRefusedInStaticModeAndWritesNothing) {
    ASSERT_TRUE(emulator.Start());
    ASSERT_TRUE(program.Start(Settings(emulator.PtyPath(), 0, port)));
    // Waits for the startup writes to end, so the command count taken next is the baseline.
    ASSERT_TRUE(WaitFor([&] { return program.Log().contains(QStringLiteral("Reading finished.")); },
                        20'000));
    const int before = emulator.Commands().size();

    const Program::Result result = program.NowPlaying(QStringLiteral("Artista - Tema"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err.toStdString(), HasSubstr("modo Estático"));
    // 1.5 s gives an accepted line time to reach the encoder before the new commands are checked.
    QThread::msleep(1500);
    EXPECT_EQ(
        emulator.Commands().mid(before).filter(QRegularExpression(QStringLiteral("^(TEXT|PS)="))),
        QStringList());
    // Static mode does not listen either.
    QTcpServer free;
    // Binding this port here succeeds only if the program holds no TCP listener on it.
    EXPECT_TRUE(free.listen(QHostAddress::LocalHost, port));
}

TEST_F(NowPlayingAgainstEncoderTest, CommandWithoutARunningProgramFailsAndSaysSo) {
    // Starting then stopping leaves the copy in place with nothing running, so the command must
    // fail and say the program is not running.
    ASSERT_TRUE(program.Start(QStringLiteral("[General]\nDebugLog=0\n")));
    program.Stop();
    const Program::Result result = program.NowPlaying(QStringLiteral("Artista - Tema"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err.toStdString(), HasSubstr("no está en ejecución"));
}

}  // namespace
