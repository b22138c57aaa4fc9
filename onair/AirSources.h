#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "onair/AirReceiver.h"

class QTimer;
struct rtlsdr_dev;

// The three sources of the on-air monitor. Each runs in the receiver's thread, waits
// for what is missing without a box, and says where it stands.

[[nodiscard]] std::unique_ptr<AirSource> MakeAirSource(AirReceiver& receiver,
                                                       const onair::OnAirSettings& settings);

// The pause before the next try: 1 s, then twice as long each time, up to a minute.
class GrowingPause {
public:
    [[nodiscard]] int NextSeconds();
    void Reset() { next_ = 1; }

private:
    int next_ = 1;
};

// A command's standard output carries the station's MPX (arecord, sox, rtl_fm...). It
// is run without a shell, restarted with growing pauses when it ends or stays silent,
// and what it writes on standard error goes to the log, bounded.
class CommandSource : public AirSource {
    Q_OBJECT
public:
    CommandSource(AirReceiver& receiver, QString commandLine);
    ~CommandSource() override;
    void Start() override;

private:
    void Launch();
    void Ended(const QString& why, const QString& logWhy);
    void TakeErrorOutput();
    void FlushErrorLine(const QByteArray& line);

    QString commandLine_;
    QProcess* process_ = nullptr;
    QTimer* retry_ = nullptr;
    QTimer* silence_ = nullptr;
    QTimer* errorWindow_ = nullptr;
    GrowingPause pause_;
    QElapsedTimer running_;
    QByteArray errorLine_;
    int errorLinesInWindow_ = 0;
    int errorLinesDropped_ = 0;
};

// A file: MPX or I/Q at the stated rate, read at the pace of the signal (a named pipe
// at the pace of its writer).
class FileSource : public AirSource {
    Q_OBJECT
public:
    FileSource(AirReceiver& receiver, const onair::OnAirSettings& settings);
    ~FileSource() override;
    void Start() override;

private:
    void Open();
    void Read();
    void Close();

    QString path_;
    double bytesPerSecond_;
    int fd_ = -1;
    bool paced_ = true;
    QTimer* timer_ = nullptr;
    QTimer* retry_ = nullptr;
    QElapsedTimer clock_;
    double fed_ = 0.0;
};

// An RTL-SDR USB receiver tuned to the station, read on a thread of its own; missing,
// busy or pulled, it is waited for.
class UsbSource : public AirSource {
    Q_OBJECT
public:
    UsbSource(AirReceiver& receiver, const onair::OnAirSettings& settings);
    ~UsbSource() override;
    void Start() override;

private:
    void TryOpen();
    [[nodiscard]] int DeviceIndex() const;
    void Configure();
    void ReadLoop();
    void Lost(int error);
    void StopReading();

    onair::OnAirSettings settings_;
    rtlsdr_dev* device_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<int> queued_{0};
    QTimer* retry_ = nullptr;
    int lastCount_ = -1;
};
