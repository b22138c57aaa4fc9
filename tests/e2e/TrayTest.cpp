// Minimise to a real notification area and back: the main window on a private Xvfb
// screen with Debian's trayer as the tray host, clicked through the X server.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateScreen.h"

namespace {

// Timeout in milliseconds for each child process to start: 10 s for both trayer and the probe.
constexpr int kStartMs = 10000;

TEST(TrayHost, MinimiseHidesIntoTheTrayAndAClickOnTheIconRestores) {
    // A non-empty result is streamed into the skip message, so a machine without these tools skips
    // the test instead of failing it.
    if (const QString missing = PrivateScreen::Missing({"Xvfb", "trayer", "xdotool", "xwininfo"});
        !missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    }
    // With VEXA_BIN_DIR unset, the path becomes "/vexa-window-probe", and the next assertion fails
    // on it.
    const QString probe =
        qEnvironmentVariable("VEXA_BIN_DIR") + QStringLiteral("/vexa-window-probe");
    ASSERT_TRUE(QFile::exists(probe)) << probe.toStdString();

    PrivateScreen screen;
    const QString display = screen.Start();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";

    // The temporary directory serves as a fresh XDG_RUNTIME_DIR for both children and is removed
    // when the test ends.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));  // the XEmbed tray, not a D-Bus one
    env.remove(QStringLiteral("SESSION_MANAGER"));

    ChildProcess trayer;
    trayer.process.setProcessEnvironment(env);
    // The tray host starts first, so it is already on the screen when the probe runs.
    trayer.process.start(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
         QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
         QStringLiteral("--height"), QStringLiteral("24")});
    ASSERT_TRUE(trayer.process.waitForStarted(kStartMs));

    ChildProcess window;
    window.process.setProcessEnvironment(env);
    // Merging channels lets readAll return standard output and standard error as one report.
    window.process.setProcessChannelMode(QProcess::MergedChannels);
    window.process.start(probe, {QStringLiteral("tray")});
    ASSERT_TRUE(window.process.waitForStarted(kStartMs));
    // The whole tray check in the probe gets at most 60 s.
    ASSERT_TRUE(window.process.waitForFinished(60000)) << "the tray check hung";
    const std::string report = window.process.readAll().toStdString();
    std::printf("%s", report.c_str());
    EXPECT_EQ(window.process.exitStatus(), QProcess::NormalExit);
    // The probe's exit code is the verdict; its report is attached when the code is not 0.
    EXPECT_EQ(window.process.exitCode(), 0) << report;
}

}  // namespace
