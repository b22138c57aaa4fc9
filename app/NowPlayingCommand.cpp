#include "app/NowPlayingCommand.h"

#include <QTextStream>
#include <algorithm>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/SingleInstance.h"
#include "settings/domain/Places.h"

namespace {

// The longest line the channel carries after the type, its space and the line feed.
constexpr qsizetype kMaxLine =
    SingleInstance::kMaxMessageBytes - static_cast<qsizetype>(sizeof("now-playing")) - 1;
// The running copy is inside a pause of the device exchange at worst (1.3 s).
constexpr int kAnswerTimeoutMs = 10'000;

// The line as it travels: up to its first line break, and no longer than the channel
// carries, cut before a UTF-8 character rather than inside one.
QByteArray FirstLineOf(const QByteArray& text) {
    qsizetype end = text.size();
    for (const char c : {'\r', '\n'}) {
        if (const qsizetype at = text.indexOf(c); at >= 0 && at < end) {
            end = at;
        }
    }
    if (end > kMaxLine) {
        end = kMaxLine;
        for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
             ++back) {
            --end;
        }
    }
    return text.left(end);
}

int Fail(QTextStream& err, const QString& message) {
    err << "vexa-rds: " << message << '\n';
    err.flush();
    return 1;
}

}  // namespace

int RunNowPlayingCommand(const QString& text, const std::filesystem::path& settingsFile,
                         QTextStream& err) {
    // Standard error carries the command's own message only, not Qt's remarks.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    SingleInstance instance(QString::fromStdString(InstanceKey(settingsFile)));
    return HandNowPlayingText(text, instance, stdin, err);
}

std::optional<std::string> ReadOneLine(std::FILE* in, size_t maxBytes) {
    std::string line;
    bool any = false;
    int c = 0;
    while (line.size() < maxBytes && (c = std::getc(in)) != EOF) {
        any = true;
        if (c == '\n' || c == '\r') {
            break;
        }
        line += static_cast<char>(c);
    }
    return any ? std::optional<std::string>(std::move(line)) : std::nullopt;
}

int HandNowPlayingText(const QString& text, SingleInstance& instance, std::FILE* in,
                       QTextStream& err) {
    QByteArray line = text.toUtf8();
    if (text == QStringLiteral("-")) {
        // Read one byte more than travels, so a cut falls where FirstLineOf puts it.
        const std::optional<std::string> read = ReadOneLine(in, static_cast<size_t>(kMaxLine) + 1);
        if (!read) {
            return Fail(err, Tr("no llegó ninguna línea por la entrada estándar; no "
                                "se entregó el texto."));
        }
        line = QByteArray::fromStdString(*read);
    }

    QByteArray answer;
    switch (
        instance.AskRunningCopy(kNowPlayingMessage, FirstLineOf(line), answer, kAnswerTimeoutMs)) {
        case SingleInstance::Asked::NotRunning:
            return Fail(err, Tr("Vexa RDS no está en ejecución; no se entregó el texto."));
        case SingleInstance::Asked::NoAnswer:
            return Fail(err, Tr("Vexa RDS no respondió; no se sabe si tomó el texto."));
        case SingleInstance::Asked::FolderUnsafe:
            return Fail(err, Tr("no se puede usar el canal local con Vexa RDS: %1; no se "
                                "entregó el texto.")
                                 .arg(instance.FolderProblem()));
        case SingleInstance::Asked::Answered:
            break;
    }
    if (answer == "ok") {
        return 0;
    }
    if (answer.startsWith("refused ")) {
        return Fail(err, QString::fromUtf8(answer.mid(8)));
    }
    return Fail(err, Tr("Vexa RDS no respondió; no se sabe si tomó el texto."));
}

void ServeNowPlayingCommands(SingleInstance& instance, TVexaRDSMainForm& form) {
    instance.SetAnswer(kNowPlayingMessage, [&form](const QByteArray& line) {
        QString refusal = Tr("el texto no se pudo tomar.");
        RunGuarded([&] {
            refusal = form.NowPlaying(
                std::string_view(line.constData(), static_cast<size_t>(line.size())),
                TVexaRDSMainForm::NowPlayingOrigin::Command);
        });
        return refusal.isEmpty() ? QByteArray("ok") : "refused " + refusal.toUtf8();
    });
}
