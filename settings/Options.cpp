// The "Configuración..." button: the serial options dialog, its save and log lines, and
// the start at login.
#include <QScopeGuard>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "settings/OptionsUnit.h"
#include "settings/domain/Autostart.h"
#include "web/Password.h"

#ifndef VEXA_APP_ID
// The icon named in the start-at-login entry when the build does not define one.
#define VEXA_APP_ID "vexa-rds"
#endif

void TVexaRDSMainForm::BtnOptionsClick() {
    WriteLog("Showing options form.");
    auto dialog = std::make_unique<TOptionsForm>(this);
    // The check box appears only when an entry path is set. The current state is read once
    // beforehand, so the entry is rewritten only when the operator changes it.
    const bool offerStartAtLogin = !seams_.autostartEntry.isEmpty();
    const bool startsAtLogin =
        offerStartAtLogin && AutostartEnabled(seams_.autostartEntry.toStdString());
    if (offerStartAtLogin) {
        dialog->OfferStartAtLogin(startsAtLogin);
    }
    dialog->OfferWebOptions(FWebOptions);
    dialog->OfferOnAir(FOnAirSettings);
    // Runs on every way out of this function, accepted or cancelled: it destroys the dialog and
    // then logs that it is hidden.
    const auto finish = qScopeGuard([&] {
        dialog.reset();
        WriteLog("Hiding options form.");
    });
    // Shows the dialog modally; it returns true only on accept, by which point the new serial
    // settings are already in the port.
    if (dialog->EditComPort(*Port)) {
        if (offerStartAtLogin && dialog->StartAtLogin() != startsAtLogin) {
            ApplyStartAtLogin(dialog->StartAtLogin());
        }
        // The web, password and on-air choices are taken from the dialog before SaveSettings, and
        // the web options are applied after the save.
        AcceptWebOptions(dialog->WebOptions(FWebOptions), dialog->WebPassword());
        ApplyOnAirSettings(dialog->OnAir());
        SaveSettings();
        ApplyWebOptions();
        WriteLog("Options changed.");
        WriteLog(SerialDisplayLine(Port->Settings()));
    }
}

void TVexaRDSMainForm::ApplyStartAtLogin(bool on) {
    const std::string entryFile = seams_.autostartEntry.toStdString();
    FileResult<> done;
    if (on) {
        AutostartEntry entry;
        entry.name = kProgramName;
        if (Places().mode != SettingsMode::PerUser) {
            // Several copies may start at login: the list of the session shows which.
            entry.name += " (" + IniPath() + ")";
        }
        entry.comment = "Control de codificadores RDS";
        entry.icon = VEXA_APP_ID;
        for (const QString& argument : seams_.autostartCommand) {
            entry.command.push_back(argument.toStdString());
        }
        done = WriteAutostartEntry(entryFile, entry);
    } else {
        done = RemoveAutostartEntry(entryFile);
    }
    // On success only a log line is written; on failure the log and a warning both carry the
    // entry's path and the reason.
    if (done) {
        WriteLog((on ? "Start at login entry written: " : "Start at login entry removed: ") +
                 entryFile);
        return;
    }
    const QString reason = ShownReason(done.Error());
    WriteLog("Exception changing the start at login entry " + entryFile + ": " +
             reason.toStdString());
    prompts_.Warning(this, (on ? Tr("No se pudo crear la entrada de inicio de sesión "
                                    "«%1» (%2).")
                               : Tr("No se pudo quitar la entrada de inicio de sesión "
                                    "«%1» (%2)."))
                               .arg(seams_.autostartEntry, reason));
}
