/*
 * Builds the two modal dialogs of the schedule tab: TMessageForm edits one rotation message and
 * TScheduleEntryForm edits one programme. Each constructor lays out named widgets in a form layout
 * and connects Aceptar to its BtnOkClick. Edit fills the widgets through Show, clears result_,
 * runs exec() and returns result_ only when the dialog was accepted. BtnOkClick rebuilds the value
 * from the widgets and checks it. On a fault it warns through Prompts, focuses the field at fault
 * and leaves the dialog open; otherwise it stores result_ and accepts.
 */
#include "schedule/ScheduleForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Mnemonics.h"
#include "app/QtText.h"
#include "app/Seams.h"
#include "app/Widgets.h"
#include "rdstext/domain/TextShaping.h"
#include "schedule/ScheduleText.h"
#include "station/domain/AfCodes.h"

namespace {

// A clock field holds "HH:MM", five characters, and is sized to five of them.
constexpr int kClockChars = 5;
constexpr int kFieldWidth = 420;

// The widget is parented to parent, which then owns it and deletes it with itself, and it gets an
// object name.
template <typename W>
W* Named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit* ClockField(QWidget* parent, const char* name) {
    auto* edit = Named<QLineEdit>(parent, name);
    edit->setMaxLength(kClockChars);
    edit->setToolTip(Tr("Hora del día, HH:MM"));
    // The width is the advance of five "M" glyphs in the field's own font plus 16 pixels of
    // margin.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(kClockChars, u'M')) + 16);
    return edit;
}

// The PS and RT fields type capitals, as the text tab's do.
void TypeCapitals(QLineEdit* edit) {
    // Only textEdited is handled, which Qt emits for typing and not for setText, so the setText
    // below does not run the lambda again. The cursor is saved and restored because setText moves
    // it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

QFont FixedPitch() {
    // The system's fixed-pitch font at 12 pixels, used by the PS, RT and text fields.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

// A row of the seven day boxes.
QWidget* DayRow(QWidget* parent, DayBoxes& boxes, const char* prefix) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each box is named prefix followed by its day number, counting from 0, and stored in boxes at
    // that same index, which is also cast to the Weekday.
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const QByteArray name = QByteArray(prefix) + QByteArray::number(d);
        boxes[static_cast<size_t>(d)] = Named<QCheckBox>(row, name.constData());
        boxes[static_cast<size_t>(d)]->setText(DayShortName(static_cast<Weekday>(d)));
        layout->addWidget(boxes[static_cast<size_t>(d)]);
    }
    // The stretch keeps the day boxes packed to the left of the row.
    layout->addStretch(1);
    return row;
}

DayMask DaysOf(const DayBoxes& boxes) {
    // Each checked box adds its day's bit; no box checked gives 0.
    DayMask days = 0;
    for (int d = 0; d < kDaysPerWeek; ++d) {
        if (boxes[static_cast<size_t>(d)]->isChecked()) {
            days = static_cast<DayMask>(days | DayBit(static_cast<Weekday>(d)));
        }
    }
    return days;
}

void ShowDays(const DayBoxes& boxes, DayMask days) {
    for (int d = 0; d < kDaysPerWeek; ++d) {
        boxes[static_cast<size_t>(d)]->setChecked(HasDay(days, static_cast<Weekday>(d)));
    }
}

// "Aceptar" and "Cancelar" at the foot of a dialog.
std::pair<QPushButton*, QPushButton*> DialogButtons(QDialog* dialog, QVBoxLayout* column) {
    // setDefault lets Enter press Aceptar. Only Cancelar is connected here, to reject; each form
    // connects Aceptar to its own check before accepting.
    auto* ok = Named<QPushButton>(dialog, "BtnOk");
    ok->setText(Tr("Aceptar"));
    ok->setDefault(true);
    auto* cancel = Named<QPushButton>(dialog, "BtnCancel");
    cancel->setText(Tr("Cancelar"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);
    return {ok, cancel};
}

// Setting the buddy lets the label's access letter move the focus to the field it names.
QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A time of day from its field: the minutes, or the fault that names the text.
std::optional<int> ReadClock(QLineEdit* edit, bool endOfDay, std::optional<Fault>& fault) {
    // The text is trimmed before parsing, and the untrimmed-then-trimmed text is what a fault
    // names.
    const std::string text = edit->text().trimmed().toStdString();
    const std::optional<int> minute = ParseClock(text, endOfDay);
    // A fault that is already set is kept, so when two clocks are read in turn and both are bad,
    // the message is about the first.
    if (!minute && !fault) {
        fault = MakeFault(FaultKind::BadClock, TextField::Message, text);
    }
    return minute;
}

// The focused field also gets its text selected when it is a line edit, so it can be typed over at
// once; accept() is never called, so the dialog stays open.
void Refuse(Prompts& prompts, QWidget* dialog, const QString& text, QWidget* field) {
    prompts.Warning(dialog, text);
    if (field != nullptr) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            edit->selectAll();
        }
    }
}

std::optional<std::string> OptionalText(const QLineEdit* edit) {
    const QString text = edit->text();
    // A field holding only spaces counts as empty and gives nullopt; any other text is kept
    // untrimmed.
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return FromQ(text);
}

// The lists of TP and TA: unchanged, on, off.
std::optional<bool> FlagOf(const QComboBox* box) {
    // Index 0 is "(sin cambio)", 1 "activado" and 2 "desactivado"; FlagIndex maps the other way.
    switch (box->currentIndex()) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            return std::nullopt;
    }
}

int FlagIndex(std::optional<bool> flag) {
    return !flag ? 0 : (*flag ? 1 : 2);
}

}  // namespace

// --- one message -----------------------------------------------------------------------

TMessageForm::TMessageForm(QWidget* owner, Prompts& prompts) : QDialog(owner), prompts_(prompts) {
    setObjectName(QStringLiteral("TMessageForm"));
    setWindowTitle(Tr("Mensaje"));
    setFont(DesignFont());
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    column->addLayout(form);

    EdMsgText = Named<QLineEdit>(this, "EdMsgText");
    EdMsgText->setMaxLength(static_cast<int>(kMaxMessageChars));
    EdMsgText->setMinimumWidth(kFieldWidth);
    EdMsgText->setFont(FixedPitch());
    EdMsgText->setToolTip(
        Tr("Campos que se rellenan al salir el mensaje: {nowplaying} (lo que "
           "suena), {time} (la hora) y {date} (la fecha)"));
    form->addRow(Caption(this, Tr("Texto:"), EdMsgText), EdMsgText);

    CBoxMsgEvery = Named<QComboBox>(this, "CBoxMsgEvery");
    // Item i shows the number kMinEvery + i, so an index turns back into a count by adding
    // kMinEvery.
    for (int n = kMinEvery; n <= kMaxEvery; ++n) {
        CBoxMsgEvery->addItem(QString::number(n));
    }
    auto* everyRow = new QHBoxLayout();
    everyRow->addWidget(CBoxMsgEvery);
    everyRow->addWidget(new QLabel(Tr("pasadas del texto principal"), this));
    everyRow->addStretch(1);
    form->addRow(Caption(this, Tr("Cada:"), CBoxMsgEvery), everyRow);

    QWidget* days = DayRow(this, ChkMsgDays, "ChkMsgDay");
    // The Días caption is buddied to the first day box.
    form->addRow(Caption(this, Tr("Días:"), ChkMsgDays[0]), days);

    ChkMsgHours = Named<QCheckBox>(this, "ChkMsgHours");
    ChkMsgHours->setText(Tr("Solo de"));
    // Room for the box, its spacing and the caption in either language.
    ChkMsgHours->setMinimumWidth(ChkMsgHours->fontMetrics().horizontalAdvance(ChkMsgHours->text()) +
                                 32);
    EdMsgFrom = ClockField(this, "EdMsgFrom");
    EdMsgFrom->setAccessibleName(Tr("Desde"));
    EdMsgTo = ClockField(this, "EdMsgTo");
    EdMsgTo->setAccessibleName(Tr("Hasta"));
    auto* hoursRow = new QHBoxLayout();
    hoursRow->addWidget(ChkMsgHours);
    hoursRow->addWidget(EdMsgFrom);
    hoursRow->addWidget(new QLabel(Tr("a"), this));
    hoursRow->addWidget(EdMsgTo);
    hoursRow->addStretch(1);
    form->addRow(Caption(this, Tr("Horario:"), ChkMsgHours), hoursRow);
    // Toggling the box enables or disables both clock fields together.
    connect(ChkMsgHours, &QCheckBox::toggled, this, [this] { ChkMsgHoursClick(); });

    ChkMsgEnabled = Named<QCheckBox>(this, "ChkMsgEnabled");
    ChkMsgEnabled->setText(Tr("Activo"));
    form->addRow(QString(), ChkMsgEnabled);

    std::tie(BtnOk, BtnCancel) = DialogButtons(this, column);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });

    QList<QAbstractButton*> letters = {BtnOk, BtnCancel, ChkMsgHours, ChkMsgEnabled};
    for (QCheckBox* box : ChkMsgDays) {
        letters << box;
    }
    Mnemonics(this).AddCommon(nullptr, letters);
    CentreOver(this, owner);
}

std::optional<RotationMessage> TMessageForm::Edit(const RotationMessage& message) {
    Show(message);
    // result_ is cleared so that a cancelled dialog cannot hand back a value left by an earlier
    // accepted one.
    result_.reset();
    return exec() == QDialog::Accepted ? result_ : std::nullopt;
}

void TMessageForm::Show(const RotationMessage& m) {
    EdMsgText->setText(ToQ(m.Text));
    // Every is clamped before it becomes an index, so a stored value out of range shows as the
    // nearest end and is saved as that on Aceptar.
    CBoxMsgEvery->setCurrentIndex(std::clamp(m.Every, kMinEvery, kMaxEvery) - kMinEvery);
    ShowDays(ChkMsgDays, m.Days);
    // The hours box is checked when From holds a value; the To field is filled on its own from To.
    ChkMsgHours->setChecked(m.From.has_value());
    EdMsgFrom->setText(m.From ? QString::fromStdString(FormatClock(*m.From)) : QString());
    EdMsgTo->setText(m.To ? QString::fromStdString(FormatClock(*m.To)) : QString());
    ChkMsgEnabled->setChecked(m.Enabled);
    // Called directly because setChecked emits toggled only on a change of state, and the fields'
    // enabled state would otherwise stay as it was.
    ChkMsgHoursClick();
}

void TMessageForm::ChkMsgHoursClick() {
    EdMsgFrom->setEnabled(ChkMsgHours->isChecked());
    EdMsgTo->setEnabled(ChkMsgHours->isChecked());
}

void TMessageForm::BtnOkClick() {
    RotationMessage m;
    m.Text = FromQ(EdMsgText->text());
    m.Every = CBoxMsgEvery->currentIndex() + kMinEvery;
    m.Days = DaysOf(ChkMsgDays);
    m.Enabled = ChkMsgEnabled->isChecked();
    std::optional<Fault> fault;
    // field ends as From when From failed, otherwise To; as ReadClock keeps the first fault, a bad
    // To is focused only when From parsed.
    QWidget* field = EdMsgText;
    // With the hours box unchecked From and To stay empty, whatever the clock fields hold.
    if (ChkMsgHours->isChecked()) {
        m.From = ReadClock(EdMsgFrom, false, fault);
        field = fault ? EdMsgFrom : EdMsgTo;
        m.To = ReadClock(EdMsgTo, true, fault);
        if (fault) {
            return Refuse(prompts_, this, FaultText(*fault), field);
        }
    }
    // A fault on the hour window focuses From, a message with no days the first day box, and any
    // other fault the text field.
    if ((fault = MessageFault(m))) {
        const bool aboutHours =
            fault->kind == FaultKind::WindowBackwards || fault->kind == FaultKind::WindowHalf;
        return Refuse(prompts_, this, FaultText(*fault),
                      aboutHours
                          ? static_cast<QWidget*>(EdMsgFrom)
                          : (fault->kind == FaultKind::NoDays ? static_cast<QWidget*>(ChkMsgDays[0])
                                                              : EdMsgText));
    }
    result_ = m;
    accept();
}

// --- one programme ---------------------------------------------------------------------

TScheduleEntryForm::TScheduleEntryForm(QWidget* owner, Prompts& prompts, const Schedule& others,
                                       std::optional<size_t> self)
    : QDialog(owner), prompts_(prompts), others_(others), self_(self) {
    setObjectName(QStringLiteral("TScheduleEntryForm"));
    setWindowTitle(Tr("Programa"));
    setFont(DesignFont());
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    column->addLayout(form);
    // "(sin cambio)" is the first item of the PTY, TP and TA lists and the placeholder of the PS,
    // RT and text fields; index 0 or an empty field is stored as nullopt.
    const QString unchanged = Tr("(sin cambio)");

    EdProgName = Named<QLineEdit>(this, "EdProgName");
    EdProgName->setMaxLength(static_cast<int>(kMaxNameChars));
    EdProgName->setMinimumWidth(kFieldWidth);
    form->addRow(Caption(this, Tr("Nombre:"), EdProgName), EdProgName);
    QWidget* days = DayRow(this, ChkProgDays, "ChkProgDay");
    form->addRow(Caption(this, Tr("Días:"), ChkProgDays[0]), days);

    EdProgStart = ClockField(this, "EdProgStart");
    EdProgEnd = ClockField(this, "EdProgEnd");
    EdProgEnd->setAccessibleName(Tr("Hasta"));
    EdProgEnd->setToolTip(
        Tr("Una hora de fin anterior a la de inicio es del día siguiente; "
           "24:00 es medianoche"));
    auto* hoursRow = new QHBoxLayout();
    hoursRow->addWidget(EdProgStart);
    hoursRow->addWidget(Caption(this, Tr("a"), EdProgEnd));
    hoursRow->addWidget(EdProgEnd);
    hoursRow->addStretch(1);
    form->addRow(Caption(this, Tr("Horario:"), EdProgStart), hoursRow);

    EdProgPS = Named<QLineEdit>(this, "EdProgPS");
    EdProgPS->setMaxLength(kPsWidth);
    EdProgPS->setFont(FixedPitch());
    // The PS field is sized to kPsWidth "M" glyphs in the fixed-pitch font plus 16 pixels.
    EdProgPS->setFixedWidth(QFontMetrics(FixedPitch()).horizontalAdvance(QString(kPsWidth, u'M')) +
                            16);
    EdProgPS->setToolTip(Tr("El PS en modo Estático (el nombre del programa)"));
    TypeCapitals(EdProgPS);
    form->addRow(Caption(this, Tr("PS:"), EdProgPS), EdProgPS);
    EdProgRT = Named<QLineEdit>(this, "EdProgRT");
    EdProgRT->setMaxLength(kRtWidth);
    EdProgRT->setFont(FixedPitch());
    EdProgRT->setMinimumWidth(
        QFontMetrics(FixedPitch()).horizontalAdvance(QString(kRtWidth, u'M')) + 16);
    TypeCapitals(EdProgRT);
    form->addRow(Caption(this, Tr("RT:"), EdProgRT), EdProgRT);

    CBoxProgPTY = Named<QComboBox>(this, "CBoxProgPTY");
    // With "(sin cambio)" first, PTY code n is item n + 1.
    CBoxProgPTY->addItem(unchanged);
    for (const std::string_view item : kPtyItems) {
        CBoxProgPTY->addItem(Tr(std::string(item)));
    }
    CBoxProgPTY->setMaxVisibleItems(16);
    form->addRow(Caption(this, Tr("PTY:"), CBoxProgPTY), CBoxProgPTY);
    CBoxProgTP = Named<QComboBox>(this, "CBoxProgTP");
    CBoxProgTA = Named<QComboBox>(this, "CBoxProgTA");
    // TP and TA get the same three items that FlagOf and FlagIndex map.
    for (QComboBox* box : {CBoxProgTP, CBoxProgTA}) {
        box->addItems({unchanged, Tr("activado"), Tr("desactivado")});
    }
    auto* trafficRow = new QHBoxLayout();
    trafficRow->addWidget(CBoxProgTP);
    trafficRow->addWidget(Caption(this, Tr("TA:"), CBoxProgTA));
    trafficRow->addWidget(CBoxProgTA);
    trafficRow->addStretch(1);
    form->addRow(Caption(this, Tr("TP:"), CBoxProgTP), trafficRow);

    EdProgText = Named<QLineEdit>(this, "EdProgText");
    EdProgText->setMaxLength(static_cast<int>(kMaxMessageChars));
    EdProgText->setFont(FixedPitch());
    EdProgText->setToolTip(
        Tr("El texto principal en modo Dinámico mientras dura el programa; "
           "admite {nowplaying}, {time} y {date}"));
    form->addRow(Caption(this, Tr("Texto principal:"), EdProgText), EdProgText);
    for (QLineEdit* edit : {EdProgPS, EdProgRT, EdProgText}) {
        edit->setPlaceholderText(unchanged);
    }

    std::tie(BtnOk, BtnCancel) = DialogButtons(this, column);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    // Only the buttons and the day boxes are given to Mnemonics here.
    QList<QAbstractButton*> letters = {BtnOk, BtnCancel};
    for (QCheckBox* box : ChkProgDays) {
        letters << box;
    }
    Mnemonics(this).AddCommon(nullptr, letters);
    CentreOver(this, owner);
}

std::optional<ScheduleEntry> TScheduleEntryForm::Edit(const ScheduleEntry& entry) {
    Show(entry);
    // As in the message form, result_ is cleared before exec so that a cancel returns nothing.
    result_.reset();
    return exec() == QDialog::Accepted ? result_ : std::nullopt;
}

void TScheduleEntryForm::Show(const ScheduleEntry& e) {
    EdProgName->setText(QString::fromStdString(e.Name));
    ShowDays(ChkProgDays, e.Days);
    EdProgStart->setText(QString::fromStdString(FormatClock(e.Start)));
    EdProgEnd->setText(QString::fromStdString(FormatClock(e.End)));
    const ProgrammeValues& v = e.Values;
    EdProgPS->setText(v.PS ? ToQ(*v.PS) : QString());
    EdProgRT->setText(v.RT ? ToQ(*v.RT) : QString());
    EdProgText->setText(v.Text ? ToQ(*v.Text) : QString());
    // No PTY, or one outside 0 to kMaxPty, shows as "(sin cambio)" and is then saved as no PTY;
    // PTY 5, for example, selects item 6.
    CBoxProgPTY->setCurrentIndex(v.PTY && *v.PTY >= 0 && *v.PTY <= kMaxPty ? *v.PTY + 1 : 0);
    CBoxProgTP->setCurrentIndex(FlagIndex(v.TP));
    CBoxProgTA->setCurrentIndex(FlagIndex(v.TA));
}

void TScheduleEntryForm::BtnOkClick() {
    ScheduleEntry e;
    e.Name = EdProgName->text().trimmed().toStdString();
    e.Days = DaysOf(ChkProgDays);
    std::optional<Fault> fault;
    // Both clocks are read even when the first fails. The focus goes to the end field only when
    // the start parsed, that is when the end caused the fault.
    const std::optional<int> start = ReadClock(EdProgStart, false, fault);
    const std::optional<int> end = ReadClock(EdProgEnd, true, fault);
    if (fault) {
        return Refuse(prompts_, this, FaultText(*fault), start ? EdProgEnd : EdProgStart);
    }
    // Both values are present here: a clock that does not parse always sets fault, and a fault
    // returned above.
    e.Start = *start;
    e.End = *end;
    ProgrammeValues& v = e.Values;
    v.PS = OptionalText(EdProgPS);
    v.RT = OptionalText(EdProgRT);
    v.Text = OptionalText(EdProgText);
    // Index 0 stores no PTY; index n stores code n - 1.
    if (CBoxProgPTY->currentIndex() > 0) {
        v.PTY = CBoxProgPTY->currentIndex() - 1;
    }
    v.TP = FlagOf(CBoxProgTP);
    v.TA = FlagOf(CBoxProgTA);
    // A fault on a text field focuses that field. Other faults focus by kind: no days the first
    // day box, an empty span the end clock, anything else the name.
    if ((fault = EntryFault(e))) {
        QWidget* field = EdProgName;
        switch (fault->field) {
            case TextField::PS:
                field = EdProgPS;
                break;
            case TextField::RT:
                field = EdProgRT;
                break;
            case TextField::MainText:
                field = EdProgText;
                break;
            default:
                field = fault->kind == FaultKind::NoDays ? static_cast<QWidget*>(ChkProgDays[0])
                        : fault->kind == FaultKind::EmptySpan ? EdProgEnd
                                                              : EdProgName;
        }
        return Refuse(prompts_, this, FaultText(*fault), field);
    }
    // Overlap with the other programmes is checked only once the entry is valid on its own; self_
    // goes along with others_, and the warning names both programmes and focuses the start clock.
    if (const std::optional<Overlap> overlap = FindOverlap(others_, e, self_)) {
        return Refuse(prompts_, this,
                      OverlapText(*overlap, QString::fromStdString(e.Name),
                                  QString::fromStdString(others_[overlap->other].Name)),
                      EdProgStart);
    }
    result_ = e;
    accept();
}
