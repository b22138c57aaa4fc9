// The main timer's second half in dynamic mode: send the next PS block when it is due.
#include "app/MainUnit.h"
#include "device/domain/Commands.h"

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

void TVexaRDSMainForm::DynamicTextStep() {
    std::string text = NowPlayingSourceText();
    if (IsBlank(text)) {
        text = NormalizeText(FTxtOptions.RTText);
    }
    const bool changed = text != FLastSentText;
    if (FLastBlockTime <= 0 && !changed) {
        return;
    }
    if (ElapsedMs(FLastBlockTime, Now()) <= int64_t{FTxtOptions.SecsPerBlock} * 1000) {
        return;
    }
    WriteLog("Time to send next block.");
    // A block of a running text that goes out well after its time (a busy machine, a
    // blocked window) is counted for the metrics.
    if (FLastBlockTime > 0 && !changed) {
        const int64_t afterDue =
            ElapsedMs(FLastBlockTime, Now()) - int64_t{FTxtOptions.SecsPerBlock} * 1000;
        if (BlockLate(afterDue)) {
            ++FCounters.blocksLate;
            WriteLog("Block late by " + std::to_string(afterDue) + " ms.");
        }
    }
    // A device that was off or deaf when the text went out (a power cycle between two
    // polls) would keep the old RT until the next change: it gets the text again, and
    // the scrolling goes on where it was.
    if (FTextMissed && !changed && Port->Connected()) {
        WriteLog("The device does not hold the text, sending it again.");
        SendCommand(TextCommand(std::string_view(text).substr(0, kRtWidth)));
        WaitMs(kPauseAfterSettingMs);
    }
    SendScrollText(text, changed);
    SendCommand(SaveCommand());
    WaitMs(kPauseAfterSaveMs);
    RefreshRDSState();
    FLastSentText = text;
    FTextMissed = !DeviceHoldsText(FStateText, std::string_view(text).substr(0, kRtWidth));
}

void TVexaRDSMainForm::TurnDeviceTextScrollOff() {
    SendCommand(DrtsCommand(0));
    clock_.Sleep(kPauseAfterSettingMs);
    SendCommand(SaveCommand());
    clock_.Sleep(kPauseAfterSaveMs);
}
