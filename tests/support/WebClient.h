#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

// A browser's part for the web tests: HTTP requests to the program's page on loopback
// (Qt's network access, with its cookie jar), each waited for in the test's event loop
// so the program in the same process keeps running.
struct HttpReply {
    int status = 0;  // 0: no answer in time
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 elapsedMs = 0;
    [[nodiscard]] QJsonObject Json() const;
    [[nodiscard]] QByteArray Header(const QByteArray& name) const;
};

class WebClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    static constexpr int kTimeoutMs = 20'000;

    explicit WebClient(quint16 port, QString host = QStringLiteral("127.0.0.1"));

    HttpReply Send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                   Headers headers = {});
    HttpReply Get(const QString& path, Headers headers = {}) {
        return Send("GET", path, {}, headers);
    }
    // A change with the session's CSRF token (after Session or Login), JSON body.
    HttpReply Change(const QByteArray& method, const QString& path, const QJsonObject& body,
                     Headers headers = {});
    // The page's own start: its session and CSRF token. True when it has them.
    bool Session();
    bool Login(const QString& user, const QString& password);

    QByteArray csrf;

private:
    QNetworkAccessManager network_;
    QString base_;
};

// Raw bytes to the server and whatever comes back until it closes or `timeoutMs` pass:
// for requests no well-behaved client sends.
QByteArray RawExchange(quint16 port, const QByteArray& request, int timeoutMs = 5'000);
// The status number of a raw answer ("HTTP/1.1 413 ..." gives 413), 0 without one.
int RawStatus(const QByteArray& answer);
