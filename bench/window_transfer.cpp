// ReadAllValues against the virtual encoder replying at once at 9600 baud, on a
// pseudo-terminal and on TCP loopback, in real time,
// as a ratio to the waits the behaviour prescribes: each reply's time on the line, the
// 100 ms of silence that ends a reply, and the 50 ms pause after each query.
// Needs VEXA_BIN_DIR (the folder of rds-encoder-emulator); see scripts/measure-transfer.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "tests/support/Emulator.h"
#include "tests/support/Harness.h"

namespace {

constexpr double kBaud = 9600.0;
constexpr double kBitsPerCharacter = 10.0;  // start, 8 data, stop
constexpr double kSilenceMs = 100.0;
constexpr double kPauseAfterQueryMs = 50.0;
constexpr int kStampLength = 23;

// Bytes of one logged reply: the log writes \r, \n, \\ and \xHH for single bytes.
int64_t LoggedBytes(const QString& text) {
    int64_t bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++bytes) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            i += text[i + 1] == QLatin1Char('x') ? 3 : 1;
        }
    }
    return bytes;
}

// The replies the encoder sent in its traffic log from line `from` on.
struct Replies {
    int count = 0;
    int64_t bytes = 0;
};

Replies RepliesFrom(const QStringList& lines, qsizetype from) {
    Replies r;
    const QString mark = QStringLiteral(" < ");
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (lines[i].mid(kStampLength, mark.size()) == mark) {
            ++r.count;
            r.bytes += LoggedBytes(lines[i].mid(kStampLength + mark.size()));
        }
    }
    return r;
}

// Argument 0: the encoder on a pseudo-terminal; 1: on TCP loopback (the replies still
// leave at 9600 baud, as from a serial device server).
void BM_ReadAllValuesAgainstEncoder(benchmark::State& state) {
    Emulator encoder;
    QStringList args = {QStringLiteral("--baud"), QStringLiteral("9600")};
    if (state.range(0) == 1) {
        args += {QStringLiteral("--tcp"), QStringLiteral("0")};
    }
    if (!encoder.Start(args)) {
        state.SkipWithError("the virtual encoder did not start (VEXA_BIN_DIR?)");
        return;
    }
    QTemporaryDir folder;
    MainFormSeams seams;
    seams.prompts = std::make_shared<FakePrompts>();
    seams.executablePath = folder.filePath(QStringLiteral("vexa-rds"));
    TVexaRDSMainForm form(std::move(seams));
    MainFormTestAccess access(form);
    access.StopTimer();
    SerialSettings line = access.Port().Settings();
    line.port = PortAddress(encoder.PtyPath().toStdString());
    line.baudRate = 9600;
    access.Port().SetSettings(line);
    access.Port().Open();

    TRDSTxtOptions text;
    TRDSAdvOptions station;
    double measuredMs = 0;
    double prescribedMs = 0;
    int64_t replies = 0;
    for (auto _ : state) {
        const qsizetype before = encoder.TrafficLog().split(QLatin1Char('\n')).size() - 1;
        QElapsedTimer timer;
        timer.start();
        access.ReadAllValues(text, station);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        measuredMs += ms;
        const Replies r = RepliesFrom(encoder.TrafficLog().split(QLatin1Char('\n')), before);
        replies += r.count;
        prescribedMs += static_cast<double>(r.bytes) * kBitsPerCharacter / kBaud * 1000.0 +
                        r.count * (kSilenceMs + kPauseAfterQueryMs);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["prescribed_ms"] = prescribedMs / runs;
    state.counters["replies"] = static_cast<double>(replies) / runs;
    state.counters["ratio"] = measuredMs / prescribedMs;
}
BENCHMARK(BM_ReadAllValuesAgainstEncoder)
    ->ArgName("tcp")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
