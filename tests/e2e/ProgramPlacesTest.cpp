// The real executable's command line and where it keeps its files: --help and --version
// without a display, a file named by --config that cannot be used, the per-user XDG
// folders (and their fallbacks), and a settings file named by --config with its logs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <map>

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Bounds each run to its end and each wait for a log line.
constexpr int kWaitMs = 15000;

// A copy of the executable alone in a folder (per-user mode), a home folder and a
// runtime folder of its own; the environment starts empty.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        // There is no skip here. An empty VEXA_BIN_DIR gives "/vexa-rds", and the copy assertion
        // fails the test.
        const QString binary = qEnvironmentVariable("VEXA_BIN_DIR") + QStringLiteral("/vexa-rds");
        ASSERT_TRUE(QFile::copy(binary, Exe()));
        ASSERT_TRUE(QDir().mkpath(Home()));
        // Only these four variables are set, so XDG_CONFIG_HOME, XDG_STATE_HOME and DISPLAY stay
        // unset unless a test adds them.
        environment.insert(QStringLiteral("HOME"), Home());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    }
    [[nodiscard]] QString Exe() const { return program.filePath(QStringLiteral("vexa-rds")); }
    [[nodiscard]] QString Home() const { return scratch.filePath(QStringLiteral("home")); }
    [[nodiscard]] QString Scratch(const QString& name) const { return scratch.filePath(name); }

    // Runs the program to its end; returns its exit code (-1 when it did not end).
    int RunToEnd(const QStringList& arguments) {
        process.setProcessEnvironment(environment);
        process.start(Exe(), arguments);
        // A run still going after 15 s is killed and reported as -1. In that case out and err keep
        // the previous run's text.
        if (!process.waitForFinished(kWaitMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        out = QString::fromLocal8Bit(process.readAllStandardOutput()).toStdString();
        err = QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
        // A crash also gives -1, so only a normal exit yields a real code.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // Starts it and waits until a log file in `logFolder` says it started.
    bool StartAndWaitForLog(const QStringList& arguments, const QString& logFolder) {
        process.setProcessEnvironment(environment);
        process.start(Exe(), arguments);
        // False if the start line does not appear within 15 s, or the process ends before writing
        // it.
        return WaitForLog(logFolder, QStringLiteral("Application started v"));
    }
    // The program writes its log as it goes; a line is looked for until it appears.
    bool WaitForLog(const QString& logFolder, const QString& line) {
        const QDeadlineTimer deadline(kWaitMs);
        // The loop ends early when the process exits, and the last check after the loop still
        // catches a line written just before exit.
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            if (Logs(logFolder).contains(line)) {
                return true;
            }
            // Serves as a 50 ms sleep that returns sooner if the process ends.
            process.waitForFinished(50);
        }
        return Logs(logFolder).contains(line);
    }
    void Stop() {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(kWaitMs));
        // The program must treat SIGTERM as a normal end with code 0.
        EXPECT_EQ(process.exitCode(), 0);
    }
    static QString Logs(const QString& folder) {
        QString all;
        QDir logs(folder);
        // Only files named VexaRDS_*.log are read, in no set order, which is enough for the
        // contains checks.
        for (const QString& name : logs.entryList({QStringLiteral("VexaRDS_*.log")}, QDir::Files)) {
            QFile f(logs.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                all += QString::fromLatin1(f.readAll());
            }
        }
        return all;
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        // Creates the parent folders first. A failed ASSERT here ends only Write, not the calling
        // test.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    [[nodiscard]] QStringList BesideTheExecutable() const {
        // Hidden entries are listed too, so a dotfile created beside the executable would fail the
        // ElementsAre checks.
        return QDir(program.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir program;
    QTemporaryDir scratch;
    QTemporaryDir runtime;
    QProcessEnvironment environment;
    QProcess process;
    std::string out;
    std::string err;
};

TEST_F(Installed, HelpAndVersionNeedNoDisplay) {
    // With xcb and no DISPLAY, no window can open, so --version and --help must finish before any
    // display is needed.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));  // no DISPLAY

    EXPECT_EQ(RunToEnd({QStringLiteral("--version")}), 0) << err;
    EXPECT_EQ(out, "Vexa RDS " VEXA_VERSION "\n");
    EXPECT_EQ(RunToEnd({QStringLiteral("--help")}), 0) << err;
    EXPECT_THAT(out, HasSubstr("--config <archivo>"));
    // An unknown option exits with 2 and writes the message and the usage to stderr only.
    EXPECT_EQ(RunToEnd({QStringLiteral("--no-such-option")}), 2);
    EXPECT_THAT(out, IsEmpty());
    EXPECT_THAT(err, HasSubstr("Opción desconocida: «no-such-option»."));
    EXPECT_THAT(err, HasSubstr("--config <archivo>"));
    EXPECT_THAT(BesideTheExecutable(), ::testing::ElementsAre("vexa-rds"));
}

TEST_F(Installed, AConfigFileThatCannotBeUsedEndsWithOneAndNothingWritten) {
    // A folder named like a settings file.
    ASSERT_TRUE(QDir().mkpath(Scratch(QStringLiteral("folder.ini"))));
    const QString large = Scratch(QStringLiteral("large.ini"));
    Write(large, "[General]\r\nDebugLog=1\r\n");
    // 64 × 1024 × 1024 + 1 = 67,108,865 bytes, one byte over the limit.
    ASSERT_TRUE(QFile::resize(large, 64 * 1024 * 1024 + 1));
    const QDateTime largeTime = QFileInfo(large).lastModified();
    const struct {
        QString file;
        const char* message;
    } cases[] = {
        {Scratch(QStringLiteral("folder.ini")), "es una carpeta, no un archivo de configuración"},
        {Scratch(QStringLiteral("missing/fm1.ini")), "no existe la carpeta del archivo"},
        {large, "es demasiado grande (más de 64 MiB)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunToEnd({QStringLiteral("--config"), c.file}), 1) << c.file.toStdString();
        EXPECT_THAT(err, HasSubstr("«" + c.file.toStdString() + "»"));
        EXPECT_THAT(err, HasSubstr(c.message));
    }
    // The size and the modification time are unchanged, so the program neither truncated nor wrote
    // the oversized file.
    EXPECT_EQ(QFileInfo(large).size(), 64 * 1024 * 1024 + 1);
    EXPECT_EQ(QFileInfo(large).lastModified(), largeTime);
    // No case may create a Logs folder or the missing folder beside the named files.
    EXPECT_FALSE(QFile::exists(Scratch(QStringLiteral("Logs"))));
    EXPECT_FALSE(QFile::exists(Scratch(QStringLiteral("missing"))));
}

// --- per user ---------------------------------------------------------------------------------

struct XdgCase {
    const char* name;
    // An absolute value is mapped under the scratch folder: "/cfg" becomes scratch/cfg.
    std::map<QString, QString> variables;  // relative to the scratch folder when absolute
    const char* config;                    // under the scratch folder
    const char* state;
};

class PerUser : public Installed, public ::testing::WithParamInterface<XdgCase> {};

TEST_P(PerUser, SettingsAndLogsLiveInTheXdgFoldersAndNothingBesideTheExecutable) {
    for (const auto& [name, value] : GetParam().variables) {
        // A relative value such as "cfg" is inserted as it is, and the program must ignore it and
        // fall back to the home folders.
        environment.insert(name, value.startsWith('/') ? Scratch(value.mid(1)) : value);
    }
    const QString config = Scratch(QString::fromLatin1(GetParam().config));
    const QString state = Scratch(QString::fromLatin1(GetParam().state));
    // The settings are written where the case expects the program to look, with the debug log on
    // so the log folder shows where state lives.
    Write(config + QStringLiteral("/vexa-rds/vexa-rds.ini"), "[General]\r\nDebugLog=1\r\n");

    ASSERT_TRUE(StartAndWaitForLog({}, state + QStringLiteral("/vexa-rds/Logs")))
        << QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
    // The log must name the exact settings path that was read.
    const QString reading = QStringLiteral("Reading last connected state from \"") + config +
                            QStringLiteral("/vexa-rds/vexa-rds.ini\" file.");
    EXPECT_TRUE(WaitForLog(state + QStringLiteral("/vexa-rds/Logs"), reading))
        << Logs(state + QStringLiteral("/vexa-rds/Logs")).toStdString();
    Stop();
    EXPECT_THAT(BesideTheExecutable(), ::testing::ElementsAre("vexa-rds"));
}

// The name generator turns each XdgCase name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Places, PerUser,
    ::testing::Values(XdgCase{"Defaults", {}, "home/.config", "home/.local/state"},
                      XdgCase{"XdgVariables",
                              {{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/cfg")},
                               {QStringLiteral("XDG_STATE_HOME"), QStringLiteral("/st")}},
                              "cfg",
                              "st"},
                      XdgCase{"RelativeVariablesAreIgnored",
                              {{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("cfg")},
                               {QStringLiteral("XDG_STATE_HOME"), QStringLiteral("st")}},
                              "home/.config",
                              "home/.local/state"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Installed, AConfigFileKeepsItsLogsBesideIt) {
    const QString ini = Scratch(QStringLiteral("fm2/fm2.ini"));
    Write(ini, "[General]\r\nDebugLog=1\r\n");

    ASSERT_TRUE(
        StartAndWaitForLog({QStringLiteral("--config"), ini}, Scratch(QStringLiteral("fm2/Logs"))));
    Stop();
    // With --config, neither the XDG settings folder nor the state folder under home is created.
    EXPECT_FALSE(QFile::exists(Home() + QStringLiteral("/.config/vexa-rds")));
    EXPECT_FALSE(QFile::exists(Home() + QStringLiteral("/.local/state/vexa-rds")));
    EXPECT_THAT(BesideTheExecutable(), ::testing::ElementsAre("vexa-rds"));
}

}  // namespace
