#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <span>
#include <variant>

class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

// A form as a table of rows: a label and the control it names, level with each other, and
// the hint both show. Texts are already in the shown language. Each kind of control has
// its own record; the control is kept in the form's field `keep` points to. Rows are made
// in table order, which is also the order the Tab key follows. The main window's tabs and
// the options dialog are built so.
namespace form {

// The measures of a form's rows: where the labels end and how wide they are, and how tall
// a row's label, field and list are.
struct Grid {
    int labelRight;
    int labelWidth;
    int rowHeight;
    int listHeight;
    int listItems;  // how many entries an open list shows before it scrolls
};

// Where a control sits: its left edge, its top (its label is level with it), its width
// (0 for a check or radio button: as wide as its text) and its height (0: the grid's; a
// button's own is 23).
struct Place {
    int x;
    int y;
    int width;
    int height = 0;
};

enum class Face { Design, FixedPitch };

struct Edit {
    QLineEdit** keep;
    const char* name;
    Place at;
    int maxLength = 0;  // Qt's own limit when 0
    Face face = Face::Design;
    QString text = {};
    QString placeholder = {};
};

struct List {
    QComboBox** keep;
    const char* name;
    Place at;
    QStringList items = {};  // filled later when empty
    // Makes a list of the form's own kind; a plain one when null.
    QComboBox* (*make)(QWidget* parent) = nullptr;
};

struct Check {
    QCheckBox** keep;
    const char* name;
    Place at;
    QString text = {};
    bool checked = false;
};

struct Radio {
    QRadioButton** keep;
    const char* name;
    Place at;
    QString text;
};

struct Push {
    QPushButton** keep;
    const char* name;
    Place at;
    QString text;
};

// A slider of whole steps from `min` to `max`, a tick at each. It is taller than a row: it
// starts 3 pixels above it and its ticks hang below.
struct Slide {
    QSlider** keep;
    const char* name;
    Place at;
    int min;
    int max;
};

// A left-aligned caption as wide as its text, such as a unit after a list.
struct Caption {
    QLabel** keep;
    const char* name;
    int x;
    int y;
    QString text;
};

// A label that shows a text of the program's, not a caption.
struct Text {
    QLabel** keep;
    const char* name;
    Place at;
    int height;
    QString text = {};
    Face face = Face::Design;
};

// The label of a row, right-aligned with its text ending at `right`; none without a
// caption. `right` and `width` 0 are the grid's.
struct Label {
    const char* name = nullptr;
    QString caption = {};
    QLabel** keep = nullptr;
    int right = 0;
    int width = 0;
};

enum class RowOption {
    HintOnLabelOnly = 0x1,  // the control shows a hint of its own, or none
    NotBuddy = 0x2,         // the control carries its own accessible name instead
};
using RowOptions = QFlags<RowOption>;

struct Row {
    Label label;
    std::variant<Edit, List, Check, Radio, Push, Slide, Caption, Text> control;
    QString hint = {};
    QString accessibleName = {};
    RowOptions options = {};
};

void AddRow(QWidget* parent, const Grid& grid, const Row& row);
void AddRows(QWidget* parent, const Grid& grid, std::span<const Row> rows);

// The pieces rows are made of, for what a form places outside its rows.
template <typename W>
W* Make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    if (name != nullptr) {
        w->setObjectName(QString::fromLatin1(name));
    }
    return w;
}
// A label whose text ends at x = right, right-aligned and vertically centred.
QLabel* RightLabel(QWidget* parent, const char* name, const QString& caption, int right, int top,
                   int width, int height);
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int x, int y,
                    int width, int height = 23);
// The fixed-pitch face of the PS and RT fields, at a size in pixels.
[[nodiscard]] QFont FixedFont(int pixelSize, bool bold = false);

}  // namespace form
