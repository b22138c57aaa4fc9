// The main timer's second half in dynamic mode: send the next PS block when it is due.
#include <QTimer>
#include <algorithm>

#include "app/Application.h"
#include "app/MainUnit.h"
#include "device/domain/Commands.h"

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

void TVexaRDSMainForm::DynamicTextStep() {
    std::string text;
    if (FTxtOptions.ReadFromFile) {
        text = NormalizeText(ReadTextFile());
    }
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
    FInTextStep = true;
    struct Leave {
        TVexaRDSMainForm& form;
        ~Leave() {
            form.FInTextStep = false;
            if (!form.FDeferredActions.empty()) {
                // After the tick has ended and given back the guard.
                QTimer::singleShot(0, &form, [f = &form] {
                    auto actions = std::move(f->FDeferredActions);
                    f->FDeferredActions.clear();
                    for (auto action : actions) {
                        RunGuarded([f, action] { (f->*action)(); });
                    }
                });
            }
        }
    } leave{*this};
    SendScrollText(text, changed);
    SendCommand(SaveCommand());
    WaitMs(kPauseAfterSaveMs);
    RefreshRDSState();
    FLastSentText = text;
}

bool TVexaRDSMainForm::DeferDuringTextStep(void (TVexaRDSMainForm::*handler)()) {
    if (!FInTextStep) {
        return false;
    }
    if (std::find(FDeferredActions.begin(), FDeferredActions.end(), handler) ==
        FDeferredActions.end()) {
        FDeferredActions.push_back(handler);
    }
    return true;
}
