// One step of the dynamic text: RT when the text changed, then the next PS block.
#include "app/MainUnit.h"
#include "device/domain/Commands.h"

void TVexaRDSMainForm::SendScrollText(const std::string& text, bool changed) {
    if (!Port->Connected()) {
        WriteLog("Error sending text: COM port closed.");
        return;
    }
    FLastBlockTime = 0;
    if (changed) {
        FBlockIndex = 0;
        SendCommand(TextCommand(std::string_view(text).substr(0, kRtWidth)));
        WaitMs(kPauseAfterSettingMs);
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
    SendCommand(PsCommand(due.block.value_or(std::string(kPsWidth, ' '))));
    WaitMs(kPauseAfterSettingMs);
    if (++FBlockIndex >= due.count) {
        FBlockIndex = 0;
    }
    if (due.count > 1) {
        FLastBlockTime = Now();
    }
}
