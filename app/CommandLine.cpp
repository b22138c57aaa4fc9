/*
 * Parses the program's arguments with QCommandLineParser into CommandLineOptions; a mistake ends
 * the run with exit status 2 and the usage. ParserTexts is installed as a translator only while
 * ParseCommandLine runs, so the parser's built-in English messages come out in Spanish when that
 * language is in use. Qt's window-system options are registered but hidden, so parsing accepts
 * them without listing them. ReadDecodeRequest checks the --decode trio and fills options.decode
 * only when all three are valid. ResolveProgramPlaces then turns the options into SettingsPlaces,
 * checking a file named by --config first.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QTextStream>
#include <QTranslator>
#include <cerrno>
#include <cmath>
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
        // Keys are the parser's exact English source strings, placeholders included, so the parser
        // still fills %1 after translation.
        const auto found = texts.constFind(QByteArray(sourceText));
        return found == texts.constEnd() ? QString() : QString::fromUtf8(*found);
    }
    // Reports itself as not empty even though no catalogue is loaded, since its texts come from
    // the table above.
    bool isEmpty() const override { return false; }
};

// Options that QGuiApplication and QApplication take for themselves.
constexpr const char* kQtValueOptions[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "display", "geometry",
    "style",        "stylesheet",         "name",          "title",   "visual",
    "qmljsdebugger"};
// These take no value, while the options above take one. Both lists are registered hidden, so
// parse() knows them as options and the help never shows them.
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The request of --decode, or the Spanish text of what is wrong with it.
QString ReadDecodeRequest(const QString& file, const QString& formatName, const QString& rateText,
                          CommandLineOptions& options) {
    // The checks run in order and the first failure wins. Each failure returns its translated
    // message; an empty return means options.decode was filled.
    if (file.isEmpty()) {
        return Tr("«--decode» necesita el nombre de un archivo, o «-».");
    }
    if (formatName.isEmpty() || rateText.isEmpty()) {
        return Tr("«--decode» necesita «--format» y «--rate».");
    }
    const std::optional<onair::SampleFormat> format =
        onair::SampleFormatFromName(formatName.toStdString());
    if (!format) {
        return Tr("formato desconocido: «%1» (mpx-s16, mpx-f32 o iq-u8).").arg(formatName);
    }
    bool number = false;
    const double rate = rateText.toDouble(&number);
    // Values that are not finite are refused even when the text parses as a number; a finite value
    // goes on to the range check.
    if (!number || !std::isfinite(rate)) {
        return Tr("«--rate» necesita las muestras por segundo: «%1» no es un número.")
            .arg(rateText);
    }
    // The bounds in the message depend on the format, the I/Q limits for iq-u8 and the MPX ones
    // otherwise, printed with no decimal places.
    if (!onair::RateFits(*format, rate)) {
        const bool iq = *format == onair::SampleFormat::IqU8;
        return Tr("%1 muestras por segundo no sirven para %2: van de %3 a %4.")
            .arg(rateText, formatName)
            .arg(iq ? onair::kMinIqRate : onair::kMinMpxRate, 0, 'f', 0)
            .arg(iq ? onair::kMaxIqRate : onair::kMaxMpxRate, 0, 'f', 0);
    }
    // options.decode is set only here, after every check has passed, so a refused request leaves
    // it empty.
    options.decode = DecodeRequest{file, *format, rate};
    return {};
}

}  // namespace

// The checks run in a fixed order: parse errors, then --help, then --version, then the rest. So
// "--help --json" prints the help and returns 0, although --json without --status would be a
// mistake.
std::optional<int> ParseCommandLine(const QStringList& arguments, CommandLineOptions& options,
                                    QTextStream& out, QTextStream& err) {
    ParserTexts texts;
    QCoreApplication::installTranslator(&texts);
    // Qt keeps only a pointer to the translator, which lives on this stack frame; the guard
    // removes it on every return path.
    const auto uninstall = qScopeGuard([&texts] { QCoreApplication::removeTranslator(&texts); });

    QCommandLineParser parser;
    // In this mode "-config file" reads like "--config file", which also lets Qt's single-dash
    // options such as -platform match the hidden entries below.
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
    const QCommandLineOption schedule(
        QStringLiteral("schedule"),
        Tr("Muestra los mensajes y la programación de este archivo de configuración, el "
           "programa en el aire y los próximos cambios, y termina."));
    const QCommandLineOption status(
        QStringLiteral("status"),
        Tr("Muestra el estado de la copia en marcha (enlace, PS y RT en el codificador, el "
           "bloque en el aire) y termina: 0 conectado y el codificador responde, 1 "
           "esperando al dispositivo o sin respuesta, 2 detenido, 3 no hay copia en marcha."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  Tr("Con --status: el estado en JSON, como lo da la API web."));
    const QCommandLineOption setWebPassword(
        QStringLiteral("set-web-password"),
        Tr("Lee una contraseña de la entrada estándar (sin mostrarla en un terminal) y "
           "guarda su resumen para la página web en el archivo de configuración; la copia "
           "en marcha la usa enseguida."));
    parser.addOption(config);
    parser.addOption(minimized);
    parser.addOption(nowPlaying);
    parser.addOption(status);
    parser.addOption(json);
    parser.addOption(setWebPassword);
    const QCommandLineOption decode(
        QStringLiteral("decode"),
        Tr("Decodifica el RDS de una grabación (o de la entrada estándar con «-»), sin "
           "ventana: una línea JSON por cada cambio de lo que mostraría un receptor y "
           "un resumen al final; termina con 0, o con 1 si no se decodificó nada. "
           "Necesita --format y --rate."),
        Tr("archivo"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        Tr("Formato de la grabación de --decode: mpx-s16 (MPX, 16 bits con signo), "
           "mpx-f32 (MPX, coma flotante de 32 bits) o iq-u8 (I/Q de 8 bits sin signo, "
           "como los receptores RTL-SDR)."),
        Tr("formato"));
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  Tr("Muestras por segundo de la grabación de --decode "
                                     "(171000, 192000, 228000; 1140000 para I/Q)."),
                                  Tr("Hz"));
    parser.addOption(decode);
    parser.addOption(format);
    parser.addOption(rate);
    parser.addOption(schedule);
    // Registered with a value, so "-platform xcb" takes its argument along instead of leaving
    // "xcb" as a positional argument, which would be refused below.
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

    // Every mistake prints the reason, a blank line and the full usage, and gives exit status 2.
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
    // Positional arguments are never accepted; the message names the first one.
    if (!parser.positionalArguments().isEmpty()) {
        return mistake(
            Tr("argumento inesperado: «%1».").arg(parser.positionalArguments().constFirst()));
    }
    // value() on a repeated option quietly returns the last value, so a repeat is counted and
    // refused instead.
    if (parser.values(config).size() > 1) {
        return mistake(Tr("«--config» se da una sola vez."));
    }
    if (parser.isSet(config)) {
        options.configFile = parser.value(config);
        // An empty value, as in "--config=", is refused here.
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
    options.schedule = parser.isSet(schedule);
    options.status = parser.isSet(status);
    options.json = parser.isSet(json);
    options.setWebPassword = parser.isSet(setWebPassword);
    if (options.json && !options.status) {
        return mistake(Tr("«--json» va con «--status»."));
    }
    // Each flag counts as 0 or 1, so at most one of the three hand-off commands may be given;
    // "--status --now-playing x" adds up to 2 and is refused.
    if (int(options.nowPlaying.has_value()) + int(options.status) + int(options.setWebPassword) >
        1) {
        return mistake(Tr("«--now-playing», «--status» y «--set-web-password» no van juntos."));
    }
    for (const QCommandLineOption* once : {&decode, &format, &rate}) {
        if (parser.values(*once).size() > 1) {
            return mistake(Tr("«--%1» se da una sola vez.").arg(once->names().constFirst()));
        }
    }
    // Without --decode, a stray --format or --rate is an error rather than being ignored. With
    // none of the three, parsing ends with no exit status and the program runs.
    if (!parser.isSet(decode)) {
        if (parser.isSet(format) || parser.isSet(rate)) {
            return mistake(Tr("«--format» y «--rate» van con «--decode»."));
        }
        return std::nullopt;
    }
    const QString problem =
        ReadDecodeRequest(parser.value(decode), parser.value(format),
                          parser.isSet(rate) ? parser.value(rate) : QString(), options);
    if (!problem.isEmpty()) {
        return mistake(problem);
    }
    // Checked after the request is read, so a bad --decode is reported first. When this mistake is
    // returned, options.decode has already been set.
    if (options.nowPlaying) {
        return mistake(Tr("«--decode» y «--now-playing» no van juntos."));
    }
    return std::nullopt;
}

// std::getenv returns null for an unset variable, which becomes nullopt; a variable set but empty
// gives an empty string, not nullopt.
std::optional<std::string> SystemEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The message depends on the failing step and its errno. EISDIR and EINVAL while finding the file,
// and EFBIG while reading it, get their own wording; every other case gets the generic text with
// ShownReason.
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
        // The limit is shown in whole MiB; integer division drops any remainder of
        // kMaxIniFileBytes.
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
    // Without --config, the places come from the executable's folder and the environment, and the
    // run never stops here.
    if (options.configFile.isEmpty()) {
        return {ResolvePlaces(executablePath.toStdString(), &SystemEnvironment), std::nullopt};
    }
    // Places are built from the named path and the current directory, and they are returned even
    // when the check fails; only exitCode tells the caller to stop.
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
