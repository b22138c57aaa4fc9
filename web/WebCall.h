#pragma once

// The server's own record of a request and of an event stream, shared by its two source
// files (listening and access; the endpoints). Not for use elsewhere.

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "web/WebServer.h"

namespace web_call {

using Method = QHttpServerRequest::Method;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

inline constexpr const char* kSessionCookie = "vexa_session";
inline constexpr const char* kJsonType = "application/json";

inline QJsonObject ErrorBody(const QString& text, const QString& field = {}) {
    return {{QStringLiteral("error"), text}, {QStringLiteral("field"), field}};
}

// The address as the log and the page show it: an IPv4 address seen through IPv6 as itself.
inline QString Shown(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

}  // namespace web_call

// One request as it is answered, also after handleRequest has returned.
struct WebServer::Call : std::enable_shared_from_this<WebServer::Call> {
    const QHttpServerRequest* request = nullptr;  // only while handleRequest runs
    QPointer<QTcpSocket> socket;
    std::shared_ptr<QHttpServerResponder> responder;
    QString path;
    web_call::Method method = web_call::Method::Unknown;
    QHostAddress peer;
    UiLanguage language = UiLanguage::Spanish;
    std::string token;
    std::optional<WebSession> session;
    bool answered = false;

    [[nodiscard]] WebCaller Caller() const {
        return {session ? QString::fromStdString(session->user) : QString(), web_call::Shown(peer),
                language};
    }
};

struct WebServer::Stream {
    QPointer<QTcpSocket> socket;
    std::shared_ptr<QHttpServerResponder> responder;
    std::string token;  // empty without a login
    UiLanguage language = UiLanguage::Spanish;
    QJsonObject last;      // what was sent last, without the parts that change every time
    uint64_t version = 0;  // the program's version of it, when it tells one
    int64_t lastSentMs = 0;
};
