// Tray icon, minimise to tray, restore, about window and version text.
#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "app/AboutUnit.h"
#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/ServiceManager.h"

#ifndef VEXA_VERSION
#define VEXA_VERSION ""
#endif

namespace {

const char* const kBalloonText =
    "La aplicación continuará ejecutándose en modo oculto. Haga doble clic en el icono del área "
    "de notificaciones para restaurarla.";
constexpr int kBalloonMs = 3000;

}  // namespace

std::string TVexaRDSMainForm::GetVersionString() {
    return VEXA_VERSION;
}

void TVexaRDSMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        !static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized)) {
        // Hiding inside the state change confuses some window managers: do it right after.
        // A restore may come first (a second start, the tray): then nothing is hidden.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) {
                RunGuarded([this] { ApplicationEventsMinimize(); });
            }
        });
    }
}

void TVexaRDSMainForm::ApplicationEventsMinimize() {
    // Without a tray nothing could bring a hidden window back: it stays minimised.
    if (!TrayIcon1->isVisible() || !seams_.trayAvailable()) {
        return;
    }
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    if (TrayIcon1Tag == 0) {
        TrayIcon1Tag = 1;
        TrayIcon1->showMessage(ProgramName(), Tr(kBalloonText), QSystemTrayIcon::Information,
                               kBalloonMs);
    }
}

void TVexaRDSMainForm::MnuRestoreAppClick() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    activateWindow();
    raise();
}

void TVexaRDSMainForm::ShowAtStart(bool minimized) {
    if (!minimized) {
        show();
        return;
    }
    // In the tray the window stays hidden until the tray icon or a second start calls
    // it; without a tray it starts minimised, where the task bar can bring it back.
    if (!seams_.trayAvailable()) {
        showMinimized();
    }
}

void TVexaRDSMainForm::WMRestoreInstance() {
    if (seams_.windowless) {
        // The second start tells the operator; this copy goes on as it was.
        WriteEvent(JournalPriority::Info,
                   "A second start was told that this copy runs without a window.");
        return;
    }
    WriteLog("Restore requested by a second start.");
    MnuRestoreAppClick();
}

void TVexaRDSMainForm::TrayIcon1Click() {
    MnuRestoreAppClick();
}

void TVexaRDSMainForm::TrayIcon1DblClick() {
    MnuRestoreAppClick();
}

void TVexaRDSMainForm::MnuAbboutClick() {
    ImgAboutClick();
}

void TVexaRDSMainForm::ImgAboutClick() {
    auto about = std::make_unique<TAboutForm>(this);
    about->SetVersion(QString::fromStdString(GetVersionString()));
    about->exec();
}
