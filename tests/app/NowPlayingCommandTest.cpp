// `vexa-rds --now-playing`: the command's side (arguments, standard input, exit status,
// messages) against a running copy's side of the private channel, in one process: the
// command runs on a thread of its own while the running copy serves on this one.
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

#include "app/SingleInstance.h"

namespace {

using ::testing::HasSubstr;

class NowPlayingCommandTest : public ::testing::Test {
protected:
    NowPlayingCommandTest() : running(dir.path()), later(dir.path()) {
        running.SetNowPlayingHandler([this](const QByteArray& line) {
            lines << line;
            return refusal;
        });
    }

    // Runs the command as a later start would, while this thread serves the channel.
    int Run(const QStringList& arguments, const std::string& input = {}) {
        std::FILE* in = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        std::atomic<int> exit{-1};
        std::thread command([&] {
            QTextStream err(&errors);
            SingleInstance channel(dir.path());
            exit = HandNowPlayingText(QStringList{QStringLiteral("vexa-rds")} + arguments, channel,
                                      in, err);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return exit >= 0; }, 20'000));
        command.join();
        std::fclose(in);
        return exit;
    }

    QTemporaryDir dir;
    SingleInstance running;
    SingleInstance later;
    QList<QByteArray> lines;
    QString refusal;
    QString errors;
};

TEST_F(NowPlayingCommandTest, TakenTextExitsZeroWithItsFirstLineOnly) {
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(Run({QStringLiteral("--now-playing"), QStringLiteral("Música - Tema\nsegunda")}), 0);
    EXPECT_EQ(Run({QStringLiteral("--now-playing=Otro tema")}), 0);
    EXPECT_EQ(lines, (QList<QByteArray>{"M\xC3\xBAsica - Tema", "Otro tema"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
}

TEST_F(NowPlayingCommandTest, DashReadsOneLineFromStandardInput) {
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(Run({QStringLiteral("--now-playing"), QStringLiteral("-")}, "Desde un guion\r\nmas"),
              0);
    EXPECT_EQ(Run({QStringLiteral("--now-playing"), QStringLiteral("-")}, "\n"), 0);
    EXPECT_EQ(lines, (QList<QByteArray>{"Desde un guion", ""}));
}

TEST_F(NowPlayingCommandTest, EndlessStandardInputIsReadOnlyUpToTheBound) {
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(
        Run({QStringLiteral("--now-playing"), QStringLiteral("-")}, std::string(3 << 20, 'x')), 0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), SingleInstance::kMaxNowPlayingLine);
}

TEST_F(NowPlayingCommandTest, RefusalExitsOneWithTheReasonOnStandardError) {
    ASSERT_TRUE(running.Acquire());
    refusal = QStringLiteral("El texto de Vexa RDS está en modo Estático.");
    EXPECT_EQ(Run({QStringLiteral("--now-playing"), QStringLiteral("Tema")}), 1);
    EXPECT_THAT(errors.toStdString(), HasSubstr("vexa-rds: El texto de Vexa RDS está en modo "
                                                "Estático."));
}

struct Mistake {
    const char* name;
    QStringList arguments;
    std::string input;
    const char* message;
};

void PrintTo(const Mistake& c, std::ostream* os) {
    *os << c.name;
}

class NowPlayingCommandMistake : public NowPlayingCommandTest,
                                 public ::testing::WithParamInterface<Mistake> {};

TEST_P(NowPlayingCommandMistake, ExitsOneWithAMessageAndSendsNothing) {
    ASSERT_TRUE(running.Acquire());
    EXPECT_EQ(Run(GetParam().arguments, GetParam().input), 1);
    EXPECT_THAT(errors.toStdString(), HasSubstr(GetParam().message));
    EXPECT_TRUE(lines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NowPlayingCommandMistake,
    ::testing::Values(Mistake{"NoText", {QStringLiteral("--now-playing")}, "", "falta el texto"},
                      Mistake{"UnquotedWords",
                              {QStringLiteral("--now-playing"), QStringLiteral("ARTISTA"),
                               QStringLiteral("-"), QStringLiteral("TEMA")},
                              "",
                              "entre comillas"},
                      Mistake{"EmptyStandardInput",
                              {QStringLiteral("--now-playing"), QStringLiteral("-")},
                              "",
                              "ninguna l\xC3\xADnea"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NowPlayingCommandTest, NoRunningCopyExitsOneAndSaysSo) {
    EXPECT_EQ(Run({QStringLiteral("--now-playing"), QStringLiteral("Tema")}), 1);
    EXPECT_THAT(errors.toStdString(), HasSubstr("no está en ejecución"));
}

TEST_F(NowPlayingCommandTest, RestoreStillComesThroughTheSameChannel) {
    ASSERT_TRUE(running.Acquire());
    QSignalSpy restore(&running, &SingleInstance::RestoreRequested);
    EXPECT_EQ(Run({QStringLiteral("--now-playing"), QStringLiteral("Tema")}), 0);
    EXPECT_TRUE(later.AskRunningCopyToRestore());
    EXPECT_TRUE(restore.wait(5000));
    EXPECT_EQ(restore.size(), 1);
}

TEST(NowPlayingCommandLineTest, RecognisedInEitherSpelling) {
    char program[] = "vexa-rds";
    char option[] = "--now-playing";
    char joined[] = "--now-playing=x";
    char other[] = "--minimized";
    char* withOption[] = {program, option};
    char* withJoined[] = {program, joined};
    char* without[] = {program, other};
    EXPECT_TRUE(IsNowPlayingCommand(2, withOption));
    EXPECT_TRUE(IsNowPlayingCommand(2, withJoined));
    EXPECT_FALSE(IsNowPlayingCommand(2, without));
}

}  // namespace
