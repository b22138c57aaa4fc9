#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The virtual encoder (rds-encoder-emulator from VEXA_BIN_DIR) as a child process for
// end-to-end tests, with its traffic log in a temporary folder of its own.
class Emulator {
public:
    Emulator() = default;
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    ~Emulator();

    // Starts it with "--traffic <folder>/traffic.log" and extraArgs, and waits up to
    // 5 s for the path of its terminal. False when it did not start or said nothing.
    // A restart appends to the same traffic log.
    [[nodiscard]] bool Start(const QStringList& extraArgs = {});

    // The terminal to open as the serial port (with --tcp, the "tcp://" name); empty
    // before a successful Start.
    [[nodiscard]] QString PtyPath() const { return ptyPath_; }
    // Unplugs it now (SIGUSR1): it comes back after its --unplug-for time.
    void Unplug();
    // The temporary folder, for a --state or --link path that a test wants to keep.
    [[nodiscard]] QString Folder() const { return dir_.path(); }
    // The whole traffic log: "yyyy-MM-dd HH:mm:ss.zzz > PI?\r" and "... < ..." lines.
    [[nodiscard]] QString TrafficLog() const;
    // The commands received so far, in order, CR shown as \r ("PS=RADIO 1 \r").
    [[nodiscard]] QStringList Commands() const;
    // What it wrote to stderr so far (the --show lines, warnings).
    [[nodiscard]] QString ErrorOutput();

    // Ends it with SIGTERM (SIGKILL when it does not end within 3 s).
    void Stop();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString ptyPath_;
    QByteArray stderr_;
};
