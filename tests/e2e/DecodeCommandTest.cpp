// `vexa-rds --decode` from outside: the real program, no display, over a recording of
// another maker's encoder.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/Recordings.h"

namespace {

QString Program() {
    // The binary is looked for in the folder named by VEXA_BIN_DIR.
    return qEnvironmentVariable("VEXA_BIN_DIR") + QStringLiteral("/vexa-rds");
}

QString Recording(const std::string& name) {
    // Builds the recording's location from the source tree's recordings folder and a folder beside
    // the build; the test treats an empty result as the recording being unavailable.
    const std::filesystem::path file = UncompressedRecording(
        std::filesystem::path(qEnvironmentVariable("VEXA_SOURCE_DIR").toStdString()) / "tests" /
            "onair" / "recordings",
        std::filesystem::path(qEnvironmentVariable("VEXA_BIN_DIR").toStdString()) / ".." / "tests" /
            "rds-recordings",
        name);
    return QString::fromStdString(file.string());
}

TEST(DecodeCommandFromOutside, FollowsTheNameChangesOfARecordingWithoutADisplay) {
    const QString file = Recording("blocks.s16");
    ASSERT_FALSE(file.isEmpty());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the display variables removed, the run matches a machine with no graphical session, so
    // decoding must not need a window.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(Program(),
                  {QStringLiteral("--decode"), file, QStringLiteral("--format"),
                   QStringLiteral("mpx-s16"), QStringLiteral("--rate"), QStringLiteral("171000")});
    // Allows up to 60 seconds for the whole recording to be decoded.
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QStringList names;
    QJsonObject last;
    // Output is one JSON object per line; each must parse, and the last one is kept for the final
    // checks.
    for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error;
        last = QJsonDocument::fromJson(line, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        const QString ps = last[QStringLiteral("ps")].toString();
        // Only changes of the ps value are kept, so consecutive lines with the same name count
        // once and empty names are ignored.
        if (!ps.isEmpty() && (names.isEmpty() || names.last() != ps)) {
            names.append(ps);
        }
    }
    // Each expected name is eight characters, padded with trailing spaces.
    EXPECT_EQ(names, QStringList({"STEP 1  ", "STEP 2  ", "STEP 3  ", "STEP 4  ", "STEP 5  ",
                                  "STEP 6  ", "STEP 7  ", "STEP 8  "}));
    // The last line must be the summary, and its group_types keys must be exactly 0A and 2A.
    EXPECT_TRUE(last[QStringLiteral("summary")].toBool());
    EXPECT_EQ(last[QStringLiteral("pi")].toString(), QStringLiteral("E1A5"));
    EXPECT_EQ(last[QStringLiteral("rt")].toString(), QStringLiteral("HELLO FROM THE TEST BENCH"));
    EXPECT_EQ(last[QStringLiteral("group_types")].toObject().keys(), QStringList({"0A", "2A"}));
}

}  // namespace
