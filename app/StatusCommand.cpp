/*
 * Implements the status command on both ends of the local channel. The asking side sends
 * kStatusMessage to the running copy of the same settings file and turns its JSON answer into text
 * or compact JSON, plus a monitoring exit code. The running side answers with the main form's
 * status JSON. StatusText builds its first line from StatusExitCode, so the text and the exit code
 * always agree.
 */
#include "app/StatusCommand.h"

#include <QJsonDocument>
#include <QTextStream>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/SingleInstance.h"
#include "settings/domain/Places.h"

namespace {

// The running copy answers at once, unless it is inside a pause of the device (1.3 s).
constexpr int kAnswerTimeoutMs = 10'000;

// Wraps a JSON string in guillemets; a missing or non-string value gives empty text, so it shows
// as «».
QString Quoted(const QJsonValue& value) {
    return QStringLiteral("«%1»").arg(value.toString());
}

}  // namespace

// Only "connected" with device_present true gives kStatusOk. For example, "connected" with
// device_present false or absent gives kStatusWarning (1), and a missing or unknown link gives
// kStatusUnknown (3).
int StatusExitCode(const QJsonObject& status) {
    const QString link = status.value(QStringLiteral("link")).toString();
    if (link == QLatin1String("connected")) {
        return status.value(QStringLiteral("device_present")).toBool() ? kStatusOk : kStatusWarning;
    }
    if (link == QLatin1String("waiting")) {
        return kStatusWarning;
    }
    return link == QLatin1String("stopped") ? kStatusCritical : kStatusUnknown;
}

QString StatusText(const QJsonObject& status) {
    const QString port = status.value(QStringLiteral("port")).toString();
    QString text;
    switch (StatusExitCode(status)) {
        case kStatusOk:
            text = Tr("Vexa RDS: conectado a %1; el codificador responde.").arg(port);
            break;
        case kStatusWarning:
            // Warning covers two cases, so the link is read again to tell waiting for the device
            // apart from connected with a silent encoder.
            text = status.value(QStringLiteral("link")).toString() == QLatin1String("waiting")
                       ? Tr("Vexa RDS: esperando a que vuelva el dispositivo %1.").arg(port)
                       : Tr("Vexa RDS: conectado a %1, pero el codificador no responde.").arg(port);
            break;
        case kStatusCritical:
            text = Tr("Vexa RDS: detenido (Sistema detenido).");
            break;
        default:
            text = Tr("Vexa RDS: estado desconocido.");
            break;
    }
    // An absent encoder or dynamic object reads as empty, so the PS and RT lines still appear,
    // each as «».
    const QJsonObject encoder = status.value(QStringLiteral("encoder")).toObject();
    text += QLatin1Char('\n') +
            Tr("PS en el codificador: %1").arg(Quoted(encoder.value(QStringLiteral("ps"))));
    text += QLatin1Char('\n') +
            Tr("RT en el codificador: %1").arg(Quoted(encoder.value(QStringLiteral("rt"))));
    if (status.value(QStringLiteral("mode")).toString() == QLatin1String("dynamic")) {
        const QJsonObject dynamic = status.value(QStringLiteral("dynamic")).toObject();
        text += QLatin1Char('\n') + Tr("Modo dinámico, bloque en el aire: %1")
                                        .arg(Quoted(dynamic.value(QStringLiteral("block"))));
    }
    return text + QLatin1Char('\n');
}

int AskStatus(SingleInstance& instance, bool json, QTextStream& out, QTextStream& err) {
    QByteArray answer;
    QString problem;
    switch (instance.AskRunningCopy(kStatusMessage, {}, answer, kAnswerTimeoutMs)) {
        case SingleInstance::Asked::NotRunning:
            problem = Tr("Vexa RDS no está en ejecución.");
            break;
        case SingleInstance::Asked::NoAnswer:
            problem = Tr("Vexa RDS no respondió.");
            break;
        case SingleInstance::Asked::FolderUnsafe:
            problem = Tr("no se puede usar el canal local con Vexa RDS: %1.")
                          .arg(instance.FolderProblem());
            break;
        case SingleInstance::Asked::Answered:
            break;
    }
    // On every outcome but Answered the problem is already set, so the check below only catches a
    // copy that answered with something other than a JSON object.
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (problem.isEmpty() && !document.isObject()) {
        // An older copy that does not know the question ignores it and closes.
        problem = Tr("Vexa RDS no respondió.");
    }
    if (!problem.isEmpty()) {
        err << "vexa-rds: " << problem << '\n';
        err.flush();
        // Every failure to get a status maps to kStatusUnknown (3), the same code as no running
        // copy.
        return kStatusUnknown;
    }
    const QJsonObject status = document.object();
    if (json) {
        // JSON mode re-serialises the parsed object on one compact line instead of echoing the raw
        // bytes.
        out << QString::fromUtf8(document.toJson(QJsonDocument::Compact)) << '\n';
    } else {
        out << StatusText(status);
    }
    out.flush();
    return StatusExitCode(status);
}

int RunStatusCommand(const std::filesystem::path& settingsFile, bool json, QTextStream& out,
                     QTextStream& err) {
    // Standard error carries the command's own message only, not Qt's remarks.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The key is derived from the settings file, so only the copy running with that same file is
    // asked.
    SingleInstance instance(QString::fromStdString(InstanceKey(settingsFile)));
    return AskStatus(instance, json, out, err);
}

void ServeStatusCommands(SingleInstance& instance, TVexaRDSMainForm& form) {
    instance.SetAnswer(kStatusMessage, [&form](const QByteArray&) {
        QByteArray json;
        RunGuarded([&] { json = form.StatusJson(); });
        // An empty result becomes "{}", so the asker sees an object with no link and reports
        // kStatusUnknown rather than no answer.
        return json.isEmpty() ? QByteArray("{}") : json;
    });
}
