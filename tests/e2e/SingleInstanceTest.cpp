// The real executable, several copies at once: one copy per user, the hand-over to the
// running copy, recovery from a lock left by a crashed copy, and the end of a session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "tests/support/Emulator.h"

namespace {

constexpr int kStartMs = 15000;
constexpr const char* kLockName = "VexaRDSMutex.lock";
constexpr const char* kSocketName = "VexaRDS.restore";
constexpr const char* kDebugOnly = "[General]\r\nDebugLog=1\r\n";

// One installation of the program: a copy of the executable in a folder of its own,
// with its settings file and Logs/ there.
class Copy {
public:
    explicit Copy(const QString& runtimeDir, const QByteArray& ini = kDebugOnly) {
        const QString binary = qEnvironmentVariable("VEXA_BIN_DIR") + QStringLiteral("/vexa-rds");
        installed_ = dir_.isValid() && QFile::copy(binary, Path(QStringLiteral("vexa-rds")));
        QFile file(Path(QStringLiteral("vexa-rds.ini")));
        installed_ = installed_ && file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.remove(QStringLiteral("SESSION_MANAGER"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setWorkingDirectory(dir_.path());
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    [[nodiscard]] bool Installed() const { return installed_; }
    [[nodiscard]] QString Path(const QString& name) const { return dir_.filePath(name); }
    bool Start() {
        process_.start(Path(QStringLiteral("vexa-rds")), QStringList());
        return process_.waitForStarted(kStartMs);
    }
    QProcess& Process() { return process_; }
    [[nodiscard]] bool Running() const { return process_.state() == QProcess::Running; }
    [[nodiscard]] qint64 Pid() const { return process_.processId(); }

    [[nodiscard]] QString Log() const {
        QString all;
        QDir logs(Path(QStringLiteral("Logs")));
        for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(f.readAll());
        }
        return all;
    }
    [[nodiscard]] bool HasLogs() const { return QDir(Path(QStringLiteral("Logs"))).exists(); }
    [[nodiscard]] QString Ini() const {
        QFile f(Path(QStringLiteral("vexa-rds.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Waits until the log holds `text` at least `times` times.
    bool WaitForLog(const QString& text, int times = 1, int ms = kStartMs) {
        const QDeadlineTimer deadline(ms);
        while (Log().count(text) < times) {
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
                return Log().count(text) >= times;
            }
            process_.waitForReadyRead(20);
        }
        return true;
    }
    [[nodiscard]] std::string Output() { return process_.readAll().toStdString(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool installed_ = false;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VEXA_BIN_DIR"));
    }
    // Starts a copy that should become the running one.
    void StartRunning(Copy& copy) {
        ASSERT_TRUE(copy.Installed());
        ASSERT_TRUE(copy.Start());
        ASSERT_TRUE(copy.WaitForLog(QStringLiteral("Application started v"))) << copy.Output();
    }
    // Starts a copy that should hand over and exit; returns how long it ran.
    qint64 StartHandingOver(Copy& copy) {
        EXPECT_TRUE(copy.Installed());
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(copy.Start());
        EXPECT_TRUE(copy.Process().waitForFinished(kStartMs)) << "the second copy stayed";
        const qint64 ran = clock.elapsed();
        EXPECT_EQ(copy.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.Process().exitCode(), 0) << copy.Output();
        EXPECT_FALSE(copy.HasLogs()) << "the second copy created a window";
        return ran;
    }
    QString RuntimePath(const char* name) const {
        return runtime.filePath(QString::fromLatin1(name));
    }

    QTemporaryDir runtime;  // the user's runtime folder, private to this test
};

TEST_F(SingleInstanceTest, SecondStartRestoresTheRunningCopyAndExitsAtOnce) {
    Copy first(runtime.path());
    StartRunning(first);
    Copy second(runtime.path());

    const qint64 ran = StartHandingOver(second);

    std::printf("second start ran %lld ms\n", static_cast<long long>(ran));
    EXPECT_LT(ran, 3000);
    EXPECT_TRUE(first.WaitForLog(QStringLiteral("Restore requested by a second start.")))
        << first.Log().toStdString();
    EXPECT_TRUE(first.Running());
}

TEST_F(SingleInstanceTest, LockAndRestoreChannelLiveInThePrivateRuntimeFolder) {
    Copy first(runtime.path());
    StartRunning(first);

    struct stat folder = {};
    ASSERT_EQ(::stat(runtime.path().toLocal8Bit().constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat lock = {};
    ASSERT_EQ(::stat(RuntimePath(kLockName).toLocal8Bit().constData(), &lock), 0);
    EXPECT_EQ(lock.st_uid, ::getuid());
    struct stat socket = {};
    ASSERT_EQ(::stat(RuntimePath(kSocketName).toLocal8Bit().constData(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 077, 0u) << "others may not reach the restore channel";

    first.Process().terminate();
    ASSERT_TRUE(first.Process().waitForFinished(kStartMs));
    EXPECT_FALSE(QFile::exists(RuntimePath(kLockName))) << "the lock outlived its copy";
}

TEST_F(SingleInstanceTest, LockOfAKilledCopyDoesNotStopTheNextStart) {
    {
        Copy crashed(runtime.path());
        StartRunning(crashed);
        crashed.Process().kill();
        ASSERT_TRUE(crashed.Process().waitForFinished(kStartMs));
    }
    ASSERT_TRUE(QFile::exists(RuntimePath(kLockName))) << "a killed copy leaves its lock";

    Copy next(runtime.path());
    StartRunning(next);
    Copy third(runtime.path());
    StartHandingOver(third);
    EXPECT_TRUE(next.WaitForLog(QStringLiteral("Restore requested by a second start.")));
}

TEST_F(SingleInstanceTest, LockNamingADeadProcessDoesNotStopTheNextStart) {
    // A lock in the form this machine's lock files take, naming a process that has ended.
    QByteArray content;
    {
        QTemporaryDir scratch;
        QLockFile sample(scratch.filePath(QStringLiteral("sample.lock")));
        ASSERT_TRUE(sample.tryLock(0));
        QFile f(scratch.filePath(QStringLiteral("sample.lock")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    content = QByteArray::number(dead) + content.mid(content.indexOf('\n'));
    QFile lock(RuntimePath(kLockName));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();

    Copy next(runtime.path());
    StartRunning(next);

    QFile taken(RuntimePath(kLockName));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readLine().trimmed().toLongLong(), next.Pid());
}

// --- end of the session --------------------------------------------------------------------

class SessionEnd : public SingleInstanceTest, public ::testing::WithParamInterface<int> {};

TEST_P(SessionEnd, ClosesWithoutAskingAndTheNextStartReopensThePort) {
    Emulator encoder;
    ASSERT_TRUE(encoder.Start());
    const QByteArray ini = "[ComPort]\r\nPort=" + encoder.PtyPath().toLocal8Bit() +
                           "\r\n[General]\r\nConnected=1\r\nDebugLog=1\r\n";
    Copy copy(runtime.path(), ini);
    StartRunning(copy);
    ASSERT_TRUE(copy.WaitForLog(QStringLiteral("COM port open."))) << copy.Log().toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(copy.Pid()), GetParam()), 0);

    ASSERT_TRUE(copy.Process().waitForFinished(5000)) << "waiting for a confirmation?";
    EXPECT_EQ(copy.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.Process().exitCode(), 0);
    EXPECT_TRUE(copy.Ini().contains(QStringLiteral("Connected=1"))) << copy.Ini().toStdString();
    // The port was closed without its handlers: no "COM port closed." line of its own.
    EXPECT_FALSE(
        copy.Log().contains(QRegularExpression(QStringLiteral(R"(\d: COM port closed\.)"))))
        << copy.Log().toStdString();

    ASSERT_TRUE(copy.Start());
    EXPECT_TRUE(copy.WaitForLog(QStringLiteral("COM port open."), 2)) << copy.Log().toStdString();
    copy.Process().terminate();
    EXPECT_TRUE(copy.Process().waitForFinished(5000));
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sighup");
                         });

}  // namespace
