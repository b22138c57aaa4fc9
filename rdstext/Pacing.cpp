// The main timer's second half in dynamic mode: send the next PS block when it is due.
// Between passes of the main text the rotation may put a message on; a programme of the
// schedule may give its own main text and hold its own RT.
#include "app/MainUnit.h"
#include "device/domain/Commands.h"

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

std::string TVexaRDSMainForm::MainScrollText() {
    const std::string nowPlaying = NowPlayingSourceText();
    std::string main = nowPlaying;
    if (IsBlank(main)) {
        main = NormalizeText(FTxtOptions.RTText);
    }
    const ProgrammeValues* programme = ProgrammeOnAir();
    if (programme != nullptr && programme->Text) {
        // Filled once a pass, so that {time} does not restart the text every minute.
        const std::string key = *programme->Text + '\n' + nowPlaying;
        if (key != FProgrammeTextKey) {
            FProgrammeTextKey = key;
            FProgrammeText =
                NormalizeText(FillPlaceholders(*programme->Text, MessageContextNow(nowPlaying)));
        }
        main = FProgrammeText;
    }
    if (main != FLastMainText) {
        FLastMainText = main;
        FRotation.MainTextChanged();
    }
    return main;
}

std::string TVexaRDSMainForm::ScrollItemText() const {
    const auto& message = FRotation.Current();
    return message ? NormalizeText(message->text) : FLastMainText;
}

std::optional<std::string> TVexaRDSMainForm::HeldRT() const {
    const ProgrammeValues* programme = ProgrammeOnAir();
    if (programme != nullptr && programme->RT) {
        return NormalizeText(std::string_view(*programme->RT).substr(0, kRtWidth));
    }
    if (FTxtOptions.RTFixed && FRotation.Active()) {
        return std::string(std::string_view(FLastMainText).substr(0, kRtWidth));
    }
    return std::nullopt;
}

void TVexaRDSMainForm::ScrollPassEnded() {
    if (!FRotation.Current()) {
        FProgrammeTextKey.clear();  // the next pass fills the programme's fields again
    }
    FRotation.PassEnded(MessageContextNow(NowPlayingSourceText()));
}

int32_t TVexaRDSMainForm::BlockCount(const std::string& text) const {
    return PsBlockCount(ScrollModeFromSetting(FTxtOptions.TextScrollMode), text,
                        FTxtOptions.CharsPerBlock);
}

void TVexaRDSMainForm::DynamicTextStep() {
    (void)MainScrollText();
    std::string text = ScrollItemText();
    bool changed = text != FLastSentText;
    if (FLastBlockTime <= 0 && !changed) {
        return;
    }
    if (ElapsedMs(FLastBlockTime, Now()) <= int64_t{FTxtOptions.SecsPerBlock} * 1000) {
        return;
    }
    // With messages, a text of one block is not sent again: its pass ends with its
    // seconds on the air, and the next message due goes out in its place.
    if (!changed && FRotation.Active() && BlockCount(text) == 1) {
        ScrollPassEnded();
        text = ScrollItemText();
        changed = text != FLastSentText;
        if (!changed) {
            FLastBlockTime = Now();
            return;
        }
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
    const std::optional<std::string> heldRt = HeldRT();
    const std::string rt =
        heldRt ? *heldRt : std::string(std::string_view(text).substr(0, kRtWidth));
    // A device that was off or deaf when the text went out (a power cycle between two
    // polls) would keep the old RT until the next change: it gets the text again, and
    // the scrolling goes on where it was.
    const bool rtGoesOut = heldRt ? rt != FLastSentRT : changed;
    if (FTextMissed && !rtGoesOut && Port->Connected()) {
        WriteLog("The device does not hold the text, sending it again.");
        SendCommand(TextCommand(rt));
        WaitMs(kPauseAfterSettingMs);
    }
    const bool sent = SendScrollText(text, changed, heldRt);
    SendCommand(SaveCommand());
    WaitMs(kPauseAfterSaveMs);
    RefreshRDSState();
    FLastSentText = text;
    FTextMissed = !DeviceHoldsText(FStateText, rt);
    // A longer text's pass ends with its last block; the next item follows at the next
    // due time, so the last block keeps its seconds too.
    if (sent && FBlockIndex == 0 && FRotation.Active() && BlockCount(text) > 1) {
        ScrollPassEnded();
    }
}

void TVexaRDSMainForm::TurnDeviceTextScrollOff() {
    SendCommand(DrtsCommand(0));
    clock_.Sleep(kPauseAfterSettingMs);
    SendCommand(SaveCommand());
    clock_.Sleep(kPauseAfterSaveMs);
}
