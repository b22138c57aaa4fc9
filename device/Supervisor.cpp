// The main timer's first half: presence poll, status line, first synchronisation,
// and the hand-over to the dynamic text pacing.
#include <QScopeGuard>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ServiceManager.h"
#include "device/domain/Commands.h"

namespace {

constexpr int64_t kPollIntervalMs = 10'000;

}  // namespace

void TVexaRDSMainForm::MainTimerTimer() {
    // A tick that falls into another exchange's wait (the panel refresh that Cancel
    // started) would take its reply; the next tick comes half a second later.
    if (FTimerBusy || FWaitDepth > 0) {
        return;
    }
    FTimerBusy = true;
    const auto release = qScopeGuard([this] { FTimerBusy = false; });

    if (!Port->Connected()) {
        ScheduleStep();  // it notes a change that waits for the device
        return;
    }
    if (ElapsedMs(FLastPollTime, Now()) > kPollIntervalMs) {
        if (!PollDevice()) {
            return;
        }
        if (FDevicePresent && FSyncPending && !FEditing) {
            FirstSynchronisation();
        }
    }
    if (!Port->Connected()) {
        return;
    }
    ScheduleStep();
    if (!Port->Connected()) {
        return;
    }
    if (FTxtOptions.TextMode == kDynamicTextMode) {
        DynamicTextStep();
    }
}

bool TVexaRDSMainForm::PollDevice() {
    FLastPollTime = Now();
    const std::string reply = QueryCommand(Query("PI"));
    // Closed while the poll waited: the close has already set the absent state and
    // "Sistema detenido"; a status or presence taken from this poll would be stale.
    if (!Port->Connected()) {
        return false;
    }
    if (!reply.empty()) {
        if (!FDevicePresent) {
            FSyncPending = true;
            WriteEvent(JournalPriority::Notice, "The encoder answers.");
            NoteLinkEvent("The encoder answers.");
        }
        FDevicePresent = true;
        FLastReplyTime = Now();
        SetStatus(Tr("Dispositivo conectado"));
    } else {
        const QString silent = Tr("Error! Dispositivo desconectado!");
        if (StatusText() != silent) {
            WriteEvent(JournalPriority::Warning, "The encoder does not answer.");
            NoteLinkEvent("The encoder does not answer.");
        }
        FDevicePresent = false;
        FSyncPending = false;
        SetStatus(silent);
    }
    return true;
}

void TVexaRDSMainForm::FirstSynchronisation() {
    FSyncPending = false;
    // The mode as the tick found it: the refresh below waits for replies.
    const bool staticMode = FTxtOptions.TextMode == kStaticTextMode;
    RefreshRDSState();
    if (staticMode) {
        ReadAllValues(FTxtOptions, FAdvOptions);
        KeepScheduleBase();
        TxtOptionsToForm(FTxtOptions, false);
        AdvOptionsToForm(FAdvOptions);
    } else {
        ReadAdvValues(FAdvOptions);
        KeepScheduleBase();
        AdvOptionsToForm(FAdvOptions);
        TurnDeviceTextScrollOff();
    }
}
