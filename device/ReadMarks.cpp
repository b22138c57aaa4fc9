// Which fields the last read could not take from the device: they keep what they had,
// carry a mark on their tab, and "Aceptar" leaves them alone unless the operator
// changed them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "device/domain/Commands.h"

namespace {

// Property name under which each control keeps its tooltip from before any mark, so marking it
// again rebuilds from that instead of adding the note twice.
const char* const kPlainHint = "vexaPlainHint";  // the control's own hint, kept aside

}  // namespace

// Sends the query and parses the reply against its echo. A missing value adds the name to
// FUnreadFields and raises FUnreadInLastRead for TellUnreadFields; a value that was read takes the
// name out again.
std::optional<std::string> TVexaRDSMainForm::QueryValue(const char* name) {
    std::optional<std::string> value = ReadValue(Echo(name), QueryCommand(Query(name)));
    if (value) {
        FUnreadFields.erase(name);
    } else {
        FUnreadFields.insert(name);
        FUnreadInLastRead = true;
    }
    return value;
}

bool TVexaRDSMainForm::MaySend(const char* name, bool changed) const {
    // A field the last read missed goes to the device only when the operator changed it; a field
    // that was read may always be sent.
    return changed || FUnreadFields.count(name) == 0;
}

void TVexaRDSMainForm::TellUnreadFields() {
    if (FUnreadInLastRead && Port->Connected()) {
        SetStatus(
            Tr("Hay valores que no se pudieron leer del dispositivo (marcados en su "
               "pestaña)"));
    }
    // Cleared whether or not the message was shown, so the next read reports only its own misses.
    FUnreadInLastRead = false;
}

// The names must be the ones QueryValue records, since ShowUnreadMarks looks each control's name
// up in FUnreadFields.
std::vector<std::pair<const char*, QWidget*>> TVexaRDSMainForm::ReadFieldControls() const {
    std::vector<std::pair<const char*, QWidget*>> fields = {
        {"PS", EdPS},      {"TEXT", EdRT},    {"DRTS", TrkDRTS},
        {"PI", EdAdvPI},   {"DI", CBoxAdvDI}, {"PTY", CBoxAdvPTY},
        {"MS", CBoxAdvMS}, {"TP", ChkAdvTP},  {"TA", ChkAdvTA}};
    static const char* const kAfNames[kAfCount] = {"AF1", "AF2", "AF3", "AF4", "AF5",
                                                   "AF6", "AF7", "AF8", "AF9"};
    for (int n = 0; n < kAfCount; ++n) {
        fields.emplace_back(kAfNames[n], CBoxAdvAF[n]);
    }
    return fields;
}

void TVexaRDSMainForm::ShowUnreadMarks() {
    const QString note =
        Tr("No se pudo leer del dispositivo: se muestra el valor anterior, "
           "que «Aceptar» no envía si no lo cambia.");
    for (const auto& [name, control] : ReadFieldControls()) {
        // The first pass stores the plain hint and later passes reuse it: a hint "X" shows as "X",
        // a line break and the note while unread, and as plain "X" again once read.
        if (!control->property(kPlainHint).isValid()) {
            control->setProperty(kPlainHint, control->toolTip());
        }
        const QString plain = control->property(kPlainHint).toString();
        const bool unread = FUnreadFields.count(name) != 0;
        control->setToolTip(unread ? (plain.isEmpty() ? note : plain + QLatin1Char('\n') + note)
                                   : plain);
        control->setProperty("notRead", unread);
        control->setStyleSheet(unread ? QStringLiteral("background-color: #fde9a9;") : QString());
    }
}
