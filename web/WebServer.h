#pragma once

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Language.h"
#include "rdstext/domain/NowPlaying.h"
#include "web/WebBackend.h"
#include "web/domain/Access.h"
#include "web/domain/WebOptions.h"

class ConnectionGuard;
class QHttpServerResponder;
class QTimer;

// The remote control page and its API, inside the program (Qt HttpServer): the page
// from the program's resources, GET /api/v1/status and the changes the two tabs make,
// the messages and the weekly schedule (GET and PUT /api/v1/schedule),
// pushed updates (Server-Sent Events), now-playing lines from playout systems, and the
// metrics in the Prometheus text format. Off until Apply is given enabled options.
//
// Who may use it: the loopback address always, other peers only from the allowed
// networks (403 otherwise). With a password set, everything but the page's files, the
// login and the metrics needs a session (a random HttpOnly, SameSite=Strict cookie,
// ending after twelve idle hours), and every change the session's CSRF token. Without
// a password the server listens on the loopback address only and asks no login there.
//
// It may run on a thread of its own (the program's does, so a window busy with the device
// never holds a request up): Apply may then be called from any thread, and the
// accessors below are safe from any thread.
class WebServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    static constexpr int kRetryMs = 10'000;          // a port that cannot be had is tried again
    static constexpr int kPushIntervalMs = 250;      // streams look for news this often
    static constexpr int kHeartbeatMs = 15'000;      // a quiet stream says it is alive
    static constexpr int kMaxVerifying = 4;          // logins waiting for their hash check
    static constexpr int kChangeTimeoutMs = 30'000;  // a change never answered in time: 503
    static constexpr qint64 kMaxStreamBacklog = 1024 * 1024;
    static constexpr int64_t kBasicMemoryMs = 10 * 60 * 1000;

    explicit WebServer(WebBackend& backend, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens as `options` say, or stops when they are off. Sessions survive unless the
    // password changed.
    void Apply(const TWebOptions& options);

    [[nodiscard]] bool Listening() const;
    [[nodiscard]] quint16 Port() const;
    // Where the page is ("http://127.0.0.1:8470/"), or empty while it is not served.
    [[nodiscard]] QString Url() const;
    // One line for the status bar: where it listens, or why not (the windows' language).
    [[nodiscard]] QString State() const;
    [[nodiscard]] bool HasProblem() const;
    [[nodiscard]] uint64_t LoginsFailed() const { return loginsFailed_; }
    [[nodiscard]] int Streams() const { return streamCount_; }
    // Password hashes checked so far (a remembered Basic login is not checked again).
    [[nodiscard]] uint64_t HashChecks() const { return hashChecks_; }
    [[nodiscard]] int Connections() const;
    // Shorter waits for tests: a request's time to arrive, and the retry of a busy port.
    void SetTimings(int requestTimeMs, int retryMs);

    // Looks for news for the open pages now (a new status was published).
    void PushNow() { Push(); }

signals:
    void StateChanged();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Call;
    struct Stream;
    using Subnet = QPair<QHostAddress, int>;

    void Listen();
    void StopListening();
    void SetListening(bool listening, quint16 port, const QString& url);
    void SetState(const QString& state, bool problem, const std::string& logLine);
    [[nodiscard]] bool PeerAllowed(const QHostAddress& peer) const;
    [[nodiscard]] int64_t NowMs() const { return clock_.elapsed(); }

    // Routing.
    void Route(Call& call);
    bool RouteFiles(Call& call);
    bool RouteApi(Call& call);
    bool RouteChanges(Call& call);

    // The endpoints.
    void ServePage(Call& call);
    void ServeFile(Call& call, const char* resource, const QByteArray& type);
    void ServeSession(Call& call);
    void ServeStatus(Call& call);
    void ServeEvents(Call& call);
    void ServeMetrics(Call& call);
    void Login(Call& call);
    void Logout(Call& call);
    void ChangeText(Call& call);
    void ChangeStation(Call& call);
    void NowPlaying(Call& call, const QByteArray& text);
    void ServeSchedule(Call& call);
    void ChangeSchedule(Call& call);

    // Access.
    [[nodiscard]] bool NeedsLogin() const { return !options_.PasswordHash.empty(); }
    bool RequireSession(Call& call);
    bool RequireChangeRight(Call& call);
    // A change's JSON body, once the caller may change; empty when the call has been
    // answered already (refused, or a body that is not a JSON object).
    std::optional<QJsonObject> ChangeBody(Call& call);
    void AuthorizeNowPlaying(Call& call, const QByteArray& text, bool allowSession);
    [[nodiscard]] bool HostIsLocal(const Call& call) const;
    void CheckBasic(Call& call, const QString& user, const QString& password,
                    const std::function<void(Call&)>& granted);
    void Verify(Call& call, const QString& user, const QString& password,
                const std::function<void(Call&, bool)>& checked);
    void LoginFailed(const QHostAddress& peer, const QString& user, const char* how);
    QByteArray NewSession(const QString& user, QString* csrf);

    // Answers.
    void Reply(Call& call, const WebReply& reply,
               std::vector<std::pair<QByteArray, QByteArray>> headers = {});
    void Fail(Call& call, int status, const QString& text, const QString& field = {});
    void Pending(Call& call, WebDone& done);

    // Streams.
    void Push();
    void DropStream(size_t index);

    WebBackend& backend_;
    TWebOptions options_;
    QList<Subnet> allowed_;
    ConnectionGuard* guard_ = nullptr;
    QTimer* retry_ = nullptr;
    QTimer* push_ = nullptr;
    mutable QMutex facts_;  // what the accessors tell other threads
    QString state_;
    bool problem_ = false;
    QString url_;
    bool listening_ = false;
    quint16 port_ = 0;
    std::atomic<int> streamCount_{0};
    QElapsedTimer clock_;
    SessionTable sessions_;
    LoginThrottle throttle_;
    OncePerInterval forbiddenNote_;
    std::atomic<uint64_t> loginsFailed_{0};
    QThreadPool verifier_;
    int verifying_ = 0;
    std::atomic<uint64_t> hashChecks_{0};
    std::string basicKey_;     // keys the digest of the last good Basic login
    std::string basicDigest_;  // remembered so a playout system's every call is not hashed
    int64_t basicUntilMs_ = 0;
    std::vector<std::unique_ptr<Stream>> streams_;
    int64_t lastPushMs_ = 0;
};
