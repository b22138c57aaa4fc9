#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <stdexcept>
#include <string>

#include "device/domain/SerialSettings.h"

class QFileSystemWatcher;
class QIODevice;
class QTcpSocket;
class QTimer;

// Raised by the port for open, write and read failures; its message is shown to the
// operator as it stands.
class PortError : public std::runtime_error {
public:
    explicit PortError(const std::string& message, bool mayPass = false)
        : std::runtime_error(message), mayPass_(mayPass) {}

    // The failure may pass by itself, so the port can be waited for: it is not there
    // (no such device, nobody answering at the address), another program holds it, or
    // its permissions are not set yet.
    [[nodiscard]] bool MayPass() const { return mayPass_; }

private:
    bool mayPass_ = false;
};

// The port of the main window: a serial line, or a TCP connection for a port name
// "tcp://HOST:PORT", behind one interface. One object owns the line and reports each
// failure once. A line lost under the program is reopened by the port itself when the
// settings ask for it ("AutoReconnect"): it watches the folder that holds the port's
// path and tries again whenever it changes, with a slow timer for what no watch sees.
// An open serial line counts as lost as soon as its terminal hangs up, or its name goes
// away or comes to lead to another device, without waiting for a write to fail.
// Methods are virtual so that tests can put a scripted device behind the same interface.
class ComPort : public QObject {
    Q_OBJECT

public:
    static constexpr int kBufferSize = 1024;
    // A connection to a network encoder that is not made in this time has failed.
    static constexpr int kConnectTimeoutMs = 3000;
    // While waiting for a lost port: a try this often whatever the watch says, for the
    // first half minute (a glitch, a device server restarting), then less often.
    static constexpr int kRetryIntervalMs = 2000;
    static constexpr int kQuickRetryPeriodMs = 30'000;
    static constexpr int kSlowRetryIntervalMs = 5000;
    // A port lost again this soon after its return (a device server that takes the
    // connection and drops it, because another client holds the line) is not hurried:
    // each such loss doubles the wait between tries, up to a minute.
    static constexpr int kFlapWindowMs = 10'000;
    static constexpr int kMaxRetryIntervalMs = 60'000;

    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    const SerialSettings& Settings() const { return settings_; }
    // Applies all settings at once; takes effect at the next Open() (the options
    // dialog only works while the port is closed).
    virtual void SetSettings(const SerialSettings& settings);

    [[nodiscard]] virtual bool Connected() const;
    // The open port was lost and is being reopened: not open, but not closed by the
    // operator either.
    [[nodiscard]] bool Waiting() const { return waiting_; }
    // Opens the named port with the settings; emits AfterOpen() before returning.
    // Throws PortError with a message when the port cannot be opened. A network
    // encoder gets kConnectTimeoutMs; meanwhile the window repaints but takes no input.
    virtual void Open();
    // Closes the port, abandoning pending input and output, or stops waiting for it;
    // emits AfterClose().
    virtual void Close();
    // Discards what the driver holds in both directions.
    virtual void ClearBuffers();
    // Writes and waits for the bytes to leave (1000 ms plus 100 ms a character).
    // Returns the count written. Throws PortError on failure.
    virtual int Write(const std::string& data);
    // The characters already received, at most maxCount; never waits. Does not emit
    // RxChar() for what it pulls from the driver itself.
    virtual std::string Read(int maxCount);

    // Waits for a port that is not there, as after a loss (at start-up, when it was open
    // at the last exit and the adapter has not shown up yet).
    void WaitForReturn();
    // One try to get a lost port back now; the watch and the timer call it.
    void ReopenNow();
    // The time between two tries of the fallback timer at the moment.
    [[nodiscard]] int RetryIntervalMs() const;

    // Device path of a serial port: "ttyUSB0" -> "/dev/ttyUSB0"; a path stays as it is.
    [[nodiscard]] static QString SystemLocation(const PortAddress& port);
    // The folder whose changes may mean that the port is back: the folder of its path,
    // or while that folder is missing (/dev/serial/by-id goes away with the last USB
    // adapter) its nearest existing parent. Empty for a network encoder.
    [[nodiscard]] static QString WatchedFolder(const PortAddress& port);

signals:
    void AfterOpen();
    void AfterClose();
    void RxChar(int count);
    // The open port failed under us (adapter pulled, peer hung up); emitted once per
    // loss. With reopening on, the port now waits for it (Waiting()); otherwise it has
    // been closed and AfterClose() came first.
    void PortLost(const QString& message);
    // A lost port is open again after waitedMs; AfterOpen() came first.
    void PortBack(qint64 waitedMs);

protected:
    // Closes the line without a word (no AfterClose): a loss, not the operator's close.
    virtual void DropLine();
    // The line failed under us: reports the loss once, then waits for the port or,
    // with reopening off, closes it.
    void LoseLine(const QString& message);

private:
    [[nodiscard]] QIODevice* OpenSerial();
    [[nodiscard]] QIODevice* ConnectTcp(const TcpAddress& address);
    [[nodiscard]] QTcpSocket* NewSocket();
    void Adopt(QIODevice* line);
    void OnReadyRead();
    void OnSerialError(int error);
    void OnSocketError(QObject* socket, int error);
    void LoseSerialLine(const QString& reason);
    void CheckSerialNode();
    void BeginWaiting();
    void CreateHelpers();
    void StopWaiting();
    // The folders whose changes matter now: while waiting, the one that may show the
    // port's return; while a serial line is open, those that show its name going away.
    [[nodiscard]] QStringList FoldersToWatch() const;
    void ArmWatch();
    void OnWatchedFolderChanged();
    void OnSettleTimer();
    void TryIfPresent();
    void StartAttempt();
    void OnAttemptConnected();
    void AbandonAttempt();
    void FinishReturn();

    SerialSettings settings_;
    QPointer<QIODevice> line_;  // a QSerialPort or a QTcpSocket while open
    bool pulling_ = false;      // Read() is pulling from the driver: no RxChar for that
    bool closing_ = false;

    bool waiting_ = false;
    bool reopening_ = false;
    int settleStep_ = 0;
    QElapsedTimer waitClock_;
    QElapsedTimer sinceReturn_;
    int quickLosses_ = 0;  // losses in a row, each soon after the return before it
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* retryTimer_ = nullptr;
    QTimer* settleTimer_ = nullptr;
    QTimer* attemptTimer_ = nullptr;
    QPointer<QTcpSocket> attempt_;  // a connection being tried while waiting
};
