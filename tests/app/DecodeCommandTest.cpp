// `vexa-rds --decode`: its command line and its run over files and standard input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "app/DecodeCommand.h"
#include "tests/support/CommandLineRun.h"
#include "tests/support/Recordings.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Builds the two folders handed to UncompressedRecording from VEXA_SOURCE_DIR and VEXA_BIN_DIR;
// the tests that use it stop when it returns an empty path.
std::filesystem::path Recording(const std::string& name) {
    return UncompressedRecording(
        std::filesystem::path(qEnvironmentVariable("VEXA_SOURCE_DIR").toStdString()) / "tests" /
            "onair" / "recordings",
        std::filesystem::path(qEnvironmentVariable("VEXA_BIN_DIR").toStdString()) / ".." / "tests" /
            "rds-recordings",
        name);
}

TEST(DecodeCommandLine, TakesFileFormatAndRate) {
    const Parsed parsed = Parse({QStringLiteral("--decode"), QStringLiteral("/srv/aire.s16"),
                                 QStringLiteral("--format"), QStringLiteral("mpx-f32"),
                                 QStringLiteral("--rate"), QStringLiteral("192000")});
    // No exit code means the parse ended nothing and the options go on to the decode; when it did
    // end, err is printed.
    ASSERT_EQ(parsed.exit, std::nullopt) << parsed.err;
    ASSERT_TRUE(parsed.options.decode.has_value());
    EXPECT_EQ(parsed.options.decode->file, QStringLiteral("/srv/aire.s16"));
    EXPECT_EQ(parsed.options.decode->format, onair::SampleFormat::MpxF32);
    // The rate text 192000 arrives as the double 192000.0.
    EXPECT_EQ(parsed.options.decode->rate, 192000.0);
    // The help lists the option together with its argument.
    EXPECT_THAT(Parse({QStringLiteral("--help")}).out, HasSubstr("--decode <archivo>"));
}

struct Mistake {
    QStringList arguments;
    const char* says;
};

TEST(DecodeCommandLine, MistakesSayWhatIsWrongAndEndWithTwo) {
    // Each case pairs a command line with part of the message it must print: missing format and
    // rate, an unknown format, a rate that is no number, a rate the format does not allow, format
    // without --decode, and a second --decode.
    const Mistake mistakes[] = {
        {{QStringLiteral("--decode"), QStringLiteral("a.s16")}, "necesita «--format» y «--rate»"},
        {{QStringLiteral("--decode"), QStringLiteral("a.s16"), QStringLiteral("--format"),
          QStringLiteral("wav"), QStringLiteral("--rate"), QStringLiteral("171000")},
         "formato desconocido: «wav»"},
        {{QStringLiteral("--decode"), QStringLiteral("a.s16"), QStringLiteral("--format"),
          QStringLiteral("mpx-s16"), QStringLiteral("--rate"), QStringLiteral("171 kHz")},
         "«171 kHz» no es un número"},
        {{QStringLiteral("--decode"), QStringLiteral("a.s16"), QStringLiteral("--format"),
          QStringLiteral("mpx-s16"), QStringLiteral("--rate"), QStringLiteral("48000")},
         "48000 muestras por segundo no sirven para mpx-s16: van de 128000 a 2400000"},
        {{QStringLiteral("--decode"), QStringLiteral("a.cu8"), QStringLiteral("--format"),
          QStringLiteral("iq-u8"), QStringLiteral("--rate"), QStringLiteral("171000")},
         "no sirven para iq-u8"},
        {{QStringLiteral("--format"), QStringLiteral("mpx-s16")}, "van con «--decode»"},
        {{QStringLiteral("--decode"), QStringLiteral("a"), QStringLiteral("--decode"),
          QStringLiteral("b"), QStringLiteral("--format"), QStringLiteral("mpx-s16"),
          QStringLiteral("--rate"), QStringLiteral("171000")},
         "«--decode» se da una sola vez"},
    };
    for (const Mistake& m : mistakes) {
        const Parsed parsed = Parse(m.arguments);
        // The joined arguments name the failing case.
        EXPECT_EQ(parsed.exit, 2) << m.arguments.join(' ').toStdString();
        EXPECT_THAT(parsed.err, HasSubstr(m.says));
        // A mistake writes only to the error stream, nothing to standard output.
        EXPECT_THAT(parsed.out, IsEmpty());
    }
}

struct Output {
    // Stays -1 until RunDecodeCommand returns, so a run that never set it cannot pass an exit
    // check.
    int exit = -1;
    QList<QJsonObject> lines;
    QString err;
};

// Runs the decode with its output in a temporary file and its messages in run.err, then reads the
// file back as one JSON object per line; in is standard input unless a test hands it a file.
Output Decode(const QString& file, onair::SampleFormat format, double rate, std::FILE* in = stdin) {
    Output run;
    std::FILE* out = std::tmpfile();
    QTextStream errStream(&run.err);
    run.exit = RunDecodeCommand({file, format, rate}, in, out, errStream);
    // Flushed so that run.err holds everything written before the stream is destroyed.
    errStream.flush();
    // Back to the start: the decode left the position at the end of what it wrote.
    std::rewind(out);
    char line[65536];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        // A line that is not a JSON object gives an empty object, which then fails the key checks.
        run.lines.append(QJsonDocument::fromJson(QByteArray(line)).object());
    }
    std::fclose(out);
    return run;
}

TEST(DecodeCommand, PrintsEachChangeAndASummary) {
    const std::filesystem::path file = Recording("station.s16");
    ASSERT_FALSE(file.empty());
    const Output run =
        Decode(QString::fromStdString(file.string()), onair::SampleFormat::MpxS16, 171000.0);
    EXPECT_EQ(run.exit, 0);
    EXPECT_THAT(run.err.toStdString(), IsEmpty());
    ASSERT_GE(run.lines.size(), 3);
    // The last line is the summary; every line before it reports a change.
    const QJsonObject summary = run.lines.last();
    EXPECT_TRUE(summary[QStringLiteral("summary")].toBool());
    EXPECT_EQ(summary[QStringLiteral("ps")].toString(), QStringLiteral("DEV TEST"));
    EXPECT_EQ(summary[QStringLiteral("pi")].toString(), QStringLiteral("E1A5"));
    EXPECT_EQ(summary[QStringLiteral("t")].toDouble(), 12.0);
    double before = -1.0;
    // Every line but the summary has a time strictly after the one before, and carries its block
    // error count; before starts at -1, so the first time only has to exceed -1.
    for (qsizetype i = 0; i + 1 < run.lines.size(); ++i) {
        const double t = run.lines[i][QStringLiteral("t")].toDouble();
        EXPECT_GT(t, before) << "lines in the order of the signal";
        before = t;
        EXPECT_TRUE(run.lines[i].contains(QStringLiteral("block_errors")));
    }
}

TEST(DecodeCommand, ReadsStandardInput) {
    const std::filesystem::path file = Recording("station-iq.cu8");
    ASSERT_FALSE(file.empty());
    // The recording itself becomes the input stream, and the file name "-" makes the decode read
    // it.
    std::FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    const Output run = Decode(QStringLiteral("-"), onair::SampleFormat::IqU8, 1140000.0, in);
    std::fclose(in);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.lines.last()[QStringLiteral("ps")].toString(), QStringLiteral("DEV TEST"));
}

// Nothing to decode, or nothing to read: 1, with the summary or the reason.
TEST(DecodeCommand, EndsWithOneWhenNothingWasDecoded) {
    QTemporaryDir dir;
    const QString silence = dir.filePath(QStringLiteral("silencio.s16"));
    QFile file(silence);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 342000 zero bytes, at two bytes a sample, are 171000 samples: one second of silence at the
    // rate used below.
    file.write(QByteArray(342000, '\0'));
    file.close();
    const Output quiet = Decode(silence, onair::SampleFormat::MpxS16, 171000.0);
    EXPECT_EQ(quiet.exit, 1);
    // Silence still ends with exactly one line, the summary, with state "no-signal" and a null PS.
    ASSERT_EQ(quiet.lines.size(), 1);
    EXPECT_EQ(quiet.lines[0][QStringLiteral("state")].toString(), QStringLiteral("no-signal"));
    EXPECT_TRUE(quiet.lines[0][QStringLiteral("ps")].isNull());

    const Output missing = Decode(dir.filePath(QStringLiteral("no-existe.s16")),
                                  onair::SampleFormat::MpxS16, 171000.0);
    EXPECT_EQ(missing.exit, 1);
    // A file that cannot be opened prints no line, only the reason.
    EXPECT_TRUE(missing.lines.isEmpty());
    EXPECT_THAT(missing.err.toStdString(), HasSubstr("no se puede abrir"));

    // The temporary folder itself is given as the file.
    const Output folder = Decode(dir.path(), onair::SampleFormat::MpxS16, 171000.0);
    EXPECT_EQ(folder.exit, 1);
    EXPECT_THAT(folder.err.toStdString(), HasSubstr("es una carpeta"));
}

}  // namespace
