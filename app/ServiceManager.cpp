/*
 * Talks to systemd through sd_notify, the journal and the login library. When the manager sets a
 * watchdog, a timer owned by ServiceManager sends WATCHDOG=1 from the event loop. Ready and Status
 * send READY and STATUS lines and remember the last status, so a repeated status is not sent. The
 * free functions read the environment that systemd sets to detect the journal and the service
 * unit.
 */
#include "app/ServiceManager.h"

#include <systemd/sd-daemon.h>
#include <systemd/sd-journal.h>
#include <systemd/sd-login.h>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

void Notify(const QByteArray& state) {
    // 0: the variables stay, so a child (none here) would not inherit the socket's use.
    (void)sd_notify(0, state.constData());
}

QByteArray StatusState(const QString& status) {
    // One line: the manager shows it as it is.
    QString line = status;
    // The notify message puts one assignment on each line, so a line feed in the status would
    // start a new variable.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return "STATUS=" + line.toUtf8();
}

}  // namespace

ServiceManager::ServiceManager(QObject* parent) : QObject(parent) {
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        watchdog_ = new QTimer(this);
        // Twice per period, as the manager's documentation advises.
        watchdog_->setInterval(static_cast<int>(std::max<uint64_t>(usec / 2000, 100)));
        connect(watchdog_, &QTimer::timeout, this, [] { Notify("WATCHDOG=1"); });
        watchdog_->start();
    }
}

void ServiceManager::Ready(const QString& status) {
    status_ = status;
    // Readiness and the first status go in one message, and the status is stored so that the same
    // text given to Status sends nothing.
    Notify("READY=1\n" + StatusState(status));
}

void ServiceManager::Status(const QString& status) {
    if (status == status_) {
        return;
    }
    status_ = status;
    Notify(StatusState(status));
}

bool UnderJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    // Only a set, non-empty variable counts.
    return stream != nullptr && *stream != '\0';
}

void JournalLine(JournalPriority priority, const std::string& line) {
    if (UnderJournal()) {
        (void)sd_journal_print(static_cast<int>(priority), "%s", line.c_str());
    }
}

QString ServiceUnit() {
    const char* invocation = std::getenv("INVOCATION_ID");
    if (invocation == nullptr || *invocation == '\0') {
        return {};
    }
    QString unit = QStringLiteral("vexa-rds.service");
    char* named = nullptr;
    // Passing pid 0 asks about this process. Only a name ending in ".service" replaces the
    // default. named is freed whether or not it was set, since free accepts null.
    if (sd_pid_get_user_unit(0, &named) >= 0 && named != nullptr) {
        const QString found = QString::fromUtf8(named);
        if (found.endsWith(QLatin1String(".service"))) {
            unit = found;
        }
    }
    std::free(named);
    return unit;
}
