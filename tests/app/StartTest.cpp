// How the program starts: its command line, starting in the tray, and the channel on
// which a later start reaches the running copy of the same settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <atomic>
#include <optional>
#include <thread>

#include "app/CommandLine.h"
#include "app/SecondStart.h"
#include "app/SingleInstance.h"
#include "tests/support/CommandLineRun.h"
#include "tests/support/Harness.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// --- command line -------------------------------------------------------------------

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
    // Parse returns the exit code to end with (empty when start-up goes on), the text printed on
    // each stream and the options taken.
    const Parsed help = Parse({QStringLiteral("--help")});
    ASSERT_EQ(help.exit, 0);
    for (const char* text : {"--config <archivo>", "--minimized", "--version", "Uso: "}) {
        EXPECT_THAT(help.out, HasSubstr(text));
    }
    EXPECT_THAT(help.err, IsEmpty());
    // The short form prints exactly the same help.
    EXPECT_EQ(Parse({QStringLiteral("-h")}).out, help.out);

    // The version printed is the application version, set here to a known value.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    const Parsed version = Parse({QStringLiteral("--version")});
    EXPECT_EQ(version.exit, 0);
    EXPECT_THAT(version.out, HasSubstr("1.0.0.1"));
}

TEST(CommandLine, MistakesPrintTheUsageOnStandardErrorAndEndWithTwo) {
    // In order: an unknown option, --help-all, a positional argument, --config without a value,
    // with an empty value, given twice, and a value on --minimized.
    const QStringList mistakes[] = {
        {QStringLiteral("--bogus")},
        {QStringLiteral("--help-all")},
        {QStringLiteral("station.ini")},
        {QStringLiteral("--config")},
        {QStringLiteral("--config=")},
        {QStringLiteral("--config"), QStringLiteral("a.ini"), QStringLiteral("--config"),
         QStringLiteral("b.ini")},
        {QStringLiteral("--minimized=yes")},
    };
    for (const QStringList& arguments : mistakes) {
        const Parsed parsed = Parse(arguments);
        EXPECT_EQ(parsed.exit, 2) << arguments.join(' ').toStdString();
        EXPECT_THAT(parsed.out, IsEmpty());
        // The error starts with the program name, and the usage follows on the same stream.
        EXPECT_THAT(parsed.err, HasSubstr("vexa-rds: "));
        EXPECT_THAT(parsed.err, HasSubstr("--config <archivo>")) << "the usage follows";
    }
}

TEST(CommandLine, ConfigAndMinimizedAreTakenAndQtsOwnOptionsLeftToQt) {
    // Qt's own options, both split (-platform offscreen, -session 1a2b) and joined
    // (-style=fusion), and -reverse, pass without error. The path with a space is kept as one
    // value.
    const Parsed parsed = Parse(
        {QStringLiteral("--config"), QStringLiteral("/srv/fm 1.ini"), QStringLiteral("--minimized"),
         QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-session"),
         QStringLiteral("1a2b"), QStringLiteral("-style=fusion"), QStringLiteral("-reverse")});
    EXPECT_EQ(parsed.exit, std::nullopt) << parsed.err;
    EXPECT_EQ(parsed.options.configFile, QStringLiteral("/srv/fm 1.ini"));
    EXPECT_TRUE(parsed.options.minimized);

    // No arguments at all: no config file and not minimised.
    const Parsed plain = Parse({});
    EXPECT_EQ(plain.exit, std::nullopt);
    EXPECT_TRUE(plain.options.configFile.isEmpty());
    EXPECT_FALSE(plain.options.minimized);
}

TEST(CommandLine, AFileNamedByConfigThatCannotBeUsedEndsWithOne) {
    QTemporaryDir dir;
    // A directory named like a settings file, and below a file inside a folder that does not
    // exist: both must be rejected.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    for (const QString& name : {QStringLiteral("folder.ini"), QStringLiteral("missing/fm1.ini")}) {
        CommandLineOptions options;
        options.configFile = dir.filePath(name);
        QString err;
        QTextStream errStream(&err);
        // Errors go to the stream given as the third argument; the second is the program's own
        // path.
        const PlacesOrExit result =
            ResolveProgramPlaces(options, QStringLiteral("/x/vexa-rds"), errStream);
        EXPECT_EQ(result.exitCode, 1) << name.toStdString();
        // The message names the path that could not be used.
        EXPECT_THAT(err.toStdString(), HasSubstr(dir.filePath(name).toStdString()));
    }
    CommandLineOptions good;
    // A file that does not exist yet, inside an existing folder, is accepted.
    good.configFile = dir.filePath(QStringLiteral("fm1.ini"));
    QString err;
    QTextStream errStream(&err);
    const PlacesOrExit result =
        ResolveProgramPlaces(good, QStringLiteral("/x/vexa-rds"), errStream);
    EXPECT_EQ(result.exitCode, std::nullopt);
    EXPECT_EQ(result.places.mode, SettingsMode::Named);
    // With a named settings file, the Logs folder is placed beside that file.
    EXPECT_EQ(result.places.logFolder.string(), dir.filePath(QStringLiteral("Logs")).toStdString());
}

// --- --minimized --------------------------------------------------------------------

struct StartCase {
    // minimized is the flag passed at start, tray whether a tray is available, and visible and
    // iconified the window state expected afterwards.
    const char* name;
    bool minimized;
    bool tray;
    bool visible;
    bool iconified;
};

class StartShown : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartShown, MinimizedStartsInTheTrayOrMinimisedWithoutOne) {
    // Empty settings. Creation is deferred so trayAvailable is set before the form is built.
    FormHarness h("", false);
    h.trayAvailable = [tray = GetParam().tray] { return tray; };
    h.Create();

    h.form->ShowAtStart(GetParam().minimized);
    // Lets the showing, hiding or minimising take effect before the state is checked.
    QCoreApplication::processEvents();

    EXPECT_EQ(h.form->isVisible(), GetParam().visible);
    EXPECT_EQ(h.form->isMinimized(), GetParam().iconified);
    // In every case, restoring gives a visible, non-minimised window.
    h.form->MnuRestoreAppClick();  // the tray icon, or a second start
    EXPECT_TRUE(h.form->isVisible());
    EXPECT_FALSE(h.form->isMinimized());
}

INSTANTIATE_TEST_SUITE_P(
    Start, StartShown,
    ::testing::Values(StartCase{"Normal", false, true, true, false},
                      StartCase{"MinimizedToTheTray", true, true, false, false},
                      StartCase{"MinimizedWithoutTray", true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the channel of the running copy ----------------------------------------------------

class InstanceChannel : public ::testing::Test {
protected:
    // Both channels share one runtime folder and one key. running takes the channel first and
    // later plays a second start.
    QTemporaryDir runtime;
    SingleInstance running{runtime.path(), QStringLiteral("0123456789abcdef")};
    SingleInstance later{runtime.path(), QStringLiteral("0123456789abcdef")};
};

TEST_F(InstanceChannel, OneCopyPerKeyAndAnotherKeyIsAnotherCopy) {
    ASSERT_TRUE(running.Acquire());
    // The key is held, so a second holder is refused; a different key is unaffected.
    EXPECT_FALSE(later.Acquire());
    SingleInstance other(runtime.path(), QStringLiteral("fedcba9876543210"));
    EXPECT_TRUE(other.Acquire());
}

TEST_F(InstanceChannel, MessagesArriveWithTheirTypeAndPayload) {
    ASSERT_TRUE(running.Acquire());
    QSignalSpy messages(&running, &SingleInstance::MessageReceived);
    QSignalSpy restores(&running, &SingleInstance::RestoreRequested);

    // restores is waited on before the second send, so the two messages arrive in order.
    ASSERT_TRUE(later.SendToRunningCopy(kRestoreMessage));
    ASSERT_TRUE(restores.wait(3000));
    ASSERT_TRUE(later.SendToRunningCopy("now-playing", "EL SOL DE LA MANANA - 98.5"));
    // If both messages are already in, wait would block for a third one, so it only runs when
    // fewer than two arrived.
    ASSERT_TRUE(messages.size() >= 2 || messages.wait(3000));

    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0][0].toByteArray(), QByteArray("restore"));
    EXPECT_EQ(messages[1][0].toByteArray(), QByteArray("now-playing"));
    EXPECT_EQ(messages[1][1].toByteArray(), QByteArray("EL SOL DE LA MANANA - 98.5"));
    // Both messages emit MessageReceived, but only the restore message emits RestoreRequested.
    EXPECT_EQ(restores.size(), 1) << "only restore restores";
}

TEST_F(InstanceChannel, AMessageInPiecesIsOneAndAnOverlongOneIsDropped) {
    ASSERT_TRUE(running.Acquire());
    QSignalSpy messages(&running, &SingleInstance::MessageReceived);

    QLocalSocket pieces;
    pieces.connectToServer(running.SocketPath());
    ASSERT_TRUE(pieces.waitForConnected(3000));
    // The message arrives in two writes with a pause between; the running copy joins them up to
    // the newline into one "restore".
    pieces.write("rest");
    pieces.flush();
    QTest::qWait(50);
    // "ignored" has no closing newline, so it never becomes a second message.
    pieces.write("ore\nignored");
    ASSERT_TRUE(messages.wait(3000));
    EXPECT_EQ(messages[0][0].toByteArray(), QByteArray("restore"));

    QLocalSocket flood;
    flood.connectToServer(running.SocketPath());
    ASSERT_TRUE(flood.waitForConnected(3000));
    QSignalSpy hungUp(&flood, &QLocalSocket::disconnected);
    // More than kMaxMessageBytes without a newline: the running copy hangs up and emits nothing
    // for it.
    flood.write(QByteArray(SingleInstance::kMaxMessageBytes + 100, 'x'));
    flood.flush();
    EXPECT_TRUE(hungUp.wait(3000)) << "the running copy hangs up";
    // A short wait lets a wrongly emitted message arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(messages.size(), 1);
}

// --- a second start -----------------------------------------------------------------------

// What the running copy answers to a second start, and what that start does and says.
struct HandOverCase {
    const char* name;
    bool running;
    std::optional<QByteArray> answer;  // none: a copy that takes the request silently
    HandOver::Outcome outcome;
    // Texts that must each appear in what the second start says; empty means it says nothing.
    std::vector<std::string> said;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondStartHandOver : public InstanceChannel,
                            public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(SecondStartHandOver, FollowsTheRunningCopysAnswer) {
    const HandOverCase& c = GetParam();
    if (c.running) {
        ASSERT_TRUE(running.Acquire());
        // Without SetAnswer the running copy takes the restore request and sends no reply, as in
        // the case for an older copy.
        if (c.answer) {
            running.SetAnswer(kRestoreMessage, [&c](const QByteArray&) { return *c.answer; });
        }
    }
    // Written by the second start's thread and read from the main thread, hence atomic.
    std::atomic<bool> done{false};
    HandOver handOver;
    // The hand-over blocks, while the running copy can only accept and answer when the main
    // thread's event loop runs. So the second start gets its own thread, and qWaitFor keeps
    // processing events.
    std::thread second([&] {
        // Built inside the thread, so its sockets belong to that thread.
        SingleInstance channel(runtime.path(), QStringLiteral("0123456789abcdef"));
        handOver = HandOverToRunningCopy(channel, QStringLiteral("vexa-rds --status"));
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20'000));
    second.join();

    EXPECT_EQ(handOver.outcome, c.outcome);
    if (c.said.empty()) {
        EXPECT_THAT(handOver.text.toStdString(), IsEmpty());
    }
    for (const std::string& part : c.said) {
        EXPECT_THAT(handOver.text.toStdString(), HasSubstr(part));
    }
}

// The first argument of RestoreAnswer selects the windowless outcomes, and 4242 is the process
// number the printed messages quote.
INSTANTIATE_TEST_SUITE_P(
    Answers, SecondStartHandOver,
    ::testing::Values(
        HandOverCase{"CopyWithAWindow",
                     true,
                     RestoreAnswer(false, 4242, {}, {}),
                     HandOver::Outcome::HandedOver,
                     {}},
        HandOverCase{"WindowlessByHand",
                     true,
                     RestoreAnswer(true, 4242, {}, {}),
                     HandOver::Outcome::Windowless,
                     {"sin ventana con este archivo de configuración (proceso 4242)",
                      "\nSu estado: vexa-rds --status\nPara detenerlo: kill 4242"}},
        HandOverCase{"WindowlessServiceWithItsPage",
                     true,
                     RestoreAnswer(true, 4242, QStringLiteral("vexa-rds@fm2.service"),
                                   QStringLiteral("http://127.0.0.1:8470/")),
                     HandOver::Outcome::Windowless,
                     {"servicio de usuario de systemd («vexa-rds@fm2.service», proceso 4242)",
                      "Su estado: vexa-rds --status, o la página http://127.0.0.1:8470/",
                      "Para detenerlo: systemctl --user stop vexa-rds@fm2.service"}},
        HandOverCase{
            "OlderCopyThatDoesNotAnswer", true, std::nullopt, HandOver::Outcome::HandedOver, {}},
        HandOverCase{"NoCopyRuns", false, std::nullopt, HandOver::Outcome::NotReached, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
