/*
 * Guards every web connection before and while the HTTP server reads it. A new connection gets a
 * verdict from the allowed-address check and the count of open connections. A refused one is
 * answered here with a JSON error and closed. An admitted one gets a SocketWatch child that counts
 * header and body bytes as they arrive and runs the request deadline. The server then calls
 * RequestTaken, Answering and Streaming, which find that watch by its object name and reset, pause
 * or stop its timer.
 */
#include "web/WebListener.h"

#include <sys/socket.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include "app/Language.h"

namespace {

constexpr const char* kWatchName = "vexa_web_watch";

// Only the statuses the guard sends are named; any other value, 503 included, falls to the
// default.
QByteArray StatusLine(int status) {
    switch (status) {
        case 403:
            return "403 Forbidden";
        case 408:
            return "408 Request Timeout";
        case 413:
            return "413 Payload Too Large";
        case 431:
            return "431 Request Header Fields Too Large";
        default:
            return "503 Service Unavailable";
    }
}

QByteArray ErrorJson(const QString& text) {
    return QJsonDocument(
               QJsonObject{{QStringLiteral("error"), text}, {QStringLiteral("field"), QString()}})
        .toJson(QJsonDocument::Compact);
}

// Only 403 gets the permission message; Verdict yields 503 as its one other refusal, which gets
// the busy message.
QByteArray RefusalJson(int verdict) {
    return ErrorJson(verdict == 403 ? Tr("Esta dirección no tiene permiso para usar la página.")
                                    : Tr("Demasiadas conexiones a la vez; pruebe en unos "
                                         "segundos."));
}

// Drops whatever `socket` holds and receives from now on, the HTTP library's reading
// included: a refused request is not read into memory.
void StopReading(QTcpSocket* socket) {
    // Removing every readyRead receiver first keeps both the server's handler and the SocketWatch
    // from seeing more bytes.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const auto drop = [socket] {
        socket->readAll();
        // Inside an open read transaction, readAll keeps the bytes for a rollback; committing lets
        // them go.
        if (socket->isTransactionStarted()) {
            socket->commitTransaction();
        }
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, drop);
    // Also drains what arrived before the swap.
    drop();
}

// The peer of a connection that has no socket object yet.
QHostAddress PeerOf(qintptr handle) {
    // The storage is zeroed and large enough for either family; if getpeername fails, the null
    // address is returned and goes to the allowed check as it is.
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(static_cast<int>(handle), reinterpret_cast<sockaddr*>(&address), &size) !=
        0) {
        return {};
    }
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address));
}

}  // namespace

// What the guard knows of one connection; a child of its socket, so it lives exactly as
// long as the socket, whatever the HTTP library does with the socket's signals.
class SocketWatch final : public QObject {
public:
    // open_ rises here and falls in the destructor, so it counts watched connections, and
    // Verdict's limit counts only admitted ones.
    SocketWatch(ConnectionGuard& guard, QTcpSocket* socket)
        : QObject(socket), guard_(&guard), socket_(socket), deadline_(new QTimer(this)) {
        setObjectName(QString::fromLatin1(kWatchName));
        ++guard.open_;
        deadline_->setSingleShot(true);
        connect(deadline_, &QTimer::timeout, this, &SocketWatch::TimeUp);
        // Connected before the server's own handler, so the limits see the bytes first.
        connect(socket, &QTcpSocket::readyRead, this, &SocketWatch::Arrived);
        deadline_->start(guard_ ? guard_->RequestTimeMs() : ConnectionGuard::kRequestTimeMs);
    }
    ~SocketWatch() override {
        // If the guard was destroyed first, the QPointer reads null and nothing is counted down.
        if (guard_) {
            --guard_->open_;
        }
    }

    // Clears the counts for the next request on a kept-alive connection and restarts its deadline.
    void Taken() {
        inFlight_ = 0;
        headerBytes_ = -1;
        tail_.clear();
        Restart();
    }
    void Busy(bool busy) {
        busy_ = busy;
        Restart();
    }
    void Stream() {
        streaming_ = true;
        deadline_->stop();
    }
    bool refused = false;

private:
    // A streaming or refused connection keeps its timer as it is; otherwise a pending answer stops
    // it, and an idle connection gets a full new deadline.
    void Restart() {
        if (streaming_ || refused) {
            return;
        }
        if (busy_) {
            deadline_->stop();
        } else {
            deadline_->start(guard_ ? guard_->RequestTimeMs() : ConnectionGuard::kRequestTimeMs);
        }
    }

    void Arrived() {
        if (refused || streaming_) {
            return;
        }
        // peek leaves the bytes for the server to read; they are only counted here.
        const QByteArray fresh = socket_->peek(socket_->bytesAvailable());
        if (headerBytes_ < 0) {
            // The header ends at its empty line, which may straddle two arrivals.
            const QByteArray seen = tail_ + fresh;
            qsizetype end = seen.indexOf("\r\n\r\n");
            qsizetype endLength = 4;
            if (end < 0) {
                end = seen.indexOf("\n\n");
                endLength = 2;
            }
            if (end >= 0) {
                // Example: 100 bytes were counted with tail "ab\r", and the fresh bytes are
                // "\n\r\nX"; seen is "ab\r\n\r\nX", the terminator is found at 2, and the header
                // is 100 - 3 + 2 + 4 = 103 bytes.
                headerBytes_ = inFlight_ - tail_.size() + end + endLength;
            }
            // Three bytes are enough to carry any partial terminator into the next arrival.
            tail_ = seen.right(3);
        }
        inFlight_ += fresh.size();
        // Until the header's end is found, every byte counts against the header limit.
        const qint64 headerSoFar = headerBytes_ < 0 ? inFlight_ : headerBytes_;
        if (headerSoFar > ConnectionGuard::kMaxHeaderBytes) {
            Refuse(431, Tr("La cabecera de la petición es demasiado grande (más de 16 KiB)."));
        } else if (headerBytes_ >= 0 && inFlight_ - headerBytes_ > ConnectionGuard::kMaxBodyBytes) {
            Refuse(413, Tr("El cuerpo de la petición es demasiado grande (más de 64 KiB)."));
        }
    }

    void TimeUp() {
        if (streaming_ || busy_) {
            return;
        }
        // After Taken resets inFlight_, an idle kept-alive connection is also just dropped; only a
        // partial request gets a 408.
        if (inFlight_ > 0) {
            Refuse(408, Tr("La petición no llegó completa en 10 s."));
        } else {
            socket_->abort();
            socket_->deleteLater();
        }
    }

    // Setting refused first makes Arrived and Restart ignore this socket from now on.
    void Refuse(int status, const QString& text) {
        refused = true;
        ConnectionGuard::Refuse(socket_, status, ErrorJson(text));
    }

    QPointer<ConnectionGuard> guard_;
    QTcpSocket* socket_;
    QTimer* deadline_;
    qint64 inFlight_ = 0;
    qint64 headerBytes_ = -1;  // the header's length once its end has come
    QByteArray tail_;          // the last bytes seen while looking for the header's end
    bool busy_ = false;
    bool streaming_ = false;
};

ConnectionGuard::ConnectionGuard(AllowedCheck allowed, QObject* parent)
    : QObject(parent), allowed_(std::move(allowed)) {}

// An empty check lets every peer through; the 403 test comes before the count, so a forbidden peer
// is reported even when the guard is full.
int ConnectionGuard::Verdict(const QHostAddress& peer) {
    if (allowed_ && !allowed_(peer)) {
        emit Forbidden(peer);
        return 403;
    }
    return open_ >= kMaxConnections ? 503 : 0;
}

void ConnectionGuard::Watch(QTcpSocket* socket) {
    new SocketWatch(*this, socket);
}

bool ConnectionGuard::Admit(QTcpSocket* socket) {
    const int verdict = Verdict(socket->peerAddress());
    if (verdict == 0) {
        Watch(socket);
        return true;
    }
    Refuse(socket, verdict, RefusalJson(verdict));
    return false;
}

namespace {

// Looks only at direct children with the name each SocketWatch sets; for a null or unwatched
// socket the callers do nothing.
SocketWatch* WatchOf(const QTcpSocket* socket) {
    return socket != nullptr ? socket->findChild<SocketWatch*>(QString::fromLatin1(kWatchName),
                                                               Qt::FindDirectChildrenOnly)
                             : nullptr;
}

}  // namespace

void ConnectionGuard::RequestTaken(QTcpSocket* socket) {
    if (SocketWatch* watch = WatchOf(socket)) {
        watch->Taken();
    }
}

void ConnectionGuard::Answering(QTcpSocket* socket, bool busy) {
    if (SocketWatch* watch = WatchOf(socket)) {
        watch->Busy(busy);
    }
}

void ConnectionGuard::Streaming(QTcpSocket* socket) {
    if (SocketWatch* watch = WatchOf(socket)) {
        watch->Stream();
    }
}

bool ConnectionGuard::Refused(const QTcpSocket* socket) {
    const SocketWatch* watch = WatchOf(socket);
    return watch != nullptr && watch->refused;
}

void ConnectionGuard::Refuse(QTcpSocket* socket, int status, const QByteArray& json) {
    // Connection: close tells the client that nothing more will be read on this connection.
    const QByteArray answer =
        "HTTP/1.1 " + StatusLine(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) +
        "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + json;
    auto* ssl = qobject_cast<QSslSocket*>(socket);
    const auto send = [socket, answer] {
        socket->write(answer);
        // Closing on unread bytes would reset the connection and could lose the answer
        // on its way: the request has a moment to arrive (and be dropped) first.
        QTimer::singleShot(200, socket, [socket] { socket->disconnectFromHost(); });
    };
    StopReading(socket);
    // The socket is deleted by whichever comes first: the peer's close after disconnectFromHost,
    // or the kRefusalCloseMs timer. Both use the socket as their context, so neither fires after
    // it is gone.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kRefusalCloseMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // A TLS socket cannot carry the answer before its handshake, so the answer is written once
    // encrypted; a plain socket is answered at once.
    if (ssl != nullptr && !ssl->isEncrypted()) {
        QObject::connect(ssl, &QSslSocket::encrypted, ssl, send);
    } else {
        send();
    }
}

void WebTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // A refused socket is never queued, so the server never hands it out.
    if (guard_ && guard_->Admit(socket)) {
        addPendingConnection(socket);
    }
}

WebSslServer::WebSslServer(ConnectionGuard& guard, QObject* parent)
    : QSslServer(parent), guard_(&guard) {
    // The base class creates the TLS socket itself; the handshake's start is the first point where
    // the guard can reach it.
    connect(this, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket* socket) {
        if (guard_) {
            guard_->Watch(socket);
        }
    });
}

void WebSslServer::incomingConnection(qintptr handle) {
    // No socket exists yet, so the peer is read from the raw descriptor; without a guard, every
    // connection is refused with 503.
    const int verdict = guard_ ? guard_->Verdict(PeerOf(handle)) : 503;
    if (verdict == 0) {
        QSslServer::incomingConnection(handle);
        return;
    }
    // Refused: the handshake first, so the refusal can be read.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Uses the server's own configuration, so the refusal's handshake presents its certificate.
    socket->setSslConfiguration(sslConfiguration());
    // Refuse connects its encrypted handler before the handshake starts, so it cannot miss the
    // handshake's end.
    ConnectionGuard::Refuse(socket, verdict, RefusalJson(verdict));
    socket->startServerEncryption();
}
