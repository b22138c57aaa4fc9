/*
 * Answers a second start that uses the same settings file, on both sides of the single-instance
 * channel. The running copy registers with ServeRestoreRequests to raise its window on "restore".
 * It also answers with a JSON line built by RestoreAnswer. The second start calls
 * HandOverToRunningCopy, which sends the request and reads that line. If the running copy reports
 * no window, WindowlessCopyText tells the operator how to reach and stop it.
 */
#include "app/SecondStart.h"

#include <QJsonDocument>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ServiceManager.h"
#include "app/SingleInstance.h"
#include "web/WebServer.h"

namespace {

// A copy with a window answers at once, after raising it; one busy in a pause of the
// device (1.3 s) later.
constexpr int kAnswerTimeoutMs = 5000;

}  // namespace

QByteArray RestoreAnswer(bool windowless, qint64 pid, const QString& service,
                         const QString& webUrl) {
    // When not windowless this gives just {"window":true}; the other keys are added only for a
    // windowless copy.
    QJsonObject answer{{QStringLiteral("window"), !windowless}};
    if (windowless) {
        answer.insert(QStringLiteral("pid"), pid);
        answer.insert(QStringLiteral("service"), service);
        answer.insert(QStringLiteral("web"), webUrl);
    }
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void ServeRestoreRequests(SingleInstance& instance, TVexaRDSMainForm& form, bool windowless) {
    // Dispatch emits RestoreRequested before it builds the answer, so the window is raised before
    // the reply goes out.
    QObject::connect(&instance, &SingleInstance::RestoreRequested, &form,
                     [&form] { RunGuarded([&form] { form.WMRestoreInstance(); }); });
    // The service does not change while the program runs; the page's address may.
    const QString service = windowless ? ServiceUnit() : QString();
    // This runs anew for each request, so the page address is read at that moment while the
    // service name stays the one captured here.
    instance.SetAnswer(kRestoreMessage, [&form, windowless, service](const QByteArray&) {
        QString web;
        if (windowless && form.Web() != nullptr) {
            web = form.Web()->Url();
        }
        return RestoreAnswer(windowless, QCoreApplication::applicationPid(), service, web);
    });
}

QString WindowlessCopyText(const QJsonObject& answer, const QString& statusCommand) {
    // A missing "pid" reads as 0, and missing strings read as empty.
    const qint64 pid = answer.value(QStringLiteral("pid")).toInteger();
    const QString service = answer.value(QStringLiteral("service")).toString();
    const QString web = answer.value(QStringLiteral("web")).toString();
    QString text =
        service.isEmpty()
            ? Tr("Vexa RDS ya está en marcha sin ventana con este archivo de configuración "
                 "(proceso %1), y su ventana no se puede mostrar.")
                  .arg(pid)
            : Tr("Vexa RDS ya está en marcha sin ventana con este archivo de configuración, "
                 "como servicio de usuario de systemd («%1», proceso %2), y su ventana no se "
                 "puede mostrar.")
                  .arg(service)
                  .arg(pid);
    text += QLatin1Char('\n');
    // statusCommand "vexa-rds --status" with an empty web gives "Su estado: vexa-rds --status".
    text += web.isEmpty() ? Tr("Su estado: %1").arg(statusCommand)
                          : Tr("Su estado: %1, o la página %2").arg(statusCommand, web);
    text += QLatin1Char('\n');
    // Without a service, stopping means killing the process by its pid; with one, stopping the
    // user unit.
    text += service.isEmpty() ? Tr("Para detenerlo: kill %1").arg(pid)
                              : Tr("Para detenerlo: systemctl --user stop %1").arg(service);
    return text;
}

HandOver HandOverToRunningCopy(SingleInstance& instance, const QString& statusCommand) {
    QByteArray answer;
    switch (instance.AskRunningCopy(kRestoreMessage, {}, answer, kAnswerTimeoutMs)) {
        case SingleInstance::Asked::NotRunning:
        case SingleInstance::Asked::FolderUnsafe:
            return {HandOver::Outcome::NotReached, {}};
        case SingleInstance::Asked::NoAnswer:
            // An older copy takes the request without answering.
            return {HandOver::Outcome::HandedOver, {}};
        case SingleInstance::Asked::Answered:
            break;
    }
    // An answer that is not a JSON object parses to an empty object. "window" then defaults to
    // true, so it counts as handed over.
    const QJsonObject told = QJsonDocument::fromJson(answer).object();
    if (told.value(QStringLiteral("window")).toBool(true)) {
        return {HandOver::Outcome::HandedOver, {}};
    }
    return {HandOver::Outcome::Windowless, WindowlessCopyText(told, statusCommand)};
}
