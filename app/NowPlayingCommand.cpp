#include "app/NowPlayingCommand.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

#include "app/Application.h"
#include "app/MainUnit.h"
#include "app/SingleInstance.h"

namespace {

constexpr const char* kOption = "--now-playing";

// The line as it travels: up to its first line break, and no longer than the channel
// carries.
QByteArray FirstLine(const QByteArray& text) {
    qsizetype end = text.size();
    for (const char c : {'\r', '\n'}) {
        if (const qsizetype at = text.indexOf(c); at >= 0 && at < end) {
            end = at;
        }
    }
    return text.left(std::min<qsizetype>(end, SingleInstance::kMaxNowPlayingLine));
}

int Fail(QTextStream& err, const QString& message) {
    err << "vexa-rds: " << message << '\n';
    err.flush();
    return 1;
}

}  // namespace

bool IsNowPlayingCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kOption) == 0 ||
            std::strncmp(argv[i], "--now-playing=", std::strlen(kOption) + 1) == 0) {
            return true;
        }
    }
    return false;
}

int RunNowPlayingCommand(int argc, char** argv) {
    // Standard error carries the command's own message only, not Qt's remarks.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication core(argc, argv);
    QTextStream err(stderr);
    SingleInstance instance(SingleInstance::DefaultFolder());
    return HandNowPlayingText(QCoreApplication::arguments(), instance, stdin, err);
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

int HandNowPlayingText(const QStringList& arguments, SingleInstance& instance, std::FILE* in,
                       QTextStream& err) {
    std::optional<QByteArray> text;
    const QString option = QString::fromLatin1(kOption);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == option && i + 1 < arguments.size()) {
            text = arguments[++i].toUtf8();
        } else if (argument.startsWith(option + QLatin1Char('='))) {
            text = argument.mid(option.size() + 1).toUtf8();
        } else if (argument == option) {
            return Fail(err, QStringLiteral("falta el texto después de --now-playing (o «-» para "
                                            "leerlo de la entrada estándar)."));
        } else {
            return Fail(err, QStringLiteral("no se esperaba «%1»: escriba el texto entre comillas, "
                                            "por ejemplo --now-playing \"ARTISTA - TEMA\".")
                                 .arg(argument));
        }
    }
    if (!text) {
        return Fail(err, QStringLiteral("falta --now-playing."));
    }
    if (*text == "-") {
        const std::optional<std::string> line =
            ReadOneLine(in, static_cast<size_t>(SingleInstance::kMaxNowPlayingLine));
        if (!line) {
            return Fail(err, QStringLiteral("no llegó ninguna línea por la entrada estándar; no "
                                            "se entregó el texto."));
        }
        text = QByteArray::fromStdString(*line);
    }

    QString reason;
    switch (instance.HandNowPlaying(FirstLine(*text), reason)) {
        case SingleInstance::HandOver::Taken:
            return 0;
        case SingleInstance::HandOver::Refused:
            return Fail(err, reason);
        case SingleInstance::HandOver::NotRunning:
            return Fail(err,
                        QStringLiteral("Vexa RDS no está en ejecución; no se entregó el texto."));
        case SingleInstance::HandOver::NoAnswer:
            break;
    }
    return Fail(err, QStringLiteral("Vexa RDS no respondió; no se sabe si tomó el texto."));
}

void ServeNowPlayingCommands(SingleInstance& instance, TVexaRDSMainForm& form) {
    instance.SetNowPlayingHandler([&form](const QByteArray& line) {
        QString refusal = QStringLiteral("el texto no se pudo tomar.");
        RunGuarded([&] {
            refusal = form.NowPlaying(
                std::string_view(line.constData(), static_cast<size_t>(line.size())),
                TVexaRDSMainForm::NowPlayingOrigin::Command);
        });
        return refusal;
    });
}
