#include "web/WebServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

#include "app/QtText.h"
#include "rdstext/NetworkInput.h"
#include "web/Password.h"
#include "web/WebListener.h"
#include "web/WebPage.h"
#include "web/domain/Access.h"

namespace {

using Method = QHttpServerRequest::Method;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

constexpr const char* kSessionCookie = "vexa_session";
constexpr const char* kJsonType = "application/json";

QJsonObject ErrorBody(const QString& text, const QString& field = {}) {
    return {{QStringLiteral("error"), text}, {QStringLiteral("field"), field}};
}

// The page's language: the browser's first choice of English or Spanish.
UiLanguage LanguageOf(const QHttpServerRequest& request) {
    QStringList tags;
    for (const std::string& tag :
         PreferredLanguages(request.value("accept-language").toStdString())) {
        tags << QString::fromStdString(tag);
    }
    return LanguageFor(tags);
}

// The address as the log and the page show it: an IPv4 address seen through IPv6 as itself.
QString Shown(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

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
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// A JSON object from a request's body, or why not.
std::optional<QJsonObject> JsonBody(const QByteArray& body, QString* why) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = Tr("El cuerpo no es JSON válido: %1.").arg(error.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        *why = Tr("El cuerpo debe ser un objeto JSON.");
        return std::nullopt;
    }
    return document.object();
}

// The fields of a change's JSON, each read for the type it must have; the first field of
// the wrong type, or one the API does not know, is remembered.
class Fields {
public:
    explicit Fields(const QJsonObject& object) : object_(object) {}

    // Fields beyond `known` are a mistake of the caller (a misspelt name would otherwise
    // be dropped in silence).
    void Known(std::initializer_list<const char*> known) {
        for (auto it = object_.begin(); it != object_.end() && !problem_; ++it) {
            const bool listed = std::any_of(known.begin(), known.end(), [&](const char* name) {
                return it.key() == QLatin1String(name);
            });
            if (!listed) {
                Problem(Tr("«%1» no es un campo conocido.").arg(it.key().left(64)),
                        it.key().left(64));
            }
        }
    }
    std::optional<QString> Text(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        if (!value.isString()) {
            Problem(Tr("«%1» debe ser un texto.").arg(QLatin1String(name)), QLatin1String(name));
            return std::nullopt;
        }
        return value.toString();
    }
    // A field's text as the tab's field holds it: upper case, Windows-1252.
    std::optional<std::string> FieldText(const char* name) {
        const std::optional<QString> text = Text(name);
        return text ? std::optional<std::string>(FromQ(text->toUpper())) : std::nullopt;
    }
    std::optional<int64_t> Integer(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || std::fabs(number) > 1e9) {
            Problem(Tr("«%1» debe ser un número entero.").arg(QLatin1String(name)),
                    QLatin1String(name));
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    std::optional<bool> Flag(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        if (!value.isBool()) {
            Problem(Tr("«%1» debe ser true o false.").arg(QLatin1String(name)),
                    QLatin1String(name));
            return std::nullopt;
        }
        return value.toBool();
    }
    std::optional<std::vector<double>> Frequencies(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        std::vector<double> numbers;
        const QJsonArray list = value.toArray();
        const bool numeric =
            std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isDouble(); });
        if (!value.isArray() || !numeric) {
            Problem(Tr("«%1» debe ser una lista de frecuencias en MHz.").arg(QLatin1String(name)),
                    QLatin1String(name));
            return std::nullopt;
        }
        for (const QJsonValue& v : list) {
            numbers.push_back(v.toDouble());
        }
        return numbers;
    }
    void Problem(const QString& text, const QString& field) {
        if (!problem_) {
            problem_ = std::pair(text, field);
        }
    }
    [[nodiscard]] const std::optional<std::pair<QString, QString>>& Trouble() const {
        return problem_;
    }

private:
    const QJsonObject& object_;
    std::optional<std::pair<QString, QString>> problem_;
};

}  // namespace

// One request as it is answered, also after handleRequest has returned.
struct WebServer::Call : std::enable_shared_from_this<WebServer::Call> {
    const QHttpServerRequest* request = nullptr;  // only while handleRequest runs
    QPointer<QTcpSocket> socket;
    std::shared_ptr<QHttpServerResponder> responder;
    QString path;
    Method method = Method::Unknown;
    QHostAddress peer;
    UiLanguage language = UiLanguage::Spanish;
    std::string token;
    std::optional<WebSession> session;
    bool answered = false;

    [[nodiscard]] WebCaller Caller() const {
        return {session ? QString::fromStdString(session->user) : QString(), Shown(peer), language};
    }
};

struct WebServer::Stream {
    QPointer<QTcpSocket> socket;
    std::shared_ptr<QHttpServerResponder> responder;
    std::string token;  // empty without a login
    UiLanguage language = UiLanguage::Spanish;
    QByteArray last;  // what was sent last, without the parts that change every time
    int64_t lastSentMs = 0;
};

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

WebServer::~WebServer() {
    verifier_.waitForDone();
}

// --- listening -----------------------------------------------------------------------

void WebServer::Apply(const TWebOptions& options) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, options] { Apply(options); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (options.PasswordHash != options_.PasswordHash) {
        sessions_.Clear();
        basicDigest_.clear();
    }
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

bool WebServer::PeerAllowed(const QHostAddress& peer) const {
    return NetworkTextInput::SenderAllowed(peer, true, allowed_);
}

// --- requests ------------------------------------------------------------------------

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (ConnectionGuard::Refused(socket)) {
        return true;
    }
    guard_->RequestTaken(socket);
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
        call->session = sessions_.Use(call->token, NowMs());
    }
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
    call->request = nullptr;
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    Q_UNUSED(request);
    Q_UNUSED(socket);
}

void WebServer::Route(Call& call) {
    if (RouteFiles(call) || RouteApi(call) || RouteChanges(call)) {
        return;
    }
    Fail(call, 404, Tr("No existe «%1».").arg(call.path.left(200)));
}

bool WebServer::RouteFiles(Call& call) {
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
    if (host.startsWith(QLatin1Char('['))) {
        host = host.mid(1, host.indexOf(QLatin1Char(']')) - 1);
    } else if (host.count(QLatin1Char(':')) == 1) {
        host = host.left(host.indexOf(QLatin1Char(':')));
    }
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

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
        const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
        const qsizetype colon = decoded.indexOf(':');
        const QString user = QString::fromUtf8(decoded.left(std::max<qsizetype>(colon, 0)));
        const QString password = QString::fromUtf8(decoded.mid(colon + 1));
        CheckBasic(call, user, password,
                   [this, text](Call& granted) { NowPlaying(granted, text); });
        return;
    }
    if (allowSession && call.session) {
        if (RequireChangeRight(call)) {
            NowPlaying(call, text);
        }
        return;
    }
    Reply(call, {401, ErrorBody(Tr("Inicie sesión, o use autenticación HTTP Basic."))},
          {{"WWW-Authenticate", "Basic realm=\"Vexa RDS\", charset=\"UTF-8\""}});
}

void WebServer::CheckBasic(Call& call, const QString& user, const QString& password,
                           std::function<void(Call&)> granted) {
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

void WebServer::Verify(Call& call, const QString& user, const QString& password,
                       std::function<void(Call&, bool)> checked) {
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
    guard_->Answering(call.socket, true);
    // The hash takes a tenth of a second and 64 MiB: on its own thread, one at a time.
    const std::string hash = options_.PasswordHash;
    const bool userMatches = SameSecret(user.toStdString(), WebUser(options_));
    const std::string secret = password.toStdString();
    auto keep = call.shared_from_this();
    const auto finished = [this, keep, checked, address, user](bool good) {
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
    r.writeHeader("Content-Length", QByteArray::number(body.size()));
    r.writeBody(call.method == Method::Head ? QByteArray() : body);
}

void WebServer::Fail(Call& call, int status, const QString& text, const QString& field) {
    Reply(call, {status, ErrorBody(text, field)});
}

// --- the page and its files ----------------------------------------------------------

void WebServer::ServePage(Call& call) {
    const QByteArray page = PageHtml(call.language);
    QHttpServerResponder& r = *call.responder;
    call.answered = true;
    r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    r.writeHeader("Content-Type", "text/html; charset=utf-8");
    r.writeHeader("Content-Security-Policy", kContentSecurityPolicy);
    r.writeHeader("X-Frame-Options", "DENY");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeHeader("Referrer-Policy", "no-referrer");
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("Content-Length", QByteArray::number(page.size()));
    r.writeBody(call.method == Method::Head ? QByteArray() : page);
}

void WebServer::ServeFile(Call& call, const char* resource, const QByteArray& type) {
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(call, 404, Tr("No existe «%1».").arg(call.path));
        return;
    }
    const QByteArray bytes = file.readAll();
    QHttpServerResponder& r = *call.responder;
    call.answered = true;
    r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    r.writeHeader("Content-Type", type);
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeHeader("Cache-Control", "no-cache");
    r.writeHeader("Content-Length", QByteArray::number(bytes.size()));
    r.writeBody(call.method == Method::Head ? QByteArray() : bytes);
}

void WebServer::ServeMetrics(Call& call) {
    MetricsSnapshot snapshot = backend_.WebMetrics();
    snapshot.webLoginsFailed = loginsFailed_;
    const QByteArray text = QByteArray::fromStdString(FormatMetrics(snapshot));
    QHttpServerResponder& r = *call.responder;
    call.answered = true;
    r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    r.writeHeader("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("Content-Length", QByteArray::number(text.size()));
    r.writeBody(call.method == Method::Head ? QByteArray() : text);
}

// --- the session ---------------------------------------------------------------------

void WebServer::ServeSession(Call& call) {
    if (!NeedsLogin()) {
        if (!RequireSession(call)) {
            return;
        }
        // This computer only, no login: the page still gets a session for its token.
        if (!call.session) {
            QString csrf;
            const QByteArray cookie = NewSession(QString(), &csrf);
            Reply(call, {200, {{"user", QString()}, {"csrf", csrf}, {"login_required", false}}},
                  {{"Set-Cookie", cookie}});
            return;
        }
    } else if (!call.session) {
        Reply(call,
              {401,
               {{"error", Tr("Inicie sesión.")}, {"field", QString()}, {"login_required", true}}});
        return;
    }
    Reply(call, {200,
                 {{"user", QString::fromStdString(call.session->user)},
                  {"csrf", QString::fromStdString(call.session->csrf)},
                  {"login_required", NeedsLogin()}}});
}

void WebServer::Login(Call& call) {
    QString why;
    const std::optional<QJsonObject> json = JsonBody(call.request->body(), &why);
    if (!json) {
        Fail(call, 400, why);
        return;
    }
    Fields fields(*json);
    fields.Known({"user", "password"});
    const std::optional<QString> user = fields.Text("user");
    const std::optional<QString> password = fields.Text("password");
    if (fields.Trouble()) {
        Fail(call, 400, fields.Trouble()->first, fields.Trouble()->second);
        return;
    }
    if (!NeedsLogin()) {
        ServeSession(call);
        return;
    }
    Verify(call, user.value_or(QString()), password.value_or(QString()),
           [this](Call& checked, bool good) {
               if (!good) {
                   Fail(checked, 401, Tr("Usuario o contraseña incorrectos."));
                   return;
               }
               QString csrf;
               const QString name = QString::fromStdString(WebUser(options_));
               const QByteArray cookie = NewSession(name, &csrf);
               backend_.WebNote("Web login of " + name.toStdString() + " from " +
                                    Shown(checked.peer).toStdString() + ".",
                                false);
               Reply(checked, {200, {{"user", name}, {"csrf", csrf}, {"login_required", true}}},
                     {{"Set-Cookie", cookie}});
           });
}

void WebServer::Logout(Call& call) {
    if (!RequireChangeRight(call)) {
        return;
    }
    sessions_.Remove(call.token);
    Reply(call, {200, QJsonObject{}},
          {{"Set-Cookie", QByteArray(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; "
                                                       "SameSite=Strict"}});
}

// --- what the program holds, and changes to it ------------------------------------------

void WebServer::ServeStatus(Call& call) {
    if (!RequireSession(call)) {
        return;
    }
    Reply(call, {200, backend_.WebStatus(call.language, true)});
}

void WebServer::Pending(Call& call, WebDone& done) {
    guard_->Answering(call.socket, true);
    auto keep = call.shared_from_this();
    auto answered = std::make_shared<bool>(false);
    const auto answer = [this, keep, answered](const WebReply& reply) {
        if (*answered) {
            return;
        }
        *answered = true;
        guard_->Answering(keep->socket, false);
        Reply(*keep, reply);
    };
    // A change the program could not start in time is answered all the same.
    QTimer::singleShot(kChangeTimeoutMs, this, [answer, keep] {
        const TextLanguageScope language(keep->language);
        answer({503, ErrorBody(Tr("El programa está ocupado con el dispositivo; pruebe de "
                                  "nuevo."))});
    });
    done = answer;
}

void WebServer::ChangeText(Call& call) {
    if (!RequireChangeRight(call)) {
        return;
    }
    QString why;
    const std::optional<QJsonObject> json = JsonBody(call.request->body(), &why);
    if (!json) {
        Fail(call, 400, why);
        return;
    }
    Fields fields(*json);
    TextChange change;
    const std::optional<QString> mode = fields.Text("mode");
    if (!fields.Trouble() && mode != QLatin1String("static") && mode != QLatin1String("dynamic")) {
        fields.Problem(Tr("«mode» debe ser \"static\" o \"dynamic\"."), QStringLiteral("mode"));
    }
    change.dynamic = mode == QLatin1String("dynamic");
    if (change.dynamic) {
        fields.Known({"mode", "text", "scroll", "secs_per_block", "chars_per_block"});
        change.text = fields.FieldText("text");
        if (const std::optional<QString> scroll = fields.Text("scroll")) {
            change.scroll = ScrollSettingFromName(scroll->toStdString());
            if (!change.scroll) {
                fields.Problem(Tr("«scroll» debe ser \"blocks\", \"words\" o \"chars\"."),
                               QStringLiteral("scroll"));
            }
        }
        change.secsPerBlock = fields.Integer("secs_per_block");
        change.charsPerBlock = fields.Integer("chars_per_block");
    } else {
        fields.Known({"mode", "ps", "rt", "drts"});
        change.ps = fields.FieldText("ps");
        change.rt = fields.FieldText("rt");
        change.drts = fields.Integer("drts");
    }
    if (fields.Trouble()) {
        Fail(call, 400, fields.Trouble()->first, fields.Trouble()->second);
        return;
    }
    if (const std::optional<FieldProblem> problem = CheckTextChange(change)) {
        const TextLanguageScope language(call.language);
        Fail(call, 400, Tr(problem->message), QString::fromStdString(problem->field));
        return;
    }
    WebDone done;
    Pending(call, done);
    backend_.WebChangeText(change, call.Caller(), done);
}

void WebServer::ChangeStation(Call& call) {
    if (!RequireChangeRight(call)) {
        return;
    }
    QString why;
    const std::optional<QJsonObject> json = JsonBody(call.request->body(), &why);
    if (!json) {
        Fail(call, 400, why);
        return;
    }
    Fields fields(*json);
    fields.Known({"pi", "pty", "tp", "ta", "ms", "di", "af"});
    StationChange change;
    if (const std::optional<QString> pi = fields.Text("pi")) {
        change.pi = pi->toUpper().toStdString();
    }
    change.pty = fields.Integer("pty");
    change.tp = fields.Flag("tp");
    change.ta = fields.Flag("ta");
    change.ms = fields.Integer("ms");
    change.di = fields.Integer("di");
    change.af = fields.Frequencies("af");
    if (fields.Trouble()) {
        Fail(call, 400, fields.Trouble()->first, fields.Trouble()->second);
        return;
    }
    if (const std::optional<FieldProblem> problem = CheckStationChange(change)) {
        const TextLanguageScope language(call.language);
        Fail(call, 400, Tr(problem->message), QString::fromStdString(problem->field));
        return;
    }
    WebDone done;
    Pending(call, done);
    backend_.WebChangeStation(change, call.Caller(), done);
}

void WebServer::NowPlaying(Call& call, const QByteArray& text) {
    WebDone done;
    Pending(call, done);
    backend_.WebNowPlaying(text, call.Caller(), done);
}

// --- the event stream ----------------------------------------------------------------

namespace {

// What a stream compares: the status without what changes at every look.
QByteArray Fingerprint(QJsonObject status) {
    status.remove(QStringLiteral("now"));
    QJsonObject dynamic = status.value(QStringLiteral("dynamic")).toObject();
    dynamic.remove(QStringLiteral("next_block_in_ms"));
    status.insert(QStringLiteral("dynamic"), dynamic);
    return QJsonDocument(status).toJson(QJsonDocument::Compact);
}

}  // namespace

void WebServer::ServeEvents(Call& call) {
    if (!RequireSession(call)) {
        return;
    }
    auto stream = std::make_unique<Stream>();
    stream->socket = call.socket;
    stream->responder = call.responder;
    stream->token = call.token;
    stream->language = call.language;
    call.answered = true;
    guard_->Streaming(call.socket);
    QHttpServerResponder& r = *call.responder;
    r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    r.writeHeader("Content-Type", "text/event-stream; charset=utf-8");
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeHeader("X-Accel-Buffering", "no");
    r.writeBody("retry: 2000\n\n");
    streams_.push_back(std::move(stream));
    streamCount_ = static_cast<int>(streams_.size());
    if (!push_->isActive()) {
        push_->start();
    }
    Push();
}

void WebServer::DropStream(size_t index) {
    if (QTcpSocket* socket = streams_[index]->socket) {
        socket->disconnectFromHost();
    }
    streams_.erase(streams_.begin() + static_cast<std::ptrdiff_t>(index));
    streamCount_ = static_cast<int>(streams_.size());
}

void WebServer::Push() {
    const int64_t now = NowMs();
    std::optional<QJsonObject> status[2];
    for (size_t i = streams_.size(); i-- > 0;) {
        Stream& stream = *streams_[i];
        const bool gone = !stream.socket ||
                          stream.socket->state() != QAbstractSocket::ConnectedState ||
                          stream.socket->bytesToWrite() > kMaxStreamBacklog;
        const bool loggedOut = NeedsLogin() && !sessions_.Peek(stream.token, now);
        if (gone || loggedOut) {
            DropStream(i);
            continue;
        }
        const auto language = static_cast<size_t>(stream.language == UiLanguage::English);
        if (!status[language]) {
            status[language] = backend_.WebStatus(stream.language, false);
        }
        if (status[language]->isEmpty()) {
            continue;  // nothing to show yet: asked for, it comes at the next look
        }
        const QByteArray fingerprint = Fingerprint(*status[language]);
        if (fingerprint != stream.last) {
            stream.last = fingerprint;
            stream.lastSentMs = now;
            stream.responder->writeBody(
                "event: status\ndata: " +
                QJsonDocument(*status[language]).toJson(QJsonDocument::Compact) + "\n\n");
        } else if (now - stream.lastSentMs >= kHeartbeatMs) {
            stream.lastSentMs = now;
            stream.responder->writeBody(": alive\n\n");
        }
    }
    if (streams_.empty()) {
        push_->stop();
    }
}
