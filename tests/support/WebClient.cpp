/*
 * Sends HTTP requests to a local server through a proxy-free QNetworkAccessManager and waits for
 * each reply in a local event loop, so that a server in the same process keeps running. A reply is
 * copied into an HttpReply (status, body, headers, time taken). Session or Login stores the CSRF
 * token that Change then attaches. RawExchange and RawStatus use a bare TCP socket for bytes that
 * the network module would not send.
 */
#include "tests/support/WebClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

QJsonObject HttpReply::Json() const {
    return QJsonDocument::fromJson(body).object();
}

QByteArray HttpReply::Header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

WebClient::WebClient(quint16 port, QString host)
    : base_(QStringLiteral("http://%1:%2").arg(host).arg(port)) {
    // Loopback only, whatever proxy the environment names.
    network_.setProxy(QNetworkProxy::NoProxy);
}

HttpReply WebClient::Send(const QByteArray& method, const QString& path, const QByteArray& body,
                          Headers headers) {
    QNetworkRequest request(QUrl(base_ + path));
    // Qt aborts a transfer idle this long; the extra second on the loop's own timer below is a
    // backstop in case no finished signal arrives.
    request.setTransferTimeout(kTimeoutMs);
    // Qt's own default would be the C locale's "en-US": a Spanish browser unless told.
    request.setRawHeader("Accept-Language", "es-ES,es;q=0.9");
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeoutMs + 1000, &loop, &QEventLoop::quit);
    // A reply that has already finished has already emitted its signal; running the loop anyway
    // would wait for the backstop timer.
    if (!reply->isFinished()) {
        loop.exec();
    }
    HttpReply result;
    result.elapsedMs = clock.elapsed();
    // An invalid attribute converts to 0 when no HTTP status came back, as on a timeout or a
    // refused connection.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs()) {
        result.headers.append(pair);
    }
    // Deleted on a later event-loop pass, after everything has been copied out.
    reply->deleteLater();
    return result;
}

HttpReply WebClient::Change(const QByteArray& method, const QString& path, const QJsonObject& body,
                            Headers headers) {
    // Appended after the caller's headers; setRawHeader replaces same-named headers, so these two
    // win.
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    headers.append(qMakePair(QByteArray("X-CSRF-Token"), csrf));
    return Send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

bool WebClient::Session() {
    const HttpReply reply = Get(QStringLiteral("/api/v1/session"));
    // An answer that is not JSON, or has no csrf field, leaves the token empty and makes the
    // result false.
    csrf = reply.Json().value(QStringLiteral("csrf")).toString().toUtf8();
    return reply.status == 200 && !csrf.isEmpty();
}

bool WebClient::Login(const QString& user, const QString& password) {
    const HttpReply reply =
        Send("POST", QStringLiteral("/api/v1/login"),
             QJsonDocument(QJsonObject{{"user", user}, {"password", password}}).toJson(),
             {{"Content-Type", "application/json"}});
    csrf = reply.Json().value(QStringLiteral("csrf")).toString().toUtf8();
    return reply.status == 200 && !csrf.isEmpty();
}

QByteArray RawExchange(quint16 port, const QByteArray& request, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QByteArray answer;
    QEventLoop loop;
    // The request is written only once the connection stands.
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Picks up bytes that arrived together with the close or the timeout.
    answer += socket.readAll();
    return answer;
}

int RawStatus(const QByteArray& answer) {
    if (!answer.startsWith("HTTP/1.")) {
        return 0;
    }
    // In "HTTP/1.1 413 ...", the three digits start at offset 9; anything that is not digits there
    // gives 0.
    return answer.mid(9, 3).toInt();
}
