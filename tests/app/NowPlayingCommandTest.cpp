// `vexa-rds --now-playing`: the command line, and the command's side (standard input,
// exit status, messages) against a running copy's side of the private channel, in one
// process: the command runs on a thread of its own while the running copy serves here.
#include "app/NowPlayingCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <atomic>
#include <cstdio>
#include <thread>

#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "tests/support/CommandLineRun.h"

namespace {

using ::testing::HasSubstr;

// The running copy here and the command's channel in Run are built with this same key and
// directory, which is how the command finds this copy.
const QString kKey = QStringLiteral("0123456789abcdef");

class NowPlayingCommandTest : public ::testing::Test {
protected:
    // dir is declared before running, so dir.path() is valid when running is built; the answer is
    // installed here so every test records what the running copy receives in lines.
    NowPlayingCommandTest() : running(dir.path(), kKey) { ServeLikeTheWindow(); }

    // What the window's side does with a line: takes it, or refuses with `refusal`.
    void ServeLikeTheWindow() {
        running.SetAnswer(kNowPlayingMessage, [this](const QByteArray& line) {
            lines << line;
            // An empty refusal answers "ok"; otherwise the reply is "refused " followed by the
            // reason in UTF-8, which the command is expected to print.
            return refusal.isEmpty() ? QByteArray("ok") : "refused " + refusal.toUtf8();
        });
    }

    // Runs the command as a later start would, while this thread serves the channel.
    int Run(const QString& text, const std::string& input = {}) {
        // The input bytes go into a temporary file that is rewound, so the command reads them from
        // the start as its standard input.
        std::FILE* in = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        // Starts at -1 so the wait can tell the command has finished, since it only returns 0 or 1
        // here.
        std::atomic<int> exit{-1};
        std::thread command([&] {
            QTextStream err(&errors);
            SingleInstance channel(dir.path(), kKey);
            exit = HandNowPlayingText(text, channel, in, err);
        });
        // qWaitFor keeps this thread's events running so running can answer the command; joining
        // straight away would leave the command waiting on a copy that never replies.
        EXPECT_TRUE(QTest::qWaitFor([&] { return exit >= 0; }, 20'000));
        command.join();
        std::fclose(in);
        return exit;
    }

    QTemporaryDir dir;
    SingleInstance running;
    QList<QByteArray> lines;
    QString refusal;
    QString errors;
};

TEST_F(NowPlayingCommandTest, TakenTextExitsZeroWithItsFirstLineOnly) {
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(Run(QStringLiteral("Música - Tema\nsegunda")), 0);
    EXPECT_EQ(Run(QStringLiteral("Otro tema")), 0);
    // The text arrives as UTF-8 bytes, and everything after the first newline is dropped.
    EXPECT_EQ(lines, (QList<QByteArray>{"M\xC3\xBAsica - Tema", "Otro tema"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
}

TEST_F(NowPlayingCommandTest, DashReadsOneLineFromStandardInputAsItsBytes) {
    ASSERT_TRUE(running.Acquire());
    // Input bytes are sent unchanged, even the lone \xF3 that is not UTF-8; the \r\n ending and
    // the second line are dropped.
    EXPECT_EQ(Run(QStringLiteral("-"), "Canci\xF3n de un guion\r\nmas"), 0);
    // A bare newline still gives a line, the empty one, and exits 0, unlike empty input below.
    EXPECT_EQ(Run(QStringLiteral("-"), "\n"), 0);
    EXPECT_EQ(lines, (QList<QByteArray>{"Canci\xF3n de un guion", ""}));
}

TEST_F(NowPlayingCommandTest, EndlessStandardInputIsReadOnlyUpToWhatTheChannelCarries) {
    ASSERT_TRUE(running.Acquire());
    // 3 << 20 is 3,145,728 bytes, far more than one message carries, so the command must stop
    // reading and cut the line.
    EXPECT_EQ(Run(QStringLiteral("-"), std::string(3 << 20, 'x')), 0);
    ASSERT_EQ(lines.size(), 1);
    // The cut line lands within 20 bytes under kMaxMessageBytes.
    EXPECT_GT(lines[0].size(), SingleInstance::kMaxMessageBytes - 20);
    EXPECT_LT(lines[0].size(), SingleInstance::kMaxMessageBytes);
}

TEST_F(NowPlayingCommandTest, LineCutForTheChannelKeepsWholeCharacters) {
    ASSERT_TRUE(running.Acquire());
    std::string accents;
    // 35,000 copies of the two-byte é make 70,000 bytes, so an even length shows the cut fell
    // between characters.
    while (accents.size() < 70'000) {
        accents += "\xC3\xA9";  // é
    }
    EXPECT_EQ(Run(QStringLiteral("-"), accents), 0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size() % 2, 0) << "no é cut in half";
}

TEST_F(NowPlayingCommandTest, RefusalExitsOneWithTheReasonOnStandardError) {
    ASSERT_TRUE(running.Acquire());
    refusal = QStringLiteral("El texto de Vexa RDS está en modo Estático.");
    EXPECT_EQ(Run(QStringLiteral("Tema")), 1);
    EXPECT_THAT(errors.toStdString(),
                HasSubstr("vexa-rds: El texto de Vexa RDS está en modo Estático."));
}

TEST_F(NowPlayingCommandTest, EmptyStandardInputExitsOneAndSendsNothing) {
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(Run(QStringLiteral("-"), ""), 1);
    EXPECT_THAT(errors.toStdString(), HasSubstr("ninguna línea"));
    EXPECT_TRUE(lines.isEmpty());
}

// Without Acquire nothing serves the channel, so the command must report that no copy is running.
TEST_F(NowPlayingCommandTest, NoRunningCopyExitsOneAndSaysSo) {
    EXPECT_EQ(Run(QStringLiteral("Tema")), 1);
    EXPECT_THAT(errors.toStdString(), HasSubstr("no está en ejecución"));
}

TEST_F(NowPlayingCommandTest, CopyThatDoesNotAnswerIsNotTakenForAYes) {
    // An empty answer function leaves the acquired copy with no reply to this message type, and
    // the command must read that silence as a failure.
    running.SetAnswer(kNowPlayingMessage, {});  // an older copy: no answer to this type
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(Run(QStringLiteral("Tema")), 1);
    EXPECT_THAT(errors.toStdString(), HasSubstr("no respondió"));
}

TEST_F(NowPlayingCommandTest, RestoreStillComesThroughTheSameChannel) {
    ASSERT_TRUE(running.Acquire());
    // A now-playing message must not emit RestoreRequested, while a plain "restore" from a later
    // start still does.
    QSignalSpy restore(&running, &SingleInstance::RestoreRequested);
    EXPECT_EQ(Run(QStringLiteral("Tema")), 0);
    EXPECT_EQ(restore.size(), 0);
    SingleInstance later(dir.path(), kKey);
    EXPECT_TRUE(later.SendToRunningCopy("restore"));
    EXPECT_TRUE(restore.wait(5000));
}

// --- the command line -------------------------------------------------------------------

TEST(NowPlayingCommandLine, TakesTheTextWithConfigOrWithout) {
    // Parse returns options, an optional exit status and an error text; no exit value means the
    // program goes on to run.
    const Parsed plain = Parse({QStringLiteral("--now-playing"), QStringLiteral("A - B")});
    EXPECT_FALSE(plain.exit.has_value());
    EXPECT_EQ(plain.options.nowPlaying, QStringLiteral("A - B"));
    const Parsed joined = Parse(
        {QStringLiteral("--config"), QStringLiteral("fm1.ini"), QStringLiteral("--now-playing=-")});
    EXPECT_EQ(joined.options.nowPlaying, QStringLiteral("-"));
    EXPECT_EQ(joined.options.configFile, QStringLiteral("fm1.ini"));
    EXPECT_FALSE(Parse({}).options.nowPlaying.has_value());
}

TEST(NowPlayingCommandLine, MistakesEndWithTwo) {
    // A missing text, extra words after the text and a repeated option each end parsing with
    // status 2 and a prefixed message.
    const QStringList mistakes[] = {
        {QStringLiteral("--now-playing")},
        {QStringLiteral("--now-playing"), QStringLiteral("ARTISTA"), QStringLiteral("-"),
         QStringLiteral("TEMA")},
        {QStringLiteral("--now-playing"), QStringLiteral("a"), QStringLiteral("--now-playing"),
         QStringLiteral("b")},
    };
    for (const QStringList& arguments : mistakes) {
        const Parsed parsed = Parse(arguments);
        EXPECT_EQ(parsed.exit, 2) << arguments.join(' ').toStdString();
        EXPECT_THAT(parsed.err, HasSubstr("vexa-rds: "));
    }
}

}  // namespace
