/*
 * Builds form rows from records. AddRow first makes the row's optional right-aligned label, level
 * with the control's top. Then std::visit dispatches the control variant to the matching Build
 * overload. That overload creates the widget, stores it through keep and places it, with the grid
 * filling in zero heights. The label becomes the control's buddy, and the accessible name and hint
 * are applied last.
 */
#include "app/Rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <type_traits>

namespace form {

namespace {

constexpr int kButtonHeight = 23;
constexpr int kCheckIndicatorRoom = 32;  // a check box's box, its spacing and the frame

// Writes through keep without checking it, so every control record needs a non-null keep.
template <typename W>
W* Keep(QWidget* parent, W** keep, const char* name) {
    auto* w = Make<W>(parent, name);
    *keep = w;
    return w;
}

// A height of zero or less means the caller's fallback: the grid's row or list height, or 23 for
// buttons.
int HeightOr(const Place& at, int fallback) {
    return at.height > 0 ? at.height : fallback;
}

QWidget* Build(QWidget* parent, const Grid& grid, const Edit& e) {
    QLineEdit* edit = Keep(parent, e.keep, e.name);
    // A maxLength of 0 leaves Qt's default limit in place.
    if (e.maxLength > 0)
        edit->setMaxLength(e.maxLength);
    if (e.face == Face::FixedPitch)
        edit->setFont(FixedFont(12));
    edit->setGeometry(e.at.x, e.at.y, e.at.width, HeightOr(e.at, grid.rowHeight));
    if (!e.text.isEmpty())
        edit->setText(e.text);
    if (!e.placeholder.isEmpty())
        edit->setPlaceholderText(e.placeholder);
    return edit;
}

QWidget* Build(QWidget* parent, const Grid& grid, const List& l) {
    // A null make function gives a plain, non-editable list.
    QComboBox* box = l.make != nullptr ? l.make(parent) : new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(l.name));
    *l.keep = box;
    box->setEditable(false);
    box->addItems(l.items);
    box->setGeometry(l.at.x, l.at.y, l.at.width, HeightOr(l.at, grid.listHeight));
    box->setMaxVisibleItems(grid.listItems);
    return box;
}

QWidget* Build(QWidget* parent, const Grid& grid, const Check& c) {
    QCheckBox* check = Keep(parent, c.keep, c.name);
    if (!c.text.isEmpty())
        check->setText(c.text);
    // A zero width is measured from the text. For example, text 60 pixels wide becomes a box 92
    // pixels wide.
    const int width = c.at.width > 0 ? c.at.width
                                     : check->fontMetrics().horizontalAdvance(check->text()) +
                                           kCheckIndicatorRoom;
    check->setGeometry(c.at.x, c.at.y, width, HeightOr(c.at, grid.rowHeight));
    check->setChecked(c.checked);
    return check;
}

QWidget* Build(QWidget* parent, const Grid& grid, const Radio& r) {
    QRadioButton* radio = Keep(parent, r.keep, r.name);
    radio->setText(r.text);
    const int width = r.at.width > 0 ? r.at.width : radio->sizeHint().width();
    radio->setGeometry(r.at.x, r.at.y, width, HeightOr(r.at, grid.rowHeight));
    return radio;
}

QWidget* Build(QWidget* parent, const Grid&, const Push& p) {
    return *p.keep = Button(parent, p.name, p.text, p.at.x, p.at.y, p.at.width,
                            HeightOr(p.at, kButtonHeight));
}

QWidget* Build(QWidget* parent, const Grid&, const Slide& s) {
    QSlider* slider = Keep(parent, s.keep, s.name);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(s.min, s.max);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // A slider ignores at.height: it is always 27 pixels tall and starts 3 pixels above the row.
    slider->setGeometry(s.at.x, s.at.y - 3, s.at.width, 27);
    return slider;
}

QWidget* Build(QWidget* parent, const Grid& grid, const Caption& c) {
    QLabel* label = Keep(parent, c.keep, c.name);
    label->setText(c.text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label is sized to its text first, then widened by 4 pixels and given the row's height.
    label->adjustSize();
    label->setGeometry(c.x, c.y, label->width() + 4, grid.rowHeight);
    return label;
}

QWidget* Build(QWidget* parent, const Grid&, const Text& t) {
    QLabel* label = Keep(parent, t.keep, t.name);
    if (t.face == Face::FixedPitch)
        label->setFont(FixedFont(12));
    if (!t.text.isEmpty())
        label->setText(t.text);
    // A Text label uses its own height field rather than the grid's row height.
    label->setGeometry(t.at.x, t.at.y, t.at.width, t.height);
    return label;
}

// The top of a row's control, for its label.
int Top(const Row& row) {
    return std::visit(
        [](const auto& c) {
            // A Caption has no Place, only x and y, so its top is read differently.
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, Caption>) {
                return c.y;
            } else {
                return c.at.y;
            }
        },
        row.control);
}

// The row's label, level with its control; none without a name or a caption.
QLabel* RowLabel(QWidget* parent, const Grid& grid, const Row& row) {
    const Label& l = row.label;
    // A name alone still makes a label, with an empty caption.
    if (l.name == nullptr && l.caption.isEmpty()) {
        return nullptr;
    }
    QLabel* label = RightLabel(parent, l.name, l.caption, l.right > 0 ? l.right : grid.labelRight,
                               Top(row), l.width > 0 ? l.width : grid.labelWidth, grid.rowHeight);
    if (l.keep != nullptr) {
        *l.keep = label;
    }
    return label;
}

}  // namespace

QLabel* RightLabel(QWidget* parent, const char* name, const QString& caption, int right, int top,
                   int width, int height) {
    auto* label = Make<QLabel>(parent, name);
    label->setText(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The left edge is right minus width. For example, right 120 and width 100 put the label at x
    // 20.
    label->setGeometry(right - width, top, width, height);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int x, int y,
                    int width, int height) {
    auto* button = Make<QPushButton>(parent, name);
    button->setText(caption);
    button->setGeometry(x, y, width, height);
    return button;
}

QFont FixedFont(int pixelSize, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void AddRow(QWidget* parent, const Grid& grid, const Row& row) {
    QLabel* label = RowLabel(parent, grid, row);
    QWidget* control =
        std::visit([parent, &grid](const auto& c) { return Build(parent, grid, c); }, row.control);
    // A buddy lets the label's '&' mnemonic move focus to the control.
    if (label != nullptr && !row.options.testFlag(RowOption::NotBuddy))
        label->setBuddy(control);
    if (!row.accessibleName.isEmpty())
        control->setAccessibleName(row.accessibleName);
    if (!row.hint.isEmpty()) {
        if (label != nullptr)
            label->setToolTip(row.hint);
        // The label always gets the hint; the control gets it too unless HintOnLabelOnly is set.
        if (!row.options.testFlag(RowOption::HintOnLabelOnly))
            control->setToolTip(row.hint);
    }
}

// Rows are built in span order.
void AddRows(QWidget* parent, const Grid& grid, std::span<const Row> rows) {
    for (const Row& row : rows) {
        AddRow(parent, grid, row);
    }
}

}  // namespace form
