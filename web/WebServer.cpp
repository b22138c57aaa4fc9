/*
 * Runs the remote control page's HTTP server on top of Qt's QAbstractHttpServer. Apply stores the
 * options and calls Listen, which builds a plain or TLS server behind the connection guard and
 * publishes its state under a mutex for other threads. Each request goes through handleRequest: it
 * gathers what the answer needs into a shared Call, rejects disallowed peers and oversized bodies,
 * then tries the file, API and now-playing routes in turn. Access checks sit between routing and
 * the endpoints: a session plus CSRF header for changes, or HTTP Basic for now-playing callers.
 * Password hashes are checked one at a time on a worker thread, and their result comes back on the
 * server's thread. Answers leave through Reply, which writes at most one JSON response per call.
 */
#include "web/WebServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>

#include "app/QtText.h"
#include "rdstext/NetworkInput.h"
#include "web/JsonFields.h"
#include "web/Password.h"
#include "web/WebCall.h"
#include "web/WebListener.h"
#include "web/WebPage.h"
#include "web/domain/Access.h"

using namespace web_call;

namespace {

// The page's language: the browser's first choice of English or Spanish.
UiLanguage LanguageOf(const QHttpServerRequest& request) {
    QStringList tags;
    for (const std::string& tag :
         PreferredLanguages(request.value("accept-language").toStdString())) {
        tags << QString::fromStdString(tag);
    }
    return LanguageFor(tags);
}

// Loads the certificate chain and private key named in the options into a TLS configuration, or
// returns nothing and sets *why to a translated reason. The key is tried as RSA first and then as
// EC, both as PEM without a passphrase.
std::optional<QSslConfiguration> TlsConfiguration(const TWebOptions& options, QString* why) {
    QFile certFile(QString::fromStdString(options.CertFile));
    QFile keyFile(QString::fromStdString(options.KeyFile));
    if (options.CertFile.empty() || options.KeyFile.empty()) {
        *why = Tr("para HTTPS hacen falta el certificado y la clave");
        return std::nullopt;
    }
    if (!certFile.open(QIODevice::ReadOnly)) {
        *why = Tr("no se puede leer el certificado «%1» (%2)")
                   .arg(certFile.fileName(), certFile.errorString());
        return std::nullopt;
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        *why = Tr("no se puede leer la clave «%1» (%2)")
                   .arg(keyFile.fileName(), keyFile.errorString());
        return std::nullopt;
    }
    // Only the first certificate is checked for nullness; the whole list read from the file
    // becomes the chain the server presents.
    const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&certFile, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *why = Tr("«%1» no es un certificado PEM").arg(certFile.fileName());
        return std::nullopt;
    }
    const QByteArray keyBytes = keyFile.readAll();
    QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (key.isNull()) {
        key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    }
    if (key.isNull()) {
        *why = Tr("«%1» no es una clave privada PEM sin contraseña").arg(keyFile.fileName());
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // Clients are not asked for certificates.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

}  // namespace

// The timers and the guard are children of this object; the guard decides peers through
// PeerAllowed. Refused-peer notes are limited to one per 60 s, and the next note counts the ones
// held back, e.g. "(and 3 more)".
WebServer::WebServer(WebBackend& backend, QObject* parent)
    : QAbstractHttpServer(parent),
      backend_(backend),
      guard_(new ConnectionGuard([this](const QHostAddress& peer) { return PeerAllowed(peer); },
                                 this)),
      retry_(new QTimer(this)),
      push_(new QTimer(this)),
      forbiddenNote_(60'000),
      basicKey_(RandomToken()) {
    clock_.start();
    // A single worker thread makes hash checks run one after another, however many logins are
    // waiting.
    verifier_.setMaxThreadCount(1);
    retry_->setSingleShot(true);
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, &WebServer::Listen);
    push_->setInterval(kPushIntervalMs);
    connect(push_, &QTimer::timeout, this, &WebServer::Push);
    connect(guard_, &ConnectionGuard::Forbidden, this, [this](const QHostAddress& peer) {
        uint64_t unsaid = 0;
        if (forbiddenNote_.Due(NowMs(), unsaid)) {
            backend_.WebNote("Web page: refused " + Shown(peer).toStdString() +
                                 ", outside the allowed networks" +
                                 (unsaid > 0 ? " (and " + std::to_string(unsaid) + " more)" : "") +
                                 ".",
                             false);
        }
    });
}

// Blocks until a running or queued hash check is done, since those jobs post their result back to
// this object.
WebServer::~WebServer() {
    verifier_.waitForDone();
}

// --- listening -----------------------------------------------------------------------

void WebServer::Apply(const TWebOptions& options) {
    // When called from another thread, the call is re-posted to the server's thread and the caller
    // waits until it has run there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, options] { Apply(options); }, Qt::BlockingQueuedConnection);
        return;
    }
    // A new password ends every session and forgets the remembered Basic login.
    if (options.PasswordHash != options_.PasswordHash) {
        sessions_.Clear();
        basicDigest_.clear();
    }
    // Unchanged options while listening or waiting to retry keep the running server. The allowed
    // networks are still parsed again, and invalid entries are noted, on each call.
    const bool same = options == options_ && (Listening() || retry_->isActive());
    options_ = options;
    QStringList invalid;
    allowed_ =
        NetworkTextInput::ParseAllowed(QString::fromStdString(options.AllowedNetworks), &invalid);
    if (!invalid.isEmpty()) {
        backend_.WebNote("Web page: not an address, ignored: " +
                             invalid.join(QStringLiteral(", ")).toStdString() + ".",
                         false);
    }
    if (same) {
        return;
    }
    Listen();
}

bool WebServer::Listening() const {
    const QMutexLocker lock(&facts_);
    return listening_;
}

quint16 WebServer::Port() const {
    const QMutexLocker lock(&facts_);
    // Port and Url read as 0 and empty whenever nothing is listening, whatever values were last
    // stored.
    return listening_ ? port_ : 0;
}

QString WebServer::Url() const {
    const QMutexLocker lock(&facts_);
    return listening_ ? url_ : QString();
}

QString WebServer::State() const {
    const QMutexLocker lock(&facts_);
    return state_;
}

bool WebServer::HasProblem() const {
    const QMutexLocker lock(&facts_);
    return problem_;
}

void WebServer::SetListening(bool listening, quint16 port, const QString& url) {
    const QMutexLocker lock(&facts_);
    listening_ = listening;
    port_ = port;
    url_ = url;
}

// Stops the retry and push timers, closes each bound server, forgets all event streams and marks
// the server as not listening. Listen calls it first, so a restart does not keep an old socket
// bound.
void WebServer::StopListening() {
    retry_->stop();
    for (QTcpServer* server : servers()) {
        delete server;  // its connections with it
    }
    streams_.clear();
    streamCount_ = 0;
    push_->stop();
    SetListening(false, 0, {});
}

// Logs and signals only when the text or the problem flag changes, so a port that keeps failing
// for the same reason is logged once, not every 10 s. An empty log line still signals, without
// logging.
void WebServer::SetState(const QString& state, bool problem, const std::string& logLine) {
    bool changed = false;
    {
        const QMutexLocker lock(&facts_);
        changed = state != state_ || problem != problem_;
        state_ = state;
        problem_ = problem;
    }
    if (changed) {
        if (!logLine.empty()) {
            backend_.WebNote(logLine, problem);
        }
        emit StateChanged();
    }
}

// Rebuilds the listening server from options_: stop, resolve the address, pick plain or TLS,
// listen, bind, then publish the URL. Only a failure to listen starts the single-shot retry, which
// calls Listen again; a bad address or TLS file does not retry.
void WebServer::Listen() {
    StopListening();
    if (!options_.Enabled) {
        SetState({}, false, "Web page off.");
        return;
    }
    const QString wanted = QString::fromStdString(options_.Address).trimmed();
    QHostAddress address;
    if (wanted == QLatin1String("::") || wanted.isEmpty()) {
        address = QHostAddress::Any;  // both IPv6 and IPv4
    } else if (wanted.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        address = QHostAddress::LocalHost;
    } else if (!address.setAddress(wanted)) {
        SetState(Tr("Página web: «%1» no es una dirección válida.").arg(wanted), true,
                 "Web page not started: \"" + wanted.toStdString() + "\" is not an address.");
        return;
    }
    QString note;
    if (!address.isLoopback() && !NeedsLogin()) {
        // Beyond this computer only with a login.
        address = QHostAddress::LocalHost;
        note =
            Tr(" Sin contraseña solo escucha en este equipo: póngala en Configuración o con "
               "«vexa-rds --set-web-password».");
    }
    const bool https = WantsHttps(options_);
    QTcpServer* server = nullptr;
    if (https) {
        QString why;
        const std::optional<QSslConfiguration> tls = TlsConfiguration(options_, &why);
        if (!tls) {
            SetState(Tr("Página web detenida: %1.").arg(why), true,
                     "Web page not started: " + why.toStdString() + ".");
            return;
        }
        auto* ssl = new WebSslServer(*guard_, this);
        ssl->setSslConfiguration(*tls);
        server = ssl;
    } else {
        server = new WebTcpServer(*guard_, this);
    }
    server->setMaxPendingConnections(ConnectionGuard::kMaxConnections);
    const auto port = static_cast<quint16>(options_.Port);
    // The range is checked before the narrowed port is used, so 70000 reports an invalid port
    // rather than listening on a wrapped number.
    if (options_.Port < 0 || options_.Port > 65535 || !server->listen(address, port)) {
        const QString reason = options_.Port < 0 || options_.Port > 65535
                                   ? Tr("el puerto %1 no es válido").arg(options_.Port)
                                   : server->errorString();
        delete server;
        SetState(Tr("Página web: no se puede escuchar en %1, puerto %2 (%3); se reintenta cada "
                    "10 s.")
                     .arg(wanted)
                     .arg(options_.Port)
                     .arg(reason),
                 true,
                 "Web page cannot listen on " + wanted.toStdString() + " port " +
                     std::to_string(options_.Port) + ": " + reason.toStdString() +
                     "; trying again every 10 s.");
        retry_->start();
        return;
    }
    bind(server);
    const QString host = address == QHostAddress::Any || address == QHostAddress::AnyIPv4
                             ? QStringLiteral("0.0.0.0")
                             : address.toString();
    const QString shownHost =
        address.protocol() == QAbstractSocket::IPv6Protocol && address != QHostAddress::Any
            ? QLatin1Char('[') + host + QLatin1Char(']')
            : host;
    const QString url =
        QStringLiteral("%1://%2:%3/")
            .arg(https ? QStringLiteral("https") : QStringLiteral("http"), shownHost)
            .arg(server->serverPort());
    SetListening(true, server->serverPort(), url);
    // A successful start is flagged as a problem only when it fell back to loopback for lack of a
    // password.
    SetState(Tr("Página web en %1").arg(url) + note, !note.isEmpty(),
             "Web page listening on " + url.toStdString() +
                 (note.isEmpty() ? std::string() : " (loopback only: no password set)") + ".");
}

int WebServer::Connections() const {
    return guard_->Open();
}

void WebServer::SetTimings(int requestTimeMs, int retryMs) {
    guard_->SetRequestTimeMs(requestTimeMs);
    retry_->setInterval(retryMs);
}

// Matches the peer against the networks parsed in Apply.
bool WebServer::PeerAllowed(const QHostAddress& peer) const {
    return NetworkTextInput::SenderAllowed(peer, true, allowed_);
}

// --- requests ------------------------------------------------------------------------

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Sockets the guard has already refused get nothing more here; returning true tells Qt the
    // request is handled.
    if (ConnectionGuard::Refused(socket)) {
        return true;
    }
    guard_->RequestTaken(socket);
    // The Call is shared so that an answer delivered after a hash check or a device change can
    // still reach its socket and responder once this function has returned.
    auto call = std::make_shared<Call>();
    call->request = &request;
    call->socket = socket;
    call->responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    call->path = request.url().path(QUrl::FullyEncoded);
    call->method = request.method();
    call->peer = socket->peerAddress();
    call->language = LanguageOf(request);
    call->token = CookieValue(request.value("cookie").toStdString(), kSessionCookie).value_or("");
    if (!call->token.empty()) {
        // A cookie token looks up its session as of now; an unknown or expired token leaves the
        // session empty.
        call->session = sessions_.Use(call->token, NowMs());
    }
    // Peers are checked again on each request, since the allowed networks may have changed after
    // the connection opened.
    if (!PeerAllowed(call->peer)) {
        Fail(*call, 403, Tr("Esta dirección no tiene permiso para usar la página."));
        return true;
    }
    if (request.body().size() > ConnectionGuard::kMaxBodyBytes) {
        Fail(*call, 413, Tr("El cuerpo de la petición es demasiado grande (más de 64 KiB)."));
        return true;
    }
    // A change may finish later: the call keeps what it needs, not the request. What is
    // said meanwhile is said in the browser's language.
    const TextLanguageScope language(call->language);
    Route(*call);
    // The request object does not outlive this call, so later handlers must work from the Call's
    // copied fields.
    call->request = nullptr;
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    Q_UNUSED(request);
    Q_UNUSED(socket);
}

// The three routers are tried in order, and each claims its own paths. A path none of them claims
// gets 404, quoting at most 200 characters of it.
void WebServer::Route(Call& call) {
    if (RouteFiles(call) || RouteApi(call) || RouteChanges(call)) {
        return;
    }
    Fail(call, 404, Tr("No existe «%1».").arg(call.path.left(200)));
}

bool WebServer::RouteFiles(Call& call) {
    // HEAD is accepted wherever GET is.
    const bool get = call.method == Method::Get || call.method == Method::Head;
    if (call.path == QLatin1String("/")) {
        get ? ServePage(call) : Fail(call, 405, Tr("Método no permitido."));
        return true;
    }
    for (const WebFile& file : WebFiles()) {
        if (call.path == QLatin1String(file.path)) {
            get ? ServeFile(call, file.resource, file.type)
                : Fail(call, 405, Tr("Método no permitido."));
            return true;
        }
    }
    if (call.path == QLatin1String("/metrics")) {
        get ? ServeMetrics(call) : Fail(call, 405, Tr("Método no permitido."));
        return true;
    }
    return false;
}

bool WebServer::RouteApi(Call& call) {
    struct Entry {
        const char* path;
        Method method;
        void (WebServer::*serve)(Call&);
    };
    // Paths match exactly; a known path with the wrong method gets 405, not 404.
    static const Entry entries[] = {
        {"/api/v1/session", Method::Get, &WebServer::ServeSession},
        {"/api/v1/status", Method::Get, &WebServer::ServeStatus},
        {"/api/v1/events", Method::Get, &WebServer::ServeEvents},
        {"/api/v1/login", Method::Post, &WebServer::Login},
        {"/api/v1/logout", Method::Post, &WebServer::Logout},
        {"/api/v1/text", Method::Put, &WebServer::ChangeText},
        {"/api/v1/station", Method::Put, &WebServer::ChangeStation},
    };
    for (const Entry& entry : entries) {
        if (call.path == QLatin1String(entry.path)) {
            if (call.method != entry.method) {
                Fail(call, 405, Tr("Método no permitido."));
            } else {
                (this->*entry.serve)(call);
            }
            return true;
        }
    }
    return false;
}

bool WebServer::RouteChanges(Call& call) {
    if (call.path != QLatin1String("/api/v1/now-playing")) {
        return false;
    }
    if (call.method == Method::Get) {
        // The form playout systems that can only "call a URL" use; a login of its own.
        const QString text =
            call.request->query().queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        AuthorizeNowPlaying(call, text.toUtf8(), false);
    } else if (call.method == Method::Post) {
        QByteArray text = call.request->body();
        // A JSON body must be an object with a string text field; with any other content type, the
        // raw body bytes are the text.
        if (call.request->value("content-type").startsWith("application/json")) {
            QString why;
            const std::optional<QJsonObject> json = JsonBody(text, &why);
            if (!json) {
                Fail(call, 400, why);
                return true;
            }
            if (!json->value(QStringLiteral("text")).isString()) {
                Fail(call, 400, Tr("«%1» debe ser un texto.").arg(QStringLiteral("text")),
                     QStringLiteral("text"));
                return true;
            }
            text = json->value(QStringLiteral("text")).toString().toUtf8();
        }
        AuthorizeNowPlaying(call, text, true);
    } else {
        Fail(call, 405, Tr("Método no permitido."));
    }
    return true;
}

// --- access --------------------------------------------------------------------------

bool WebServer::HostIsLocal(const Call& call) const {
    // Without a login the page answers only to its own names: a web site that points
    // its own name at this computer (DNS rebinding) gets nothing.
    QString host = QString::fromLatin1(call.request != nullptr ? call.request->value("host") : "");
    // Strips brackets or a port from the Host header: "[::1]:8470" gives "::1" and
    // "localhost:8470" gives "localhost", while a bare IPv6 address with several colons is kept
    // whole. A missing header gives an empty host, which is not local.
    if (host.startsWith(QLatin1Char('['))) {
        host = host.mid(1, host.indexOf(QLatin1Char(']')) - 1);
    } else if (host.count(QLatin1Char(':')) == 1) {
        host = host.left(host.indexOf(QLatin1Char(':')));
    }
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

// Without a password, a call passes once its Host header is local. With one, the call needs a live
// session, and the message tells a missing cookie from an expired one.
bool WebServer::RequireSession(Call& call) {
    if (!NeedsLogin()) {
        if (!HostIsLocal(call)) {
            Fail(call, 403,
                 Tr("Sin contraseña la página solo se usa con la dirección "
                    "127.0.0.1 o localhost."));
            return false;
        }
        return true;
    }
    if (!call.session) {
        Fail(call, 401,
             call.token.empty() ? Tr("Inicie sesión.")
                                : Tr("La sesión terminó; inicie sesión de nuevo."));
        return false;
    }
    return true;
}

bool WebServer::RequireChangeRight(Call& call) {
    if (!RequireSession(call)) {
        return false;
    }
    if (!call.session) {
        // Without a login the CSRF token is that of the page's own session.
        call.session = sessions_.Use(call.token, NowMs());
    }
    // The X-CSRF-Token header must match the session's code, compared through SameSecret; an empty
    // header fails at once.
    const QByteArray sent = call.request->value("x-csrf-token");
    if (!call.session || sent.isEmpty() || !SameSecret(sent.toStdString(), call.session->csrf)) {
        Fail(call, 403,
             Tr("Falta el código de seguridad de la sesión (cabecera X-CSRF-Token); "
                "vuelva a cargar la página."));
        return false;
    }
    return true;
}

void WebServer::AuthorizeNowPlaying(Call& call, const QByteArray& text, bool allowSession) {
    if (!NeedsLogin()) {
        // Without a password only this computer reaches the server.
        NowPlaying(call, text);
        return;
    }
    const QByteArray authorization = call.request->value("authorization");
    if (authorization.startsWith("Basic ")) {
        // Example: a decoded "user:pa:ss" splits at the first colon into user "user" and password
        // "pa:ss". With no colon, the user is empty and the whole text is the password.
        const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
        const qsizetype colon = decoded.indexOf(':');
        const QString user = QString::fromUtf8(decoded.left(std::max<qsizetype>(colon, 0)));
        const QString password = QString::fromUtf8(decoded.mid(colon + 1));
        CheckBasic(call, user, password,
                   [this, text](Call& granted) { NowPlaying(granted, text); });
        return;
    }
    // A session still needs its CSRF header to send a change. With neither Basic nor a session,
    // the reply asks for Basic credentials.
    if (allowSession && call.session) {
        if (RequireChangeRight(call)) {
            NowPlaying(call, text);
        }
        return;
    }
    Reply(call, {401, ErrorBody(Tr("Inicie sesión, o use autenticación HTTP Basic."))},
          {{"WWW-Authenticate", "Basic realm=\"Vexa RDS\", charset=\"UTF-8\""}});
}

// Repeating the last good Basic credentials within ten minutes is granted without hashing, by
// comparing a keyed digest of user and password. Otherwise Verify runs, and a success becomes the
// new remembered digest. The granted call gets a session with the user's name and no CSRF code.
void WebServer::CheckBasic(Call& call, const QString& user, const QString& password,
                           const std::function<void(Call&)>& granted) {
    const std::string digest =
        Digest(basicKey_, (user + QLatin1Char('\n') + password).toStdString());
    if (!basicDigest_.empty() && NowMs() < basicUntilMs_ && SameSecret(digest, basicDigest_)) {
        call.session = WebSession{user.toStdString(), {}, NowMs()};
        granted(call);
        return;
    }
    Verify(call, user, password, [this, digest, granted](Call& checked, bool good) {
        if (!good) {
            Reply(checked, {401, ErrorBody(Tr("Usuario o contraseña incorrectos."))},
                  {{"WWW-Authenticate", "Basic realm=\"Vexa RDS\", charset=\"UTF-8\""}});
            return;
        }
        basicDigest_ = digest;
        basicUntilMs_ = NowMs() + kBasicMemoryMs;
        granted(checked);
    });
}

// Checks credentials off the server's thread and answers through checked on it. A locked-out
// address gets 429 with the wait rounded up (1500 ms left shows 2 s). A fifth concurrent check
// gets 503 before any hash work starts.
void WebServer::Verify(Call& call, const QString& user, const QString& password,
                       const std::function<void(Call&, bool)>& checked) {
    const std::string address = Shown(call.peer).toStdString();
    if (const int64_t lockedMs = throttle_.LockedForMs(address, NowMs()); lockedMs > 0) {
        Fail(call, 429,
             Tr("Demasiados intentos fallidos desde esta dirección; espere %1 s.")
                 .arg((lockedMs + 999) / 1000));
        return;
    }
    if (verifying_ >= kMaxVerifying) {
        Fail(call, 503, Tr("Hay demasiados inicios de sesión a la vez; pruebe en unos segundos."));
        return;
    }
    ++verifying_;
    ++hashChecks_;
    // The socket is marked as being answered for the guard during the check, and is unmarked in
    // finished.
    guard_->Answering(call.socket, true);
    // The hash takes a tenth of a second and 64 MiB: on its own thread, one at a time.
    const std::string hash = options_.PasswordHash;
    const bool userMatches = SameSecret(user.toStdString(), WebUser(options_));
    const std::string secret = password.toStdString();
    // Holding the Call's shared pointer keeps the Call alive until finished runs on the server's
    // thread.
    auto keep = call.shared_from_this();
    const auto finished = [this, keep, checked, address, user](bool good) {
        // Messages from checked are written in the caller's language, as in handleRequest.
        const TextLanguageScope language(keep->language);
        --verifying_;
        if (good) {
            throttle_.Succeeded(address);
        } else {
            LoginFailed(keep->peer, user, "wrong user or password");
        }
        guard_->Answering(keep->socket, false);
        checked(*keep, good);
    };
    // The destructor waits for the thread, so `this` outlives the call back.
    verifier_.start([this, finished, hash, secret, userMatches] {
        // The hash is checked for a wrong user too, so the time tells nothing.
        const bool good = PasswordMatches(hash, secret) && userMatches;
        QMetaObject::invokeMethod(
            this, [finished, good] { finished(good); }, Qt::QueuedConnection);
    });
}

// Counts the failure, feeds the throttle and logs the user name, cut to 64 characters and made
// printable. A second log line says when this failure started a lockout.
void WebServer::LoginFailed(const QHostAddress& peer, const QString& user, const char* how) {
    ++loginsFailed_;
    const std::string address = Shown(peer).toStdString();
    const bool locked = throttle_.Failed(address, NowMs());
    backend_.WebNote("Web login refused for \"" + PrintableForLog(user.left(64).toStdString()) +
                         "\" from " + address + ": " + how + ".",
                     true);
    if (locked) {
        backend_.WebNote("Web logins from " + address + " locked out for " +
                             std::to_string(LoginThrottle::kLockMs / 1000) +
                             " s after repeated failures.",
                         true);
    }
}

// The session token and the CSRF code are separate RandomToken values. The cookie is marked Secure
// only when HTTPS is on.
QByteArray WebServer::NewSession(const QString& user, QString* csrf) {
    const std::string token = RandomToken();
    const std::string code = RandomToken();
    sessions_.Add(token, {user.toStdString(), code, NowMs()});
    *csrf = QString::fromStdString(code);
    QByteArray cookie = QByteArray(kSessionCookie) + '=' + QByteArray::fromStdString(token) +
                        "; Path=/; HttpOnly; SameSite=Strict";
    if (WantsHttps(options_)) {
        cookie += "; Secure";
    }
    return cookie;
}

// --- answers -------------------------------------------------------------------------

void WebServer::Reply(Call& call, const WebReply& reply, Headers headers) {
    // Each call gets at most one answer: a second Reply, or one to a socket already gone, only
    // marks the call answered.
    if (call.answered || !call.socket || call.socket->state() != QAbstractSocket::ConnectedState) {
        call.answered = true;
        return;
    }
    call.answered = true;
    const QByteArray body = QJsonDocument(reply.body).toJson(QJsonDocument::Compact);
    headers.emplace_back("Content-Type", kJsonType);
    QHttpServerResponder& r = *call.responder;
    r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto& [name, value] : headers) {
        r.writeHeader(name, value);
    }
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    // Content-Length is the JSON's size even for HEAD, whose body is left empty.
    r.writeHeader("Content-Length", QByteArray::number(body.size()));
    r.writeBody(call.method == Method::Head ? QByteArray() : body);
}

// Sends the status with an error body holding the text and, when given, the field it concerns.
void WebServer::Fail(Call& call, int status, const QString& text, const QString& field) {
    Reply(call, {status, ErrorBody(text, field)});
}
