// `vexa-rds --schedule` as a shell runs it: no display, no running copy, the settings
// file named by --config, the station's time zone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using ::testing::HasSubstr;

// Result of one run of the executable. exit stays -1 when the run timed out or did not end
// normally. out and err hold standard output and standard error apart, so a test can check where
// each message went.
struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// Runs vexa-rds from VEXA_BIN_DIR with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, so
// the program finds no screen. TZ is fixed to Europe/Madrid, so the schedule's times of day read
// the same on any machine.
Outcome Schedule(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Madrid"));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("VEXA_BIN_DIR") + QStringLiteral("/vexa-rds"), arguments);
    Outcome run;
    // A run still going after 15 s is killed and returned with exit -1 and empty output. The hang
    // then fails the exit expectation instead of blocking the suite.
    if (!process.waitForFinished(15'000)) {
        process.kill();
        process.waitForFinished(3000);
        return run;
    }
    // A crash gives -1 instead of an exit code that would depend on the signal.
    run.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(ScheduleCommand, PrintsTheListsOfTheNamedSettingsFileWithoutADisplay) {
    if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
        GTEST_SKIP() << "VEXA_BIN_DIR names no build";
    }
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("fm1.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One message, one valid Mon–Fri schedule, and a second schedule ending at 25:00. The valid
    // parts must still print while the broken one is reported on standard error.
    file.write(
        "[Message1]\r\nText=LLAMA AL 555\r\nEvery=2\r\n"
        "[Schedule1]\r\nName=MANANA\r\nDays=Mon-Fri\r\nStart=07:00\r\nEnd=10:00\r\n"
        "PTY=4\r\n[Schedule2]\r\nName=ROTO\r\nStart=07:00\r\nEnd=25:00\r\n");
    file.close();

    const Outcome run = Schedule({QStringLiteral("--config"), ini, QStringLiteral("--schedule")});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_THAT(run.out,
                HasSubstr("1. MANANA · lun–vie · 07:00–10:00 · PTY Charlas / Entrevistas"));
    EXPECT_THAT(run.out, HasSubstr("Próximos cambios:"));
    EXPECT_THAT(run.out, HasSubstr("1. LLAMA AL 555 · cada 2 pasadas"));
    EXPECT_THAT(run.err, HasSubstr("[Schedule2] skipped: \"25:00\" is not a time of day"));
    // Listing the schedule must not create a Logs folder beside the settings file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Logs")))) << "nothing written";

    // --config given a folder instead of a file must fail with exit code 1.
    const Outcome folder =
        Schedule({QStringLiteral("--config"), dir.path(), QStringLiteral("--schedule")});
    EXPECT_EQ(folder.exit, 1);
    EXPECT_THAT(folder.err, HasSubstr("es una carpeta"));
}

}  // namespace
