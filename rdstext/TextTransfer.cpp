// PS, RT and DRTS to and from the encoder, and the RDS state panel.
#include <QLabel>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/ProgressUnit.h"
#include "app/QtText.h"
#include "device/domain/Commands.h"

namespace {

constexpr size_t kStateLineWidth = 32;

}  // namespace

void TVexaRDSMainForm::WriteTextValues() {
    RunTransfer("Writing text values to RDS.", Tr("Escribiendo valores..."), 3, "Writing finished.",
                [this](TProgressForm& progress) {
                    SendCommand(DrtsCommand(FTxtOptions.DRTS));
                    WaitMs(kPauseAfterSettingMs);
                    progress.SetProgress(1);
                    SendCommand(TextCommand(FTxtOptions.RTText));
                    WaitMs(kPauseAfterSettingMs);
                    progress.SetProgress(2);
                    SendCommand(PsCommand(FTxtOptions.PSText));
                    WaitMs(kPauseAfterSettingMs);
                    progress.SetProgress(3);
                    SendCommand(SaveCommand());
                    WaitMs(kPauseAfterSaveMs);
                });
}

void TVexaRDSMainForm::ReadTextValues(TRDSTxtOptions& options) {
    RunTransfer("Reading text values from RDS.", Tr("Leyendo valores..."), 2, "Reading finished.",
                [&](TProgressForm& progress) {
                    options.PSText = ExtractValue(Echo("PS"), QueryCommand(Query("PS")));
                    WaitMs(kPauseAfterQueryMs);
                    progress.SetProgress(1);
                    options.RTText = ExtractValue(Echo("TEXT"), QueryCommand(Query("TEXT")));
                    WaitMs(kPauseAfterQueryMs);
                    progress.SetProgress(2);
                    options.DRTS =
                        ReadDrts(ExtractValue(Echo("DRTS"), QueryCommand(Query("DRTS"))));
                    WaitMs(kPauseAfterQueryMs);
                });
}

void TVexaRDSMainForm::RefreshRDSState() {
    // Asked for by the operator (Cancel, the mode list) while another exchange waits:
    // the panel follows once that exchange has ended.
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::RefreshRDSState)) {
        return;
    }
    // A closed port has no encoder to ask (start-up refreshes before the port opens):
    // the panel is simply empty, and nothing is sent.
    if (!Port->Connected()) {
        FStateText.clear();
        FStatePS.clear();
        LblRDSStatePS->clear();
        LblRDSStateRT1->clear();
        LblRDSStateRT2->clear();
        return;
    }
    // The pauses give the encoder room between queries.
    FStatePS = ExtractValue(Echo("PS"), QueryCommand(Query("PS")));
    LblRDSStatePS->setText(ToQ(FStatePS));
    clock_.Sleep(kPauseAfterQueryMs);
    const std::string text = ExtractValue(Echo("TEXT"), QueryCommand(Query("TEXT")));
    FStateText = text;
    clock_.Sleep(kPauseAfterQueryMs);
    LblRDSStateRT1->setText(ToQ(text.substr(0, kStateLineWidth)));
    LblRDSStateRT2->setText(
        ToQ(text.size() > kStateLineWidth ? text.substr(kStateLineWidth, kStateLineWidth) : ""));
}
