/*
 * Sets the web page password from the command line. ReadPassword takes it from standard input and
 * HashPassword turns it into a hash. SetWebPassword first offers that hash to a running copy of
 * the same settings file over the local channel. Only when no copy runs, or the channel folder
 * cannot be used, does StoreInFile rewrite the settings file directly; a copy that runs but does
 * not answer stops the command with nothing changed. ServeWebPasswordCommands is the running
 * copy's side, answering "ok" or "refused " followed by a reason.
 */
#include "app/WebPasswordCommand.h"

#include <termios.h>
#include <unistd.h>
#include <QTextStream>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/SingleInstance.h"
#include "web/Password.h"
#include "web/domain/WebOptions.h"

namespace {

constexpr int kAnswerTimeoutMs = 10'000;

// Every failure goes to standard error with the program prefix and gives exit status 1.
int Fail(QTextStream& err, const QString& message) {
    err << "vexa-rds: " << message << '\n';
    err.flush();
    return 1;
}

// One line of `in`, without its line end; nothing when the input ended first. On a
// terminal the characters are not shown.
std::optional<std::string> ReadSecretLine(std::FILE* in, const QString& prompt, QTextStream& err) {
    const int fd = ::fileno(in);
    const bool terminal = ::isatty(fd) != 0;
    termios saved{};
    if (terminal) {
        err << prompt;
        err.flush();
        ::tcgetattr(fd, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string line;
    bool any = false;
    int c = 0;
    while ((c = std::getc(in)) != EOF && c != '\n') {
        any = true;
        // Keeps at most kMaxPasswordBytes + 1 bytes while still consuming the whole line, so
        // ReadPassword sees an overlong password as too long instead of a password cut to the
        // limit.
        if (line.size() <= kMaxPasswordBytes) {
            line += static_cast<char>(c);
        }
    }
    if (terminal) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        err << '\n';
        err.flush();
    }
    // A trailing carriage return from CRLF input is not part of the password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // End of input before any character gives nothing, while an empty line gives an empty string;
    // ReadPassword refuses both.
    return any || c == '\n' ? std::optional<std::string>(line) : std::nullopt;
}

std::optional<std::string> ReadPassword(std::FILE* in, QTextStream& err, QString* why) {
    std::optional<std::string> first =
        ReadSecretLine(in, Tr("Contraseña nueva para la página web: "), err);
    if (!first || first->empty()) {
        *why = Tr("no llegó ninguna contraseña por la entrada estándar; no se cambió nada.");
        return std::nullopt;
    }
    if (first->size() > kMaxPasswordBytes) {
        *why = Tr("la contraseña es demasiado larga (más de %1 bytes); no se cambió nada.")
                   .arg(kMaxPasswordBytes);
        return std::nullopt;
    }
    // Only a terminal is asked twice; piped input is read once. A missing second line compares
    // unequal to the first and is refused as a mismatch.
    if (::isatty(::fileno(in)) != 0) {
        const std::optional<std::string> again = ReadSecretLine(in, Tr("Repítala: "), err);
        if (again != first) {
            *why = Tr("las dos contraseñas no coinciden; no se cambió nada.");
            return std::nullopt;
        }
    }
    return first;
}

// No copy runs: the command writes the settings file itself.
QString StoreInFile(const SettingsPlaces& places, IniEncoding newFileEncoding,
                    const std::string& hash, bool* enabled) {
    try {
        if (places.mode == SettingsMode::PerUser) {
            (void)MakePrivateFolders(places.settingsFile.parent_path());
        }
        IniFile ini(newFileEncoding);
        // The existing file is loaded and only PasswordHash of the web options is replaced; the
        // other web options are stored back as they were read.
        ini.Load(places.settingsFile);
        TWebOptions options;
        LoadWebOptions(ini, options);
        options.PasswordHash = hash;
        StoreWebOptions(ini, options);
        ini.Save(places.settingsFile);
        *enabled = options.Enabled;
    } catch (const std::exception& e) {
        // Any exception from the folders, loading or saving becomes the returned message; an empty
        // return means the hash was stored.
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

int SetWebPassword(const SettingsPlaces& places, IniEncoding newFileEncoding,
                   SingleInstance& instance, std::FILE* in, QTextStream& out, QTextStream& err) {
    QString why;
    const std::optional<std::string> password = ReadPassword(in, err, &why);
    if (!password) {
        return Fail(err, why);
    }
    const std::string hash = HashPassword(*password);
    if (hash.empty()) {
        return Fail(err, Tr("no se pudo calcular el resumen de la contraseña (falta memoria)."));
    }
    const QString file = QString::fromStdString(places.settingsFile.string());
    QByteArray answer;
    switch (instance.AskRunningCopy(kWebPasswordMessage, QByteArray::fromStdString(hash), answer,
                                    kAnswerTimeoutMs)) {
        case SingleInstance::Asked::Answered:
            // A reply "refused REASON" shows only the reason (the prefix is eight characters); any
            // other reply except "ok" is shown whole.
            if (answer != "ok") {
                return Fail(
                    err, QString::fromUtf8(answer.startsWith("refused ") ? answer.mid(8) : answer));
            }
            out << Tr("Contraseña de la página web guardada en «%1»; la copia en marcha ya la "
                      "usa.")
                       .arg(file)
                << '\n';
            out.flush();
            return 0;
        case SingleInstance::Asked::NoAnswer:
            return Fail(err, Tr("Vexa RDS está en marcha pero no respondió; no se cambió nada."));
        // Without a running copy, and when the channel folder cannot be used, the command writes
        // the file itself.
        case SingleInstance::Asked::NotRunning:
        case SingleInstance::Asked::FolderUnsafe:
            break;
    }
    bool enabled = false;
    if (const QString problem = StoreInFile(places, newFileEncoding, hash, &enabled);
        !problem.isEmpty()) {
        return Fail(err, Tr("no se puede guardar la contraseña en «%1»: %2").arg(file, problem));
    }
    out << Tr("Contraseña de la página web guardada en «%1».").arg(file) << '\n';
    // Enabled is read from the file while storing, so the hint appears only when the web page is
    // switched off there.
    if (!enabled) {
        out << Tr("La página web está desactivada: actívela en Configuración o con Enabled=1 en "
                  "la sección [Web].")
            << '\n';
    }
    out.flush();
    return 0;
}

int RunSetWebPasswordCommand(const SettingsPlaces& places, IniEncoding newFileEncoding,
                             QTextStream& out, QTextStream& err) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    SingleInstance instance(QString::fromStdString(InstanceKey(places.settingsFile)));
    return SetWebPassword(places, newFileEncoding, instance, stdin, out, err);
}

void ServeWebPasswordCommands(SingleInstance& instance, TVexaRDSMainForm& form) {
    instance.SetAnswer(kWebPasswordMessage, [&form](const QByteArray& hash) {
        // The refusal starts as a generic reason, so unless TakeWebPasswordHash replaces it the
        // asker gets a refusal. An empty reason from the form means the hash was accepted and the
        // reply is "ok".
        QString refusal = Tr("la contraseña no se pudo tomar.");
        RunGuarded([&] { refusal = form.TakeWebPasswordHash(hash.toStdString()); });
        return refusal.isEmpty() ? QByteArray("ok") : "refused " + refusal.toUtf8();
    });
}
