/*
 * Connects the web server's thread to the program, which runs in the window's thread.
 * WebPublisher, on the window's side, builds statuses and metrics only for what the board reports
 * as wanted, on a timer that runs while anyone looks and at once when asked. WebBridge, on the
 * server's side, reads from the board and posts every change and log line to programContext_,
 * wrapping each reply so that it first triggers a publish and then returns to the server's thread.
 */
#include "web/WebBridge.h"

#include <QTimer>
#include <climits>

namespace {

// A request takes a status up to a second old (the window publishes four times a second
// while someone looks); an older one is asked for anew and waited for this long at most,
// so a window busy longer (a pause the device needs) gets the last one given.
constexpr int kMaxAgeMs = 1000;
constexpr int kFreshMs = 300;

}  // namespace

WebPublisher::WebPublisher(WebBackend& program, StatusBoard& board, QObject* parent)
    : QObject(parent), program_(program), board_(board), timer_(new QTimer(this)) {
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &WebPublisher::Publish);
}

void WebPublisher::AskFresh() {
    // The exchange lets only the first call since the last Publish queue one, so a burst of asks
    // costs a single publish.
    if (!asked_.exchange(true)) {
        QMetaObject::invokeMethod(this, &WebPublisher::Publish, Qt::QueuedConnection);
    }
}

void WebPublisher::Publish() {
    // Cleared first, so an ask that arrives while this runs queues another publish instead of
    // being lost.
    asked_ = false;
    const std::vector<UiLanguage> wanted = board_.Wanted();
    const uint64_t generation = program_.WebStatusGeneration();
    for (const UiLanguage language : wanted) {
        uint64_t& published = published_[language == UiLanguage::English ? 1 : 0];
        // When the generation is known and unchanged, the status is only marked fresh; generation
        // 0 means unknown and always rebuilds.
        if (generation != 0 && generation == published) {
            board_.Touch(language);  // nothing changed: no status to build
            continue;
        }
        published = generation;
        board_.Publish(language, program_.WebStatus(language, true));
    }
    const bool metrics = board_.MetricsWanted();
    if (metrics) {
        board_.PublishMetrics(program_.WebMetrics());
    }
    // Nobody looks: no work until someone does.
    if (wanted.empty() && !metrics) {
        // The timer is started only here, so after a quiet spell the next publish must come from a
        // direct call to Publish, such as one queued by AskFresh.
        timer_->stop();
    } else if (!timer_->isActive()) {
        timer_->start();
    }
}

WebBridge::WebBridge(StatusBoard& board, WebBackend& program, QObject* programContext)
    : board_(board), program_(program), programContext_(programContext) {}

QJsonObject WebBridge::WebStatus(UiLanguage language, bool fresh) {
    if (!fresh) {
        board_.Want(language);
        // An open page's look: any age will do and nothing is waited for, but the look renews the
        // demand that keeps the publisher running.
        return board_.Status(language, INT_MAX, 0);
    }
    return board_.Status(language, kMaxAgeMs, kFreshMs);
}

MetricsSnapshot WebBridge::WebMetrics() {
    return board_.Metrics(kMaxAgeMs, kFreshMs);
}

WebDone WebBridge::Back(WebDone done) const {
    QPointer<QObject> server = server_;
    QPointer<WebPublisher> publisher = publisher_;
    return [server, publisher, done = std::move(done)](const WebReply& reply) {
        if (publisher) {
            // Publishes at once, in whichever thread calls done, so the caller's next read shows
            // its own change; then the reply is posted to the server object's thread. Either step
            // is skipped if its object is gone.
            publisher->Publish();
        }
        if (server) {
            QMetaObject::invokeMethod(
                server, [done, reply] { done(reply); }, Qt::QueuedConnection);
        }
    };
}

void WebBridge::WebChangeText(const TextChange& change, const WebCaller& caller, WebDone done) {
    // The change and the caller are copied into the lambda, which runs queued in programContext_'s
    // thread with done already wrapped by Back.
    QMetaObject::invokeMethod(
        programContext_,
        [this, change, caller, done = Back(std::move(done))] {
            program_.WebChangeText(change, caller, done);
        },
        Qt::QueuedConnection);
}

void WebBridge::WebChangeStation(const StationChange& change, const WebCaller& caller,
                                 WebDone done) {
    QMetaObject::invokeMethod(
        programContext_,
        [this, change, caller, done = Back(std::move(done))] {
            program_.WebChangeStation(change, caller, done);
        },
        Qt::QueuedConnection);
}

void WebBridge::WebNowPlaying(const QByteArray& text, const WebCaller& caller, WebDone done) {
    QMetaObject::invokeMethod(
        programContext_,
        [this, text, caller, done = Back(std::move(done))] {
            program_.WebNowPlaying(text, caller, done);
        },
        Qt::QueuedConnection);
}

void WebBridge::WebNote(const std::string& line, bool important) {
    QMetaObject::invokeMethod(
        programContext_, [this, line, important] { program_.WebNote(line, important); },
        Qt::QueuedConnection);
}
