// Program entry: the command line, where the settings live, one copy per settings
// file, the main window, and a clean end when the session ends (SIGTERM, SIGHUP,
// SIGINT, the session manager).
#include <sys/socket.h>
#include <unistd.h>
#include <QDateTime>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DecodeCommand.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/NowPlayingCommand.h"
#include "app/QtText.h"
#include "app/SecondStart.h"
#include "app/ServiceManager.h"
#include "app/SingleInstance.h"
#include "app/StatusCommand.h"
#include "app/WebPasswordCommand.h"
#include "schedule/ScheduleCommand.h"
#include "settings/domain/Autostart.h"

#ifndef VEXA_APP_ID
#define VEXA_APP_ID "vexa-rds"
#endif

namespace {

int gSignalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &byte, 1);
}

void InstallSessionEndSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // Ctrl+C in a terminal ends the program like the end of a session.
    sigaction(SIGINT, &action, nullptr);
}

// A portable folder may go back to Windows; a file of this system's own is UTF-8.
IniEncoding NewSettingsEncoding(const SettingsPlaces& places) {
    return places.mode == SettingsMode::Portable ? IniEncoding::Cp1252 : IniEncoding::Utf8;
}

// No window system (QT_QPA_PLATFORM=offscreen or minimal, as the service runs the
// program): nobody sees a window or a box.
bool NoWindowSystem() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Neither a platform nor an X or Wayland screen named in the environment.
bool NoScreenNamed() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A start that cannot go on: said on standard error and, on a desktop, in a box; the
// start ends with 1.
int RefuseStart(const QString& text, QMessageBox::Icon icon = QMessageBox::Critical) {
    ConsoleLine(text);
    if (!NoWindowSystem()) {
        NewMessageBox(icon, text, QMessageBox::Ok, nullptr)->exec();
    }
    return 1;
}

// No private folder for the lock and the channel.
int RefuseUnsafeFolder(const QString& problem) {
    return RefuseStart(
        Tr("No se puede iniciar Vexa RDS: %1. Los demás usuarios no deben poder escribir en "
           "la carpeta del bloqueo y del canal local; defina XDG_RUNTIME_DIR con una carpeta "
           "propia (modo 0700).")
            .arg(problem));
}

// The lock is held, but nobody answers on the channel, and the lock is not proven stale.
int RefuseHeldLock(const SingleInstance& instance) {
    const qint64 holder = instance.LockHolder();
    if (holder > 0) {
        return RefuseStart(
            Tr("No se puede iniciar Vexa RDS: otra copia (proceso %1) tiene el bloqueo de este "
               "archivo de configuración y no responde. Ciérrela, o, si ya no está en marcha, "
               "borre %2 y vuelva a iniciar.")
                .arg(holder)
                .arg(instance.LockPath()));
    }
    return RefuseStart(
        Tr("No se puede iniciar Vexa RDS: el bloqueo de este archivo de configuración está "
           "tomado y nadie responde. Si no hay otra copia en marcha, borre %1 y vuelva a "
           "iniciar.")
            .arg(instance.LockPath()));
}

struct StartPlan {
    CommandLineOptions options;
    SettingsPlaces places;
    QString executable;
};

// The command that asks the running copy of this settings file for its state, as an
// operator would type it.
QString StatusCommandLine(const StartPlan& plan) {
    const auto quoted = [](const QString& word) {
        return word.contains(QLatin1Char(' ')) ? QStringLiteral("'%1'").arg(word) : word;
    };
    QString command = plan.places.mode == SettingsMode::PerUser ? QStringLiteral("vexa-rds")
                                                                : quoted(plan.executable);
    command += QStringLiteral(" --status");
    if (plan.places.mode == SettingsMode::Named) {
        command += QStringLiteral(" --config ") +
                   quoted(QString::fromStdString(plan.places.settingsFile.string()));
    }
    return command;
}

// Everything decided before the window system is touched, so that --help, --version
// and mistakes need no display. Returns the exit status when the program ends here.
std::optional<int> PlanStart(int argc, char** argv, StartPlan& plan) {
    QCoreApplication core(argc, argv);
    UseLanguage(SystemLanguage());
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const std::optional<int> exit =
            ParseCommandLine(QCoreApplication::arguments(), plan.options, out, err)) {
        return exit;
    }
    if (plan.options.decode) {
        return RunDecodeCommand(*plan.options.decode, stdin, stdout, err);
    }
    plan.executable = QCoreApplication::applicationFilePath();
    PlacesOrExit places = ResolveProgramPlaces(plan.options, plan.executable, err);
    plan.places = places.places;
    if (places.exitCode) {
        return places.exitCode;
    }
    if (plan.options.nowPlaying) {
        return RunNowPlayingCommand(*plan.options.nowPlaying, plan.places.settingsFile, err);
    }
    if (plan.options.schedule) {
        return RunScheduleCommand(plan.places.settingsFile, QDateTime::currentMSecsSinceEpoch(),
                                  out, err);
    }
    if (plan.options.status) {
        return RunStatusCommand(plan.places.settingsFile, plan.options.json, out, err);
    }
    if (plan.options.setWebPassword) {
        return RunSetWebPasswordCommand(plan.places, NewSettingsEncoding(plan.places), out, err);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(ProgramName());
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXA_VERSION));
    StartPlan plan;
    if (const std::optional<int> exit = PlanStart(argc, argv, plan)) {
        return *exit;
    }

    // Started where there is no screen (a remote shell): Qt would end the program before it
    // could say anything. Without a window it can still tell about a running copy.
    const bool noScreen = NoScreenNamed();
    if (noScreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    VexaApplication app(argc, argv);
    UseLanguage(SystemLanguage());
    QApplication::setApplicationDisplayName(QString());
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXA_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string key = InstanceKey(plan.places.settingsFile);
    SingleInstance instance{QString::fromStdString(key)};
    if (const QString problem = instance.FolderProblem(); !problem.isEmpty()) {
        return RefuseUnsafeFolder(problem);
    }
    if (!instance.Acquire()) {
        const HandOver handOver = HandOverToRunningCopy(instance, StatusCommandLine(plan));
        if (handOver.outcome == HandOver::Outcome::HandedOver) {
            return 0;
        }
        if (handOver.outcome == HandOver::Outcome::Windowless) {
            // Nothing is wrong: the program runs, elsewhere.
            return RefuseStart(handOver.text, QMessageBox::Information);
        }
        // Nobody answered: the copy may have ended in between.
        if (!instance.Acquire()) {
            return RefuseHeldLock(instance);
        }
    }

    if (noScreen) {
        return RefuseStart(
            Tr("No hay pantalla para la ventana de Vexa RDS (DISPLAY no está definido). Para "
               "usarlo sin ventana, inicie su servicio (systemctl --user start vexa-rds) o "
               "defina QT_QPA_PLATFORM=offscreen."));
    }

    InstallSessionEndSignals();
    MainFormSeams seams;
    seams.executablePath = plan.executable;
    seams.places = plan.places;
    const bool windowless = NoWindowSystem();
    seams.windowless = windowless;
    seams.newSettingsEncoding = NewSettingsEncoding(plan.places);
    seams.autostartEntry = QString::fromStdString(
        AutostartEntryPath(ConfigHome(&SystemEnvironment) / "autostart", VEXA_APP_ID, key,
                           plan.places.mode == SettingsMode::PerUser)
            .string());
    seams.autostartCommand = QStringList{plan.executable};
    if (plan.places.mode == SettingsMode::Named) {
        seams.autostartCommand << QStringLiteral("--config")
                               << QString::fromStdString(plan.places.settingsFile.string());
    }
    seams.autostartCommand << QStringLiteral("--minimized");
    TVexaRDSMainForm form(std::move(seams));
    ServeRestoreRequests(instance, form, windowless);
    ServeNowPlayingCommands(instance, form);
    ServeStatusCommands(instance, form);
    ServeWebPasswordCommands(instance, form);
    // Settings loaded, the port opened or waited for: the service manager may count the
    // program as started.
    ServiceManager serviceManager;
    QObject::connect(&form, &TVexaRDSMainForm::StatusLineChanged, &serviceManager,
                     &ServiceManager::Status);

    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (gSignalPipe[0] >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &form, [&form] {
            char byte = 0;
            [[maybe_unused]] const auto n = ::read(gSignalPipe[0], &byte, 1);
            form.EndSession();
            QCoreApplication::quit();
        });
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.EndSession(); });

    form.ShowAtStart(plan.options.minimized);
    serviceManager.Ready(form.StatusText());
    return QApplication::exec();
}
