#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>
#include <atomic>
#include <functional>

class QTcpSocket;
class QTimer;

// The limits every connection of the web page lives under, before and around the HTTP
// library's own handling: at most kMaxConnections at once; requests from outside the
// allowed networks answered 403 at once; a request's header at most kMaxHeaderBytes
// and its body at most kMaxBodyBytes (431 and 413, counted as the bytes arrive, so an
// endless upload is cut where the limit falls); a request must arrive whole within
// kRequestTimeMs of the connection or of the previous answer (408, or a plain close for
// a connection that said nothing), so a client that sends one byte a second, or never
// sends, gives its place back. Answers that take a while (a write to the encoder) and
// event streams are not timed.
class ConnectionGuard : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxConnections = 32;
    static constexpr qint64 kMaxHeaderBytes = 16 * 1024;
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;
    static constexpr int kRequestTimeMs = 10'000;
    // A refusal's answer is written, then the connection closed within this time.
    static constexpr int kRefusalCloseMs = 2'000;

    using AllowedCheck = std::function<bool(const QHostAddress&)>;
    ConnectionGuard(AllowedCheck allowed, QObject* parent = nullptr);

    // Whether a new connection from `peer` may go on: 0, or the status it is refused
    // with (403 outside the allowed networks, 503 over the limit).
    [[nodiscard]] int Verdict(const QHostAddress& peer);
    // Puts an admitted connection under the limits.
    void Watch(QTcpSocket* socket);
    // Verdict and Watch for a plain connection: true when it may go on to the server;
    // otherwise it has been answered and is closing.
    bool Admit(QTcpSocket* socket);
    // The server took a whole request from `socket`: the next one is timed afresh.
    void RequestTaken(QTcpSocket* socket);
    // A request of `socket` waits for its answer (busy) or got it.
    void Answering(QTcpSocket* socket, bool busy);
    // `socket` carries an event stream from now on: never timed again.
    void Streaming(QTcpSocket* socket);
    // True once the guard has answered `socket` itself: the server leaves it alone.
    [[nodiscard]] static bool Refused(const QTcpSocket* socket);

    [[nodiscard]] int Open() const { return open_.load(); }
    // How long a request may take to arrive (kRequestTimeMs; shorter in tests).
    void SetRequestTimeMs(int ms) { requestTimeMs_ = ms; }
    [[nodiscard]] int RequestTimeMs() const { return requestTimeMs_; }
    void SetAllowed(AllowedCheck allowed) { allowed_ = std::move(allowed); }

    // Writes `status` with a JSON body to a connection the server will not see, then
    // closes it (after the peer's request has come in, or kRefusalCloseMs).
    static void Refuse(QTcpSocket* socket, int status, const QByteArray& json);

signals:
    // A connection from outside the allowed networks was refused.
    void Forbidden(const QHostAddress& peer);

private:
    friend class SocketWatch;
    AllowedCheck allowed_;
    std::atomic<int> open_{0};
    int requestTimeMs_ = kRequestTimeMs;
};

// The plain listener: its connections pass the guard first.
class WebTcpServer final : public QTcpServer {
    Q_OBJECT

public:
    WebTcpServer(ConnectionGuard& guard, QObject* parent = nullptr)
        : QTcpServer(parent), guard_(&guard) {}

protected:
    void incomingConnection(qintptr handle) override;

private:
    QPointer<ConnectionGuard> guard_;
};

// The HTTPS listener (Qt's TLS): the same guard, applied once the handshake is done
// for a refusal, from the handshake's start for the limits.
class WebSslServer final : public QSslServer {
    Q_OBJECT

public:
    WebSslServer(ConnectionGuard& guard, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    QPointer<ConnectionGuard> guard_;
};
