// The real executable, several copies at once: one running copy per settings file, the
// hand-over to it, copies with other settings files side by side (two encoders),
// recovery from a lock left by a crashed copy, and the end of a session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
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
#include <ctime>
#include <optional>
#include <ostream>

#include "app/SingleInstance.h"
#include "settings/domain/Places.h"
#include "tests/support/Emulator.h"
#include "tests/support/PrivateScreen.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Time limit in ms for a start, a finish, a log line to appear, or an xdotool run.
constexpr int kStartMs = 15000;
// Default settings for each Copy: only DebugLog=1 under [General].
constexpr const char* kDebugOnly = "[General]\r\nDebugLog=1\r\n";
// Line the running copy logs once a second start has reached it while it has no window. The tests
// wait for it as proof that the hand-over happened.
const QString kToldWindowless =
    QStringLiteral("A second start was told that this copy runs without a window.");

// One installation of the program: a copy of the executable in a folder of its own,
// with its settings file and Logs/ there.
class Copy {
public:
    // Copies the built executable into a temporary folder of its own and writes `ini` beside it.
    // installed_ becomes false if any step fails: invalid folder, failed copy, failed open or
    // short write. The offscreen platform lets the copy run without a display. XDG_RUNTIME_DIR
    // points at the test's private folder, so the lock and socket land where the test can inspect
    // them. Merged channels let Output() read both streams.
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
    // Kills whichever of the two starts still runs, the second first, and waits up to 3 s for
    // each, so no copy outlives the test while holding its lock.
    ~Copy() {
        for (QProcess* p : {&again_, &process_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    [[nodiscard]] bool Installed() const { return installed_; }
    [[nodiscard]] QString Path(const QString& name) const { return dir_.filePath(name); }
    // Starts with no arguments. The result only says the process launched; StartRunning waits for
    // the startup log line to know it is up.
    bool Start() {
        process_.start(Path(QStringLiteral("vexa-rds")), QStringList());
        return process_.waitForStarted(kStartMs);
    }
    // Sets a variable of the environment of the starts from now on.
    void SetEnv(const QString& name, const QString& value) {
        // Reads back process_'s current environment, so successive calls add up. Later Start and
        // StartAgain calls without an explicit environment use the result.
        QProcessEnvironment env = process_.processEnvironment();
        env.insert(name, value);
        process_.setProcessEnvironment(env);
    }
    // Runs the copy's starts on the X screen `display`, with a window.
    void UseScreen(const QString& display) {
        // The xcb platform needs DISPLAY, so both are set together.
        SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        SetEnv(QStringLiteral("DISPLAY"), display);
    }
    // Another start of the same copy, while the first runs; in the first's environment
    // unless given one.
    bool StartAgain(const QStringList& arguments = {},
                    const std::optional<QProcessEnvironment>& env = std::nullopt) {
        // With no `env` given, the second start inherits everything set through SetEnv or
        // UseScreen.
        again_.setProcessEnvironment(env ? *env : process_.processEnvironment());
        again_.setProcessChannelMode(QProcess::MergedChannels);
        again_.start(Path(QStringLiteral("vexa-rds")), arguments);
        return again_.waitForStarted(kStartMs);
    }
    QProcess& Process() { return process_; }
    QProcess& Again() { return again_; }
    // The lock and the channel of the running copy for this copy's settings file.
    [[nodiscard]] SingleInstance Names(const QString& runtimeDir) const {
        return SingleInstance(runtimeDir, QString::fromStdString(InstanceKey(
                                              Path(QStringLiteral("vexa-rds.ini")).toStdString())));
    }
    [[nodiscard]] bool Running() const { return process_.state() == QProcess::Running; }
    [[nodiscard]] qint64 Pid() const { return process_.processId(); }

    // Joins every file in Logs in name order, read as Latin-1. The result is empty when the folder
    // does not exist yet.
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
        // Polls the log until `text` occurs `times` times. waitForReadyRead(20) serves as a pause
        // of at most 20 ms. If the deadline passes or the process has ended, the log is counted
        // once more, so a line written just before the exit still counts.
        const QDeadlineTimer deadline(ms);
        while (Log().count(text) < times) {
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
                return Log().count(text) >= times;
            }
            process_.waitForReadyRead(20);
        }
        return true;
    }
    // readAll returns only the merged output not read before, so a second call gives just the new
    // bytes.
    [[nodiscard]] std::string Output() { return process_.readAll().toStdString(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QProcess again_;
    bool installed_ = false;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    // Every copy needs the private runtime folder and a built executable; without VEXA_BIN_DIR
    // each test fails here.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VEXA_BIN_DIR"));
    }
    // Starts a copy that should become the running one.
    void StartRunning(Copy& copy) {
        ASSERT_TRUE(copy.Installed());
        ASSERT_TRUE(copy.Start());
        // "Application started v" in the log marks the copy as up. The output is shown if it never
        // appears.
        ASSERT_TRUE(copy.WaitForLog(QStringLiteral("Application started v"))) << copy.Output();
    }
    // Starts the copy again while it runs without a window: the second start reaches it,
    // names its process, and ends with 1; the running copy goes on. Returns what the
    // second start said.
    std::string StartAgainWhileWindowless(
        Copy& copy, const QStringList& arguments = {},
        const std::optional<QProcessEnvironment>& env = std::nullopt) {
        // The second start must end by itself within kStartMs, end normally with code 1, and name
        // the running copy's pid in its output. The running copy must log that it was told and
        // keep running.
        EXPECT_TRUE(copy.StartAgain(arguments, env));
        EXPECT_TRUE(copy.Again().waitForFinished(kStartMs)) << "the second copy stayed";
        const std::string said = copy.Again().readAll().toStdString();
        EXPECT_EQ(copy.Again().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.Again().exitCode(), 1) << said;
        EXPECT_THAT(said, HasSubstr("proceso " + std::to_string(copy.Pid()) + ")"));
        EXPECT_TRUE(copy.WaitForLog(kToldWindowless)) << copy.Log().toStdString();
        EXPECT_TRUE(copy.Running());
        return said;
    }
    // Lock files named VexaRDSMutex-*.lock in the private runtime folder. Tests compare their
    // count with the number of copies that should hold one.
    [[nodiscard]] QStringList Locks() const {
        return QDir(runtime.path()).entryList({QStringLiteral("VexaRDSMutex-*.lock")}, QDir::Files);
    }

    QTemporaryDir runtime;  // the user's runtime folder, private to this test
};

// How the windowless copy was started, and what the second start tells of it.
struct Windowless {
    const char* name;
    // When true, the first copy gets INVOCATION_ID, so it looks started by systemd.
    bool asService;  // started by systemd (INVOCATION_ID set)
    // Phrases the second start's output must each contain for this case.
    std::vector<std::string> said;
};

// Lets GoogleTest print a case by its name instead of the struct's bytes.
void PrintTo(const Windowless& running, std::ostream* os) {
    *os << running.name;
}

class SecondStart : public SingleInstanceTest, public ::testing::WithParamInterface<Windowless> {};

TEST_P(SecondStart, WhileAWindowlessCopyRunsSaysWhichAndHowToStopItAndEndsWithOne) {
    Copy first(runtime.path());
    // Only the first copy gets INVOCATION_ID. The second start's environment has it removed, so
    // only the running copy looks like a service.
    if (GetParam().asService) {
        first.SetEnv(QStringLiteral("INVOCATION_ID"),
                     QStringLiteral("0123456789abcdef0123456789abcdef"));
    }
    StartRunning(first);
    QProcessEnvironment desktop = first.Process().processEnvironment();
    desktop.remove(QStringLiteral("INVOCATION_ID"));

    QElapsedTimer clock;
    clock.start();
    const std::string said = StartAgainWhileWindowless(first, {}, desktop);

    // The duration is printed for inspection. The second start must finish in under 3 s, so it
    // cannot wait out a long time-out before answering.
    std::printf("second start ran %lld ms\n", static_cast<long long>(clock.elapsed()));
    EXPECT_LT(clock.elapsed(), 3000);
    for (const std::string& part : GetParam().said) {
        EXPECT_THAT(said, HasSubstr(part));
    }
    // Both kinds of running copy must also point to --status.
    EXPECT_THAT(said, HasSubstr(" --status"));
    EXPECT_EQ(first.Log().count(QStringLiteral("Application started v")), 1)
        << "the second start created a window";
    EXPECT_FALSE(first.Log().contains(QStringLiteral("Restore requested")));
}

// The lambda turns each case's name into the test name, giving ByHand and AsUserService.
INSTANTIATE_TEST_SUITE_P(
    RunningCopy, SecondStart,
    ::testing::Values(Windowless{"ByHand", false, {"sin ventana", "Para detenerlo: kill "}},
                      Windowless{"AsUserService",
                                 true,
                                 {"servicio de usuario de systemd",
                                  "Para detenerlo: systemctl --user stop vexa-rds.service"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, AStartWithoutAScreenSaysWhyOnStandardErrorAndEndsWithOne) {
    Copy copy(runtime.path());
    ASSERT_TRUE(copy.Installed());
    QProcessEnvironment remote = copy.Process().processEnvironment();
    // Removes all three display variables, so the copy sees neither X11, Wayland nor a forced
    // platform.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        remote.remove(QString::fromLatin1(name));
    }
    // Nothing runs: it does not start a copy nobody can see.
    QProcess alone;
    alone.setProcessEnvironment(remote);
    alone.setProcessChannelMode(QProcess::MergedChannels);
    alone.start(copy.Path(QStringLiteral("vexa-rds")), {});
    // With nothing running and no screen, the start must end with 1, give "No hay pantalla" as its
    // reason, and leave no lock behind.
    ASSERT_TRUE(alone.waitForFinished(kStartMs));
    const std::string said = alone.readAll().toStdString();
    EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(alone.exitCode(), 1) << said;
    EXPECT_THAT(said, HasSubstr("No hay pantalla"));
    EXPECT_TRUE(Locks().isEmpty());

    // A windowless copy runs: the start tells which.
    StartRunning(copy);
    // Once a windowless copy runs, the same screenless start reaches it instead of refusing.
    StartAgainWhileWindowless(copy, {}, remote);
}

TEST_F(SingleInstanceTest, TheSameSettingsFileNamedAnotherWayIsTheSameCopy) {
    Copy first(runtime.path());
    StartRunning(first);
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("encoder"));
    // Path(QString()) is the copy's own folder, so `link` is a second name for that folder.
    ASSERT_TRUE(QFile::link(first.Path(QString()), link));

    // The settings file is named through the symlink and a "/./" segment. The second start must
    // still reach the running copy.
    StartAgainWhileWindowless(
        first, {QStringLiteral("--config"), link + QStringLiteral("/./vexa-rds.ini")});
}

// --- on a desktop (a private X screen) -------------------------------------------------

class OnADesktop : public SingleInstanceTest {
protected:
    void SetUp() override {
        SingleInstanceTest::SetUp();
        // Tests on a desktop are skipped, not failed, when Xvfb or xdotool is missing.
        if (const QString missing = PrivateScreen::Missing({"Xvfb", "xdotool"});
            !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        }
        // An empty display name means the private X server did not come up.
        ASSERT_FALSE(screen.Start().isEmpty()) << "Xvfb gave no display";
    }
    // Runs xdotool on the private screen; its standard output.
    QString XDoTool(const QStringList& arguments) {
        // Runs xdotool against the private screen only, returning its trimmed standard output. On
        // a time-out the output is empty.
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), screen.Display());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(kStartMs);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }

    PrivateScreen screen;
};

// Both starts run on the same private screen. The second must hand over with exit 0, without the
// windowless message, and the running copy logs the restore request.
TEST_F(OnADesktop, ASecondStartShowsTheRunningWindowAndEndsWithZero) {
    Copy first(runtime.path());
    first.UseScreen(screen.Display());
    StartRunning(first);

    ASSERT_TRUE(first.StartAgain());
    ASSERT_TRUE(first.Again().waitForFinished(kStartMs)) << "the second copy stayed";
    const std::string said = first.Again().readAll().toStdString();
    EXPECT_EQ(first.Again().exitCode(), 0) << said;
    EXPECT_THAT(said, Not(HasSubstr("sin ventana")));
    EXPECT_TRUE(first.WaitForLog(QStringLiteral("Restore requested by a second start.")))
        << first.Log().toStdString();
    EXPECT_TRUE(first.Running());
}

TEST_F(OnADesktop, AStartWhileAWindowlessCopyRunsShowsWhyInABoxAndEndsWithOne) {
    Copy first(runtime.path());
    StartRunning(first);  // offscreen, as the service runs it
    QProcessEnvironment desktop = first.Process().processEnvironment();
    // The running copy is offscreen, but the second start gets a real screen, so it can show its
    // reason in a box.
    desktop.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    desktop.insert(QStringLiteral("DISPLAY"), screen.Display());
    ASSERT_TRUE(first.StartAgain({}, desktop));

    // The box: found by its process, given the keyboard, and closed with Enter.
    const QString box = XDoTool({QStringLiteral("search"), QStringLiteral("--sync"),
                                 QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                 QString::number(first.Again().processId())})
                            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(box.isEmpty()) << "no box was shown";
    // The second start still running after 300 ms shows that the box waits for a key.
    EXPECT_FALSE(first.Again().waitForFinished(300)) << "the box did not wait for the operator";
    // The box gets the keyboard first, so Return reaches it and not another window.
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    XDoTool({QStringLiteral("key"), QStringLiteral("Return")});

    ASSERT_TRUE(first.Again().waitForFinished(kStartMs)) << "the box stayed";
    const std::string said = first.Again().readAll().toStdString();
    EXPECT_EQ(first.Again().exitCode(), 1) << said;
    EXPECT_THAT(said, HasSubstr("(proceso " + std::to_string(first.Pid()) + ")"));
    EXPECT_TRUE(first.Running());
}

// Two copies with different settings files, each opening its own emulator's terminal, must run
// side by side, each with a lock of its own.
TEST_F(SingleInstanceTest, AnotherSettingsFileRunsBesideItForASecondEncoder) {
    Emulator encoderA;
    Emulator encoderB;
    ASSERT_TRUE(encoderA.Start());
    ASSERT_TRUE(encoderB.Start());
    Copy a(runtime.path(), "[ComPort]\r\nPort=" + encoderA.PtyPath().toLocal8Bit() +
                               "\r\n[General]\r\nConnected=1\r\nDebugLog=1\r\n");
    Copy b(runtime.path(), "[ComPort]\r\nPort=" + encoderB.PtyPath().toLocal8Bit() +
                               "\r\n[General]\r\nConnected=1\r\nDebugLog=1\r\n");
    StartRunning(a);
    StartRunning(b);

    ASSERT_TRUE(a.WaitForLog(QStringLiteral("COM port open."))) << a.Log().toStdString();
    ASSERT_TRUE(b.WaitForLog(QStringLiteral("COM port open."))) << b.Log().toStdString();
    // Each copy polls its own encoder.
    const auto polled = [](Emulator& encoder) {
        const QDeadlineTimer deadline(kStartMs);
        while (!encoder.Commands().contains(QStringLiteral("PI?\\r")) && !deadline.hasExpired()) {
            QThread::msleep(50);
        }
        return encoder.Commands().contains(QStringLiteral("PI?\\r"));
    };
    EXPECT_TRUE(polled(encoderA)) << a.Log().toStdString();
    EXPECT_TRUE(polled(encoderB)) << b.Log().toStdString();
    EXPECT_TRUE(a.Running());
    EXPECT_TRUE(b.Running());
    EXPECT_EQ(Locks().size(), 2) << Locks().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(a.Log().contains(QStringLiteral("Restore requested")));
    EXPECT_FALSE(b.Log().contains(QStringLiteral("Restore requested")));
}

TEST_F(SingleInstanceTest, LockAndRestoreChannelLiveInThePrivateRuntimeFolder) {
    Copy first(runtime.path());
    StartRunning(first);

    struct stat folder = {};
    ASSERT_EQ(::stat(runtime.path().toLocal8Bit().constData(), &folder), 0);
    // The runtime folder must be readable only by its owner.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat lock = {};
    const SingleInstance names = first.Names(runtime.path());
    ASSERT_EQ(::stat(names.LockPath().toLocal8Bit().constData(), &lock), 0);
    EXPECT_EQ(lock.st_uid, ::getuid());
    struct stat socket = {};
    ASSERT_EQ(::stat(names.SocketPath().toLocal8Bit().constData(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    // Mode bits for group and others must be clear on the socket, not just the read bits.
    EXPECT_EQ(socket.st_mode & 077, 0u) << "others may not reach the restore channel";

    // terminate sends SIGTERM. A normal end must take the lock file with it.
    first.Process().terminate();
    ASSERT_TRUE(first.Process().waitForFinished(kStartMs));
    EXPECT_FALSE(QFile::exists(names.LockPath())) << "the lock outlived its copy";
}

TEST_F(SingleInstanceTest, LockOfAKilledCopyDoesNotStopTheNextStart) {
    Copy copy(runtime.path());
    StartRunning(copy);
    // kill sends SIGKILL, so the copy gets no chance to remove its lock.
    copy.Process().kill();
    ASSERT_TRUE(copy.Process().waitForFinished(kStartMs));
    ASSERT_TRUE(QFile::exists(copy.Names(runtime.path()).LockPath()))
        << "a killed copy leaves its lock";

    ASSERT_TRUE(copy.Start());
    // Logs keep the first run's lines, so the new start is the second "Application started v".
    ASSERT_TRUE(copy.WaitForLog(QStringLiteral("Application started v"), 2));
    StartAgainWhileWindowless(copy);
}

// A lock in the form this machine's lock files take, naming `pid`.
QByteArray LockContentNaming(qint64 pid) {
    // Takes a real QLockFile in a scratch folder to learn this machine's lock format. It keeps
    // everything from the first newline on and puts `pid` in front. Returns empty if the sample
    // lock cannot be taken or read.
    QTemporaryDir scratch;
    QLockFile sample(scratch.filePath(QStringLiteral("sample.lock")));
    if (!sample.tryLock(0)) {
        return {};
    }
    QFile f(scratch.filePath(QStringLiteral("sample.lock")));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray content = f.readAll();
    return QByteArray::number(pid) + content.mid(content.indexOf('\n'));
}

// A process that has ended.
pid_t DeadProcess() {
    // The child exits at once and is reaped by waitpid, so its pid no longer names a running
    // process.
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ::waitpid(dead, nullptr, 0);
    return dead;
}

// Writes `content` and moves both the access and modification times back by `secondsAgo` seconds;
// zero means now. Returns false if the open, the write or utimensat fails.
bool WriteFile(const QString& path, const QByteArray& content, int secondsAgo) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return false;
    }
    file.close();
    const timespec then{::time(nullptr) - secondsAgo, 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

TEST_F(SingleInstanceTest, LockNamingADeadProcessDoesNotStopTheNextStart) {
    // The lock names a pid that has already ended, in the same format a real lock takes.
    const QByteArray content = LockContentNaming(DeadProcess());
    ASSERT_FALSE(content.isEmpty());
    Copy next(runtime.path());
    const QString lockPath = next.Names(runtime.path()).LockPath();
    ASSERT_TRUE(WriteFile(lockPath, content, 0));

    StartRunning(next);

    QFile taken(lockPath);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    // The first line of the lock now holds the new copy's pid, showing the stale lock was
    // replaced.
    EXPECT_EQ(taken.readLine().trimmed().toLongLong(), next.Pid());
}

// What a copy killed during its start can leave: its lock, written or still empty, and the
// empty marker of a removal of a dead copy's lock that it had begun.
struct Leftover {
    const char* name;
    // When false, an empty lock file is written instead.
    bool lockNamesDeadProcess;  // else the lock is empty
    // Whether an empty file named after the lock plus ".rmlock" is also left.
    bool marker;
    int secondsAgo;  // when they were made
};

void PrintTo(const Leftover& left, std::ostream* os) {
    *os << left.name;
}

class KilledAtStart : public SingleInstanceTest, public ::testing::WithParamInterface<Leftover> {};

// Lays down the leftovers with the chosen ages. The next start must then take the lock under its
// own pid and act as the running copy for a second start.
TEST_P(KilledAtStart, TheNextStartClearsWhatItLeftAndRuns) {
    const Leftover& left = GetParam();
    Copy next(runtime.path());
    const QString lockPath = next.Names(runtime.path()).LockPath();
    const QByteArray lock =
        left.lockNamesDeadProcess ? LockContentNaming(DeadProcess()) : QByteArray();
    ASSERT_TRUE(WriteFile(lockPath, lock, left.secondsAgo));
    if (left.marker) {
        ASSERT_TRUE(WriteFile(lockPath + QStringLiteral(".rmlock"), "", left.secondsAgo));
    }

    StartRunning(next);

    QFile taken(lockPath);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readLine().trimmed().toLongLong(), next.Pid());
    StartAgainWhileWindowless(next);
}

// The cases cover a dead lock with an old or a new marker, an empty lock alone, and an empty lock
// with a marker.
INSTANTIATE_TEST_SUITE_P(Cases, KilledAtStart,
                         ::testing::Values(Leftover{"DeadLockAndEmptyMarker", true, true, 5},
                                           Leftover{"DeadLockAndMarkerJustMade", true, true, 0},
                                           Leftover{"EmptyLock", false, false, 5},
                                           Leftover{"EmptyLockAndEmptyMarker", false, true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, ALockHeldByAProcessThatDoesNotAnswerEndsTheStartWithItsReason) {
    Copy copy(runtime.path());
    ASSERT_TRUE(copy.Installed());
    // The test process holds the lock itself and stays alive but opens no restore channel, so the
    // start finds a live holder that never answers.
    QLockFile held(copy.Names(runtime.path()).LockPath());
    ASSERT_TRUE(held.tryLock(0));

    ASSERT_TRUE(copy.Start());
    ASSERT_TRUE(copy.Process().waitForFinished(kStartMs)) << "the start stayed";

    EXPECT_EQ(copy.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.Process().exitCode(), 1);
    const std::string said = copy.Output();
    // The reason must name the test's own pid as the holder and say it does not answer.
    EXPECT_THAT(said, ::testing::HasSubstr("(proceso " + std::to_string(::getpid()) + ")"));
    EXPECT_THAT(said, ::testing::HasSubstr("no responde"));
    QFile lock(held.fileName());
    // The start must leave a live holder's lock in place, still naming the test process.
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly)) << "a live holder's lock was removed";
    EXPECT_EQ(lock.readLine().trimmed().toLongLong(), ::getpid());
}

// --- end of the session --------------------------------------------------------------------

class SessionEnd : public SingleInstanceTest, public ::testing::WithParamInterface<int> {};

// After the given signal the copy must end on its own, in time and normally with 0. It must keep
// Connected=1 and remove its lock, so the next start opens the port again.
TEST_P(SessionEnd, ClosesWithoutAskingAndTheNextStartReopensThePort) {
    Emulator encoder;
    ASSERT_TRUE(encoder.Start());
    const QByteArray ini = "[ComPort]\r\nPort=" + encoder.PtyPath().toLocal8Bit() +
                           "\r\n[General]\r\nConnected=1\r\nDebugLog=1\r\n";
    Copy copy(runtime.path(), ini);
    StartRunning(copy);
    ASSERT_TRUE(copy.WaitForLog(QStringLiteral("COM port open."))) << copy.Log().toStdString();

    // Sends the case's signal straight to the running copy's pid.
    ASSERT_EQ(::kill(static_cast<pid_t>(copy.Pid()), GetParam()), 0);

    // 5 s is the limit; a copy waiting for a confirmation would exceed it.
    ASSERT_TRUE(copy.Process().waitForFinished(5000)) << "waiting for a confirmation?";
    EXPECT_EQ(copy.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.Process().exitCode(), 0);
    // Connected=1 must survive the shutdown, which is what makes the next start reopen the port.
    EXPECT_TRUE(copy.Ini().contains(QStringLiteral("Connected=1"))) << copy.Ini().toStdString();
    EXPECT_TRUE(Locks().isEmpty()) << "the lock outlived the copy";
    // The port was closed without its handlers: no "COM port closed." line of its own.
    EXPECT_FALSE(
        copy.Log().contains(QRegularExpression(QStringLiteral(R"(\d: COM port closed\.)"))))
        << copy.Log().toStdString();

    ASSERT_TRUE(copy.Start());
    // Logs keep the first run's lines, so the reopening is the second "COM port open.".
    EXPECT_TRUE(copy.WaitForLog(QStringLiteral("COM port open."), 2)) << copy.Log().toStdString();
    copy.Process().terminate();
    EXPECT_TRUE(copy.Process().waitForFinished(5000));
}

// Each signal becomes its own test, named Sigterm, Sighup or Sigint.
INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             switch (info.param) {
                                 case SIGTERM:
                                     return std::string("Sigterm");
                                 case SIGHUP:
                                     return std::string("Sighup");
                                 default:
                                     return std::string("Sigint");
                             }
                         });

}  // namespace
