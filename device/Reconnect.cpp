// A port lost under the program: reported once, and with reopening on, waited for
// without a box until it comes back, also when it is missing at start-up.
#include <QPushButton>
#include <QSystemTrayIcon>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/ServiceManager.h"
#include "settings/domain/DebugLog.h"

namespace {

constexpr int kLinkBalloonMs = 5000;

const char* const kWaitingStatus = "Dispositivo desconectado. Esperando a que vuelva...";
const char* const kLostBalloon =
    "Se perdió la conexión con el dispositivo RDS. Se reconectará en cuanto vuelva.";
const char* const kBackBalloon = "El dispositivo RDS ha vuelto: conexión restablecida.";

}  // namespace

void TVexaRDSMainForm::ComPortLost(const QString& message) {
    if (!Port->Waiting()) {
        // Reopening is off: the port has been closed; one box, as for any port failure.
        WriteEvent(JournalPriority::Error, "COM port lost: " + message.toStdString());
        NoteLinkEvent("Port lost: " + message.toStdString());
        prompts_.Error(this, message);
        return;
    }
    // A rack PC must not collect boxes overnight: the status line and one balloon say it.
    WriteEvent(JournalPriority::Warning,
               "COM port lost, waiting for it to come back: " + message.toStdString());
    FLinkSince = Now();
    NoteLinkEvent("Port lost, waiting for it: " + message.toStdString());
    FDevicePresent = false;
    FSyncPending = false;
    ShowWaitingForPort();
    ShowLinkBalloon(Tr(kLostBalloon));
}

void TVexaRDSMainForm::ComPortBack(qint64 waitedMs) {
    WriteEvent(JournalPriority::Notice, "COM port back after " + std::to_string(waitedMs) + " ms.");
    ++FCounters.reconnects;
    NoteLinkEvent("Port back after " + std::to_string(waitedMs) + " ms.");
    ShowLinkBalloon(Tr(kBackBalloon));
}

void TVexaRDSMainForm::ShowWaitingForPort() {
    // "Connected" stays 1 in the settings file: a restart during the wait waits too.
    BtnConnect->setText(Tr("Desconectar"));
    BtnOptions->setEnabled(false);
    SetStatus(Tr(kWaitingStatus));
}

void TVexaRDSMainForm::ShowLinkBalloon(const QString& text) {
    if (!TrayIcon1->isVisible() || !seams_.trayAvailable()) {
        return;
    }
    ++LinkBalloons;
    TrayIcon1->showMessage(ProgramName(), text, QSystemTrayIcon::Information, kLinkBalloonMs);
}

void TVexaRDSMainForm::ReopenAtStartup() {
    try {
        if (ReadConnectedState()) {
            // The handler itself, not a click: a click's failure would become an error box.
            BtnConnectClick();
        }
    } catch (const PortError& e) {
        StartupOpenFailed(e);
    } catch (const std::exception& e) {
        WriteEvent(JournalPriority::Error,
                   std::string("COM port cannot be opened: ") + Utf8ForLog(e.what()));
    }
    // Whatever failed, "Connected" stays as the operator left it: only "Desconectar"
    // clears it, so the next start tries again.
}

void TVexaRDSMainForm::StartupOpenFailed(const PortError& e) {
    // Without a window nobody sees the status line: the reason goes to standard error.
    TellWithoutWindow(QString::fromStdString(e.what()));
    // After a reboot the adapter may not be there yet, its permissions may come a moment
    // later, a modem prober may hold it for a few seconds: wait for it like for a loss.
    if (e.MayPass() && Port->Settings().autoReconnect) {
        WriteEvent(
            JournalPriority::Warning,
            std::string("COM port cannot be opened yet, waiting for it: ") + Utf8ForLog(e.what()));
        Port->WaitForReturn();
        ShowWaitingForPort();
        return;
    }
    WriteEvent(JournalPriority::Error,
               std::string("COM port cannot be opened: ") + Utf8ForLog(e.what()));
}
