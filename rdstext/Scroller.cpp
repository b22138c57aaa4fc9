// One step of the dynamic text: RT when the text changed, then the next PS block.
#include "app/MainUnit.h"
#include "device/domain/Commands.h"

// The RT follows the text (sent when the text changes), or is held: sent when it
// differs from the RT sent last.
bool TVexaRDSMainForm::SendScrollText(const std::string& text, bool changed,
                                      const std::optional<std::string>& heldRt) {
    if (!Port->Connected()) {
        WriteLog("Error sending text: COM port closed.");
        return false;
    }
    FLastBlockTime = 0;
    if (changed) {
        FBlockIndex = 0;
    }
    const std::string rt =
        heldRt ? *heldRt : std::string(std::string_view(text).substr(0, kRtWidth));
    if (heldRt ? rt != FLastSentRT : changed) {
        SendCommand(TextCommand(rt));
        WaitMs(kPauseAfterSettingMs);
        FLastSentRT = rt;
    }
    const ScrollMode mode = ScrollModeFromSetting(FTxtOptions.TextScrollMode);
    switch (mode) {
        case ScrollMode::Formatted:
            WriteLog("Sending text as formatted blocks.");
            break;
        case ScrollMode::Unformatted:
            WriteLog("Sending text as unformatted blocks.");
            break;
        case ScrollMode::Characters:
            WriteLog("Sending text as scrolling characters.");
            break;
    }
    SendPS(mode, text);
    return true;
}

// Takes only the block due from the text, so a very long line costs one scan, not a
// block string of megabytes.
void TVexaRDSMainForm::SendPS(ScrollMode mode, const std::string& text) {
    const int32_t charsPerBlock = FTxtOptions.CharsPerBlock;
    PsBlock due = PsBlockAt(mode, text, charsPerBlock, FBlockIndex);
    if (!due.block) {
        // The mode or the block size changed under the same text: start again.
        FBlockIndex = 0;
        due = PsBlockAt(mode, text, charsPerBlock, 0);
    }
    FLastBlock = due.block.value_or(std::string(kPsWidth, ' '));
    SendCommand(PsCommand(FLastBlock));
    ++FCounters.blocksSent;
    WaitMs(kPauseAfterSettingMs);
    if (++FBlockIndex >= due.count) {
        FBlockIndex = 0;
    }
    // With messages, even a one-block text stays on the air for its seconds.
    if (due.count > 1 || FRotation.Active()) {
        FLastBlockTime = Now();
    }
}
