#pragma once

#include <QObject>
#include <QPointer>
#include <string>

#include "device/domain/SerialSettings.h"

class QSerialPort;

// Raised by the port for open, write and read failures; its message is shown to the
// operator as it stands.
class PortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The serial port of the main window. One object owns the line and reports each
// failure once. Methods are virtual so that tests can put a scripted device behind
// the same interface.
class ComPort : public QObject {
    Q_OBJECT

public:
    static constexpr int kBufferSize = 1024;

    explicit ComPort(QObject* parent = nullptr);
    ~ComPort() override;

    const SerialSettings& Settings() const { return settings_; }
    // Applies all settings at once; takes effect at the next Open() (the options
    // dialog only works while the port is closed).
    virtual void SetSettings(const SerialSettings& settings) { settings_ = settings; }

    [[nodiscard]] virtual bool Connected() const;
    // Opens the named port with the settings; emits AfterOpen() before returning.
    // Throws PortError with a message when the port cannot be opened.
    virtual void Open();
    // Closes the port, abandoning pending input and output; emits AfterClose().
    virtual void Close();
    // Discards what the driver holds in both directions.
    virtual void ClearBuffers();
    // Writes and waits for the bytes to leave (1000 ms plus 100 ms a character).
    // Returns the count written. Throws PortError on failure.
    virtual int Write(const std::string& data);
    // The characters already received, at most maxCount; never waits. Does not emit
    // RxChar() for what it pulls from the driver itself.
    virtual std::string Read(int maxCount);

    // Device path for a port name: "ttyUSB0" -> "/dev/ttyUSB0"; a path stays as it is.
    [[nodiscard]] static QString SystemLocation(const std::string& portName);

signals:
    void AfterOpen();
    void AfterClose();
    void RxChar(int count);
    // The open port failed under us (adapter pulled, peer hung up). The port has
    // already been closed; emitted once per loss.
    void PortLost(const QString& message);

private:
    void OnReadyRead();
    void OnError(int error);

    SerialSettings settings_;
    QPointer<QSerialPort> serial_;
    bool pulling_ = false;  // Read() is pulling from the driver: no RxChar for that
    bool closing_ = false;
};
