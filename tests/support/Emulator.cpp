/*
 * Runs the emulator binary as a child process and reads back what it did. Start launches the
 * emulator with a traffic log in the temporary folder and takes the first line it prints on stdout
 * as the terminal path. TrafficLog and Commands read that log file from disk. ErrorOutput and Stop
 * both add to stderr_, so stderr written before the process ended is still returned afterwards.
 */
#include "tests/support/Emulator.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>

namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 3000;
// "yyyy-MM-dd HH:mm:ss.zzz" then " > " before a received command.
constexpr int kStampLength = 23;
const QString kReceivedMark = QStringLiteral(" > ");

}  // namespace

Emulator::~Emulator() {
    Stop();
}

bool Emulator::Start(const QStringList& extraArgs) {
    // Stopping first means a second Start ends the earlier child. Its leftover stderr is then
    // dropped, so ErrorOutput reports only the new run.
    Stop();
    ptyPath_.clear();
    stderr_.clear();
    const QString binDir = qEnvironmentVariable("VEXA_BIN_DIR");
    // Without VEXA_BIN_DIR, or when the temporary folder could not be made, nothing is started.
    if (binDir.isEmpty() || !dir_.isValid()) {
        return false;
    }
    QStringList args = {QStringLiteral("--traffic"), dir_.filePath(QStringLiteral("traffic.log"))};
    args += extraArgs;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(binDir + QStringLiteral("/rds-encoder-emulator"), args);
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        return false;
    }
    // One deadline covers the whole loop, because waitForReadyRead can return after a partial
    // line; the loop keeps waiting until a full line arrives or 5 s are spent in total.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
            break;
        }
    }
    // A child that never printed its path is ended here rather than left running.
    if (!process_.canReadLine()) {
        Stop();
        return false;
    }
    // trimmed() drops the trailing newline from the path.
    ptyPath_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    return !ptyPath_.isEmpty();
}

void Emulator::Unplug() {
    if (process_.state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1);
    }
}

QString Emulator::TrafficLog() const {
    QFile file(dir_.filePath(QStringLiteral("traffic.log")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The log is plain ASCII: other bytes are written as \xHH.
    return QString::fromLatin1(file.readAll());
}

QStringList Emulator::Commands() const {
    QStringList commands;
    const QStringList lines = TrafficLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // A line whose 23-character stamp is followed by " > PI?\r" yields "PI?\r". Lines shorter
        // than 26 characters never match.
        if (line.mid(kStampLength, kReceivedMark.size()) == kReceivedMark) {
            commands << line.mid(kStampLength + kReceivedMark.size());
        }
    }
    return commands;
}

QString Emulator::ErrorOutput() {
    // readAllStandardError consumes what it returns, so it is kept in stderr_ for the next call.
    stderr_ += process_.readAllStandardError();
    return QString::fromUtf8(stderr_);
}

void Emulator::Stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(kStopTimeoutMs)) {
        process_.kill();
        process_.waitForFinished(kStopTimeoutMs);
    }
    // Collected before the process is gone, so ErrorOutput still returns it after Stop.
    stderr_ += process_.readAllStandardError();
}
