// The "Programación" tab: the messages between passes of the main text and the weekly
// schedule, each row edited in a small dialog; "Editar", "Aceptar" and "Cancelar" as on
// the other tabs, and the next changes under the tables.
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/Widgets.h"
#include "schedule/ScheduleForms.h"
#include "schedule/ScheduleText.h"

namespace {

// The tab size the geometry below is drawn for; AnchorLayout moves and stretches the widgets from
// it when the tab is resized.
constexpr QSize kTabDesignSize(682, 452);
// The labels end at x 117 and the inputs start at x 123, leaving a gap of 6 pixels.
constexpr int kLabelRight = 117;
constexpr int kInputLeft = 123;
constexpr int kTableWidth = 516;
// The row buttons are 22 pixels square and placed 23 apart, so a column of five spans 114 pixels
// from its first top.
constexpr int kToolLeft = 644;
constexpr int kToolSize = 22;
constexpr int kToolStep = 23;
// The number of next-change labels, and the most boundaries NextBoundaries is asked for.
constexpr int kNextChanges = 3;

// Creates a widget owned by parent and gives it an object name from a Latin-1 literal.
template <typename W>
W* Make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The caption sits 3 pixels above y and ends at kLabelRight; the bevel line starts at the inputs
// and is returned through line so that the caller can anchor it.
QLabel* Heading(QWidget* tab, const char* name, const QString& caption, int y, QFrame** line) {
    auto* label = Make<QLabel>(tab, name);
    label->setText(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, y - 3, kLabelRight, 21);
    *line = MakeBevelLine(tab, (QByteArray(name) + "Line").constData(), kInputLeft, y, 544);
    return label;
}

// A table that fits its width: the column `stretched` takes what the others leave, cut
// with an ellipsis (the whole text is the cell's hint).
QTableWidget* Table(QWidget* tab, const char* name, const QStringList& columns, QRect at,
                    int stretched) {
    auto* table = Make<QTableWidget>(tab, name);
    table->setColumnCount(static_cast<int>(columns.size()));
    table->setHorizontalHeaderLabels(columns);
    // Rows are chosen one whole row at a time and cannot be edited in place: changes go through
    // the dialogs.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    // The row height follows the font, with 6 pixels to spare.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setHighlightSections(false);
    // No horizontal scrolling is needed, because the stretched column takes up what is left of the
    // width.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < table->columnCount(); ++c) {
        table->horizontalHeader()->setSectionResizeMode(
            c, c == stretched ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    // Tab leaves the table instead of moving from cell to cell, so the order set in
    // BuildScheduleTab holds.
    table->setTabKeyNavigation(false);
    table->setGeometry(at);
    return table;
}

// The small pictures of the row buttons: plus, minus, a pencil's line, the arrows.
enum class Glyph { Add, Edit, Remove, Up, Down };

// Draws a 16 by 16 transparent picture with a round 2-pixel pen; the brush fills the arrows'
// triangles.
QIcon GlyphIcon(Glyph glyph, const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    switch (glyph) {
        case Glyph::Add:
            p.drawLine(8, 3, 8, 13);
            p.drawLine(3, 8, 13, 8);
            break;
        case Glyph::Remove:
            p.drawLine(3, 8, 13, 8);
            break;
        case Glyph::Edit:
            p.drawLine(4, 12, 12, 4);
            p.drawLine(3, 14, 6, 14);
            break;
        case Glyph::Up:
            p.drawPolygon(QPolygon({QPoint(8, 4), QPoint(13, 11), QPoint(3, 11)}));
            break;
        case Glyph::Down:
            p.drawPolygon(QPolygon({QPoint(8, 12), QPoint(13, 5), QPoint(3, 5)}));
            break;
    }
    return QIcon(pixmap);
}

QToolButton* RowButton(QWidget* tab, const char* name, Glyph glyph, const QString& what, int y) {
    auto* button = Make<QToolButton>(tab, name);
    // The colour is the tab's button text colour, so the glyph follows the palette.
    button->setIcon(GlyphIcon(glyph, tab->palette().color(QPalette::ButtonText)));
    button->setToolTip(what);
    // The button shows only a picture, so its text goes into both the tooltip and the accessible
    // name.
    button->setAccessibleName(what);
    button->setGeometry(kToolLeft, y, kToolSize, kToolSize);
    return button;
}

QTableWidgetItem* Cell(const QString& text, const QString& tip = {}) {
    auto* item = new QTableWidgetItem(text);
    // Without a tip the cell's own text is the hint, so a text cut short by the stretched column
    // can still be read whole.
    item->setToolTip(tip.isEmpty() ? text : tip);
    return item;
}

// Connects a handler so that an exception escaping it becomes an error box.
template <typename Sender, typename Signal, typename Handler>
void Guarded(QObject* context, Sender* sender, Signal signal, Handler handler) {
    // The handler is copied into the lambda; with context as the receiver, the connection goes
    // away when the context is destroyed.
    QObject::connect(sender, signal, context, [handler] { RunGuarded(handler); });
}

int SelectedRow(const QTableWidget* table) {
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    // With whole rows and single selection, every selected item is in the same row; -1 means no
    // row is selected.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

// Keys on a table while the tab is edited: Insert adds, Delete removes, Enter and F2
// open the row, Ctrl+Up and Ctrl+Down move it.
class TableKeys final : public QObject {
public:
    TableKeys(QObject* parent, std::function<bool(int key, Qt::KeyboardModifiers)> handle)
        : QObject(parent), handle_(std::move(handle)) {}

protected:
    // Only key presses are looked at; returning true takes the key away from the table.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        bool taken = false;
        // An exception leaves taken false, so the table still handles the key after the error box.
        RunGuarded([&] { taken = handle_(key->key(), key->modifiers()); });
        return taken;
    }

private:
    std::function<bool(int, Qt::KeyboardModifiers)> handle_;
};

}  // namespace

void TVexaRDSMainForm::BuildScheduleTab() {
    QWidget* tab = TBSchedule;
    QFrame* messagesLine = nullptr;
    QFrame* programmesLine = nullptr;
    Heading(tab, "LblMessages", Tr("Mensajes:"), 10, &messagesLine);
    ChkRTFixed = Make<QCheckBox>(tab, "ChkRTFixed");
    ChkRTFixed->setText(
        Tr("RT fijo: el RT muestra el texto principal mientras salen los mensajes"));
    ChkRTFixed->setGeometry(kInputLeft, 30, 544, 21);
    // Column 0, the message text, takes up the rest of the width.
    TblMessages = Table(tab, "TblMessages", {Tr("Texto"), Tr("Cuándo"), Tr("Activo")},
                        QRect(kInputLeft, 54, kTableWidth, 116), 0);
    TblMessages->setAccessibleName(Tr("Mensajes"));
    TblMessages->setToolTip(
        Tr("Los mensajes salen en modo Dinámico, entre pasadas del texto "
           "principal, con su mismo modo de desplazamiento y segundos por "
           "bloque"));
    // The five buttons stand at y 54, 77, 100, 123 and 146, beside the table.
    BtnMsgAdd = RowButton(tab, "BtnMsgAdd", Glyph::Add, Tr("Añadir mensaje"), 54);
    BtnMsgEdit =
        RowButton(tab, "BtnMsgEdit", Glyph::Edit, Tr("Modificar mensaje"), 54 + kToolStep * 1);
    BtnMsgRemove =
        RowButton(tab, "BtnMsgRemove", Glyph::Remove, Tr("Quitar mensaje"), 54 + kToolStep * 2);
    BtnMsgUp = RowButton(tab, "BtnMsgUp", Glyph::Up, Tr("Subir mensaje"), 54 + kToolStep * 3);
    BtnMsgDown = RowButton(tab, "BtnMsgDown", Glyph::Down, Tr("Bajar mensaje"), 54 + kToolStep * 4);

    Heading(tab, "LblProgrammes", Tr("Programas:"), 180, &programmesLine);
    // Column 3, the values the programme changes, is the one stretched and cut short.
    TblSchedule = Table(tab, "TblSchedule", {Tr("Nombre"), Tr("Días"), Tr("Horario"), Tr("Cambia")},
                        QRect(kInputLeft, 200, kTableWidth, 140), 3);
    TblSchedule->setAccessibleName(Tr("Programas"));
    TblSchedule->setToolTip(Tr("Fuera de todo programa rigen los valores de las otras pestañas"));
    BtnProgAdd = RowButton(tab, "BtnProgAdd", Glyph::Add, Tr("Añadir programa"), 200);
    BtnProgEdit =
        RowButton(tab, "BtnProgEdit", Glyph::Edit, Tr("Modificar programa"), 200 + kToolStep * 1);
    BtnProgRemove =
        RowButton(tab, "BtnProgRemove", Glyph::Remove, Tr("Quitar programa"), 200 + kToolStep * 2);
    BtnProgUp = RowButton(tab, "BtnProgUp", Glyph::Up, Tr("Subir programa"), 200 + kToolStep * 3);
    BtnProgDown =
        RowButton(tab, "BtnProgDown", Glyph::Down, Tr("Bajar programa"), 200 + kToolStep * 4);

    // The labels are named LblNextChange1 to LblNextChange3 and stand at y 348, 366 and 384.
    for (int i = 0; i < kNextChanges; ++i) {
        const QByteArray name = "LblNextChange" + QByteArray::number(i + 1);
        LblNextChange[i] = Make<QLabel>(tab, name.constData());
        LblNextChange[i]->setGeometry(kInputLeft, 348 + i * 18, 460, 18);
    }

    const auto edit = [tab](const char* name, const QString& caption, int x, int y) {
        auto* b = Make<QPushButton>(tab, name);
        b->setText(caption);
        b->setGeometry(x, y, 73, 23);
        return b;
    };
    // Aceptar and Cancelar start at y 408 and Editar at 424; BtnSchedEditClick moves the first two
    // to Editar's row.
    BtnSchedOk = edit("BtnSchedOk", Tr("Aceptar"), 515, 408);
    BtnSchedCancel = edit("BtnSchedCancel", Tr("Cancelar"), 594, 408);
    BtnSchedEdit = edit("BtnSchedEdit", Tr("Editar"), 594, 424);

    ScheduleTabAnchors = new AnchorLayout(tab, kTabDesignSize);
    using A = AnchorLayout;
    // The lines and the messages table stretch only in width; the schedule table takes up any
    // extra height.
    for (QWidget* w : std::initializer_list<QWidget*>{messagesLine, programmesLine, TblMessages}) {
        ScheduleTabAnchors->Add(w, A::StretchX);
    }
    ScheduleTabAnchors->Add(TblSchedule, A::StretchX | A::StretchY);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnMsgAdd, BtnMsgEdit, BtnMsgRemove, BtnMsgUp,
                                                      BtnMsgDown, BtnProgAdd, BtnProgEdit,
                                                      BtnProgRemove, BtnProgUp, BtnProgDown}) {
        ScheduleTabAnchors->Add(w, A::Right);
    }
    for (QLabel* line : LblNextChange) {
        ScheduleTabAnchors->Add(line, A::Bottom | A::StretchX);
    }
    for (QPushButton* b : {BtnSchedOk, BtnSchedCancel, BtnSchedEdit}) {
        ScheduleTabAnchors->Add(b, A::Right | A::Bottom);
    }
    // Reading order for the Tab key.
    QWidget::setTabOrder(ChkRTFixed, TblMessages);
    // Each widget follows the previous one, from the messages table down to Editar.
    QWidget* previous = TblMessages;
    for (QWidget* w : std::initializer_list<QWidget*>{
             BtnMsgAdd, BtnMsgEdit, BtnMsgRemove, BtnMsgUp, BtnMsgDown, TblSchedule, BtnProgAdd,
             BtnProgEdit, BtnProgRemove, BtnProgUp, BtnProgDown, BtnSchedOk, BtnSchedCancel,
             BtnSchedEdit}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void TVexaRDSMainForm::WireScheduleTab() {
    Guarded(this, BtnSchedEdit, &QPushButton::clicked, [this] { BtnSchedEditClick(); });
    Guarded(this, BtnSchedOk, &QPushButton::clicked, [this] { BtnSchedOkClick(); });
    Guarded(this, BtnSchedCancel, &QPushButton::clicked, [this] { BtnSchedCancelClick(); });
    // The same handlers serve both lists; message picks the buttons and the table.
    for (const bool message : {true, false}) {
        Guarded(this, message ? BtnMsgAdd : BtnProgAdd, &QToolButton::clicked,
                [this, message] { AddScheduleRow(message); });
        Guarded(this, message ? BtnMsgEdit : BtnProgEdit, &QToolButton::clicked,
                [this, message] { EditScheduleRow(message); });
        Guarded(this, message ? BtnMsgRemove : BtnProgRemove, &QToolButton::clicked,
                [this, message] { RemoveScheduleRow(message); });
        Guarded(this, message ? BtnMsgUp : BtnProgUp, &QToolButton::clicked,
                [this, message] { MoveScheduleRow(message, -1); });
        Guarded(this, message ? BtnMsgDown : BtnProgDown, &QToolButton::clicked,
                [this, message] { MoveScheduleRow(message, 1); });
        QTableWidget* table = message ? TblMessages : TblSchedule;
        Guarded(this, table, &QTableWidget::cellDoubleClicked, [this, message] {
            // Only while the tab is edited, which in this tab is whenever Aceptar is enabled.
            if (BtnSchedOk->isEnabled()) {
                EditScheduleRow(message);
            }
        });
        // The row buttons depend on the selected row, so they are set again at each change of
        // selection.
        Guarded(this, table, &QTableWidget::itemSelectionChanged,
                [this] { ShowScheduleButtons(); });
        // The filter is a child of the table, so it is deleted along with the table.
        table->installEventFilter(
            new TableKeys(table, [this, message](int key, Qt::KeyboardModifiers mods) {
                return ScheduleTableKey(message, key, mods.testFlag(Qt::ControlModifier));
            }));
    }
}

bool TVexaRDSMainForm::ScheduleTableKey(bool message, int key, bool ctrl) {
    // Outside an edit the key is left to the table, so the arrows still move the selection.
    if (!BtnSchedOk->isEnabled()) {
        return false;
    }
    if (key == Qt::Key_Insert) {
        AddScheduleRow(message);
    } else if (key == Qt::Key_Delete) {
        RemoveScheduleRow(message);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
        EditScheduleRow(message);
    } else if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Ctrl with Up moves the row up by one, Ctrl with Down down by one; without Ctrl the
        // arrows are left to the table.
        MoveScheduleRow(message, key == Qt::Key_Up ? -1 : 1);
    } else {
        return false;
    }
    return true;
}

// Shows the stored lists, or the ones being edited, and the next changes.
void TVexaRDSMainForm::ScheduleToForm() {
    // Aceptar being enabled marks an edit; the edited copy is shown then, the stored lists
    // otherwise.
    const bool editing = BtnSchedOk->isEnabled();
    const ScheduleSettings& s = editing ? FScheduleEdit : FSchedule;
    // During an edit the box keeps what the operator ticked.
    if (!editing) {
        ChkRTFixed->setChecked(FTxtOptions.RTFixed);
    }
    // The selected rows are read before the tables are filled again and chosen again afterwards if
    // they still exist.
    const int messageRow = SelectedRow(TblMessages);
    TblMessages->setRowCount(static_cast<int>(s.messages.size()));
    for (int row = 0; row < TblMessages->rowCount(); ++row) {
        const RotationMessage& m = s.messages[static_cast<size_t>(row)];
        TblMessages->setItem(row, 0, Cell(ToQ(m.Text)));
        TblMessages->setItem(row, 1, Cell(MessageWhenText(m)));
        TblMessages->setItem(row, 2, Cell(m.Enabled ? Tr("sí") : Tr("no")));
    }
    const int programmeRow = SelectedRow(TblSchedule);
    TblSchedule->setRowCount(static_cast<int>(s.entries.size()));
    for (int row = 0; row < TblSchedule->rowCount(); ++row) {
        const ScheduleEntry& e = s.entries[static_cast<size_t>(row)];
        TblSchedule->setItem(row, 0, Cell(QString::fromStdString(e.Name)));
        TblSchedule->setItem(row, 1, Cell(DaysText(e.Days)));
        TblSchedule->setItem(row, 2, Cell(HoursText(e.Start, e.End)));
        TblSchedule->setItem(row, 3, Cell(ValuesText(e.Values)));
    }
    for (auto [table, row] :
         {std::pair{TblMessages, messageRow}, std::pair{TblSchedule, programmeRow}}) {
        if (row >= 0 && row < table->rowCount()) {
            table->selectRow(row);
        }
    }
    ShowNextChanges();
    ShowScheduleButtons();
}

void TVexaRDSMainForm::ShowNextChanges() {
    const bool editing = BtnSchedOk->isEnabled();
    // During an edit the next changes are those of the edited list, so the operator sees the
    // effect before accepting.
    const Schedule& entries = editing ? FScheduleEdit.entries : FSchedule.entries;
    const std::vector<Boundary> next = NextBoundaries(entries, clock_.UtcMs(), kNextChanges);
    for (int i = 0; i < kNextChanges; ++i) {
        const bool shown = static_cast<size_t>(i) < next.size();
        LblNextChange[i]->setText(
            shown ? NextChangeLine(next[static_cast<size_t>(i)], entries)
                  : (i == 0 ? Tr("Sin programas: rigen los valores de las otras pestañas.")
                            : QString()));
    }
}

void TVexaRDSMainForm::ShowScheduleButtons() {
    const bool editing = BtnSchedOk->isEnabled();
    ChkRTFixed->setEnabled(editing);
    for (const bool message : {true, false}) {
        QTableWidget* table = message ? TblMessages : TblSchedule;
        const int row = SelectedRow(table);
        // The counts come from the edited copy; outside an edit every button is disabled anyway.
        const size_t count = message ? FScheduleEdit.messages.size() : FScheduleEdit.entries.size();
        // Add is enabled only below the limit, for example while there are fewer than kMaxMessages
        // messages.
        const size_t most = message ? kMaxMessages : kMaxScheduleEntries;
        (message ? BtnMsgAdd : BtnProgAdd)->setEnabled(editing && count < most);
        (message ? BtnMsgEdit : BtnProgEdit)->setEnabled(editing && row >= 0);
        (message ? BtnMsgRemove : BtnProgRemove)->setEnabled(editing && row >= 0);
        (message ? BtnMsgUp : BtnProgUp)->setEnabled(editing && row > 0);
        (message ? BtnMsgDown : BtnProgDown)
            ->setEnabled(editing && row >= 0 && row + 1 < table->rowCount());
    }
}

void TVexaRDSMainForm::BtnSchedEditClick() {
    // The schedule is the program's own: it can be prepared before the device is there.
    LeaveEditing();
    FEditing = true;
    // Changes go to this copy; FSchedule, the runner and the rotation stay as they are until
    // Aceptar.
    FScheduleEdit = FSchedule;
    BtnSchedEdit->setEnabled(false);
    BtnSchedEdit->setVisible(false);
    for (QPushButton* b : {BtnSchedOk, BtnSchedCancel}) {
        b->setEnabled(true);
        b->setVisible(true);
        // Aceptar and Cancelar take Editar's row, and the anchor layout is told so that a resize
        // keeps them there.
        b->move(b->x(), BtnSchedEdit->y());
        ScheduleTabAnchors->Moved(b);
    }
    // Runs after Aceptar is enabled, so it shows the edited copy.
    ScheduleToForm();
    TblMessages->setFocus();
}

void TVexaRDSMainForm::BtnSchedOkClick() {
    // While an exchange with the device is pending, the click is handed to DeferWhileExchangeWaits
    // and this call returns.
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::BtnSchedOkClick, BtnSchedOk)) {
        return;
    }
    if (!prompts_.Confirm(this, Tr("¿Desea guardar la programación?"))) {
        return;
    }
    WriteLog("Schedule changed.");
    // Compared before the copy is taken; FRotation.SetMessages is called only when the list
    // differs.
    const bool messagesChanged = FScheduleEdit.messages != FSchedule.messages;
    FSchedule = FScheduleEdit;
    FTxtOptions.RTFixed = ChkRTFixed->isChecked();
    (void)SaveScheduleSettings();
    FScheduleRunner.SetEntries(FSchedule.entries);
    if (messagesChanged) {
        FRotation.SetMessages(FSchedule.messages);
    }
    LeaveEditing();
}

void TVexaRDSMainForm::BtnSchedCancelClick() {
    LeaveEditing();
}

void TVexaRDSMainForm::AddScheduleRow(bool message) {
    // The limit is checked here too, because the Insert key reaches this method without regard to
    // whether the button is enabled.
    if (message) {
        if (FScheduleEdit.messages.size() >= kMaxMessages) {
            return;
        }
        TMessageForm form(this, prompts_);
        if (const std::optional<RotationMessage> m = form.Edit(RotationMessage{})) {
            FScheduleEdit.messages.push_back(*m);
            ScheduleToForm();
            TblMessages->selectRow(TblMessages->rowCount() - 1);
        }
        return;
    }
    if (FScheduleEdit.entries.size() >= kMaxScheduleEntries) {
        return;
    }
    // With no place given, the new programme is checked against every programme of the edited
    // list.
    TScheduleEntryForm form(this, prompts_, FScheduleEdit.entries, std::nullopt);
    ScheduleEntry fresh;
    // A new programme starts as Monday to Friday from minute 420 to minute 600, that is 07:00 to
    // 10:00.
    fresh.Days = *ParseDays("Mon-Fri");
    fresh.Start = 7 * 60;
    fresh.End = 10 * 60;
    if (const std::optional<ScheduleEntry> e = form.Edit(fresh)) {
        FScheduleEdit.entries.push_back(*e);
        ScheduleToForm();
        TblSchedule->selectRow(TblSchedule->rowCount() - 1);
    }
}

void TVexaRDSMainForm::EditScheduleRow(bool message) {
    const int row = SelectedRow(message ? TblMessages : TblSchedule);
    if (row < 0) {
        return;
    }
    const auto at = static_cast<size_t>(row);
    if (message && at < FScheduleEdit.messages.size()) {
        TMessageForm form(this, prompts_);
        if (const std::optional<RotationMessage> m = form.Edit(FScheduleEdit.messages[at])) {
            FScheduleEdit.messages[at] = *m;
        }
    } else if (!message && at < FScheduleEdit.entries.size()) {
        // Its own place is passed so that the programme is not found to share time with itself.
        TScheduleEntryForm form(this, prompts_, FScheduleEdit.entries, at);
        if (const std::optional<ScheduleEntry> e = form.Edit(FScheduleEdit.entries[at])) {
            FScheduleEdit.entries[at] = *e;
        }
    }
    // The tables are refilled even when the dialog was cancelled.
    ScheduleToForm();
}

void TVexaRDSMainForm::RemoveScheduleRow(bool message) {
    QTableWidget* table = message ? TblMessages : TblSchedule;
    const int row = SelectedRow(table);
    if (row < 0) {
        return;
    }
    if (message) {
        // A row is removed at once, without asking the operator.
        FScheduleEdit.messages.erase(FScheduleEdit.messages.begin() + row);
    } else {
        FScheduleEdit.entries.erase(FScheduleEdit.entries.begin() + row);
    }
    ScheduleToForm();
    if (table->rowCount() > 0) {
        // The selection stays on the same row, or on the new last one: removing row 2 of 3 selects
        // row 1.
        table->selectRow(std::min(row, table->rowCount() - 1));
    }
}

void TVexaRDSMainForm::MoveScheduleRow(bool message, int by) {
    QTableWidget* table = message ? TblMessages : TblSchedule;
    const int row = SelectedRow(table);
    const int to = row + by;
    // Moving past either end does nothing: row 0 with by -1 gives -1.
    if (row < 0 || to < 0 || to >= table->rowCount()) {
        return;
    }
    if (message) {
        std::swap(FScheduleEdit.messages[static_cast<size_t>(row)],
                  FScheduleEdit.messages[static_cast<size_t>(to)]);
    } else {
        std::swap(FScheduleEdit.entries[static_cast<size_t>(row)],
                  FScheduleEdit.entries[static_cast<size_t>(to)]);
    }
    ScheduleToForm();
    // The selection follows the row that was moved.
    table->selectRow(to);
}
