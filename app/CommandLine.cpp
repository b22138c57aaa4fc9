#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QTextStream>
#include <QTranslator>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/Language.h"
#include "app/QtText.h"
#include "settings/domain/IniFile.h"

namespace {

// The parser's own texts in the program's language.
class ParserTexts final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // In English the parser's own texts stand as they are.
        if (qstrcmp(context, "QCommandLineParser") != 0 || LanguageInUse() != UiLanguage::Spanish) {
            return {};
        }
        static const QHash<QByteArray, const char*> texts = {
            {"Displays version information.", "Muestra la versión y termina."},
            {"Unknown option '%1'.", "Opción desconocida: «%1»."},
            {"Unknown options: %1.", "Opciones desconocidas: %1."},
            {"Missing value after '%1'.", "Falta el valor de «%1»."},
            {"Unexpected value after '%1'.", "«%1» no admite un valor."},
            {"[options]", "[opciones]"},
            {"Usage: %1", "Uso: %1"},
            {"Options:", "Opciones:"},
            {"Arguments:", "Argumentos:"},
        };
        const auto found = texts.constFind(QByteArray(sourceText));
        return found == texts.constEnd() ? QString() : QString::fromUtf8(*found);
    }
    bool isEmpty() const override { return false; }
};

// Options that QGuiApplication and QApplication take for themselves.
constexpr const char* kQtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "display", "geometry",
    "style",        "stylesheet",         "name",          "title",   "visual",
    "qmljsdebugger"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

std::optional<int> ParseCommandLine(const QStringList& arguments, CommandLineOptions& options,
                                    QTextStream& out, QTextStream& err) {
    ParserTexts texts;
    QCoreApplication::installTranslator(&texts);
    const auto uninstall = qScopeGuard([&texts] { QCoreApplication::removeTranslator(&texts); });

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        Tr("Vexa RDS: control de codificadores RDS por puerto serie."));
    // Not addHelpOption(): its --help-all would list Qt's options in English.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  Tr("Muestra esta ayuda y termina."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption config(
        QStringLiteral("config"),
        Tr("Usa este archivo de configuración; el registro de depuración va a la "
           "carpeta Logs junto a él. Cada archivo de configuración es una copia del "
           "programa aparte (un codificador)."),
        Tr("archivo"));
    const QCommandLineOption minimized(
        QStringLiteral("minimized"),
        Tr("Arranca oculto en el área de notificaciones (minimizado si no la hay)."));
    const QCommandLineOption nowPlaying(
        QStringLiteral("now-playing"),
        Tr("Entrega este texto en reproducción a la copia en marcha (la de este "
           "archivo de configuración), como si fuera la primera línea del archivo "
           "de texto, y termina: 0 si lo tomó, 1 si no. Con «-» lee una línea de la "
           "entrada estándar."),
        Tr("texto"));
    parser.addOption(config);
    parser.addOption(minimized);
    parser.addOption(nowPlaying);
    for (const char* name : kQtValueOptions) {
        QCommandLineOption qt(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption qt(QString::fromLatin1(name));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }

    const auto mistake = [&](const QString& text) {
        err << QStringLiteral("vexa-rds: ") << text << QStringLiteral("\n\n") << parser.helpText();
        err.flush();
        return 2;
    };
    if (!parser.parse(arguments)) {
        return mistake(parser.errorText());
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return 0;
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n';
        out.flush();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return mistake(
            Tr("argumento inesperado: «%1».").arg(parser.positionalArguments().constFirst()));
    }
    if (parser.values(config).size() > 1) {
        return mistake(Tr("«--config» se da una sola vez."));
    }
    if (parser.isSet(config)) {
        options.configFile = parser.value(config);
        if (options.configFile.isEmpty()) {
            return mistake(Tr("«--config» necesita el nombre de un archivo."));
        }
    }
    options.minimized = parser.isSet(minimized);
    if (parser.values(nowPlaying).size() > 1) {
        return mistake(Tr("«--now-playing» se da una sola vez."));
    }
    if (parser.isSet(nowPlaying)) {
        options.nowPlaying = parser.value(nowPlaying);
    }
    return std::nullopt;
}

std::optional<std::string> SystemEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

QString SettingsFileProblemText(const QString& path, const FileError& failure) {
    if (failure.step == FileStep::FindFolder) {
        return Tr("no existe la carpeta del archivo de configuración «%1» (%2).")
            .arg(path, ShownReason(failure));
    }
    if (failure.step == FileStep::Find && failure.error == EISDIR) {
        return Tr("«%1» es una carpeta, no un archivo de configuración.").arg(path);
    }
    if (failure.step == FileStep::Find && failure.error == EINVAL) {
        return Tr("«%1» no es un archivo normal.").arg(path);
    }
    if (failure.step == FileStep::Read && failure.error == EFBIG) {
        return Tr("el archivo de configuración «%1» es demasiado grande (más de "
                  "%2 MiB).")
            .arg(path)
            .arg(kMaxIniFileBytes / (1024 * 1024));
    }
    return Tr("no se puede leer el archivo de configuración «%1» (%2).")
        .arg(path, ShownReason(failure));
}

PlacesOrExit ResolveProgramPlaces(const CommandLineOptions& options, const QString& executablePath,
                                  QTextStream& err) {
    if (options.configFile.isEmpty()) {
        return {ResolvePlaces(executablePath.toStdString(), &SystemEnvironment), std::nullopt};
    }
    PlacesOrExit result{
        NamedPlaces(options.configFile.toStdString(), QDir::currentPath().toStdString()),
        std::nullopt};
    const FileResult<> check = CheckNamedSettingsFile(result.places.settingsFile);
    if (!check) {
        err << QStringLiteral("vexa-rds: ")
            << SettingsFileProblemText(QString::fromStdString(result.places.settingsFile.string()),
                                       check.Error())
            << '\n';
        err.flush();
        result.exitCode = 1;
    }
    return result;
}
