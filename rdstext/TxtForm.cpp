// The copies between the text settings and the text tab.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/Widgets.h"
#include "device/domain/Commands.h"

namespace {

// The list's number, or `previous` when nothing readable is selected.
int32_t ListNumber(const QComboBox* box, int32_t previous) {
    return ReadIntOr(box->currentText().toStdString(), previous);
}

void SelectText(QComboBox* box, int32_t value) {
    box->setCurrentIndex(box->findText(QString::number(value), Qt::MatchExactly));
}

}  // namespace

void TVexaRDSMainForm::FormToOptions() {
    FTxtOptions.TextMode = static_cast<uint8_t>(CBoxTextMode->currentIndex());
    FTxtOptions.PSText = FromQ(EdPS->text());
    FTxtOptions.RTText = FromQ(EdRT->text());
    FTxtOptions.DRTS = TrkDRTS->value();
    FTxtOptions.ReadFromFile = ChkTextFromFile->isChecked();
    FTxtOptions.TextFileName = EdTextFromFile->text().toStdString();
    FTxtOptions.ScrollText = ChkScrollText->isChecked();
    FTxtOptions.TextScrollMode = static_cast<uint8_t>(CBoxScrollTextMode->currentIndex());
    FTxtOptions.SecsPerBlock = ListNumber(CBoxSecsPerBlock, FTxtOptions.SecsPerBlock);
    FTxtOptions.CharsPerBlock = ListNumber(CBoxCharsPerBlock, FTxtOptions.CharsPerBlock);
    FTxtOptions.SaveEveryBlock = ChkSaveEveryBlock->isChecked();
    FTxtOptions.ReadFromNetwork = ChkTextFromNetwork->isChecked();
    FTxtOptions.NetworkPort = ReadIntOr(EdNetworkPort->text().toStdString(), 0);
    FTxtOptions.NetworkOpen = ChkNetworkOpen->isChecked();
    FTxtOptions.NetworkAllowed = EdNetworkAllowed->text().simplified().toStdString();
    StationFormToOptions();
    ApplyTextSources();
}

// A copy on purpose: setting each control runs its change handlers, and the record
// shown (often FTxtOptions) must stay as it was for the fields set after.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void TVexaRDSMainForm::TxtOptionsToForm(TRDSTxtOptions options, bool setMode) {
    if (setMode) {
        CBoxTextMode->setCurrentIndex(options.TextMode < CBoxTextMode->count() ? options.TextMode
                                                                               : -1);
    }
    ShowFieldText(EdPS, ToQ(options.PSText), kPsWidth);
    ShowFieldText(EdRT, ToQ(options.RTText), kRtWidth);
    TrkDRTS->setValue(options.DRTS);
    // As the fields show them, so that "Aceptar" can tell what the operator changed.
    FShownTxt.PSText = FromQ(EdPS->text());
    FShownTxt.RTText = FromQ(EdRT->text());
    FShownTxt.DRTS = TrkDRTS->value();
    TrkDRTSChange();
    ChkTextFromFile->setChecked(options.ReadFromFile);
    EdTextFromFile->setText(QString::fromStdString(options.TextFileName));
    ChkScrollText->setChecked(options.ScrollText);
    CBoxScrollTextMode->setCurrentIndex(
        options.TextScrollMode < CBoxScrollTextMode->count() ? options.TextScrollMode : -1);
    SelectText(CBoxSecsPerBlock, options.SecsPerBlock);
    SelectText(CBoxCharsPerBlock, options.CharsPerBlock);
    ChkSaveEveryBlock->setChecked(options.SaveEveryBlock);
    ChkTextFromNetwork->setChecked(options.ReadFromNetwork);
    EdNetworkPort->setText(QString::number(options.NetworkPort));
    ChkNetworkOpen->setChecked(options.NetworkOpen);
    EdNetworkAllowed->setText(QString::fromStdString(options.NetworkAllowed));
    if (CBoxTextMode->currentIndex() == kDynamicTextMode) {
        ShowDynamicTextLayout();
    } else {
        ShowStaticTextLayout();
    }
    ShowUnreadMarks();
    RefreshRDSState();
}
