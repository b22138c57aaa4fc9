// The messages and the weekly schedule through the web page and its API: shown as the
// tab shows them, and replaced through the tab's own checks and its "Aceptar".
#include "app/Language.h"
#include "app/MainUnit.h"
#include "schedule/ScheduleText.h"
#include "web/ScheduleJson.h"

namespace {

// The body of a refused request: the sentence under "error", and under "field" the field it
// concerns, or an empty string when there is none.
QJsonObject Refusal(const QString& text, const QString& field = {}) {
    return {{QStringLiteral("error"), text}, {QStringLiteral("field"), field}};
}

}  // namespace

// The new lists replace the old ones and the version is bumped before saving. The runner then gets
// the entries whether or not saving worked, so the new schedule is in force either way. The return
// value reports only the save.
bool TVexaRDSMainForm::AcceptSchedule(const ScheduleSettings& lists, bool rtFixed) {
    WriteLog("Schedule changed.");
    // Compared before FSchedule is overwritten, since afterwards the two would always be equal;
    // the rotation is handed messages only when they differ.
    const bool messagesChanged = lists.messages != FSchedule.messages;
    FSchedule = lists;
    FTxtOptions.RTFixed = rtFixed;
    ++FScheduleVersion;
    const bool saved = SaveScheduleSettings();
    FScheduleRunner.SetEntries(FSchedule.entries);
    if (messagesChanged) {
        FRotation.SetMessages(FSchedule.messages);
    }
    return saved;
}

std::string TVexaRDSMainForm::ScheduleOnAirName() const {
    const ScheduleEntry* onAir = FScheduleRunner.OnAir();
    return onAir != nullptr ? onAir->Name : std::string();
}

void TVexaRDSMainForm::WebSchedule(const WebCaller& caller, WebDone done) {
    const TextLanguageScope language(caller.language);
    done({200, ScheduleToJson(FSchedule, FTxtOptions.RTFixed, clock_.UtcMs())});
}

void TVexaRDSMainForm::WebChangeSchedule(const ScheduleChange& change, const WebCaller& caller,
                                         WebDone done) {
    RunWebChange(caller, done,
                 [this, change](const WebCaller& c) { return ApplyScheduleChange(change, c); });
}

WebReply TVexaRDSMainForm::ApplyScheduleChange(const ScheduleChange& change,
                                               const WebCaller& caller) {
    // The schedule is the program's own, as in its tab: no device is needed to change it.
    if (std::optional<WebReply> refused = WebEditingRefused(caller)) {
        return *refused;
    }
    // Starts from the current schedule, so a change that omits messages or entries keeps those as
    // they are.
    ScheduleSettings lists = FSchedule;
    if (change.messages) {
        lists.messages = *change.messages;
    }
    if (change.entries) {
        lists.entries = *change.entries;
    }
    // The combined lists are checked whole before anything is applied; a fault gives a 400 and
    // leaves the running schedule untouched.
    if (const std::optional<ListsFault> fault = FindListsFault(lists)) {
        const TextLanguageScope language(caller.language);
        return {400, Refusal(ListsFaultText(*fault, lists), ListsFaultField(*fault))};
    }
    NoteWebChange(caller);
    // An omitted rtFixed keeps the current setting.
    const bool saved = AcceptSchedule(lists, change.rtFixed.value_or(FTxtOptions.RTFixed));
    ScheduleToForm();
    // A failed save still leaves the new schedule running; the 500 reports only that it will not
    // survive a restart.
    if (!saved) {
        const TextLanguageScope language(caller.language);
        return {500, Refusal(Tr("La programación ya rige, pero no se pudo guardar en el archivo "
                                "de configuración: se perderá al cerrar el programa."))};
    }
    return {200, QJsonObject{{"ok", true}}};
}
