#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "rdstext/domain/NowPlaying.h"

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// The network input of the now-playing text: one port, TCP and UDP. A TCP line ends at
// CR or LF (or when its sender closes); a UDP datagram is one line. Every line is cut
// at kMaxNetworkLineBytes, at most kMaxConnections TCP senders are served at once, and
// at most one line per update interval is handed on (the newest wins), so a flood costs
// little and grows nothing. It listens on the loopback addresses, or on every address
// when opened to the network; then only the loopback address and the allowed senders
// are heard, anything else is dropped, and drops are logged at most once a minute.
class NetworkTextInput : public QObject {
    Q_OBJECT

public:
    using Subnet = QPair<QHostAddress, int>;
    static constexpr int kMaxConnections = 4;
    // A port that another program holds is tried again this often.
    static constexpr int kRetryIntervalMs = 10'000;

    explicit NetworkTextInput(QObject* parent = nullptr,
                              int64_t updateIntervalMs = kNetworkUpdateIntervalMs,
                              int retryIntervalMs = kRetryIntervalMs);
    ~NetworkTextInput() override;

    // Starts listening on `port` (0: a free port, for tests), for TCP and UDP, closing
    // whatever listened before. True when it listens; otherwise Problem() says why, and
    // a port held by another program is tried again every kRetryIntervalMs.
    bool Listen(quint16 port, bool open, const QList<Subnet>& allowed);
    void Stop();
    // True when it listens, or tries to, with these settings.
    [[nodiscard]] bool ConfiguredAs(quint16 port, bool open, const QList<Subnet>& allowed) const {
        return (Listening() || !problem_.isEmpty()) && port == wantedPort_ && open == open_ &&
               allowed == allowed_;
    }

    [[nodiscard]] bool Listening() const { return !udp_.empty(); }
    [[nodiscard]] quint16 Port() const { return port_; }
    [[nodiscard]] bool Open() const { return open_; }
    // Why it does not listen (Spanish, for the tab); empty while it listens or is stopped.
    [[nodiscard]] QString Problem() const { return problem_; }
    [[nodiscard]] int Connections() const { return static_cast<int>(clients_.size()); }

    // The allowed senders' list: addresses or subnets ("192.168.1.20", "10.0.0.0/8",
    // "fe80::1"), separated by commas, semicolons or spaces. Entries that are none of
    // these go to `invalid`.
    [[nodiscard]] static QList<Subnet> ParseAllowed(const QString& list, QStringList* invalid);
    // Whether a sender is heard: the loopback address always, others only when open and
    // allowed. An IPv4 address seen through IPv6 counts as the IPv4 address.
    [[nodiscard]] static bool SenderAllowed(const QHostAddress& sender, bool open,
                                            const QList<Subnet>& allowed);

signals:
    // A line to use now, as received (at most kMaxNetworkLineBytes, without its end);
    // `cut` when the line was longer. `sender` is the sender's address.
    void LineReceived(const QByteArray& line, bool cut, const QString& sender);
    // A line for the debug log (English).
    void Note(const QString& line);
    // Listening started, stopped or failed: Problem() and Listening() changed.
    void StateChanged();

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        LineAssembler assembler;
        int64_t lastActiveMs = 0;
        QString sender;
    };
    struct Received {
        QByteArray line;
        bool cut = false;
        QString sender;
    };

    bool TryListen();
    void Close();
    void AcceptConnections(QTcpServer* server);
    void ReadClient(QTcpSocket* socket);
    void ClientGone(QTcpSocket* socket);
    // One batch of datagrams; true when the batch was full and more may wait.
    bool ReadDatagrams(QUdpSocket* socket);
    void DropNote(const QString& what, const QHostAddress& sender);
    void Offer(Received received);
    void HandOnDue();
    [[nodiscard]] int64_t NowMs() const { return clock_.elapsed(); }
    [[nodiscard]] std::vector<Client>::iterator FindClient(const QTcpSocket* socket);

    quint16 wantedPort_ = 0;
    quint16 port_ = 0;
    bool open_ = false;
    QList<Subnet> allowed_;
    QString problem_;
    bool problemLogged_ = false;

    std::vector<QTcpServer*> servers_;
    std::vector<QUdpSocket*> udp_;
    std::vector<Client> clients_;
    QTimer* retry_ = nullptr;
    QTimer* handOn_ = nullptr;
    QTimer* datagramBatch_ = nullptr;
    QElapsedTimer clock_;
    NewestWins<Received> throttle_;
    OncePerInterval refusedNote_;
    OncePerInterval busyNote_;
    std::unique_ptr<char[]> datagram_;
    std::string newestDatagram_;
};
