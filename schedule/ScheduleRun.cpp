// The weekly schedule and the messages followed tick by tick: what applies now goes to
// the encoder through the same commands, pauses and "SAVE" as the tabs, once the port
// is open, the device answers and no tab is being edited. What the program put on the
// air is kept in the settings file, so that a restart can give the encoder the tabs'
// values back when the programme is over.
#include <QLabel>
#include <QStatusBar>
#include <cstdio>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ProgressUnit.h"
#include "app/QtText.h"
#include "device/domain/Commands.h"
#include "schedule/ScheduleText.h"
#include "schedule/domain/LocalTime.h"
#include "settings/domain/DebugLog.h"
#include "settings/domain/Places.h"
#include "settings/domain/SettingsStore.h"

namespace {

// Names the programme in the log lines of ScheduleStep and ApplySchedule, passed through
// Utf8ForLog like the other texts written to the log.
std::string EntryLogName(const std::string& name) {
    return Utf8ForLog(name);
}

}  // namespace

void TVexaRDSMainForm::ReadScheduleSettings(const IniFile& ini) {
    std::vector<std::string> problems;
    // A problem found in the file does not stop the load: whatever LoadScheduleSettings returns is
    // used, and each problem is logged and printed.
    FSchedule = LoadScheduleSettings(ini, problems);
    for (const std::string& problem : problems) {
        WriteLog("Settings: " + Utf8ForLog(problem));
        // Also for a copy that runs without a desktop or a debug log: the journal has it.
        std::fprintf(stderr, "vexa-rds: %s\n", problem.c_str());
    }
    // The runner and the rotation get the lists just read; BtnSchedOkClick hands them on again
    // after each accepted edit.
    FScheduleRunner.SetEntries(FSchedule.entries);
    FRotation.SetMessages(FSchedule.messages);
    // Only the name and the start are kept in the record, so an end of 0 and unknown values stand
    // in until the next application replaces them.
    if (const std::optional<OnAirRecord> record = LoadOnAir(ini)) {
        // The values it sent are not known: the next application sends everything.
        FScheduleApplied = ScheduleApplied{record->name, record->startMs, 0, std::nullopt};
        // The base is the set of values to give back when the programme ends, so it is restored
        // along with the name.
        FScheduleBase = record->base;
    }
    // With FScheduleFull set, the next ScheduleStep goes on to ApplySchedule even when the wanted
    // programme equals the one on the air, provided a programme is wanted or a base is left over;
    // PlanWrites is then asked for a full write.
    FScheduleFull = true;
}

// Returns false after the failure has been reported to the operator; BtnSchedOkClick ignores the
// result because the report is made here.
bool TVexaRDSMainForm::SaveScheduleSettings() {
    const std::string path = IniPath();
    WriteLog("Writing the schedule to \"" + Utf8ForLog(path) + "\" file.");
    try {
        PrepareSettingsFolder();
        IniFile ini = NewIniFile();
        // The current file is read first, and only the schedule and the text options are stored
        // over it before the save.
        ini.Load(path);
        StoreScheduleSettings(ini, FSchedule);
        // The text options go out too, because the "RT fijo" box of this tab is kept in
        // FTxtOptions.
        StoreTxtOptions(ini, FTxtOptions);
        ini.Save(path);
        ReportSettingsSave(ini);
        return true;
    } catch (const std::exception& e) {
        WriteLog("Exception writing the schedule to ini file: " + Utf8ForLog(e.what()));
        // A file that grew too large gets its own report; any other exception is reported with the
        // path and what CheckSettingsSave finds there.
        if (const auto* tooLarge = dynamic_cast<const IniTooLargeError*>(&e)) {
            ReportSettingsTooLarge(*tooLarge);
        } else {
            ReportSettingsNotSaved(path, CheckSettingsSave(path), e.what());
        }
        return false;
    }
}

// Stores the name, the start and the base of the programme on the air; with none on the air an
// empty record is stored.
void TVexaRDSMainForm::SaveOnAirRecord() {
    std::optional<OnAirRecord> record;
    if (FScheduleApplied) {
        record = OnAirRecord{FScheduleApplied->name, FScheduleApplied->startMs, FScheduleBase};
    }
    const std::string path = IniPath();
    try {
        PrepareSettingsFolder();
        IniFile ini = NewIniFile();
        ini.Load(path);
        // Nothing is written when the file already holds the same record, so applying the same run
        // again does not rewrite the file.
        if (LoadOnAir(ini) == record) {
            return;
        }
        StoreOnAir(ini, record);
        ini.Save(path);
    } catch (const std::exception& e) {
        WriteLog("Exception writing the programme on the air to ini file: " + Utf8ForLog(e.what()));
    }
}

// The values the other tabs hold: PS and RT come from the text options, PTY, TP and TA from the
// advanced ones.
ProgrammeValues TVexaRDSMainForm::TabValues() const {
    ProgrammeValues tabs;
    tabs.PS = FTxtOptions.PSText;
    tabs.RT = FTxtOptions.RTText;
    tabs.PTY = FAdvOptions.PTY;
    tabs.TP = FAdvOptions.TP;
    tabs.TA = FAdvOptions.TA;
    return tabs;
}

const ProgrammeValues* TVexaRDSMainForm::ProgrammeOnAir() const {
    // Null also when a programme is recorded but its values are unknown, as after
    // ReadScheduleSettings and before the first application.
    if (!FScheduleApplied || !FScheduleApplied->values) {
        return nullptr;
    }
    return &*FScheduleApplied->values;
}

MessageContext TVexaRDSMainForm::MessageContextNow(const std::string& nowPlaying) const {
    return MessageContext{nowPlaying, ToLocal(clock_.UtcMs())};
}

// Runs on each tick: it updates the runner, decides whether the encoder must change, and either
// waits with a logged note or calls ApplySchedule.
void TVexaRDSMainForm::ScheduleStep() {
    const ScheduleRunner::Look look = FScheduleRunner.LookAt(clock_.UtcMs());
    if (look.clockStep) {
        // The step is in milliseconds and is cut toward zero: -90500 ms is logged as "back by 90
        // s".
        const int64_t seconds = *look.clockStep / 1000;
        WriteLog("Schedule: the clock moved " + std::string(seconds >= 0 ? "forward" : "back") +
                 " by " + std::to_string(seconds >= 0 ? seconds : -seconds) + " s.");
    }
    if (look.recomputed) {
        ShowNextChanges();
    }
    const std::optional<ScheduleApplied> wanted = WantedOnAir();
    const bool leftOver = FScheduleBase != ProgrammeValues{};
    // ScheduleApplied is compared whole, values included, so an edited programme that is on the
    // air differs from the applied one and goes out again as "applied again".
    if (wanted == FScheduleApplied && !(FScheduleFull && (wanted || leftOver))) {
        return;
    }
    const char* waitFor = nullptr;
    // An edit in progress is checked first; only outside an edit does the device's state give the
    // reason.
    if (FEditing) {
        waitFor = "the edit ends";
    } else if (!Port->Connected() || !FDevicePresent || FSyncPending) {
        waitFor = "the device answers";
    }
    if (waitFor != nullptr) {
        // The note names what is pending: a programme starting, the applied one ending, or the
        // tabs' values coming back.
        const std::string what = wanted             ? EntryLogName(wanted->name) + " starts"
                                 : FScheduleApplied ? EntryLogName(FScheduleApplied->name) + " ends"
                                                    : std::string("the tabs' values return");
        const std::string note = "Schedule: " + what + " once " + waitFor + ".";
        // The note is logged only when it changes, so a long wait leaves one line in the log, not
        // one per tick.
        if (note != FScheduleWaitNote) {
            FScheduleWaitNote = note;
            WriteLog(note);
        }
        return;
    }
    // Cleared so that a later wait is logged again, even for the same reason.
    FScheduleWaitNote.clear();
    ApplySchedule(wanted);
}

std::optional<TVexaRDSMainForm::ScheduleApplied> TVexaRDSMainForm::WantedOnAir() const {
    const ScheduleEntry* onAir = FScheduleRunner.OnAir();
    if (onAir == nullptr) {
        return std::nullopt;
    }
    // State().onAir is the occurrence of the entry OnAir returned; it gives the start and the end
    // shown in the label.
    const Occurrence& run = *FScheduleRunner.State().onAir;
    return ScheduleApplied{onAir->Name, run.startMs, run.endMs, onAir->Values};
}

void TVexaRDSMainForm::ApplySchedule(const std::optional<ScheduleApplied>& wanted) {
    // Same name and same start means the same occurrence, so nothing "ends" and the programme is
    // only applied again.
    const bool sameRun = wanted && FScheduleApplied && wanted->name == FScheduleApplied->name &&
                         wanted->startMs == FScheduleApplied->startMs;
    if (FScheduleApplied && !sameRun) {
        WriteLog("Schedule: " + EntryLogName(FScheduleApplied->name) + " ends.");
    }
    if (wanted) {
        WriteLog("Schedule: " + EntryLogName(wanted->name) +
                 (sameRun ? " applied again." : " starts."));
    }
    const bool staticMode = FTxtOptions.TextMode == kStaticTextMode;
    // A full write is also needed when the previous values are unknown, since PlanWrites cannot
    // tell what the encoder holds.
    const bool full = FScheduleFull || (FScheduleApplied && !FScheduleApplied->values);
    const ProgrammeValues* from =
        FScheduleApplied && FScheduleApplied->values ? &*FScheduleApplied->values : nullptr;
    // WantedOnAir always fills values, so when a programme is wanted the pointer is not null.
    const ProgrammeValues* to = wanted ? &*wanted->values : nullptr;
    const ProgrammeValues writes =
        PlanWrites(from, to, FScheduleBase, TabValues(), staticMode, full);
    // Taken before the writes: their pauses let other events run.
    FScheduleBase = NextBase(FScheduleBase, to, TabValues(), staticMode);
    // The state is updated before the writes, so events that run during their pauses already see
    // the new programme.
    FScheduleApplied = wanted;
    FScheduleFull = false;
    ShowScheduleOnAir();
    // The record is stored before the commands go out.
    SaveOnAirRecord();
    WriteScheduleValues(writes);
}

// Sends the fields set in writes in the order RT, PS, PTY, TP, TA, with a pause after each, then
// one SAVE; the progress bar counts only the settings.
void TVexaRDSMainForm::WriteScheduleValues(const ProgrammeValues& writes) {
    std::vector<std::string> commands;
    if (writes.RT) {
        commands.push_back(TextCommand(*writes.RT));
    }
    if (writes.PS) {
        commands.push_back(PsCommand(*writes.PS));
    }
    if (writes.PTY) {
        commands.push_back(PtyCommand(*writes.PTY));
    }
    if (writes.TP) {
        commands.push_back(TpCommand(*writes.TP));
    }
    if (writes.TA) {
        commands.push_back(TaCommand(*writes.TA));
    }
    // With nothing to write there is no transfer and no SAVE.
    if (commands.empty()) {
        return;
    }
    RunTransfer("Writing schedule values to RDS.", Tr("Escribiendo valores..."),
                static_cast<int>(commands.size()), "Writing finished.",
                [&](TProgressForm& progress) {
                    int step = 0;
                    for (const std::string& command : commands) {
                        SendCommand(command);
                        WaitMs(kPauseAfterSettingMs);
                        progress.SetProgress(++step);
                    }
                    SendCommand(SaveCommand());
                    WaitMs(kPauseAfterSaveMs);
                });
    // The RDS state is read again only when a text changed.
    if (writes.PS || writes.RT) {
        RefreshRDSState();
    }
}

// Copies each value held in the base into the tabs' options; PS and RT are copied only in static
// text mode. deviceBack asks for a full write at the next application.
void TVexaRDSMainForm::KeepScheduleBase(bool deviceBack) {
    const bool staticMode = FTxtOptions.TextMode == kStaticTextMode;
    const ProgrammeValues& b = FScheduleBase;
    if (staticMode && b.PS) {
        FTxtOptions.PSText = *b.PS;
    }
    if (staticMode && b.RT) {
        FTxtOptions.RTText = *b.RT;
    }
    if (b.PTY) {
        FAdvOptions.PTY = *b.PTY;
    }
    if (b.TP) {
        FAdvOptions.TP = *b.TP;
    }
    if (b.TA) {
        FAdvOptions.TA = *b.TA;
    }
    FScheduleFull = FScheduleFull || deviceBack;
}

// Only the fields the base already holds are replaced, so a field the programme does not set stays
// out of the base.
void TVexaRDSMainForm::ScheduleAfterTabWrite() {
    const ProgrammeValues tabs = TabValues();
    ProgrammeValues& b = FScheduleBase;
    // The tab wrote its own values over the programme's: they are the base from now on.
    for (auto field : {&ProgrammeValues::PS, &ProgrammeValues::RT}) {
        // field points to the PS or the RT member, so the same test and copy serve both texts.
        if (b.*field) {
            b.*field = tabs.*field;
        }
    }
    if (b.PTY) {
        b.PTY = tabs.PTY;
    }
    if (b.TP) {
        b.TP = tabs.TP;
    }
    if (b.TA) {
        b.TA = tabs.TA;
    }
    // The programme on the air goes out again over the tab's values; with none on the
    // air the tab's write is what applies.
    FScheduleFull = FScheduleFull || FScheduleApplied.has_value();
}

// With nothing on the air the label is emptied and hidden; otherwise it shows the name and the
// local time at which the run ends.
void TVexaRDSMainForm::ShowScheduleOnAir() {
    if (!FScheduleApplied) {
        LblScheduleOnAir->clear();
        LblScheduleOnAir->setVisible(false);
        return;
    }
    const QString until =
        QString::fromStdString(FormatClock(ToLocal(FScheduleApplied->endMs).minuteOfDay));
    LblScheduleOnAir->setText(Tr("Programa: %1, hasta las %2")
                                  .arg(QString::fromStdString(FScheduleApplied->name), until));
    LblScheduleOnAir->setVisible(true);
}
