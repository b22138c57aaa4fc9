// The text tab: edit, accept, cancel, read back, and its static and dynamic layouts.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/Widgets.h"
#include "device/domain/Commands.h"

namespace {

constexpr int kRowGap = 27;           // between the PS row and the RT row, and below the ruler
constexpr int kStateGapStatic = 39;   // "Estado RDS:" below the read button
constexpr int kStateGapDynamic = 35;  // "Estado RDS:" below the scroll row
// ChkScrollTextClick compares the scroll mode box's current index with this value, so it must stay
// that entry's position in the box.
constexpr int kCharsModeIndex = 2;    // "Por caracteres"

}  // namespace

void TVexaRDSMainForm::BtnTxtEditClick() {
    if (!MayEdit()) {
        return;
    }
    FEditing = true;
    SetEditState(true, false);
}

void TVexaRDSMainForm::BtnTxtOkClick() {
    // When DeferWhileExchangeWaits returns true, the click is not handled now; it is given this
    // method and its button.
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::BtnTxtOkClick, BtnTxtOk)) {
        return;
    }
    (void)AcceptTextTab();
}

// Nothing is written unless the network fields pass and the save is confirmed; false leaves the
// options, the device and the editing state untouched.
bool TVexaRDSMainForm::AcceptTextTab() {
    if (!NetworkFieldsValid() || !MaySaveConfirmed()) {
        return false;
    }
    WriteLog("Text parameters changed.");
    FormToOptions();
    SaveSettings();
    // In dynamic mode the device's own scrolling is switched off (DRTS 0, then save). In static
    // mode the values are written and read back into FTxtOptions, and the form is filled from
    // them.
    if (FTxtOptions.TextMode != kStaticTextMode) {
        TurnDeviceTextScrollOff();
        ScheduleAfterTabWrite();
    } else {
        WriteTextValues();
        ScheduleAfterTabWrite();
        ReadTextValues(FTxtOptions);
        KeepScheduleBase(false);
        TxtOptionsToForm(FTxtOptions, true);
    }
    LeaveEditing();
    return true;
}

void TVexaRDSMainForm::BtnTxtCancelClick() {
    TxtOptionsToForm(FTxtOptions, true);
    LeaveEditing();
    FLastPollTime = 0;
}

void TVexaRDSMainForm::BtnTxtReadFromRDSClick() {
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::BtnTxtReadFromRDSClick, BtnTxtReadFromRDS)) {
        return;
    }
    // A fresh default set is filled from the device and only shown; FTxtOptions changes only when
    // the tab is accepted.
    TRDSTxtOptions fromDevice;
    InitTxtOptions(fromDevice);
    ReadTextValues(fromDevice);
    TxtOptionsToForm(fromDevice, false);
}

void TVexaRDSMainForm::CBoxTextModeChange() {
    TxtOptionsToForm(FTxtOptions, false);
}

void TVexaRDSMainForm::CBoxScrollTextModeChange() {
    ChkScrollTextClick();
}

void TVexaRDSMainForm::ChkScrollTextClick() {
    // The three boxes follow the checkbox. The chars-per-block rows show only while the mode box
    // is visible and set to characters, so the static layout, which hides the box, hides them too.
    const bool scroll = ChkScrollText->isEnabled() && ChkScrollText->isChecked();
    for (QComboBox* box : {CBoxScrollTextMode, CBoxSecsPerBlock, CBoxCharsPerBlock}) {
        box->setEnabled(scroll);
    }
    const bool chars =
        !CBoxScrollTextMode->isHidden() && CBoxScrollTextMode->currentIndex() == kCharsModeIndex;
    for (QWidget* w : QList<QWidget*>{CBoxCharsPerBlock, LblCharsPerBlock, LblCharsPerBlock2}) {
        w->setVisible(chars);
    }
}

void TVexaRDSMainForm::TrkDRTSChange() {
    LblDRTSValue->setText(QString::number(TrkDRTS->value()));
}

namespace {

// Moves widgets down (or up) by dy, keeping the anchors in step.
void MoveBy(AnchorLayout* anchors, const QList<QWidget*>& widgets, int dy) {
    // A zero shift returns before the anchors are touched.
    if (dy == 0) {
        return;
    }
    for (QWidget* w : widgets) {
        w->move(w->x(), w->y() + dy);
        anchors->Moved(w);
    }
}

void SetVisible(const QList<QWidget*>& widgets, bool visible) {
    for (QWidget* w : widgets) {
        w->setVisible(visible);
    }
}

}  // namespace

QList<QWidget*> TVexaRDSMainForm::StaticRowWidgets() const {
    return {LblPS, EdPS, LblDRTS, TrkDRTS, LblDRTSValue, BtnTxtReadFromRDS};
}

QList<QWidget*> TVexaRDSMainForm::FileAndScrollWidgets() const {
    return {LblTextFromFile,    ChkTextFromFile,    EdTextFromFile,   BtnTextFromFile,
            LblTextFromNetwork, ChkTextFromNetwork, LblNetworkPort,   EdNetworkPort,
            ChkNetworkOpen,     EdNetworkAllowed,   LblNetworkStatus, LblScrollText,
            ChkScrollText,      CBoxScrollTextMode, LblSecsPerBlock,  CBoxSecsPerBlock,
            LblCharsPerBlock,   CBoxCharsPerBlock,  LblCharsPerBlock2};
}

// Puts the RT row at rtTop, the file and scroll rows below its ruler, and the state
// panel stateGap below `stateAnchor`.
void TVexaRDSMainForm::ArrangeTextRows(int rtTop, QWidget* stateAnchor, int stateGap) {
    // Each group moves by the gap between its target and its current place, so a second call with
    // the same arguments moves nothing. The RT row goes first because the file rows are placed
    // from LblRTGrid's new position. For example, LblRT at 60 with rtTop 87 moves the row by 27.
    MoveBy(TextTabAnchors, {EdRT, LblRTGrid, LblRT}, rtTop - LblRT->y());
    MoveBy(TextTabAnchors, FileAndScrollWidgets(), LblRTGrid->y() + kRowGap - LblTextFromFile->y());
    // This runs last because stateAnchor may be LblScrollText, which the previous step just moved.
    MoveBy(TextTabAnchors,
           {LblRDSState, BvbRDSState, ImgRDSState, LblRDSStatePS, LblRDSStateRT1, LblRDSStateRT2},
           stateAnchor->y() + stateGap - LblRDSState->y());
}

void TVexaRDSMainForm::ShowStaticTextLayout() {
    SetVisible(StaticRowWidgets(), true);
    SetVisible(FileAndScrollWidgets(), false);
    LblRT->setText(Tr("RT:"));
    ArrangeTextRows(LblPS->y() + kRowGap, BtnTxtReadFromRDS, kStateGapStatic);
}

void TVexaRDSMainForm::ShowDynamicTextLayout() {
    SetVisible(StaticRowWidgets(), false);
    SetVisible(FileAndScrollWidgets(), true);
    LblRT->setText(Tr("PS / RT por defecto:"));
    // The RT row takes the hidden PS row's place. ChkScrollTextClick runs afterwards because the
    // SetVisible call above showed the chars-per-block rows whatever the mode.
    ArrangeTextRows(LblPS->y(), LblScrollText, kStateGapDynamic);
    ChkScrollTextClick();
}
