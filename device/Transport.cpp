// The serial link of the main window: connect button, port events, and the command
// transport every other part relies on.
#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ServiceManager.h"
#include "device/domain/Commands.h"
#include "onair/OnAirMonitor.h"

namespace {

constexpr int kCharsPerRead = 100;
constexpr int kEmptyReadPauseMs = 50;
constexpr int kEmptyReadsEndingReply = 2;  // two silent reads in a row end a reply
constexpr int kReplyWindowMs = 1000;
constexpr int kQueryStepMs = 10;
constexpr int kWaitStepMs = 5;
// A device that never falls silent would keep one collection going for ever: one
// collection stops after this many characters or this long, and the reply buffer
// never holds more than kMaxRxBuffer characters.
constexpr size_t kMaxCollectChars = 1024;
constexpr int64_t kMaxCollectMs = 250;
constexpr size_t kMaxRxBuffer = 4096;

const char* const kPortClosedLine = "Error writing on COM port: COM port closed.";

}  // namespace

TDateTime TVexaRDSMainForm::Now() const {
    return clock_.Now();
}

void TVexaRDSMainForm::BtnConnectClick() {
    // While a lost port is waited for, the button reads "Desconectar" and stops the wait.
    if (Port->Connected() || Port->Waiting()) {
        WriteLog("Closing COM port.");
        Port->Close();
    } else {
        WriteLog("Openning COM port.");
        Port->Open();
    }
}

void TVexaRDSMainForm::ComPortAfterOpen() {
    WriteLog("COM port open.");
    FLinkSince = Now();
    NoteLinkEvent("Port " + Port->Settings().port.Name() + " open.");
    WriteConnectedState(true);
    BtnConnect->setText(Tr("Desconectar"));
    BtnOptions->setEnabled(false);
    FLastPollTime = 0;
    SetStatus(Tr("Inicializando dispositivo..."));
}

void TVexaRDSMainForm::ComPortAfterClose() {
    WriteLog("COM port closed.");
    FLinkSince = Now();
    NoteLinkEvent("Port " + Port->Settings().port.Name() + " closed.");
    FDevicePresent = false;
    FSyncPending = false;
    WriteConnectedState(false);
    BtnConnect->setText(Tr("Conectar"));
    BtnOptions->setEnabled(true);
    SetStatus(Tr("Sistema detenido"));
}

void TVexaRDSMainForm::ComPortRxChar(int /*count*/) {
    if (FInRxChar) {
        return;
    }
    FInRxChar = true;
    const auto leave = qScopeGuard([this] { FInRxChar = false; });

    if (FAwaitingReply || FDebugMode) {
        int emptyReads = 0;
        size_t collected = 0;
        const TDateTime start = Now();
        while (collected < kMaxCollectChars && ElapsedMs(start, Now()) < kMaxCollectMs) {
            const std::string got = Port->Read(kCharsPerRead);
            if (!got.empty()) {
                if (FRxBuffer.size() < kMaxRxBuffer) {
                    FRxBuffer.append(got, 0, kMaxRxBuffer - FRxBuffer.size());
                }
                collected += got.size();
                emptyReads = 0;
                continue;
            }
            clock_.Sleep(kEmptyReadPauseMs);
            if (++emptyReads >= kEmptyReadsEndingReply) {
                break;
            }
        }
        if (!FRxBuffer.empty()) {
            WriteLog(" < " + ShowLineBreaks(FRxBuffer));
        }
        FAwaitingReply = false;
    }
    Port->ClearBuffers();
}

int TVexaRDSMainForm::SendCommand(const std::string& command) {
    FAwaitingReply = true;
    FRxBuffer.clear();
    if (!Port->Connected()) {
        WriteLog(kPortClosedLine);
        return 0;
    }
    WriteLog(" > " + ShowLineBreaks(command));
    Port->ClearBuffers();
    // The flush is where a pulled adapter shows: the loss has been reported once, and
    // the command goes nowhere, as with a port that was closed.
    if (!Port->Connected()) {
        WriteLog(kPortClosedLine);
        return 0;
    }
    NoteOnAirCommand(command);
    return Port->Write(command);
}

std::string TVexaRDSMainForm::QueryCommand(const std::string& command) {
    std::string result;
    if (!Port->Connected()) {
        WriteLog(kPortClosedLine);
        return result;
    }
    const auto finish = qScopeGuard([this] {
        FAwaitingReply = false;
        FRxBuffer.clear();
    });
    const int written = SendCommand(command);
    if (written > 0) {
        const TDateTime start = Now();
        while (FAwaitingReply && ElapsedMs(start, Now()) < kReplyWindowMs) {
            clock_.Sleep(kQueryStepMs);
            ProcessEventsWhileWaiting();
        }
        result = FRxBuffer;
    }
    return result;
}

std::string TVexaRDSMainForm::ExtractValue(const std::string& echo, const std::string& reply) {
    std::string value = ExtractReplyValue(echo, reply);
    WriteLog(ValueLogLine(value, echo));
    if (!value.empty()) {
        OnAir->NoteRead(echo, value);
    }
    return value;
}

void TVexaRDSMainForm::ProcessEventsWhileWaiting() {
    ++FWaitDepth;
    const auto leave = qScopeGuard([this] {
        if (--FWaitDepth == 0) {
            RunDeferredActionsLater();
        }
    });
    QCoreApplication::processEvents();
}

bool TVexaRDSMainForm::DeferWhileExchangeWaits(DeferredHandler handler, QWidget* control) {
    if (FWaitDepth == 0) {
        return false;
    }
    const bool known =
        std::any_of(FDeferredActions.begin(), FDeferredActions.end(),
                    [handler](const DeferredAction& action) { return action.handler == handler; });
    if (!known) {
        FDeferredActions.push_back({handler, control});
    }
    return true;
}

void TVexaRDSMainForm::RunDeferredActionsLater() {
    if (FDeferredActions.empty() || FDeferredRunQueued) {
        return;
    }
    FDeferredRunQueued = true;
    QTimer::singleShot(0, this, [this] {
        FDeferredRunQueued = false;
        // Reached from inside the next wait of the same sequence (the second query of a
        // refresh, the rest of a tick): that wait's end queues the run again.
        if (FWaitDepth > 0) {
            return;
        }
        const std::vector<DeferredAction> actions = std::move(FDeferredActions);
        FDeferredActions.clear();
        for (const DeferredAction& action : actions) {
            if (action.control != nullptr && !action.control->isEnabled()) {
                continue;
            }
            RunGuarded([this, &action] { (this->*action.handler)(); });
        }
    });
}

void TVexaRDSMainForm::WaitMs(int32_t milliseconds) {
    const TDateTime start = Now();
    while (ElapsedMs(start, Now()) < milliseconds) {
        clock_.Sleep(kWaitStepMs);
        ProcessEventsWhileWaiting();
    }
}
