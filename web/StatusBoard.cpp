/*
 * Holds the latest status for each language, and the latest metrics, behind one mutex, so the
 * server's thread reads them while the window's thread writes. Readers stamp when they wanted
 * something and wait on a condition, with a deadline, for a copy young enough; writers stamp when
 * they published and wake every waiter. Ages are measured on the monotonic clock_, with -1 meaning
 * never, and only the countdown is kept in wall-clock time.
 */
#include "web/StatusBoard.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {

size_t Index(UiLanguage language) {
    // Any language other than English shares the Spanish slot, 0.
    return language == UiLanguage::English ? 1 : 0;
}

}  // namespace

StatusBoard::StatusBoard() {
    clock_.start();
}

bool StatusBoard::WaitFor(const std::function<bool()>& fresh, int waitMs) {
    if (fresh()) {
        return true;
    }
    // Called with mutex_ held; the lock is released around askFresh_ so that callback never runs
    // under the board's lock, and the condition is checked again afterwards.
    if (askFresh_) {
        mutex_.unlock();
        askFresh_();
        mutex_.lock();
    }
    QDeadlineTimer deadline(waitMs);
    while (!fresh() && !deadline.hasExpired()) {
        // The wait releases mutex_ until Publish, Touch or PublishMetrics wakes it. When the
        // deadline passes the loop ends and the last copy is used, whatever its age. With waitMs 0
        // the deadline has already passed, so there is no wait at all.
        published_.wait(&mutex_, deadline);
    }
    return fresh();
}

QJsonObject StatusBoard::Status(UiLanguage language, int maxAgeMs, int waitMs) {
    QMutexLocker lock(&mutex_);
    Entry& entry = entries_[Index(language)];
    // The request itself counts as demand, which keeps this language in Wanted for kDemandMs.
    entry.wantedMs = NowMs();
    (void)WaitFor([&] { return entry.publishedMs >= 0 && NowMs() - entry.publishedMs <= maxAgeMs; },
                  waitMs);
    QJsonObject status = entry.status;
    if (status.isEmpty()) {
        return status;  // nothing published yet
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    status.insert(QStringLiteral("now"),
                  QDateTime::fromMSecsSinceEpoch(now)
                      .toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                      .toString(Qt::ISODate));
    if (status.contains(QStringLiteral("dynamic"))) {
        QJsonObject dynamic = status.value(QStringLiteral("dynamic")).toObject();
        // The countdown is worked out at answer time. Published with 5000 ms to go and read 1200
        // ms later, it shows 3800; once the time is past it shows 0, and null when no time was
        // known.
        dynamic.insert(QStringLiteral("next_block_in_ms"),
                       entry.nextDueEpochMs < 0
                           ? QJsonValue(QJsonValue::Null)
                           : QJsonValue(std::max<qint64>(0, entry.nextDueEpochMs - now)));
        status.insert(QStringLiteral("dynamic"), dynamic);
    }
    return status;
}

MetricsSnapshot StatusBoard::Metrics(int maxAgeMs, int waitMs) {
    QMutexLocker lock(&mutex_);
    metricsWantedMs_ = NowMs();
    (void)WaitFor([&] { return metricsMs_ >= 0 && NowMs() - metricsMs_ <= maxAgeMs; }, waitMs);
    return metrics_;
}

void StatusBoard::Want(UiLanguage language) {
    QMutexLocker lock(&mutex_);
    entries_[Index(language)].wantedMs = NowMs();
}

std::vector<UiLanguage> StatusBoard::Wanted() {
    QMutexLocker lock(&mutex_);
    std::vector<UiLanguage> wanted;
    for (const UiLanguage language : {UiLanguage::Spanish, UiLanguage::English}) {
        const Entry& entry = entries_[Index(language)];
        if (entry.wantedMs >= 0 && NowMs() - entry.wantedMs <= kDemandMs) {
            wanted.push_back(language);
        }
    }
    return wanted;
}

bool StatusBoard::MetricsWanted() {
    QMutexLocker lock(&mutex_);
    return metricsWantedMs_ >= 0 && NowMs() - metricsWantedMs_ <= kDemandMs;
}

void StatusBoard::Publish(UiLanguage language, const QJsonObject& status) {
    // The countdown is kept as a time, so a copy that did not change needs no new copy.
    qint64 due = -1;
    const QJsonValue in = status.value(QStringLiteral("dynamic"))
                              .toObject()
                              .value(QStringLiteral("next_block_in_ms"));
    if (in.isDouble()) {
        // next_block_in_ms becomes a due time on the epoch clock; a missing or non-numeric value
        // leaves -1.
        due = QDateTime::currentMSecsSinceEpoch() + static_cast<qint64>(in.toDouble());
    }
    {
        QMutexLocker lock(&mutex_);
        Entry& entry = entries_[Index(language)];
        entry.status = status;
        entry.nextDueEpochMs = due;
        entry.publishedMs = NowMs();
        // Only a real publication moves the version, which Touch leaves alone.
        ++entry.version;
        published_.wakeAll();
    }
    // Called after the lock is released, so the callback may use the board itself.
    if (onPublished_) {
        onPublished_();
    }
}

void StatusBoard::Touch(UiLanguage language) {
    QMutexLocker lock(&mutex_);
    // Renews the age without changing the status or the version, which wakes requests waiting for
    // a fresh copy when nothing changed.
    entries_[Index(language)].publishedMs = NowMs();
    published_.wakeAll();
}

uint64_t StatusBoard::Version(UiLanguage language) const {
    QMutexLocker lock(&mutex_);
    return entries_[Index(language)].version;
}

void StatusBoard::PublishMetrics(const MetricsSnapshot& metrics) {
    QMutexLocker lock(&mutex_);
    metrics_ = metrics;
    metricsMs_ = NowMs();
    published_.wakeAll();
}
