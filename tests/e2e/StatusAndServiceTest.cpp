// The real executable seen from outside, as a monitoring system, a script and the
// service manager see it: `--status` and its exit codes, `--set-web-password` with and
// without a running copy, the runtime folder without XDG_RUNTIME_DIR, and READY=1,
// WATCHDOG=1 and STATUS= on the notify socket of a Type=notify unit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "tests/support/ChildProcess.h"
#include "tests/support/Emulator.h"

namespace {

using ::testing::HasSubstr;

// Bounds every wait on the program in this file: its start, the polls in StatusUntil, the reads in
// OutputUntil and the notify socket.
constexpr int kStartMs = 15'000;

// The exit code stays -1 when the command has not finished within its 30 seconds, so a hung
// command fails every exit-code check instead of passing as 0.
struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// One settings file, the program that drives it, and commands against it.
class Station {
public:
    // Each Station gets its own runtime and temporary folders, so copies in different tests never
    // find each other. The offscreen platform lets the window start without a display. The
    // service-manager variables are removed so the program acts as a plain process unless a test
    // puts them back before Start.
    Station() {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env_.insert(QStringLiteral("TMPDIR"), temp_.path());
        env_.remove(QStringLiteral("JOURNAL_STREAM"));
        env_.remove(QStringLiteral("NOTIFY_SOCKET"));
        env_.remove(QStringLiteral("WATCHDOG_USEC"));
        // With stderr merged into stdout, OutputUntil's readAll also sees the messages the program
        // writes to standard error.
        program_.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Station() { ChildProcess::End(program_, 5000); }
    [[nodiscard]] QString Ini() const { return dir_.filePath(QStringLiteral("station.ini")); }
    // ASSERT_TRUE inside a void helper only leaves WriteIni, not the test; the test goes on and
    // then fails on its own checks.
    void WriteIni(const QByteArray& text) {
        QFile file(Ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    [[nodiscard]] QByteArray ReadIni() const {
        QFile file(Ini());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QProcessEnvironment& Env() { return env_; }
    [[nodiscard]] QString Temp() const { return temp_.path(); }

    // The environment is copied into the process here, so any Env() change must be made before
    // Start.
    void Start() {
        program_.setProcessEnvironment(env_);
        program_.start(Binary(), {QStringLiteral("--config"), Ini()});
        ASSERT_TRUE(program_.waitForStarted(kStartMs));
    }
    [[nodiscard]] bool Running() const { return program_.state() == QProcess::Running; }
    QProcess& Program() { return program_; }

    // Each command is a separate run of the same binary against the same INI and environment.
    // Closing the write channel gives the program end of input, so an empty `input` reaches it as
    // no password at all. Output is collected even after a timeout.
    Outcome Command(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess command;
        command.setProcessEnvironment(env_);
        command.start(Binary(), QStringList{QStringLiteral("--config"), Ini()} + arguments);
        command.write(input);
        command.closeWriteChannel();
        Outcome run;
        if (command.waitForFinished(30'000)) {
            run.exit = command.exitCode();
        }
        run.out = command.readAllStandardOutput().toStdString();
        run.err = command.readAllStandardError().toStdString();
        return run;
    }
    // `--status` until it gives `exit` and says `shown` (the running copy needs a moment
    // to poll, and the panel's values follow the first answer).
    Outcome StatusUntil(int exit, QStringList more = {}, const std::string& shown = {}) {
        // Runs at least once and returns the last try even when the deadline passes unmatched, so
        // callers still check `exit`. With the default `shown`, only the exit code decides.
        const QDeadlineTimer deadline(kStartMs);
        Outcome run;
        do {
            run = Command(QStringList{QStringLiteral("--status")} + more);
            if (run.exit == exit && run.out.find(shown) != std::string::npos) {
                break;
            }
            QThread::msleep(200);
        } while (!deadline.hasExpired());
        return run;
    }

    // SetUp skips every test when VEXA_BIN_DIR is empty, so this path is only built when a build
    // was named.
    static QString Binary() {
        return qEnvironmentVariable("VEXA_BIN_DIR") + QStringLiteral("/vexa-rds");
    }

private:
    // The folders are removed when the Station is destroyed. The destructor ends the program
    // first, so it never runs in a folder that has gone.
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
    QTemporaryDir temp_;
    QProcessEnvironment env_;
    QProcess program_;
};

class StatusAndServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
    }
};

// The codes are traced in order: 3 before any copy runs, 0 once the encoder answers, and 1 after
// the encoder goes away.
TEST_F(StatusAndServiceTest, StatusExitCodesAreThoseOfMonitoringPlugins) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start());
    Station station;
    station.WriteIni("[ComPort]\r\nPort=" + emulator.PtyPath().toUtf8() +
                     "\r\n[General]\r\nConnected=1\r\n");
    // Runs before Start, so this shows the answer given when no running copy can be found.
    Outcome run = station.Command({QStringLiteral("--status")});
    EXPECT_EQ(run.exit, 3) << "no copy runs";
    EXPECT_THAT(run.err, HasSubstr("no está en ejecución"));

    station.Start();
    // The test waits for the PS text and not just exit 0, because the panel's values only follow
    // the first answer.
    run = station.StatusUntil(0, {}, "PS en el codificador: «VEXA RDS»");
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("el codificador responde"));
    EXPECT_THAT(run.out, HasSubstr("PS en el codificador: «VEXA RDS»"));
    run = station.Command({QStringLiteral("--status"), QStringLiteral("--json")});
    EXPECT_EQ(run.exit, 0);
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(json[QStringLiteral("link")].toString(), QStringLiteral("connected"));
    EXPECT_EQ(json[QStringLiteral("encoder")].toObject()[QStringLiteral("ps")].toString(),
              QStringLiteral("VEXA RDS"));
    // The encoder pulled: waiting for it.
    emulator.Stop();
    // Stopping the emulator removes the terminal, and the running copy must move on to code 1.
    run = station.StatusUntil(1);
    EXPECT_EQ(run.exit, 1) << run.out << run.err;
}

// The running copy's merged output until it holds `text`, or all of it after `ms`.
std::string OutputUntil(QProcess& program, const std::string& text, int ms) {
    // Polls in 200 ms steps and adds up all output; after `ms` it returns what came, so callers
    // check the text themselves.
    const QDeadlineTimer deadline(ms);
    std::string output;
    while (output.find(text) == std::string::npos && !deadline.hasExpired()) {
        program.waitForReadyRead(200);
        output += program.readAll().toStdString();
    }
    return output;
}

// A port that another program holds at start-up (a modem prober at boot) is waited for:
// without a window the reason and the status go to standard error, "Connected" stays,
// and the port is opened once it is free.
TEST_F(StatusAndServiceTest, APortHeldAtStartUpIsToldOnStandardErrorAndOpenedOnceFree) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start());
    // Holding the terminal open first makes the program's own open fail with the port in use.
    auto holder = std::make_unique<QSerialPort>(emulator.PtyPath());
    ASSERT_TRUE(holder->open(QIODevice::ReadWrite)) << holder->errorString().toStdString();
    Station station;
    station.WriteIni("[ComPort]\r\nPort=" + emulator.PtyPath().toUtf8() +
                     "\r\n[General]\r\nConnected=1\r\n");
    station.Start();

    const std::string waiting = "vexa-rds: Dispositivo desconectado. Esperando a que vuelva...";
    const std::string output = OutputUntil(station.Program(), waiting, kStartMs);
    EXPECT_THAT(output, HasSubstr("vexa-rds: No se pudo abrir el puerto serie "));
    EXPECT_THAT(output, HasSubstr("el puerto está en uso por otro programa"));
    EXPECT_THAT(output, HasSubstr(waiting));
    // The failed open must not clear Connected in the INI, or the copy would not reconnect on its
    // own.
    EXPECT_THAT(station.ReadIni().toStdString(), HasSubstr("Connected=1"));

    // Releasing the port is the only change; the running copy must notice it unaided and report
    // that it is connected.
    holder.reset();
    const Outcome run = station.StatusUntil(0);
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_THAT(OutputUntil(station.Program(), "vexa-rds: Dispositivo conectado", kStartMs),
                HasSubstr("vexa-rds: Dispositivo conectado"));
}

TEST_F(StatusAndServiceTest, StoppedAndSilentEncodersAreTold) {
    Station stopped;
    // A path under /dev/null cannot exist, and with Connected=0 the copy stays stopped, which
    // gives code 2.
    stopped.WriteIni("[ComPort]\r\nPort=/dev/null/none\r\n[General]\r\nConnected=0\r\n");
    stopped.Start();
    Outcome run = stopped.StatusUntil(2);
    EXPECT_EQ(run.exit, 2) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Sistema detenido"));

    Emulator silent;
    // The silent emulator gives the copy a terminal that opens but never answers, which gives code
    // 1.
    ASSERT_TRUE(silent.Start({QStringLiteral("--silent")}));
    Station deaf;
    deaf.WriteIni("[ComPort]\r\nPort=" + silent.PtyPath().toUtf8() +
                  "\r\n[General]\r\nConnected=1\r\n");
    deaf.Start();
    run = deaf.StatusUntil(1);
    EXPECT_EQ(run.exit, 1) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("no responde"));
}

TEST_F(StatusAndServiceTest, WithoutXdgRuntimeDirTheCommandsStillFindTheCopy) {
    Station station;
    station.Env().remove(QStringLiteral("XDG_RUNTIME_DIR"));
    station.WriteIni("[Txt Options]\r\nTextMode=1\r\n[General]\r\nConnected=0\r\n");
    station.Start();
    // Code 2 here proves the command found the running copy; a copy not found would give 3.
    EXPECT_EQ(station.StatusUntil(2).exit, 2);
    // The running copy is reached: it answers that with its port closed the text
    // would not go on the air (a copy not found would say that none runs).
    const Outcome nowPlaying =
        station.Command({QStringLiteral("--now-playing"), QStringLiteral("UNO")});
    EXPECT_EQ(nowPlaying.exit, 1) << nowPlaying.err;
    EXPECT_THAT(nowPlaying.err, HasSubstr("no está conectado al codificador"));
    // The folder the program made for itself, where the session gives none: private.
    if (QFileInfo::exists(QStringLiteral("/run/user/%1").arg(::getuid()))) {
        return;
    }
    const QString own =
        QDir(station.Temp()).filePath(QStringLiteral("vexa-rds-%1").arg(::getuid()));
    struct stat facts {};
    // lstat does not follow a symbolic link, so the mode checked is the folder's own. The 07777
    // mask keeps the setuid, setgid and sticky bits, so any of them also fails the test.
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0700U);
}

TEST_F(StatusAndServiceTest, AFolderOthersCanWriteIsRefusedWithAMessage) {
    Station station;
    station.Env().remove(QStringLiteral("XDG_RUNTIME_DIR"));
    station.WriteIni("[General]\r\nConnected=0\r\n");
    // Planted before the program ever ran (another user could have made it).
    const QString own =
        QDir(station.Temp()).filePath(QStringLiteral("vexa-rds-%1").arg(::getuid()));
    ASSERT_TRUE(QDir().mkpath(own));
    ::chmod(QFile::encodeName(own).constData(), 0777);
    station.Start();
    // The program must refuse to start at all: exit 1 and the reason in its merged output.
    ASSERT_TRUE(station.Program().waitForFinished(kStartMs));
    EXPECT_EQ(station.Program().exitCode(), 1);
    EXPECT_THAT(station.Program().readAll().toStdString(),
                HasSubstr("otros usuarios pueden escribir"));
    const Outcome nowPlaying =
        station.Command({QStringLiteral("--now-playing"), QStringLiteral("UNO")});
    EXPECT_EQ(nowPlaying.exit, 1);
    EXPECT_THAT(nowPlaying.err, HasSubstr("no se puede usar el canal local"));
    // After the refusal, no copy runs for the status command to find, so it gives code 3.
    EXPECT_EQ(station.Command({QStringLiteral("--status")}).exit, 3);
}

TEST_F(StatusAndServiceTest, SetWebPasswordStoresOnlyAHashWithOrWithoutARunningCopy) {
    Station station;
    station.WriteIni("[General]\r\nConnected=0\r\n");
    // The password comes on standard input with a newline and must be stored as an argon2id hash,
    // never as plain text.
    Outcome run = station.Command({QStringLiteral("--set-web-password")}, "contraseña uno\n");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("desactivada")) << "says the page is off";
    QByteArray ini = station.ReadIni();
    EXPECT_THAT(ini.toStdString(), HasSubstr("PasswordHash=$argon2id$"));
    EXPECT_THAT(ini.toStdString(), ::testing::Not(HasSubstr("contraseña uno")));
    const QByteArray first = ini;

    station.Start();
    ASSERT_EQ(station.StatusUntil(2).exit, 2);
    run = station.Command({QStringLiteral("--set-web-password")}, "contraseña dos\n");
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("ya la usa"));
    ini = station.ReadIni();
    EXPECT_THAT(ini.toStdString(), HasSubstr("PasswordHash=$argon2id$"));
    // Only the INI changing shows that the running copy stored the second hash.
    EXPECT_NE(ini, first) << "the running copy saved the new hash";

    // Empty input is end of input at once, and the command must fail with 1.
    run = station.Command({QStringLiteral("--set-web-password")}, "");
    EXPECT_EQ(run.exit, 1);
    EXPECT_THAT(run.err, HasSubstr("no llegó ninguna contraseña"));
}

// A datagram socket standing for the service manager's notify socket.
class NotifySocket {
public:
    NotifySocket() {
        path_ = dir_.filePath(QStringLiteral("notify")).toStdString();
        // A bind failure, or a socket that could not be made, leaves bound_ false, which the test
        // asserts first.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts a path longer than sun_path instead of overflowing it.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        bound_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // The 200 ms receive timeout makes recv return now and then, so ReceiveUntil can check its
        // deadline.
        timeval wait{0, 200'000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~NotifySocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] bool Bound() const { return bound_; }
    [[nodiscard]] QString Path() const { return QString::fromStdString(path_); }
    // Every message received until `until` appears or `ms` pass.
    std::string ReceiveUntil(const std::string& until, int ms) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && all_.find(until) == std::string::npos) {
            char buffer[4096];
            // A timeout returns -1, which is skipped, and the loop tries again.
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0) {
                all_.append(buffer, static_cast<size_t>(got)).append("\n--\n");
            }
        }
        return all_;
    }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::string all_;
    int fd_ = -1;
    bool bound_ = false;
};

TEST_F(StatusAndServiceTest, UnderATypeNotifyUnitItSaysReadyFeedsTheWatchdogAndTellsItsState) {
    NotifySocket manager;
    ASSERT_TRUE(manager.Bound());
    Station station;
    station.WriteIni("[General]\r\nConnected=0\r\n");
    station.Env().insert(QStringLiteral("NOTIFY_SOCKET"), manager.Path());
    // The value is in microseconds, so this asks for a watchdog of one second.
    station.Env().insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("1000000"));
    station.Start();
    const std::string said = manager.ReceiveUntil("WATCHDOG=1", kStartMs);
    // READY=1 and STATUS= must arrive in the same datagram, since no separator may lie between
    // them.
    EXPECT_THAT(said, HasSubstr("READY=1\nSTATUS=Sistema detenido"));
    EXPECT_THAT(said, HasSubstr("WATCHDOG=1"));
    // The first WATCHDOG=1 must come after READY=1.
    EXPECT_LT(said.find("READY=1"), said.find("WATCHDOG=1")) << said;
}

}  // namespace
