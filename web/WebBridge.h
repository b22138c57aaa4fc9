#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <atomic>

#include "web/StatusBoard.h"
#include "web/WebBackend.h"

class QTimer;

// The window's side of a web server that runs on its own thread: publishes the status
// and the metrics to the board while someone looks (every kIntervalMs), and at once when
// the server asks for a fresh copy. Lives in the window's thread.
class WebPublisher final : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 250;

    WebPublisher(WebBackend& program, StatusBoard& board, QObject* parent);
    // From any thread: publish soon (coalesced).
    void AskFresh();
    // In the window's thread: publish now.
    void Publish();

private:
    WebBackend& program_;
    StatusBoard& board_;
    QTimer* timer_;
    std::atomic<bool> asked_{false};
    std::array<uint64_t, 2> published_{};  // the program's generation published, per language
};

// The program as the server's thread sees it: status and metrics from the board, changes
// and log lines handed to the window's thread, their answers handed back.
class WebBridge final : public WebBackend {
public:
    WebBridge(StatusBoard& board, WebBackend& program, QObject* programContext);
    // The server's object, in whose thread the answers of changes are given, and the
    // publisher, which publishes at once after a change (a script reads its own writes).
    void SetServerContext(QObject* server) { server_ = server; }
    void SetPublisher(WebPublisher* publisher) { publisher_ = publisher; }

    QJsonObject WebStatus(UiLanguage language, bool fresh) override;
    // An open page asks: its language is kept fresh.
    uint64_t WebStatusVersion(UiLanguage language) override {
        board_.Want(language);
        return board_.Version(language);
    }
    MetricsSnapshot WebMetrics() override;
    void WebChangeText(const TextChange& change, const WebCaller& caller, WebDone done) override;
    void WebChangeStation(const StationChange& change, const WebCaller& caller,
                          WebDone done) override;
    void WebNowPlaying(const QByteArray& text, const WebCaller& caller, WebDone done) override;
    void WebNote(const std::string& line, bool important) override;

private:
    // `done` called in the server's thread.
    [[nodiscard]] WebDone Back(WebDone done) const;

    StatusBoard& board_;
    WebBackend& program_;
    QPointer<QObject> programContext_;
    QPointer<QObject> server_;
    QPointer<WebPublisher> publisher_;
};
