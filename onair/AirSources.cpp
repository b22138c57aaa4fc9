/*
 * Builds and runs the three kinds of signal source that feed an AirReceiver: a command, a file and
 * an RTL-SDR USB receiver. MakeAirSource picks one from the settings, and its Start creates its Qt
 * timers in the receiver's thread and makes a first attempt. Most failures report Waiting or
 * Retrying and re-arm a retry timer rather than give up. The command runs without a shell, its
 * output is fed and watched for silence, and each end brings a doubling pause; its standard error
 * reaches the log at a bounded rate. The file is opened without blocking and paced to its byte
 * rate when regular; the USB device is read on a separate thread that posts blocks back through
 * queued calls and drops them while too many wait.
 */
#include "onair/AirSources.h"

#include <fcntl.h>
#include <rtl-sdr.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wordexp.h>

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/Language.h"

namespace {

// Caps GrowingPause, which gives 1, 2, 4, 8, 16 and 32 s, then 60 s on every later try.
constexpr int kMaxPauseSeconds = 60;
// A command that ran this long had worked: its next failure starts the pauses again.
constexpr qint64 kWorkedMs = 60000;
// A command that prints nothing for this long is restarted.
constexpr int kSilenceMs = 15000;
// Standard error: at most this many lines in each window go to the log, each cut.
constexpr int kErrorLinesPerWindow = 5;
constexpr int kErrorWindowMs = 10000;
constexpr int kErrorLineChars = 200;
// The most bytes kept of one standard-error line; the rest, up to its line end, is discarded.
constexpr int kErrorLineBytes = 4096;

constexpr int kFileTickMs = 50;
constexpr int kFileRetryMs = 2000;
// For a regular file the pace usually asks for less than this; for a pipe this cap alone bounds a
// tick's read.
constexpr qint64 kFileReadLimit = 4 * 1024 * 1024;  // a tick's worth at most, for a pipe

constexpr int kUsbRetryMs = 2000;
// 128 KiB of I/Q: about 57 ms at 1.14 Msps; a few of them may wait for the decoder.
constexpr int kUsbReadBytes = 128 * 1024;
// Blocks posted to the receiver's thread but not yet fed; once this many wait, ReadLoop drops new
// ones.
constexpr int kUsbMaxQueued = 32;

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The program and its arguments, split with the shell's quoting (single and double
// quotes, backslashes) but run without one: no command substitution, pipes or
// redirections. Empty, with the reason, when the line cannot be split so.
QStringList SplitCommandLine(const QString& line, QString& problem) {
    wordexp_t words{};
    const QByteArray bytes = line.toLocal8Bit();
    // With WRDE_NOCMD, wordexp reports command substitution as WRDE_CMDSUB instead of running it;
    // tildes, variables and wildcards are still expanded.
    const int result = ::wordexp(bytes.constData(), &words, WRDE_NOCMD);
    QStringList parts;
    // A blank line also returns 0, with no words: the parts and the problem both stay empty, which
    // Launch reports as no command.
    if (result == 0) {
        for (std::size_t i = 0; i < words.we_wordc; ++i) {
            parts << QString::fromLocal8Bit(words.we_wordv[i]);
        }
    } else if (result == WRDE_BADCHAR) {
        problem =
            Tr("el comando se ejecuta sin intérprete de órdenes: no admite |, &, ;, <, > "
               "ni paréntesis");
    } else if (result == WRDE_CMDSUB) {
        problem = Tr("el comando no admite $(...) ni comillas invertidas");
    } else {
        problem = Tr("el comando no se entiende (¿comillas sin cerrar?)");
    }
    // On WRDE_NOSPACE the structure may hold a partial result, so it is freed as after success.
    if (result == 0 || result == WRDE_NOSPACE) {
        ::wordfree(&words);
    }
    return parts;
}

}  // namespace

// Off gives null, which AirReceiver::Begin checks before starting.
std::unique_ptr<AirSource> MakeAirSource(AirReceiver& receiver,
                                         const onair::OnAirSettings& settings) {
    switch (settings.source) {
        case onair::SourceKind::Command:
            return std::make_unique<CommandSource>(receiver,
                                                   QString::fromStdString(settings.command));
        case onair::SourceKind::File:
            return std::make_unique<FileSource>(receiver, settings);
        case onair::SourceKind::Receiver:
            return std::make_unique<UsbSource>(receiver, settings);
        case onair::SourceKind::Off:
            break;
    }
    return nullptr;
}

// Hands out the current pause and doubles the next one, saturating at kMaxPauseSeconds.
int GrowingPause::NextSeconds() {
    const int pause = next_;
    next_ = std::min(next_ * 2, kMaxPauseSeconds);
    return pause;
}

// --- the command -----------------------------------------------------------------

CommandSource::CommandSource(AirReceiver& receiver, QString commandLine)
    : AirSource(receiver), commandLine_(std::move(commandLine)) {}

// The process is disconnected first, so killing it runs no finished handler and arms no retry on a
// source being destroyed.
CommandSource::~CommandSource() {
    if (process_ != nullptr) {
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(3000);
    }
}

void CommandSource::Start() {
    // Single-shot, with no fixed interval: Ended starts it with each pause's length.
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &CommandSource::Launch);
    silence_ = new QTimer(this);
    silence_->setSingleShot(true);
    silence_->setInterval(kSilenceMs);
    connect(silence_, &QTimer::timeout, this, [this] {
        receiver_.Log(
            QStringLiteral("On air: the MPX command gave nothing for %1 s; restarting it.")
                .arg(kSilenceMs / 1000));
        // Disconnected before the kill, so the finished handler does not call Ended a second time
        // after this lambda's own call.
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(3000);
        Ended(Tr("no dio datos en %1 s").arg(kSilenceMs / 1000),
              QStringLiteral("gave nothing for %1 s").arg(kSilenceMs / 1000));
    });
    errorWindow_ = new QTimer(this);
    errorWindow_->setInterval(kErrorWindowMs);
    // Fixed 10 s windows, not sliding ones: at most 5 lines are logged in each, and the count of
    // the others is logged once as the window closes.
    connect(errorWindow_, &QTimer::timeout, this, [this] {
        if (errorLinesDropped_ > 0) {
            receiver_.Log(
                QStringLiteral("On air: MPX command error output: %1 more lines not logged.")
                    .arg(errorLinesDropped_));
        }
        errorLinesInWindow_ = 0;
        errorLinesDropped_ = 0;
    });
    // It runs for the source's whole life, across every launch of the command.
    errorWindow_->start();
    Launch();
}

void CommandSource::Launch() {
    QString problem;
    QStringList parts = SplitCommandLine(commandLine_, problem);
    // With no parts no retry is armed, so the source stays Ended with this status.
    if (parts.isEmpty()) {
        // Nothing to try again: the operator has to mend the command.
        receiver_.SetStatus(
            SourceState::Ended,
            problem.isEmpty() ? Tr("No hay comando que ejecutar.")
                              : Tr("No se ejecuta: %1.").arg(problem),
            QStringLiteral("On air: the MPX command cannot be run: %1").arg(commandLine_));
        return;
    }
    if (process_ != nullptr) {
        // By the time the retry timer calls Launch, the earlier process has finished, failed to
        // start or been killed by the silence handler.
        process_->deleteLater();
    }
    process_ = new QProcess(this);
    const QString program = parts.takeFirst();
    process_->setProgram(program);
    process_->setArguments(parts);
    // Standard input from the null device, so the command cannot sit waiting on input.
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_, &QProcess::readyReadStandardOutput, this, [this] {
        // Each chunk of output restarts the countdown, so only 15 s with no output at all leads to
        // a restart.
        silence_->start();
        receiver_.Feed(process_->readAllStandardOutput());
    });
    connect(process_, &QProcess::readyReadStandardError, this, &CommandSource::TakeErrorOutput);
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        silence_->stop();
        TakeErrorOutput();
        if (status == QProcess::CrashExit) {
            Ended(Tr("terminó de forma anormal"), QStringLiteral("crashed"));
        } else {
            Ended(Tr("terminó con el código %1").arg(code),
                  QStringLiteral("ended with exit code %1").arg(code));
        }
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start counts as an end here; any other error is left to the finished
        // handler.
        if (error == QProcess::FailedToStart) {
            Ended(Tr("no se pudo iniciar: %1").arg(process_->errorString()),
                  QStringLiteral("could not start: %1").arg(process_->errorString()));
        }
    });
    // The decoder restarts before the new run's bytes arrive, so they are not joined to the
    // previous run's signal.
    receiver_.SignalRestarted();
    // Timed from each launch, so Ended can tell whether this run lasted over a minute.
    running_.start();
    silence_->start();
    process_->start(QIODevice::ReadOnly);
    receiver_.SetStatus(SourceState::Running, Tr("Comando en marcha: %1").arg(commandLine_),
                        QStringLiteral("On air: MPX command started: %1").arg(commandLine_));
}

void CommandSource::Ended(const QString& why, const QString& logWhy) {
    silence_->stop();
    // A run over 60 s resets the pause, so the command comes back after 1 s; one that keeps
    // failing quickly waits 1, 2, 4 and on up to 60 s.
    if (running_.isValid() && running_.elapsed() > kWorkedMs) {
        pause_.Reset();
    }
    const int seconds = pause_.NextSeconds();
    receiver_.SetStatus(
        SourceState::Retrying, Tr("El comando %1; se reintenta en %2 s.").arg(why).arg(seconds),
        QStringLiteral("On air: MPX command %1; trying again in %2 s.").arg(logWhy).arg(seconds));
    retry_->start(seconds * 1000);
}

void CommandSource::TakeErrorOutput() {
    // Read all of it, whatever the amount, and keep only what the log can take.
    const QByteArray bytes = process_->readAllStandardError();
    // Either CR or LF ends a line, and the empty line inside a CRLF is skipped. A partial last
    // line stays in errorLine_ until a later read brings its end.
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            if (!errorLine_.isEmpty()) {
                FlushErrorLine(errorLine_);
            }
            errorLine_.clear();
        } else if (errorLine_.size() < kErrorLineBytes) {
            errorLine_.append(c);
        }
    }
}

void CommandSource::FlushErrorLine(const QByteArray& line) {
    // Lines past the window's limit are only counted, and the errorWindow_ timer logs their
    // number.
    if (errorLinesInWindow_ >= kErrorLinesPerWindow) {
        ++errorLinesDropped_;
        return;
    }
    ++errorLinesInWindow_;
    QString text = QString::fromLocal8Bit(line);
    // The cut is made in characters after decoding, so a multibyte character is never split.
    if (text.size() > kErrorLineChars) {
        text = text.left(kErrorLineChars) + QStringLiteral("...");
    }
    receiver_.Log(QStringLiteral("On air: MPX command error output: %1").arg(text));
}

// --- the file --------------------------------------------------------------------

FileSource::FileSource(AirReceiver& receiver, const onair::OnAirSettings& settings)
    : AirSource(receiver),
      path_(QString::fromStdString(settings.file)),
      bytesPerSecond_(settings.fileRate *
                      (settings.fileFormat == onair::SampleFormat::MpxF32 ? 4.0 : 2.0)) {}

FileSource::~FileSource() {
    Close();
}

void FileSource::Start() {
    timer_ = new QTimer(this);
    timer_->setInterval(kFileTickMs);
    connect(timer_, &QTimer::timeout, this, &FileSource::Read);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(kFileRetryMs);
    connect(retry_, &QTimer::timeout, this, &FileSource::Open);
    // The first attempt is made at once; later ones come from retry_ every 2 s.
    Open();
}

void FileSource::Open() {
    // Without blocking: a named pipe without a writer must not hold the thread.
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The error is reported and the open is tried again, so a file or pipe created later is still
    // picked up.
    if (fd_ < 0) {
        const int error = errno;
        receiver_.SetStatus(SourceState::Waiting,
                            Tr("No se puede abrir el archivo %1 (%2); se reintenta.")
                                .arg(path_, SystemReason(error)),
                            QStringLiteral("On air: cannot open the file %1 (%2).")
                                .arg(path_, SystemReason(error)));
        retry_->start();
        return;
    }
    struct stat info {};
    // Only a regular file is paced; a pipe or device is read as fast as it delivers, up to
    // kFileReadLimit a tick. If fstat fails, the file counts as unpaced.
    paced_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    // Each open starts the pace again from zero bytes at time zero.
    fed_ = 0.0;
    clock_.start();
    receiver_.SignalRestarted();
    receiver_.SetStatus(SourceState::Running, Tr("Leyendo el archivo %1").arg(path_),
                        QStringLiteral("On air: reading the file %1.").arg(path_));
    timer_->start();
}

void FileSource::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void FileSource::Read() {
    qint64 want = kFileReadLimit;
    if (paced_) {
        // bytesPerSecond_ is the rate times 4 bytes for MpxF32, or 2 for the other formats. At a
        // rate of 228000 with S16 that is 456000 B/s: after 1.5 s, due is 684000, and with fed_ at
        // 660000 this tick asks for 24000 bytes.
        const double due = static_cast<double>(clock_.elapsed()) / 1000.0 * bytesPerSecond_;
        want = std::min<qint64>(want, static_cast<qint64>(due - fed_));
    }
    // When truncation leaves due below fed_, want is negative: the buffer is empty, no read is
    // made, and Feed ignores the empty array.
    std::vector<char> buffer(static_cast<std::size_t>(std::max<qint64>(want, 0)));
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd_, buffer.data() + got, static_cast<std::size_t>(want - got));
        if (n > 0) {
            got += n;
            continue;
        }
        // No data ready yet, or an interrupted read, ends only this tick; the stream stays open.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            break;
        }
        // The end: of the recording, or of the pipe's writer (which may come back).
        receiver_.Feed(QByteArray(buffer.data(), static_cast<qsizetype>(got)));
        timer_->stop();
        Close();
        // A regular file ends for good; a pipe's writer may return, so the open is retried every 2
        // s.
        if (paced_) {
            receiver_.SetStatus(SourceState::Ended, Tr("Fin del archivo %1.").arg(path_),
                                QStringLiteral("On air: end of the file %1.").arg(path_));
        } else {
            receiver_.SetStatus(SourceState::Waiting,
                                Tr("Nadie escribe en %1; se espera.").arg(path_),
                                QStringLiteral("On air: the writer of %1 has gone.").arg(path_));
            retry_->start();
        }
        return;
    }
    // Counts the bytes delivered since the open, which Read compares with the due amount.
    fed_ += static_cast<double>(got);
    receiver_.Feed(QByteArray(buffer.data(), static_cast<qsizetype>(got)));
}

// --- the USB receiver --------------------------------------------------------------

UsbSource::UsbSource(AirReceiver& receiver, const onair::OnAirSettings& settings)
    : AirSource(receiver), settings_(settings) {}

UsbSource::~UsbSource() {
    StopReading();
}

void UsbSource::Start() {
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(kUsbRetryMs);
    // TryOpen runs now and again on each 2 s timeout while the device is missing, busy or lost.
    connect(retry_, &QTimer::timeout, this, &UsbSource::TryOpen);
    TryOpen();
}

// The device named by index ("0") or by serial number; -1 when it is not there.
int UsbSource::DeviceIndex() const {
    const QString name = QString::fromStdString(settings_.device).trimmed();
    bool number = false;
    const int index = name.toInt(&number);
    if (number) {
        // A number counts only if it is below the count of connected devices: with 2 connected, 0
        // and 1 qualify and 2 gives -1.
        return index >= 0 && static_cast<uint32_t>(index) < rtlsdr_get_device_count() ? index : -1;
    }
    // A name that is not a number is looked up as a serial; TryOpen takes any negative result as
    // not there.
    return rtlsdr_get_index_by_serial(name.toUtf8().constData());
}

void UsbSource::TryOpen() {
    const int count = static_cast<int>(rtlsdr_get_device_count());
    const int index = DeviceIndex();
    const QString name = QString::fromStdString(settings_.device);
    // The log line is written only when the number of connected devices has changed since the last
    // try, so waiting every 2 s does not flood the log; SetStatus drops the repeated status.
    if (index < 0) {
        receiver_.SetStatus(
            SourceState::Waiting, Tr("Esperando el receptor USB %1 (no está conectado).").arg(name),
            count != lastCount_
                ? QStringLiteral("On air: USB receiver %1 not there; waiting for it.").arg(name)
                : QString());
        lastCount_ = count;
        retry_->start();
        return;
    }
    lastCount_ = count;
    const int result = rtlsdr_open(&device_, static_cast<uint32_t>(index));
    if (result < 0 || device_ == nullptr) {
        // Cleared, so StopReading never closes a device that failed to open.
        device_ = nullptr;
        receiver_.SetStatus(
            SourceState::Waiting,
            Tr("El receptor USB %1 está ocupado o no se puede abrir (%2); se reintenta.")
                .arg(name)
                .arg(result),
            QStringLiteral("On air: cannot open the USB receiver %1 (%2), busy?")
                .arg(name)
                .arg(result));
        retry_->start();
        return;
    }
    Configure();
    // A previous Lost or StopReading left stop_ true; it must be false before the thread starts,
    // or the loop would end at once.
    stop_ = false;
    receiver_.SignalRestarted();
    // The thread captures this and is joined in StopReading, which the destructor also calls.
    reader_ = std::thread([this] { ReadLoop(); });
    const QString frequency = QString::number(settings_.frequencyMHz, 'f', 1);
    receiver_.SetStatus(
        SourceState::Running, Tr("Receptor USB %1 en %2 MHz").arg(name, frequency),
        QStringLiteral("On air: USB receiver %1 open, tuned to %2 MHz.").arg(name, frequency));
}

void UsbSource::Configure() {
    rtlsdr_set_sample_rate(device_, onair::kReceiverRate);
    rtlsdr_set_freq_correction(device_, settings_.ppm);
    // Megahertz are rounded to whole hertz: 98.5 becomes 98500000.
    rtlsdr_set_center_freq(device_,
                           static_cast<uint32_t>(std::lround(settings_.frequencyMHz * 1e6)));
    if (settings_.autoGain) {
        rtlsdr_set_tuner_gain_mode(device_, 0);
    } else {
        // The nearest of the tuner's own steps (tenths of a dB).
        rtlsdr_set_tuner_gain_mode(device_, 1);
        const int count = rtlsdr_get_tuner_gains(device_, nullptr);
        std::vector<int> gains(static_cast<std::size_t>(std::max(count, 0)));
        if (count > 0 && rtlsdr_get_tuner_gains(device_, gains.data()) == count) {
            // Tenths of a dB, as the tuner lists them: 29.0 dB wants 290, and between steps of 280
            // and 297 the closer 297 is chosen; on a tie the first listed step wins.
            const int wanted = static_cast<int>(std::lround(settings_.gainDb * 10));
            const int best = *std::min_element(gains.begin(), gains.end(), [wanted](int a, int b) {
                return std::abs(a - wanted) < std::abs(b - wanted);
            });
            rtlsdr_set_tuner_gain(device_, best);
        }
    }
    // Clears the device's buffer before the first synchronous read.
    rtlsdr_reset_buffer(device_);
}

// On the reading thread: blocks of I/Q go to the receiver's thread to be decoded; when
// the decoder lags, blocks are dropped rather than queued without end.
void UsbSource::ReadLoop() {
    std::vector<char> buffer(kUsbReadBytes);
    while (!stop_) {
        int read = 0;
        // Blocks until the buffer is filled or the device fails; stop_ is checked only between
        // reads.
        const int result = rtlsdr_read_sync(device_, buffer.data(), kUsbReadBytes, &read);
        if (result < 0) {
            // Lost runs on the receiver's thread. The loop returns first so that Lost can join
            // this thread.
            QMetaObject::invokeMethod(
                this, [this, result] { Lost(result); }, Qt::QueuedConnection);
            return;
        }
        // A read of zero bytes posts nothing; past kUsbMaxQueued pending blocks, the signal in
        // this block is lost.
        if (read > 0 && queued_ < kUsbMaxQueued) {
            ++queued_;
            // Copied out, since the buffer is reused by the next read.
            QByteArray bytes(buffer.data(), read);
            QMetaObject::invokeMethod(
                this,
                [this, bytes] {
                    --queued_;
                    receiver_.Feed(bytes);
                },
                Qt::QueuedConnection);
        }
    }
}

void UsbSource::Lost(int error) {
    // The reading thread has already returned, so the join ends at once before the device is
    // closed.
    StopReading();
    const QString name = QString::fromStdString(settings_.device);
    receiver_.SetStatus(
        SourceState::Waiting, Tr("Se perdió el receptor USB %1; esperando a que vuelva.").arg(name),
        QStringLiteral("On air: USB receiver %1 lost (%2); waiting for it.").arg(name).arg(error));
    retry_->start();
}

void UsbSource::StopReading() {
    // Set first, so the loop stops after its current read returns; the join may wait for that
    // read.
    stop_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
    if (device_ != nullptr) {
        rtlsdr_close(device_);
        device_ = nullptr;
    }
}
