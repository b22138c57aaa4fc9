#include "device/ComPort.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScopedValueRollback>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "app/Language.h"
#include "device/domain/PortName.h"

#ifdef Q_OS_UNIX
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QSerialPort::DataBits ToDataBits(DataBits bits) {
    return static_cast<QSerialPort::DataBits>(bits);
}

QSerialPort::Parity ToParity(Parity parity) {
    switch (parity) {
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::Mark:
            return QSerialPort::MarkParity;
        case Parity::Space:
            return QSerialPort::SpaceParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits ToStopBits(StopBits stopBits) {
    switch (stopBits) {
        case StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case StopBits::Two:
            return QSerialPort::TwoStop;
        case StopBits::One:
            break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl ToFlowControl(const Handshake& h) {
    if (h.ctsFlow || h.rts == RtsControl::Handshake)
        return QSerialPort::HardwareControl;
    if (h.xonXoffIn || h.xonXoffOut)
        return QSerialPort::SoftwareControl;
    return QSerialPort::NoFlowControl;
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The group that owns the device file and the user the program runs as; empty when the
// system does not say.
std::string OwningGroup(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    std::array<char, 4096> buffer{};
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->gr_name;
    }
#else
    Q_UNUSED(path);
#endif
    return {};
}

std::string UserName() {
#ifdef Q_OS_UNIX
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->pw_name;
    }
#endif
    return {};
}

// The system refuses this user the device itself (rather than another program holding
// it: Qt reports both as a permission error).
bool AccessDenied(const QString& path) {
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// Whether the group that owns the device may read and write it.
bool GroupMayReadWrite(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
#else
    Q_UNUSED(path);
    return true;
#endif
}

// The advice for a refused open names the device itself, not a link to it: a udev rule
// matches the device's own name.
QString PermissionHint(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString device = canonical.isEmpty() ? path : canonical;
    return Tr(PermissionAdvice(device.toStdString(), OwningGroup(device), UserName(),
                               GroupMayReadWrite(device)));
}

// Why a serial port did not open, in the operator's words; the system's own text
// follows it.
QString SerialOpenFailure(QSerialPort::SerialPortError error, const QString& path) {
    switch (error) {
        case QSerialPort::DeviceNotFoundError: {
            const QFileInfo link(path);
            if (link.isSymLink()) {
                return Tr("el enlace lleva a %1, que no existe").arg(link.symLinkTarget());
            }
            return Tr("el puerto no existe");
        }
        case QSerialPort::PermissionError:
            if (AccessDenied(path)) {
                return PermissionHint(path);
            }
            return Tr("el puerto está en uso por otro programa o no hay permiso para usarlo");
        case QSerialPort::OpenError:
            return Tr("el puerto ya está abierto");
        default:
            return Tr("no es un puerto serie que se pueda usar");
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

// Why a connection to a network encoder was not made.
QString TcpConnectFailure(QAbstractSocket::SocketError error, bool timedOut,
                          const TcpAddress& address) {
    if (timedOut) {
        return Tr("el equipo no respondió en %1 segundos").arg(ComPort::kConnectTimeoutMs / 1000);
    }
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return Tr(
                "la conexión fue rechazada (¿está el codificador encendido y escuchando en "
                "ese puerto?)");
        case QAbstractSocket::HostNotFoundError:
            return Tr("no se encuentra el equipo %1").arg(FromStd(address.host));
        case QAbstractSocket::NetworkError:
            return Tr("la red no llega hasta el equipo");
        default:
            return Tr("no se pudo establecer la conexión");
    }
}

bool TcpFailureMayPass(QAbstractSocket::SocketError error, bool timedOut) {
    return timedOut || error == QAbstractSocket::ConnectionRefusedError ||
           error == QAbstractSocket::HostNotFoundError || error == QAbstractSocket::NetworkError ||
           error == QAbstractSocket::SocketTimeoutError;
}

// A dead peer is noticed within about half a minute: probes after 10 s of silence,
// and unacknowledged data gives up after 30 s.
void KeepAlive(QTcpSocket& socket) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
#ifdef Q_OS_LINUX
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0) {
        return;
    }
    const int idleS = 10;
    const int intervalS = 5;
    const int probes = 3;
    const unsigned int userTimeoutMs = 30'000;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
#endif
}

// What Qt may hold of a network peer's data between two looks of ours: a peer that
// floods is slowed down by TCP itself instead of filling memory.
constexpr qint64 kTcpReadBufferBytes = 64 * 1024;

// After a change in the watched folder the device may need a moment (its permissions
// are set just after it appears): a few quick tries before the slow timer takes over.
constexpr std::array<int, 3> kSettleDelaysMs = {150, 350, 1000};

constexpr int kWriteTimeoutBaseMs = 1000;
constexpr int kWriteTimeoutPerCharMs = 100;

// The terminal behind an open descriptor has hung up (a pulled USB adapter hangs up at
// once; a pseudo-terminal when its other side closes) or failed.
bool HungUp(qintptr handle) {
#ifdef Q_OS_UNIX
    pollfd look{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&look, 1, 0) == 1 && (look.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    Q_UNUSED(handle);
    return false;
#endif
}

// Why the port's path no longer leads to the device that is open on `handle`: it is
// gone, or another device now stands at its name (an adapter plugged back in while
// the program still held the old one). Empty while it still does.
QString NodeProblem(qintptr handle, const QString& path) {
#ifdef Q_OS_UNIX
    struct stat open {};
    struct stat named {};
    if (::fstat(static_cast<int>(handle), &open) != 0) {
        return {};
    }
    if (::stat(QFile::encodeName(path).constData(), &named) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Tr("el dispositivo ya no está") : QString();
    }
    if (named.st_dev != open.st_dev || named.st_ino != open.st_ino ||
        named.st_rdev != open.st_rdev) {
        return Tr("otro dispositivo ocupa ahora su nombre");
    }
#else
    Q_UNUSED(handle);
    Q_UNUSED(path);
#endif
    return {};
}

}  // namespace

ComPort::ComPort(QObject* parent) : QObject(parent) {}

ComPort::~ComPort() {
    if (line_) {
        // Quietly: whoever owns us has detached its handlers already.
        closing_ = true;
        line_->disconnect(this);
        line_->close();
    }
    if (attempt_) {
        attempt_->disconnect(this);
        attempt_->abort();
    }
}

void ComPort::SetSettings(const SerialSettings& settings) {
    settings_ = settings;
    if (waiting_) {
        ArmWatch();
    }
}

QString ComPort::SystemLocation(const PortAddress& port) {
    return FromStd(port.DevicePath());
}

QString ComPort::WatchedFolder(const PortAddress& port) {
    if (port.IsTcp() || !port.Problem().empty()) {
        return {};
    }
    QString folder = QFileInfo(SystemLocation(port)).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) {
            return {};
        }
        folder = parent;
    }
    return folder;
}

bool ComPort::Connected() const {
    if (!line_) {
        return false;
    }
    if (const auto* socket = qobject_cast<const QAbstractSocket*>(line_.data())) {
        return socket->state() == QAbstractSocket::ConnectedState;
    }
    return line_->isOpen();
}

void ComPort::Open() {
    if (Connected()) {
        return;
    }
    const PortAddress& port = settings_.port;
    if (!port.Problem().empty()) {
        throw PortError(Tr("El nombre de puerto %1 no es válido: %2.")
                            .arg(FromStd(ShortPortName(port.Name())), Tr(port.Problem()))
                            .toStdString());
    }
    // A network name without a problem has its address.
    QIODevice* line = port.Tcp() ? ConnectTcp(*port.Tcp()) : OpenSerial();
    Adopt(line);
    emit AfterOpen();
}

QIODevice* ComPort::OpenSerial() {
    const QString name = FromStd(settings_.port.Name());
    const QString path = SystemLocation(settings_.port);
    if (LongerThanTheSystemAllows(path)) {
        throw PortError(Tr("No se pudo abrir el puerto serie %1: el nombre tiene %2 "
                           "caracteres, más de los que el sistema admite.")
                            .arg(name)
                            .arg(name.size())
                            .toStdString());
    }
    auto* serial = new QSerialPort(this);
    QSerialPort& s = *serial;
    s.setPortName(path);
    s.setReadBufferSize(0);
    if (!s.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = s.error();
        const QString message = Tr("No se pudo abrir el puerto serie %1: %2 (%3).")
                                    .arg(name, SerialOpenFailure(error, path), s.errorString());
        delete serial;
        throw PortError(message.toStdString(), error == QSerialPort::DeviceNotFoundError ||
                                                   error == QSerialPort::PermissionError);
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
    return serial;
}

QTcpSocket* ComPort::NewSocket() {
    auto* socket = new QTcpSocket(this);
    socket->setReadBufferSize(kTcpReadBufferBytes);
    return socket;
}

QIODevice* ComPort::ConnectTcp(const TcpAddress& address) {
    QTcpSocket* socket = NewSocket();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    connect(socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kConnectTimeoutMs);
    socket->connectToHost(FromStd(address.host), address.port);
    // The name lookup and the connection run in the event loop: the window repaints,
    // and the operator's clicks wait until the answer is in.
    if (socket->state() != QAbstractSocket::ConnectedState &&
        socket->state() != QAbstractSocket::UnconnectedState) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->disconnect(&loop);
        return socket;
    }
    const bool timedOut = !deadline.isActive();
    const QAbstractSocket::SocketError error = socket->error();
    const QString message =
        Tr("No se pudo conectar con el codificador en %1: %2 (%3).")
            .arg(FromStd(settings_.port.Name()), TcpConnectFailure(error, timedOut, address),
                 timedOut ? Tr("tiempo agotado") : socket->errorString());
    socket->disconnect(this);
    socket->abort();
    delete socket;
    throw PortError(message.toStdString(), TcpFailureMayPass(error, timedOut));
}

void ComPort::Adopt(QIODevice* line) {
    line_ = line;
    if (auto* socket = qobject_cast<QTcpSocket*>(line)) {
        KeepAlive(*socket);
        connect(socket, &QAbstractSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError e) {
                    OnSocketError(socket, static_cast<int>(e));
                });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            OnSocketError(socket, static_cast<int>(QAbstractSocket::RemoteHostClosedError));
        });
    } else if (auto* serial = qobject_cast<QSerialPort*>(line)) {
        connect(serial, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError e) { OnSerialError(static_cast<int>(e)); });
    }
    connect(line, &QIODevice::readyRead, this, &ComPort::OnReadyRead);
    ArmWatch();
}

void ComPort::DropLine() {
    if (!line_) {
        return;
    }
    closing_ = true;
    QIODevice* line = line_;
    line_ = nullptr;
    line->disconnect(this);
    if (auto* socket = qobject_cast<QAbstractSocket*>(line)) {
        socket->abort();
    } else {
        line->close();
    }
    line->deleteLater();
    closing_ = false;
}

void ComPort::Close() {
    if (waiting_) {
        StopWaiting();
        emit AfterClose();
        return;
    }
    if (!line_) {
        return;
    }
    const bool wasOpen = line_->isOpen();
    DropLine();
    ArmWatch();
    if (wasOpen) {
        emit AfterClose();
    }
}

void ComPort::LoseLine(const QString& message) {
    const bool soonAfterReturn = sinceReturn_.isValid() && sinceReturn_.elapsed() < kFlapWindowMs;
    quickLosses_ = soonAfterReturn ? quickLosses_ + 1 : 0;
    if (settings_.autoReconnect) {
        DropLine();
        BeginWaiting();
    } else {
        Close();
    }
    emit PortLost(message);
}

void ComPort::ClearBuffers() {
    if (!Connected()) {
        return;
    }
    if (auto* serial = qobject_cast<QSerialPort*>(line_.data())) {
        serial->clear();
    } else {
        // A socket has nothing like a driver flush: take in what has arrived so that
        // it is thrown away below with the rest.
        pulling_ = true;
        line_->waitForReadyRead(0);
        pulling_ = false;
    }
    // Flushing a line that has gone away reports the loss, which closes the port.
    if (Connected()) {
        line_->readAll();  // what Qt had already taken from the driver
    }
}

int ComPort::Write(const std::string& data) {
    if (!Connected()) {
        throw PortError(Tr("El puerto serie no está abierto.").toStdString());
    }
    const qint64 written = line_->write(data.data(), static_cast<qint64>(data.size()));
    if (!line_) {
        return 0;  // lost while writing; PortLost has been reported
    }
    if (written < 0) {
        throw PortError(
            Tr("Error al escribir en el puerto serie: %1").arg(line_->errorString()).toStdString());
    }
    const int timeout =
        kWriteTimeoutBaseMs + kWriteTimeoutPerCharMs * static_cast<int>(data.size());
    while (line_ && line_->bytesToWrite() > 0) {
        if (!line_->waitForBytesWritten(timeout)) {
            break;
        }
    }
    if (!line_) {
        return 0;  // lost while writing; PortLost has been reported
    }
    return static_cast<int>(written - line_->bytesToWrite());
}

std::string ComPort::Read(int maxCount) {
    if (!Connected() || maxCount <= 0) {
        return {};
    }
    if (line_->bytesAvailable() == 0) {
        // Pull what the driver holds without running the event loop; Qt would
        // otherwise report it through readyRead right here.
        pulling_ = true;
        line_->waitForReadyRead(0);
        pulling_ = false;
    }
    if (!line_) {
        return {};
    }
    const QByteArray bytes = line_->read(maxCount);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void ComPort::OnReadyRead() {
    if (pulling_ || closing_ || !Connected()) {
        return;
    }
    const qint64 count = line_->bytesAvailable();
    if (count > 0) {
        emit RxChar(static_cast<int>(count));
    }
}

void ComPort::OnSerialError(int error) {
    const auto e = static_cast<QSerialPort::SerialPortError>(error);
    if (closing_ || e == QSerialPort::NoError || e == QSerialPort::TimeoutError ||
        e == QSerialPort::UnsupportedOperationError) {
        return;
    }
    if (!line_) {
        return;
    }
    if (e == QSerialPort::ResourceError || e == QSerialPort::PermissionError ||
        e == QSerialPort::DeviceNotFoundError) {
        LoseSerialLine(line_->errorString());
    } else if (const auto* serial = qobject_cast<const QSerialPort*>(line_.data());
               e == QSerialPort::ReadError && serial != nullptr && HungUp(serial->handle())) {
        // A terminal that hung up reads as an end of file, which Qt reports as a read
        // error; the line is gone all the same.
        LoseSerialLine(Tr("el dispositivo colgó la línea"));
    }
}

void ComPort::LoseSerialLine(const QString& reason) {
    LoseLine(Tr("Se perdió la conexión con el puerto serie %1: %2")
                 .arg(FromStd(settings_.port.Name()), reason));
}

void ComPort::CheckSerialNode() {
    const auto* serial = qobject_cast<const QSerialPort*>(line_.data());
    if (serial == nullptr || closing_) {
        return;
    }
    const QString problem = NodeProblem(serial->handle(), SystemLocation(settings_.port));
    if (!problem.isEmpty()) {
        LoseSerialLine(problem);
    }
}

void ComPort::OnSocketError(QObject* socket, int error) {
    const auto e = static_cast<QAbstractSocket::SocketError>(error);
    // A look at the socket that finds nothing reports a time-out: not a failure.
    if (closing_ || socket != line_.data() || e == QAbstractSocket::SocketTimeoutError) {
        return;
    }
    const QString reason = e == QAbstractSocket::RemoteHostClosedError
                               ? Tr("el equipo cerró la conexión")
                               : line_->errorString();
    LoseLine(Tr("Se perdió la conexión con el codificador en %1: %2")
                 .arg(FromStd(settings_.port.Name()), reason));
}

// --- waiting for a lost port ----------------------------------------------------------

void ComPort::WaitForReturn() {
    if (Connected() || waiting_) {
        return;
    }
    BeginWaiting();
}

void ComPort::BeginWaiting() {
    waiting_ = true;
    waitClock_.start();
    CreateHelpers();
    retryTimer_->start(quickLosses_ > 0 ? RetryIntervalMs() : kRetryIntervalMs);
    ArmWatch();
    // A device plugged back in before the loss was seen is there already: a few quick
    // tries, as after a change in the folder. Not for a network encoder, nor for a port
    // lost again right after its return: that one is tried less and less often.
    if (quickLosses_ == 0 && !settings_.port.IsTcp()) {
        settleStep_ = 0;
        settleTimer_->start(kSettleDelaysMs[0]);
    }
}

void ComPort::CreateHelpers() {
    if (retryTimer_ == nullptr) {
        retryTimer_ = new QTimer(this);
        connect(retryTimer_, &QTimer::timeout, this, [this] {
            if (quickLosses_ == 0 && waitClock_.elapsed() > kQuickRetryPeriodMs &&
                retryTimer_->interval() != kSlowRetryIntervalMs) {
                retryTimer_->setInterval(kSlowRetryIntervalMs);
            }
            ArmWatch();
            TryIfPresent();
        });
        settleTimer_ = new QTimer(this);
        settleTimer_->setSingleShot(true);
        connect(settleTimer_, &QTimer::timeout, this, &ComPort::OnSettleTimer);
        attemptTimer_ = new QTimer(this);
        attemptTimer_->setSingleShot(true);
        connect(attemptTimer_, &QTimer::timeout, this, &ComPort::AbandonAttempt);
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
                &ComPort::OnWatchedFolderChanged);
    }
}

int ComPort::RetryIntervalMs() const {
    if (quickLosses_ > 0) {
        const int doublings = std::min(quickLosses_ - 1, 4);
        return std::min(kSlowRetryIntervalMs << doublings, kMaxRetryIntervalMs);
    }
    return retryTimer_ != nullptr && retryTimer_->isActive() ? retryTimer_->interval()
                                                             : kRetryIntervalMs;
}

void ComPort::StopWaiting() {
    waiting_ = false;
    if (retryTimer_ != nullptr) {
        retryTimer_->stop();
        settleTimer_->stop();
    }
    ArmWatch();
    AbandonAttempt();
}

QStringList ComPort::FoldersToWatch() const {
    if (waiting_) {
        const QString folder = WatchedFolder(settings_.port);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    if (qobject_cast<const QSerialPort*>(line_.data()) == nullptr) {
        return {};
    }
    // The open port's name, and the device it leads to when the name is a link.
    const QFileInfo name(SystemLocation(settings_.port));
    QStringList folders{name.absolutePath()};
    const QString device = name.canonicalFilePath();
    if (!device.isEmpty() && !folders.contains(QFileInfo(device).absolutePath())) {
        folders << QFileInfo(device).absolutePath();
    }
    return folders;
}

void ComPort::ArmWatch() {
    QStringList wanted = FoldersToWatch();
    if (watcher_ == nullptr) {
        if (wanted.isEmpty()) {
            return;
        }
        CreateHelpers();
    }
    QStringList watched = watcher_->directories();
    wanted.sort();
    watched.sort();
    if (watched == wanted) {
        return;
    }
    if (!watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
    if (!wanted.isEmpty()) {
        watcher_->addPaths(wanted);
    }
}

void ComPort::OnWatchedFolderChanged() {
    if (!waiting_) {
        // The open line's name may have gone, or lead to another device now.
        CheckSerialNode();
        return;
    }
    ArmWatch();  // the port's own folder may have come or gone
    TryIfPresent();
    if (waiting_) {
        settleStep_ = 0;
        settleTimer_->start(kSettleDelaysMs[0]);
    }
}

void ComPort::OnSettleTimer() {
    TryIfPresent();
    if (waiting_ && ++settleStep_ < static_cast<int>(kSettleDelaysMs.size())) {
        settleTimer_->start(kSettleDelaysMs[static_cast<size_t>(settleStep_)]);
    }
}

void ComPort::TryIfPresent() {
#ifdef Q_OS_UNIX
    // While the device path is missing (or a stable link leads nowhere) a look at it
    // costs far less than a try to open it.
    if (!settings_.port.IsTcp() && !QFileInfo::exists(SystemLocation(settings_.port))) {
        return;
    }
#endif
    ReopenNow();
}

void ComPort::ReopenNow() {
    if (!waiting_ || reopening_) {
        return;
    }
    if (settings_.port.IsTcp()) {
        StartAttempt();
        return;
    }
    {
        const QScopedValueRollback<bool> reopening(reopening_, true);
        try {
            Open();
        } catch (const PortError&) {
            return;
        }
    }
    if (Connected()) {
        FinishReturn();
    }
}

void ComPort::FinishReturn() {
    const qint64 waited = waitClock_.elapsed();
    sinceReturn_.start();
    StopWaiting();
    emit PortBack(waited);
}

void ComPort::StartAttempt() {
    if (attempt_) {
        return;  // one try at a time
    }
    const std::optional<TcpAddress>& address = settings_.port.Tcp();
    if (!address) {
        return;
    }
    attempt_ = NewSocket();
    QTcpSocket* socket = attempt_;
    connect(socket, &QAbstractSocket::connected, this, &ComPort::OnAttemptConnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ComPort::AbandonAttempt);
    attemptTimer_->start(kConnectTimeoutMs);
    socket->connectToHost(FromStd(address->host), address->port);
}

void ComPort::OnAttemptConnected() {
    QTcpSocket* socket = attempt_;
    if (socket == nullptr || !waiting_) {
        return;
    }
    attempt_ = nullptr;
    attemptTimer_->stop();
    socket->disconnect(this);
    Adopt(socket);
    emit AfterOpen();
    if (Connected()) {
        FinishReturn();
    }
}

void ComPort::AbandonAttempt() {
    if (!attempt_) {
        return;
    }
    if (attemptTimer_ != nullptr) {
        attemptTimer_->stop();
    }
    QTcpSocket* socket = attempt_;
    attempt_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
