#include "device/ComPort.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <algorithm>
#include <climits>

namespace {

QSerialPort::DataBits ToDataBits(const std::string& text) {
    if (text == "5")
        return QSerialPort::Data5;
    if (text == "6")
        return QSerialPort::Data6;
    if (text == "7")
        return QSerialPort::Data7;
    return QSerialPort::Data8;
}

QSerialPort::Parity ToParity(const std::string& text) {
    if (text == "Odd")
        return QSerialPort::OddParity;
    if (text == "Even")
        return QSerialPort::EvenParity;
    if (text == "Mark")
        return QSerialPort::MarkParity;
    if (text == "Space")
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

QSerialPort::StopBits ToStopBits(const std::string& text) {
    if (text == "1.5")
        return QSerialPort::OneAndHalfStop;
    if (text == "2")
        return QSerialPort::TwoStop;
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl ToFlowControl(const Handshake& h) {
    if (h.ctsFlow || h.rts == RtsControl::Handshake)
        return QSerialPort::HardwareControl;
    if (h.xonXoffIn || h.xonXoffOut)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

// Why a port did not open, in the operator's words; the system's own text follows it.
QString OpenFailureReason(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return QStringLiteral("el puerto no existe");
        case QSerialPort::PermissionError:
            return QStringLiteral(
                "el puerto está en uso por otro programa o no hay permiso para usarlo");
        case QSerialPort::OpenError:
            return QStringLiteral("el puerto ya está abierto");
        default:
            return QStringLiteral("no es un puerto serie que se pueda usar");
    }
}

// A name longer than any path or file name the system takes names no port; the system's
// own answer to it (a failed lock, "permission denied") would send the operator looking
// for another program or missing rights.
bool LongerThanTheSystemAllows(const QString& location) {
#ifdef _WIN32
    constexpr qsizetype kMaxPath = 32767;
    return location.size() > kMaxPath;
#else
    const QByteArray bytes = QFile::encodeName(location);
    if (bytes.size() >= PATH_MAX) {
        return true;
    }
    const QList<QByteArray> parts = bytes.split('/');
    return std::any_of(parts.begin(), parts.end(),
                       [](const QByteArray& part) { return part.size() > NAME_MAX; });
#endif
}

constexpr int kWriteTimeoutBaseMs = 1000;
constexpr int kWriteTimeoutPerCharMs = 100;

}  // namespace

ComPort::ComPort(QObject* parent) : QObject(parent) {}

ComPort::~ComPort() {
    if (serial_) {
        // Quietly: whoever owns us has detached its handlers already.
        closing_ = true;
        serial_->close();
    }
}

QString ComPort::SystemLocation(const std::string& portName) {
    const QString name = QString::fromStdString(portName);
    if (name.contains(QLatin1Char('/'))) {
        return name;
    }
#ifdef _WIN32
    return QStringLiteral("\\\\.\\") + name;
#else
    return QStringLiteral("/dev/") + name;
#endif
}

bool ComPort::Connected() const {
    return serial_ && serial_->isOpen();
}

void ComPort::Open() {
    if (Connected()) {
        return;
    }
    delete serial_;
    serial_ = new QSerialPort(this);
    QSerialPort& s = *serial_;
    const QString location = SystemLocation(settings_.port);
    if (LongerThanTheSystemAllows(location)) {
        delete serial_;
        throw PortError(QStringLiteral("No se pudo abrir el puerto serie %1: el nombre tiene %2 "
                                       "caracteres, más de los que el sistema admite.")
                            .arg(QString::fromStdString(settings_.port))
                            .arg(QString::fromStdString(settings_.port).size())
                            .toStdString());
    }
    s.setPortName(location);
    s.setReadBufferSize(0);
    if (!s.open(QIODevice::ReadWrite)) {
        const QString message = QStringLiteral("No se pudo abrir el puerto serie %1: %2 (%3).")
                                    .arg(QString::fromStdString(settings_.port),
                                         OpenFailureReason(s.error()), s.errorString());
        delete serial_;
        throw PortError(message.toStdString());
    }
    // A pseudo-terminal refuses some line settings (and the modem lines); the data
    // still flows, so such refusals are not an open failure.
    s.setBaudRate(EffectiveBaudRate(settings_));
    s.setDataBits(ToDataBits(settings_.dataBits));
    s.setParity(ToParity(settings_.parity));
    s.setStopBits(ToStopBits(settings_.stopBits));
    s.setFlowControl(ToFlowControl(settings_.handshake));
    if (settings_.handshake.dtr != DtrControl::Handshake) {
        s.setDataTerminalReady(settings_.handshake.dtr == DtrControl::Enable);
    }
    if (settings_.handshake.rts == RtsControl::Enable ||
        settings_.handshake.rts == RtsControl::Disable) {
        s.setRequestToSend(settings_.handshake.rts == RtsControl::Enable);
    }
    s.clearError();
    s.clear();
    connect(&s, &QSerialPort::readyRead, this, &ComPort::OnReadyRead);
    connect(&s, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { OnError(static_cast<int>(e)); });
    emit AfterOpen();
}

void ComPort::Close() {
    if (!serial_) {
        return;
    }
    const bool wasOpen = serial_->isOpen();
    closing_ = true;
    serial_->close();
    serial_->deleteLater();
    serial_ = nullptr;
    closing_ = false;
    if (wasOpen) {
        emit AfterClose();
    }
}

void ComPort::ClearBuffers() {
    if (Connected()) {
        serial_->clear();
    }
    // Flushing a line that has gone away reports the loss, which closes the port.
    if (Connected()) {
        serial_->readAll();  // what Qt had already taken from the driver
    }
}

int ComPort::Write(const std::string& data) {
    if (!Connected()) {
        throw PortError("El puerto serie no está abierto.");
    }
    const qint64 written = serial_->write(data.data(), static_cast<qint64>(data.size()));
    if (!serial_) {
        return 0;  // lost while writing; PortLost has been reported
    }
    if (written < 0) {
        throw PortError(QStringLiteral("Error al escribir en el puerto serie: %1")
                            .arg(serial_->errorString())
                            .toStdString());
    }
    const int timeout =
        kWriteTimeoutBaseMs + kWriteTimeoutPerCharMs * static_cast<int>(data.size());
    while (serial_ && serial_->bytesToWrite() > 0) {
        if (!serial_->waitForBytesWritten(timeout)) {
            break;
        }
    }
    if (!serial_) {
        return 0;  // lost while writing; PortLost has been reported
    }
    return static_cast<int>(written - serial_->bytesToWrite());
}

std::string ComPort::Read(int maxCount) {
    if (!Connected() || maxCount <= 0) {
        return {};
    }
    if (serial_->bytesAvailable() == 0) {
        // Pull what the driver holds without running the event loop; Qt would
        // otherwise report it through readyRead right here.
        pulling_ = true;
        serial_->waitForReadyRead(0);
        pulling_ = false;
    }
    if (!serial_) {
        return {};
    }
    const QByteArray bytes = serial_->read(maxCount);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void ComPort::OnReadyRead() {
    if (pulling_ || closing_ || !Connected()) {
        return;
    }
    const qint64 count = serial_->bytesAvailable();
    if (count > 0) {
        emit RxChar(static_cast<int>(count));
    }
}

void ComPort::OnError(int error) {
    const auto e = static_cast<QSerialPort::SerialPortError>(error);
    if (closing_ || e == QSerialPort::NoError || e == QSerialPort::TimeoutError ||
        e == QSerialPort::UnsupportedOperationError) {
        return;
    }
    if (e == QSerialPort::ResourceError || e == QSerialPort::PermissionError ||
        e == QSerialPort::DeviceNotFoundError) {
        if (!Connected()) {
            return;
        }
        const QString message =
            QStringLiteral("Se perdió la conexión con el puerto serie %1: %2")
                .arg(QString::fromStdString(settings_.port), serial_->errorString());
        Close();
        emit PortLost(message);
    }
}
