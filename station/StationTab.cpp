// The station tab: edit, accept, cancel, read back, defaults, and the PI key filter.
#include <QLineEdit>
#include <QPushButton>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"

void TVexaRDSMainForm::BtnAdvEditClick() {
    if (!MayEdit()) {
        return;
    }
    FEditing = true;
    SetEditState(false, true);
}

void TVexaRDSMainForm::BtnAdvOkClick() {
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::BtnAdvOkClick, BtnAdvOk)) {
        return;
    }
    (void)AcceptStationTab();
}

bool TVexaRDSMainForm::AcceptStationTab() {
    // Pasted text passes the key filter. A field that holds no PI is refused rather
    // than sent as 0000: receivers tell the station by its PI.
    if (!IsPiFieldText(FromQ(EdAdvPI->text()))) {
        Asker().Warning(this, Tr("El campo PI debe tener de 1 a 4 dígitos "
                                 "hexadecimales (0 a 9, A a F), por lo que la "
                                 "configuración no puede ser guardada."));
        if (FWebPrompts == nullptr) {
            EdAdvPI->setFocus();
            EdAdvPI->selectAll();
        }
        return false;
    }
    if (!MaySaveConfirmed()) {
        return false;
    }
    WriteLog("Advanced parameters changed.");
    FormToOptions();
    SaveSettings();
    WriteAdvValues();
    // The values just written are the schedule's base; the read-back shows the base, not
    // a programme's value that a write the device missed left there.
    ScheduleAfterTabWrite();
    ReadAdvValues(FAdvOptions);
    KeepScheduleBase(false);
    AdvOptionsToForm(FAdvOptions);
    LeaveEditing();
    return true;
}

void TVexaRDSMainForm::BtnAdvCancelClick() {
    AdvOptionsToForm(FAdvOptions);
    LeaveEditing();
    FLastPollTime = 0;
}

void TVexaRDSMainForm::BtnAdvReadFromRDSClick() {
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::BtnAdvReadFromRDSClick, BtnAdvReadFromRDS)) {
        return;
    }
    TRDSAdvOptions fromDevice;
    InitAdvOptions(fromDevice);
    ReadAdvValues(fromDevice);
    AdvOptionsToForm(fromDevice);
}

void TVexaRDSMainForm::BtnAdvRestoreDefaultClick() {
    TRDSAdvOptions defaults;
    InitAdvOptions(defaults);
    AdvOptionsToForm(defaults);
}

bool TVexaRDSMainForm::EdAdvPIKeyPress(const QString& typed) {
    // Backspace, the digits and the hexadecimal letters pass; everything else is refused.
    for (const QChar c : typed) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || c == QChar(8);
        if (!hex) {
            return true;
        }
    }
    return false;
}
