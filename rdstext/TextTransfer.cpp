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
                    const TRDSTxtOptions& o = FTxtOptions;
                    // A field the device could not report and the operator left as it
                    // was shown is not sent: its shown value is only a stand-in.
                    const auto send = [this](const char* name, bool changed,
                                             const std::string& command) {
                        if (MaySend(name, changed)) {
                            SendCommand(command);
                            WaitMs(kPauseAfterSettingMs);
                        }
                    };
                    send("DRTS", o.DRTS != FShownTxt.DRTS, DrtsCommand(o.DRTS));
                    progress.SetProgress(1);
                    send("TEXT", o.RTText != FShownTxt.RTText, TextCommand(o.RTText));
                    progress.SetProgress(2);
                    send("PS", o.PSText != FShownTxt.PSText, PsCommand(o.PSText));
                    progress.SetProgress(3);
                    SendCommand(SaveCommand());
                    WaitMs(kPauseAfterSaveMs);
                });
}

void TVexaRDSMainForm::ReadTextValues(TRDSTxtOptions& options) {
    RunTransfer("Reading text values from RDS.", Tr("Leyendo valores..."), 2, "Reading finished.",
                [&](TProgressForm& progress) {
                    // A field whose read failed keeps what it had.
                    if (auto ps = QueryValue("PS")) {
                        options.PSText = *ps;
                    }
                    WaitMs(kPauseAfterQueryMs);
                    progress.SetProgress(1);
                    if (auto rt = QueryValue("TEXT")) {
                        options.RTText = *rt;
                    }
                    WaitMs(kPauseAfterQueryMs);
                    progress.SetProgress(2);
                    if (auto drts = QueryValue("DRTS")) {
                        options.DRTS = ReadDrts(*drts);
                    }
                    WaitMs(kPauseAfterQueryMs);
                });
    TellUnreadFields();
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
