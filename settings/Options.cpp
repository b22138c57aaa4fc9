// The "Configuración..." button: the serial options dialog, its save and log lines.
#include "app/MainUnit.h"
#include "settings/OptionsUnit.h"

void TVexaRDSMainForm::BtnOptionsClick() {
    WriteLog("Showing options form.");
    auto dialog = std::make_unique<TOptionsForm>(this);
    auto finish = [&] {
        dialog.reset();
        WriteLog("Hiding options form.");
    };
    try {
        if (dialog->EditComPort(*Port)) {
            SaveSettings();
            WriteLog("Options changed.");
            WriteLog(SerialDisplayLine(Port->Settings()));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
