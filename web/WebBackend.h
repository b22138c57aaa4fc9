#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <string>

#include "app/Language.h"
#include "web/domain/Metrics.h"
#include "web/domain/Requests.h"

// Who asks, through the page or the API.
struct WebCaller {
    QString user;     // the session's or the Basic login's user; empty without a login
    QString address;  // the peer's address
    UiLanguage language = UiLanguage::Spanish;  // for the texts of the answer
};

// An answer: the HTTP status and its JSON ({"error": ..., "field": ...} for a refusal).
struct WebReply {
    int status = 200;
    QJsonObject body;
};
using WebDone = std::function<void(const WebReply&)>;

// What the web server asks of the program. A change may be answered later (the device
// is busy with another exchange), but `done` is always called once, in the server's
// thread.
class WebBackend {
public:
    virtual ~WebBackend() = default;
    // Everything the page shows (see the README for the fields); `fresh` when a request
    // asks for it, not when an open page looks for news.
    [[nodiscard]] virtual QJsonObject WebStatus(UiLanguage language, bool fresh) = 0;
    [[nodiscard]] virtual MetricsSnapshot WebMetrics() = 0;
    // A number that changes whenever what WebStatus shows may have changed (not with the
    // clock alone); 0 when the program does not say, and every look builds the status.
    [[nodiscard]] virtual uint64_t WebStatusGeneration() { return 0; }
    virtual void WebChangeText(const TextChange& change, const WebCaller& caller, WebDone done) = 0;
    virtual void WebChangeStation(const StationChange& change, const WebCaller& caller,
                                  WebDone done) = 0;
    virtual void WebNowPlaying(const QByteArray& text, const WebCaller& caller, WebDone done) = 0;
    // For an open page: a number that grows with each new status in `language`, 0 when
    // unknown (every look then compares the status itself).
    [[nodiscard]] virtual uint64_t WebStatusVersion(UiLanguage /*language*/) { return 0; }
    // A line for the debug log (English); `important` ones also go to the journal.
    virtual void WebNote(const std::string& line, bool important) = 0;
};
