#pragma once

#include <QObject>
#include <QString>
#include <string>

class QTimer;

// The service manager (systemd), where there is one; a normal program elsewhere, for
// which every call here does nothing.
//
// Under a unit of Type=notify the program says READY=1 once its settings are loaded and
// its port opened or waited for, keeps the watchdog fed from the event loop of the
// window (so a main thread that hangs stops feeding it and is restarted), and keeps a
// one-line STATUS= with the link's state.
class ServiceManager : public QObject {
    Q_OBJECT

public:
    explicit ServiceManager(QObject* parent = nullptr);

    // READY=1 with the first status line.
    void Ready(const QString& status);
    // STATUS=, when it changed.
    void Status(const QString& status);
    // True when the manager asked for a watchdog (WatchdogSec= of the unit).
    [[nodiscard]] bool Watching() const { return watchdog_ != nullptr; }

private:
    QTimer* watchdog_ = nullptr;
    QString status_;
};

// Priorities of the journal, as syslog numbers them.
enum class JournalPriority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// True when the program was started with its output going to the journal
// (JOURNAL_STREAM set, as systemd does for a service).
[[nodiscard]] bool UnderJournal();
// One line to the journal with its priority, when UnderJournal(); nothing otherwise.
void JournalLine(JournalPriority priority, const std::string& line);
// The service this process was started as ("vexa-rds.service"), empty when no service
// manager started it. systemd sets INVOCATION_ID for a service's processes; the unit's
// name comes from the process's control group, and is the package's unit when it cannot
// be read there.
[[nodiscard]] QString ServiceUnit();
