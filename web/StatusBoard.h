#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMutex>
#include <QWaitCondition>
#include <array>
#include <functional>
#include <vector>

#include "app/Language.h"
#include "web/domain/Metrics.h"

// What the web server's thread knows of the program: the status (in each language the
// page is asked in) and the metrics as the window's thread last published them. The
// server answers from here, so a window busy with the device (its prescribed pauses)
// never holds a request up; the window publishes while someone looks (a request in the
// last kDemandMs, or an open page), and at once when asked for a fresh copy.
class StatusBoard {
public:
    static constexpr int64_t kDemandMs = 10'000;

    StatusBoard();

    // --- the server's thread ---
    // The status in `language`, at most `maxAgeMs` old when the window can publish within
    // `waitMs`; otherwise the last one. "now" and the next block's countdown are of now.
    [[nodiscard]] QJsonObject Status(UiLanguage language, int maxAgeMs, int waitMs);
    [[nodiscard]] MetricsSnapshot Metrics(int maxAgeMs, int waitMs);
    // An open page wants `language` kept fresh.
    void Want(UiLanguage language);
    // Grows with every new status published in `language`.
    [[nodiscard]] uint64_t Version(UiLanguage language) const;

    // --- the window's thread ---
    // Called (from any thread) when a fresh copy is wanted now; set once, before use.
    void SetAskFresh(std::function<void()> ask) { askFresh_ = std::move(ask); }
    // The languages someone looked at lately, and the metrics too.
    [[nodiscard]] std::vector<UiLanguage> Wanted();
    [[nodiscard]] bool MetricsWanted();
    void Publish(UiLanguage language, const QJsonObject& status);
    // The status in `language` is still the one published: it counts as fresh.
    void Touch(UiLanguage language);
    // Called (in the window's thread) after each new status: an open page need not wait
    // for its next look. Set once, before use.
    void SetOnPublished(std::function<void()> published) { onPublished_ = std::move(published); }
    void PublishMetrics(const MetricsSnapshot& metrics);

private:
    struct Entry {
        QJsonObject status;
        qint64 publishedMs = -1;
        qint64 wantedMs = -1;
        qint64 nextDueEpochMs = -1;  // the next block's time, for its countdown
        uint64_t version = 0;
    };
    [[nodiscard]] qint64 NowMs() const { return clock_.elapsed(); }
    bool WaitFor(const std::function<bool()>& fresh, int waitMs);

    mutable QMutex mutex_;
    QWaitCondition published_;
    QElapsedTimer clock_;
    std::array<Entry, 2> entries_;  // Spanish, English
    MetricsSnapshot metrics_;
    qint64 metricsMs_ = -1;
    qint64 metricsWantedMs_ = -1;
    std::function<void()> askFresh_;
    std::function<void()> onPublished_;
};
