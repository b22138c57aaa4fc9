/*
 * Receives now-playing text lines on one port over both TCP and UDP, either on the loopback
 * address only or on every address with an allowlist of subnets. TryListen opens a server and a
 * UDP socket for each address; if the required one fails, everything is closed, problem_ is set
 * and the retry timer tries again later. TCP clients feed their own LineAssembler, while UDP
 * datagrams are drained in timed batches. Both paths keep only the newest line and hand it to
 * Offer, where the throttle either emits LineReceived at once or holds it until the handOn_ timer
 * fires. Notes report listening, failures and refused senders, and StateChanged follows each
 * change of state.
 */
#include "rdstext/NetworkInput.h"
#include "app/Language.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <string_view>

namespace {

// What Qt keeps of one TCP sender's unread bytes; the rest waits in the system.
constexpr qint64 kClientReadBuffer = 64 * 1024;
// Size of the stack buffer ReadClient reads into, per read call.
constexpr qint64 kReadChunk = 16 * 1024;
// Datagrams are taken in batches: the first one of a quiet spell waits this long, and
// a flood wakes the program about as often, not once a datagram.
constexpr int kDatagramBatchMs = 20;
// At most this many a batch; more wait for the next batch (the system keeps them, or
// drops the excess of a flood).
constexpr int kDatagramsPerBatch = 4096;

// An IPv4-mapped IPv6 address, as a socket bound to Any reports IPv4 peers, becomes plain IPv4, so
// it matches IPv4 subnets and prints as such; other addresses pass unchanged.
QHostAddress Plain(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip) : address;
}

// Three common bind errors get a translated explanation naming the port; any other error falls
// back to the system's own text.
QString Reason(QAbstractSocket::SocketError error, quint16 port, const QString& system) {
    switch (error) {
        case QAbstractSocket::AddressInUseError:
            return Tr("el puerto %1 ya está en uso por otro programa").arg(port);
        case QAbstractSocket::SocketAccessError:
            return Tr("no hay permiso para usar el puerto %1").arg(port);
        case QAbstractSocket::SocketAddressNotAvailableError:
            return Tr("la dirección no existe en este equipo");
        default:
            return system;
    }
}

}  // namespace

// The datagram buffer is one byte longer than a line may be, so ReadDatagrams can tell an overlong
// datagram from a full one.
NetworkTextInput::NetworkTextInput(QObject* parent, int64_t updateIntervalMs, int retryIntervalMs)
    : QObject(parent),
      retry_(new QTimer(this)),
      handOn_(new QTimer(this)),
      datagramBatch_(new QTimer(this)),
      throttle_(updateIntervalMs),
      datagram_(std::make_unique<char[]>(kMaxNetworkLineBytes + 1)) {
    clock_.start();
    retry_->setSingleShot(true);
    retry_->setInterval(retryIntervalMs);
    connect(retry_, &QTimer::timeout, this, [this] { TryListen(); });
    datagramBatch_->setSingleShot(true);
    datagramBatch_->setInterval(kDatagramBatchMs);
    // Reads every socket once per batch. If any socket hit the per-batch limit, another batch
    // follows kDatagramBatchMs later rather than at once.
    connect(datagramBatch_, &QTimer::timeout, this, [this] {
        bool more = false;
        for (QUdpSocket* udp : udp_) {
            more = ReadDatagrams(udp) || more;
        }
        if (more) {
            datagramBatch_->start();
        }
    });
    handOn_->setSingleShot(true);
    // A held line goes out close to its due time instead of being coarsened by the default timer.
    handOn_->setTimerType(Qt::PreciseTimer);
    connect(handOn_, &QTimer::timeout, this, [this] { HandOnDue(); });
}

NetworkTextInput::~NetworkTextInput() {
    Close();
}

// Stores the settings so each retry uses them. Any held line is dropped, and problemLogged_ is
// cleared so a new failure is noted once.
bool NetworkTextInput::Listen(quint16 port, bool open, const QList<Subnet>& allowed) {
    wantedPort_ = port;
    open_ = open;
    allowed_ = allowed;
    problemLogged_ = false;
    throttle_.Reset();
    handOn_->stop();
    return TryListen();
}

void NetworkTextInput::Stop() {
    // Taken before Close and the clearing of problem_, so it reflects the state being left; a Stop
    // with nothing running emits nothing.
    const bool changed = Listening() || !problem_.isEmpty();
    retry_->stop();
    handOn_->stop();
    throttle_.Reset();
    Close();
    problem_.clear();
    if (changed) {
        emit Note(QStringLiteral("Now-playing network input stopped."));
        emit StateChanged();
    }
}

bool NetworkTextInput::TryListen() {
    Close();
    const QList<QHostAddress> addresses =
        open_ ? QList<QHostAddress>{QHostAddress(QHostAddress::Any)}
              : QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost),
                                    QHostAddress(QHostAddress::LocalHostIPv6)};
    quint16 port = wantedPort_;
    QString failure;
    QString systemFailure;
    // The loop ends at the first failure on the required first address; a failure on the optional
    // IPv6 loopback is skipped silently.
    for (qsizetype i = 0; i < addresses.size() && failure.isEmpty(); ++i) {
        const QHostAddress& address = addresses[i];
        // The IPv6 loopback is a courtesy to senders that say "localhost": a system
        // without IPv6 goes without it.
        const bool optional = i > 0;
        auto* server = new QTcpServer(this);
        if (!server->listen(address, port)) {
            if (!optional) {
                failure = Reason(server->serverError(), port, server->errorString());
                systemFailure = server->errorString();
            }
            delete server;
            continue;
        }
        // With wantedPort_ 0 the system picks a port; the UDP socket and the later IPv6 loopback
        // then use that same port.
        port = server->serverPort();
        auto* udp = new QUdpSocket(this);
        // Not shared: a second program on this UDP port is an error, not a silent sharer.
        if (!udp->bind(address, port, QAbstractSocket::DontShareAddress)) {
            if (!optional) {
                failure = Reason(udp->error(), port, udp->errorString());
                systemFailure = udp->errorString();
            }
            delete udp;
            delete server;
            continue;
        }
        connect(server, &QTcpServer::newConnection, this,
                [this, server] { AcceptConnections(server); });
        // Left unread until the batch: meanwhile Qt stops watching the socket.
        connect(udp, &QUdpSocket::readyRead, this, [this] {
            if (!datagramBatch_->isActive()) {
                datagramBatch_->start();
            }
        });
        servers_.push_back(server);
        udp_.push_back(udp);
    }

    // A failure closes whatever did open, so the input never listens on only part of its
    // addresses. The note is logged once per run of failures, while the single-shot retry timer
    // restarts on each attempt.
    if (!failure.isEmpty()) {
        Close();
        problem_ = Tr("No se puede recibir por red: %1.").arg(failure);
        if (!problemLogged_) {
            problemLogged_ = true;
            emit Note(QStringLiteral("Cannot listen for now-playing text on port %1 (TCP and "
                                     "UDP): %2. Trying again every %3 s.")
                          .arg(wantedPort_)
                          .arg(systemFailure)
                          .arg(retry_->interval() / 1000.0));
        }
        retry_->start();
        emit StateChanged();
        return false;
    }
    port_ = port;
    problem_.clear();
    problemLogged_ = false;
    QStringList heard = {QStringLiteral("the loopback address")};
    for (const Subnet& subnet : allowed_) {
        heard << QStringLiteral("%1/%2").arg(subnet.first.toString()).arg(subnet.second);
    }
    emit Note(
        QStringLiteral("Listening for now-playing text on %1, port %2 (TCP and UDP); "
                       "senders heard: %3.")
            .arg(open_ ? QStringLiteral("every address") : QStringLiteral("the loopback address"))
            .arg(port_)
            .arg(open_ ? heard.join(QStringLiteral(", ")) : heard.first()));
    emit StateChanged();
    return true;
}

// Disconnecting first keeps aborts and closes from signalling back into this object, for instance
// a disconnected signal reaching ClientGone while clients_ is being cleared. deleteLater allows a
// call from within one of these sockets' own slots.
void NetworkTextInput::Close() {
    for (Client& client : clients_) {
        client.socket->disconnect(this);
        client.socket->abort();
        client.socket->deleteLater();
    }
    clients_.clear();
    for (QTcpServer* server : servers_) {
        server->disconnect(this);
        server->close();
        server->deleteLater();
    }
    servers_.clear();
    for (QUdpSocket* udp : udp_) {
        udp->disconnect(this);
        udp->close();
        udp->deleteLater();
    }
    udp_.clear();
    port_ = 0;
}

// Takes every pending connection in one go. Senders that are not allowed are aborted with a
// rate-limited note.
void NetworkTextInput::AcceptConnections(QTcpServer* server) {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        socket->setParent(this);
        const QHostAddress peer = Plain(socket->peerAddress());
        if (!SenderAllowed(peer, open_, allowed_)) {
            DropNote(QStringLiteral("connection"), peer);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (clients_.size() >= static_cast<size_t>(kMaxConnections)) {
            // The sender that has been quiet longest makes room: a client that connects
            // and never sends cannot lock the others out.
            const auto quiet = std::min_element(
                clients_.begin(), clients_.end(),
                [](const Client& a, const Client& b) { return a.lastActiveMs < b.lastActiveMs; });
            uint64_t unsaid = 0;
            // busyNote_ rate-limits this note; `unsaid` receives how many evictions went
            // unreported since the last one.
            if (busyNote_.Due(NowMs(), unsaid)) {
                emit Note(
                    QStringLiteral("Now-playing input: %1 connections at once; the one from "
                                   "%2 quiet longest was closed%3.")
                        .arg(kMaxConnections)
                        .arg(quiet->sender)
                        .arg(unsaid > 0
                                 ? QStringLiteral(" (%1 more since the last note)").arg(unsaid)
                                 : QString()));
            }
            quiet->socket->disconnect(this);
            quiet->socket->abort();
            quiet->socket->deleteLater();
            clients_.erase(quiet);
        }
        // Bounds what Qt buffers per client; beyond it, data stays with the system until read.
        socket->setReadBufferSize(kClientReadBuffer);
        clients_.push_back(Client{socket, LineAssembler(), NowMs(), peer.toString()});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadClient(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { ClientGone(socket); });
        // Data that arrived before readyRead was connected would otherwise wait for the next
        // readyRead.
        if (socket->bytesAvailable() > 0) {
            ReadClient(socket);
        }
    }
}

std::vector<NetworkTextInput::Client>::iterator NetworkTextInput::FindClient(
    const QTcpSocket* socket) {
    return std::find_if(clients_.begin(), clients_.end(),
                        [socket](const Client& c) { return c.socket == socket; });
}

// Reads until the socket is empty, refreshing lastActiveMs on each read, which eviction relies on.
// Only the last complete line of the whole read is offered.
void NetworkTextInput::ReadClient(QTcpSocket* socket) {
    const auto client = FindClient(socket);
    if (client == clients_.end()) {
        return;
    }
    std::vector<LineAssembler::Line> lines;
    char chunk[kReadChunk];
    qint64 got = 0;
    while ((got = socket->read(chunk, kReadChunk)) > 0) {
        client->lastActiveMs = NowMs();
        client->assembler.Feed(std::string_view(chunk, static_cast<size_t>(got)),
                               [&lines](LineAssembler::Line&& line) {
                                   // Only the newest can win: the older ones go now.
                                   lines.clear();
                                   lines.push_back(std::move(line));
                               });
    }
    const QString sender = client->sender;
    for (LineAssembler::Line& line : lines) {
        Offer(Received{QByteArray::fromStdString(line.bytes), line.cut, sender});
    }
}

void NetworkTextInput::ClientGone(QTcpSocket* socket) {
    // Reads what is still buffered first, so lines sent just before closing are not lost; the
    // assembler's unterminated tail follows.
    ReadClient(socket);
    const auto client = FindClient(socket);
    if (client == clients_.end()) {
        return;
    }
    // A last line without its line end counts once the sender has closed.
    std::optional<LineAssembler::Line> last = client->assembler.Finish();
    const QString sender = client->sender;
    socket->disconnect(this);
    socket->deleteLater();
    clients_.erase(client);
    if (last) {
        Offer(Received{QByteArray::fromStdString(last->bytes), last->cut, sender});
    }
}

// Returns true only when the batch limit was reached, meaning more datagrams may be waiting. A
// dropped datagram still counts toward the limit.
bool NetworkTextInput::ReadDatagrams(QUdpSocket* socket) {
    // Only the newest datagram of a batch can win: the others cost one read each.
    char* const buffer = datagram_.get();
    std::string& newest = newestDatagram_;
    QHostAddress newestFrom;
    bool any = false;
    bool cut = false;
    int n = 0;
    for (; n < kDatagramsPerBatch; ++n) {
        QHostAddress from;
        // One byte more than a line may hold tells a cut line from a full one.
        const qint64 got = socket->readDatagram(buffer, kMaxNetworkLineBytes + 1, &from);
        if (got < 0) {
            break;  // none left
        }
        // Bound to the loopback address, only this computer can be the sender.
        if (open_ && !SenderAllowed(from, open_, allowed_)) {
            DropNote(QStringLiteral("datagram"), Plain(from));
            continue;
        }
        const std::string_view bytes(buffer, static_cast<size_t>(got));
        // The line ends at the first CR or LF. It counts as cut only when no line end lies within
        // the first kMaxNetworkLineBytes bytes and the datagram is longer than that. Example:
        // "abc\r\n" gives "abc", not cut, while a datagram of kMaxNetworkLineBytes + 1 bytes
        // without a line end is truncated and cut.
        const size_t end = bytes.find_first_of(std::string_view("\r\n", 2));
        cut = end > kMaxNetworkLineBytes && bytes.size() > kMaxNetworkLineBytes;
        newest.assign(bytes.substr(0, std::min(end, kMaxNetworkLineBytes)));
        newestFrom = std::move(from);
        any = true;
    }
    if (any) {
        Offer(Received{QByteArray(newest.data(), static_cast<qsizetype>(newest.size())), cut,
                       Plain(newestFrom).toString()});
    }
    return n == kDatagramsPerBatch;
}

// Loopback senders are always allowed, even when not open; other senders only when open and inside
// one of the subnets.
bool NetworkTextInput::SenderAllowed(const QHostAddress& sender, bool open,
                                     const QList<Subnet>& allowed) {
    const QHostAddress plain = Plain(sender);
    if (plain.isLoopback()) {
        return true;
    }
    if (!open) {
        return false;
    }
    return std::any_of(allowed.begin(), allowed.end(),
                       [&plain](const Subnet& subnet) { return plain.isInSubnet(subnet); });
}

// refusedNote_ limits how often this note appears; the count of drops not reported rides along in
// the next one.
void NetworkTextInput::DropNote(const QString& what, const QHostAddress& sender) {
    uint64_t unsaid = 0;
    if (refusedNote_.Due(NowMs(), unsaid)) {
        emit Note(
            QStringLiteral("Now-playing input: %1 from %2 dropped, not an allowed sender%3.")
                .arg(what, sender.toString(),
                     unsaid > 0
                         ? QStringLiteral(" (%1 more dropped since the last note)").arg(unsaid)
                         : QString()));
    }
}

// If the throttle holds the line instead of passing it, the timer is started for its due time, at
// 0 ms if that time has already passed. A running timer is left alone.
void NetworkTextInput::Offer(Received received) {
    if (std::optional<Received> now = throttle_.Offer(std::move(received), NowMs())) {
        emit LineReceived(now->line, now->cut, now->sender);
        return;
    }
    if (!handOn_->isActive()) {
        if (const std::optional<int64_t> due = throttle_.PendingDueMs()) {
            handOn_->start(static_cast<int>(std::max<int64_t>(0, *due - NowMs())));
        }
    }
}

void NetworkTextInput::HandOnDue() {
    // A timer that fires before the line is due is re-armed, with at least 1 ms so it does not
    // spin on zero-length timeouts.
    if (std::optional<Received> due = throttle_.TakeDue(NowMs())) {
        emit LineReceived(due->line, due->cut, due->sender);
    } else if (const std::optional<int64_t> at = throttle_.PendingDueMs()) {
        handOn_->start(static_cast<int>(std::max<int64_t>(1, *at - NowMs())));
    }
}

QList<NetworkTextInput::Subnet> NetworkTextInput::ParseAllowed(const QString& list,
                                                               QStringList* invalid) {
    static const QRegularExpression kSeparators(QStringLiteral("[,;\\s]+"));
    QList<Subnet> subnets;
    for (const QString& entry : list.split(kSeparators, Qt::SkipEmptyParts)) {
        Subnet subnet;
        if (entry.contains(QLatin1Char('/'))) {
            subnet = QHostAddress::parseSubnet(entry);
        } else if (QHostAddress address(entry); !address.isNull()) {
            address = Plain(address);
            subnet = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        if (subnet.first.isNull() || subnet.second < 0) {
            if (invalid) {
                *invalid << entry;
            }
            continue;
        }
        subnets << subnet;
    }
    return subnets;
}
