// The server's endpoints: the page and its files, the metrics, the session, the status,
// the changes, and the event stream.
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include "web/JsonFields.h"
#include "web/Password.h"
#include "web/ScheduleJson.h"
#include "web/WebCall.h"
#include "web/WebListener.h"
#include "web/WebPage.h"
#include "web/WebServer.h"

using namespace web_call;

// --- the page and its files ----------------------------------------------------------

void WebServer::ServePage(Call& call) {
    // The page is built in the caller's language. Every answer here sets answered before writing,
    // so nothing else answers the same call.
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
    // A HEAD request gets the same headers, including the full Content-Length, but an empty body.
    r.writeBody(call.method == Method::Head ? QByteArray() : page);
}

void WebServer::ServeFile(Call& call, const char* resource, const QByteArray& type) {
    // The resource path is fixed by the caller; only a failure to open it is answered, with a 404
    // naming the request path.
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
    // The failed-login count is held by the server, not the controller, so it is added to the
    // controller's snapshot here.
    snapshot.webLoginsFailed = loginsFailed_;
    const QByteArray text = QByteArray::fromStdString(FormatMetrics(snapshot));
    QHttpServerResponder& r = *call.responder;
    call.answered = true;
    r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    // This is the plain-text exposition format, version 0.0.4, used by Prometheus-style scrapers.
    r.writeHeader("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("Content-Length", QByteArray::number(text.size()));
    r.writeBody(call.method == Method::Head ? QByteArray() : text);
}

// --- the session ---------------------------------------------------------------------

void WebServer::ServeSession(Call& call) {
    // Without a login, RequireSession still decides whether the call is let through (it answers
    // the call itself when it refuses). A caller that has no session yet is given one with an
    // empty user, so the page has a csrf token for its changes.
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
        // With a login required and no session, the 401 carries login_required so the page can
        // show its login form.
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
    // The body is parsed and its fields checked before the login question, so a malformed body
    // gets a 400 even when no login is needed.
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
    // Without a login there is nothing to verify, and the session answer is given instead.
    if (!NeedsLogin()) {
        ServeSession(call);
        return;
    }
    // A missing user or password is checked as an empty string. The check answers through the
    // callback, which receives the call it was given.
    Verify(call, user.value_or(QString()), password.value_or(QString()),
           [this](Call& checked, bool good) {
               if (!good) {
                   Fail(checked, 401, Tr("Usuario o contraseña incorrectos."));
                   return;
               }
               QString csrf;
               // The session takes the configured user name from the options, not the text that
               // was typed.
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
    // Logging out counts as a change, so it needs the same right as the other changes.
    if (!RequireChangeRight(call)) {
        return;
    }
    sessions_.Remove(call.token);
    // Max-Age=0 tells the browser to drop the cookie at once; the session itself is already gone
    // from the server.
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

// Turns done into a one-shot answer shared by the controller and a timeout. Whichever comes first
// replies; the other finds the flag set and does nothing. keep holds the Call alive until both
// have run, even after handleRequest has returned, and the socket is marked as waiting for an
// answer until then.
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
    // The caller's done is overwritten, so it must be passed to the controller only after this
    // call.
    done = answer;
}

// Returns nullopt both when the change right is refused and when the body is not valid JSON; in
// either case the call has already been answered.
std::optional<QJsonObject> WebServer::ChangeBody(Call& call) {
    if (!RequireChangeRight(call)) {
        return std::nullopt;
    }
    QString why;
    std::optional<QJsonObject> json = JsonBody(call.request->body(), &why);
    if (!json) {
        Fail(call, 400, why);
    }
    return json;
}

void WebServer::ChangeText(Call& call) {
    const std::optional<QJsonObject> json = ChangeBody(call);
    if (!json) {
        return;
    }
    Fields fields(*json);
    TextChange change;
    const std::optional<QString> mode = fields.Text("mode");
    // Checked only when there is no earlier trouble. A missing mode is nullopt, which matches
    // neither string, so it is refused as well.
    if (!fields.Trouble() && mode != QLatin1String("static") && mode != QLatin1String("dynamic")) {
        fields.Problem(Tr("«mode» debe ser \"static\" o \"dynamic\"."), QStringLiteral("mode"));
    }
    // Anything other than "dynamic" takes the static branch; a bad mode has already set trouble,
    // so it ends in a 400 below.
    change.dynamic = mode == QLatin1String("dynamic");
    if (change.dynamic) {
        // The accepted fields depend on the mode, so a field from the other mode is treated as
        // unknown.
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
    // CheckTextChange's message is translated in the caller's language before the 400 is sent.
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
    const std::optional<QJsonObject> json = ChangeBody(call);
    if (!json) {
        return;
    }
    Fields fields(*json);
    fields.Known({"pi", "pty", "tp", "ta", "ms", "di", "af"});
    StationChange change;
    if (const std::optional<QString> pi = fields.Text("pi")) {
        // The PI is upper-cased before it is checked, so "a1b2" is taken as "A1B2".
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

// Now-playing text goes through Pending like the other changes, so it is answered by the
// controller or by the timeout, whichever comes first.
void WebServer::NowPlaying(Call& call, const QByteArray& text) {
    WebDone done;
    Pending(call, done);
    backend_.WebNowPlaying(text, call.Caller(), done);
}

// --- the messages and the weekly schedule ----------------------------------------------

void WebServer::ServeSchedule(Call& call) {
    if (!RequireSession(call)) {
        return;
    }
    WebDone done;
    // Even reading the schedule is answered later by the controller, so it uses the same pending
    // answer and timeout as a change.
    Pending(call, done);
    backend_.WebSchedule(call.Caller(), done);
}

void WebServer::ChangeSchedule(Call& call) {
    const std::optional<QJsonObject> json = ChangeBody(call);
    if (!json) {
        return;
    }
    std::pair<QString, QString> problem;
    const std::optional<ScheduleChange> change = ScheduleChangeFromJson(*json, &problem);
    if (!change) {
        Fail(call, 400, problem.first, problem.second);
        return;
    }
    WebDone done;
    Pending(call, done);
    backend_.WebChangeSchedule(*change, call.Caller(), done);
}

// --- the event stream ----------------------------------------------------------------

namespace {

// What a stream compares: the status without what changes at every look.
QJsonObject Fingerprint(QJsonObject status) {
    // Only "now" and "dynamic.next_block_in_ms" are removed; next_block_at stays, so a new due
    // time still counts as a change.
    status.remove(QStringLiteral("now"));
    QJsonObject dynamic = status.value(QStringLiteral("dynamic")).toObject();
    dynamic.remove(QStringLiteral("next_block_in_ms"));
    status.insert(QStringLiteral("dynamic"), dynamic);
    return status;
}

}  // namespace

// Keeps the socket open as an event stream owned by streams_. The push timer is started with the
// first stream, and Push sends this stream its first status at once.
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
    // An event-stream retry line asks the browser to wait 2000 ms before reconnecting after a
    // drop.
    r.writeBody("retry: 2000\n\n");
    streams_.push_back(std::move(stream));
    streamCount_ = static_cast<int>(streams_.size());
    if (!push_->isActive()) {
        push_->start();
    }
    Push();
}

// index must be valid. The socket is disconnected before the entry is erased, so the connection
// does not outlive its stream.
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
    // Walks from the end, so erasing entry i never shifts the entries still to be visited: with
    // three streams, dropping index 2 leaves 1 and 0 where they were.
    for (size_t i = streams_.size(); i-- > 0;) {
        Stream& stream = *streams_[i];
        // A stream is dropped when its socket is gone or disconnected, when its unsent data is
        // over kMaxStreamBacklog, or, if a login is needed, when its session is no longer found.
        const bool gone = !stream.socket ||
                          stream.socket->state() != QAbstractSocket::ConnectedState ||
                          stream.socket->bytesToWrite() > kMaxStreamBacklog;
        const bool loggedOut = NeedsLogin() && !sessions_.Peek(stream.token, now);
        if (gone || loggedOut) {
            DropStream(i);
            continue;
        }
        // Slot 1 holds the English status and slot 0 any other language, so each status is built
        // at most once per pass.
        const auto language = static_cast<size_t>(stream.language == UiLanguage::English);
        const uint64_t version = backend_.WebStatusVersion(stream.language);
        // A version of 0 means the controller gives none, so the fingerprint is always compared.
        // An unchanged nonzero version skips building the status, and only a heartbeat is sent
        // once kHeartbeatMs has passed.
        if (version != 0 && version == stream.version) {
            if (now - stream.lastSentMs >= kHeartbeatMs) {
                stream.lastSentMs = now;
                stream.responder->writeBody(": alive\n\n");
            }
            continue;
        }
        stream.version = version;
        if (!status[language]) {
            status[language] = backend_.WebStatus(stream.language, false);
        }
        if (status[language]->isEmpty()) {
            continue;  // nothing to show yet: asked for, it comes at the next look
        }
        QJsonObject fingerprint = Fingerprint(*status[language]);
        // A status is sent only when its fingerprint differs from the last one sent to this
        // stream; otherwise a heartbeat comment line, which the browser ignores, keeps the
        // connection busy.
        if (fingerprint != stream.last) {
            stream.last = std::move(fingerprint);
            stream.lastSentMs = now;
            stream.responder->writeBody(
                "event: status\ndata: " +
                QJsonDocument(*status[language]).toJson(QJsonDocument::Compact) + "\n\n");
        } else if (now - stream.lastSentMs >= kHeartbeatMs) {
            stream.lastSentMs = now;
            stream.responder->writeBody(": alive\n\n");
        }
    }
    // The timer stops once no stream is left; ServeEvents starts it again for the next stream.
    if (streams_.empty()) {
        push_->stop();
    }
}
