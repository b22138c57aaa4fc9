#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class SingleInstance;
class TVexaRDSMainForm;

// A second start with the same settings file hands over to the running copy, which shows
// its window. A copy without a window (the service, or Qt's offscreen platform) cannot
// show one: it answers how it runs instead, and the second start tells the operator
// (which process, which service, how to reach and stop it) and ends with 1.

// The message type on the channel; the running copy answers one line of JSON:
// {"window":true}, or {"window":false,"pid":N,"service":"vexa-rds.service","web":URL}
// ("service" and "web" empty when it runs as no service or serves no page).
inline constexpr const char* kRestoreMessage = "restore";

// What a running copy answers.
[[nodiscard]] QByteArray RestoreAnswer(bool windowless, qint64 pid, const QString& service,
                                       const QString& webUrl);

// For the running copy: a second start's request shows the window, or is answered with
// how this windowless copy runs.
void ServeRestoreRequests(SingleInstance& instance, TVexaRDSMainForm& form, bool windowless);

// What the second start does after asking.
struct HandOver {
    enum class Outcome {
        HandedOver,  // the running copy shows its window (an older copy, which does not
                     // answer, is taken as having shown it)
        NotReached,  // nobody took the request: the running copy may have just ended
        Windowless,  // the running copy has no window; `text` tells the operator
    };
    Outcome outcome = Outcome::NotReached;
    QString text;
};

// For the second start: asks the running copy to show its window. `statusCommand` is
// the command line that asks that copy for its state ("vexa-rds --status").
[[nodiscard]] HandOver HandOverToRunningCopy(SingleInstance& instance,
                                             const QString& statusCommand);

// The operator's message about a running copy without a window, from its answer (the
// windows' language).
[[nodiscard]] QString WindowlessCopyText(const QJsonObject& answer, const QString& statusCommand);
