#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "schedule/domain/Messages.h"
#include "schedule/domain/Schedule.h"

class Prompts;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The small dialogs of the "Programación" tab: one message, one programme. "Aceptar"
// runs the same checks as the settings file's loader and the tabs (texts the encoder
// can show, PS and RT widths, the PTY list, times of day, programmes that share time)
// and says what is wrong in a warning, leaving the dialog open on the field to mend.

// The seven day boxes of a dialog, Monday first.
using DayBoxes = std::array<QCheckBox*, kDaysPerWeek>;

class TMessageForm : public QDialog {
    Q_OBJECT

public:
    TMessageForm(QWidget* owner, Prompts& prompts);
    // Shows the message; the edited one when the operator accepted.
    std::optional<RotationMessage> Edit(const RotationMessage& message);

private:
    void Show(const RotationMessage& message);
    void BtnOkClick();
    void ChkMsgHoursClick();

    Prompts& prompts_;
    std::optional<RotationMessage> result_;
    QLineEdit* EdMsgText = nullptr;
    QComboBox* CBoxMsgEvery = nullptr;
    DayBoxes ChkMsgDays{};
    QCheckBox* ChkMsgHours = nullptr;
    QLineEdit* EdMsgFrom = nullptr;
    QLineEdit* EdMsgTo = nullptr;
    QCheckBox* ChkMsgEnabled = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
};

class TScheduleEntryForm : public QDialog {
    Q_OBJECT

public:
    // `others` is the schedule the programme belongs to, `self` its place there (none
    // for a new one): the programme may not share time with any other.
    TScheduleEntryForm(QWidget* owner, Prompts& prompts, const Schedule& others,
                       std::optional<size_t> self);
    std::optional<ScheduleEntry> Edit(const ScheduleEntry& entry);

private:
    void Show(const ScheduleEntry& entry);
    void BtnOkClick();

    Prompts& prompts_;
    const Schedule& others_;
    std::optional<size_t> self_;
    std::optional<ScheduleEntry> result_;
    QLineEdit* EdProgName = nullptr;
    DayBoxes ChkProgDays{};
    QLineEdit* EdProgStart = nullptr;
    QLineEdit* EdProgEnd = nullptr;
    QLineEdit* EdProgPS = nullptr;
    QLineEdit* EdProgRT = nullptr;
    QComboBox* CBoxProgPTY = nullptr;
    QComboBox* CBoxProgTP = nullptr;
    QComboBox* CBoxProgTA = nullptr;
    QLineEdit* EdProgText = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
};
