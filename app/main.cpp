// Program entry: one copy per user, the main window, and a clean end when the
// session ends (SIGTERM, SIGHUP, the session manager).
#include <sys/socket.h>
#include <unistd.h>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

#include "app/Application.h"
#include "app/MainUnit.h"
#include "app/NowPlayingCommand.h"
#include "app/SingleInstance.h"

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
}

}  // namespace

int main(int argc, char** argv) {
    if (IsNowPlayingCommand(argc, argv)) {
        return RunNowPlayingCommand(argc, argv);  // needs no display
    }
    VexaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexa RDS"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::DefaultFolder());
    if (!instance.Acquire()) {
        instance.AskRunningCopyToRestore();
        return 0;
    }

    InstallSessionEndSignals();
    MainFormSeams seams;
    seams.executablePath = QCoreApplication::applicationFilePath();
    TVexaRDSMainForm form(std::move(seams));
    QObject::connect(&instance, &SingleInstance::RestoreRequested, &form,
                     [&form] { RunGuarded([&form] { form.WMRestoreInstance(); }); });
    ServeNowPlayingCommands(instance, form);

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

    form.show();
    return QApplication::exec();
}
