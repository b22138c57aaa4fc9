/*
 * Gives buttons and tab captions keyboard letters that are unique within a group, and makes those
 * letters work. ChooseLetter picks a letter that is not yet taken. Give stores the letter on the
 * button as a property, adds an Alt+letter shortcut and sets the window's shared MnemonicStyle.
 * That style inserts '&' into a copy of the caption only while drawing, so the button's own text
 * stays plain. AddCommon must run before AddPage, because each page starts from the letters the
 * common captions hold at that moment.
 */
#include "app/Mnemonics.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QTabWidget>

namespace {

// Name of the button property that holds the chosen lower-case letter; Give writes it, and
// LetterOf and the style read it.
constexpr const char* kLetterProperty = "vexaMnemonic";

// Only the ASCII letters a to z count, compared after lowering, so digits, punctuation and
// accented letters never become mnemonics.
bool Usable(QChar c) {
    return c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('z');
}

// The first letter of the caption not yet taken: a word's first letter before any
// other, as the operator looks for it.
QChar ChooseLetter(const QString& caption, const QString& taken) {
    // Word-initial characters come first, then the whole caption, so a word start always wins. For
    // example, "Save file" with "s" taken gives candidates "Sf" followed by "Save file", and the
    // result is 'f'.
    QString candidates;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (i == 0 || !caption.at(i - 1).isLetterOrNumber()) {
            candidates += caption.at(i);
        }
    }
    candidates += caption;
    for (const QChar c : candidates) {
        if (Usable(c) && !taken.contains(c.toLower())) {
            return c.toLower();
        }
    }
    // No usable free letter gives a null character, which Give and AddCommon treat as "no
    // mnemonic".
    return {};
}

// The caption with its letter marked by '&' for the style to underline; the first
// occurrence, without regard to case.
QString Marked(const QString& text, QChar letter) {
    // Existing ampersands are doubled first so they show literally. Each "&&" pair is stepped over
    // as a unit, and the marker goes before the first matching letter. For example, "R&B" with 'b'
    // becomes "R&&&B", shown as "R&B" with B underlined.
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped.at(i) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (escaped.at(i).toLower() == letter) {
            escaped.insert(i, QLatin1Char('&'));
            break;
        }
    }
    return escaped;
}

// Draws a button's caption with its letter underlined.
class MnemonicStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The widget may be any widget or none; LetterOf returns null for a non-button, so such
        // widgets fall through to the plain drawing.
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const auto* buttonOption = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool label = element == CE_PushButtonLabel || element == CE_CheckBoxLabel ||
                           element == CE_RadioButtonLabel;
        const QChar letter = Mnemonics::LetterOf(button);
        if (label && buttonOption != nullptr && !letter.isNull()) {
            // Only the label elements are changed, and on a copy of the option, so the button's
            // text() and accessible name never contain the '&'.
            QStyleOptionButton marked = *buttonOption;
            marked.text = Marked(buttonOption->text, letter);
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Asking for underlines always makes the letters visible at all times, not only while Alt
        // is held.
        if (hint == SH_UnderlineShortcut) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A null letter leaves the button untouched: no property, no shortcut and no style change.
void Give(QAbstractButton* button, QChar letter, QWidget* window) {
    if (letter.isNull()) {
        return;
    }
    button->setProperty(kLetterProperty, QVariant::fromValue(letter));
    // A shortcut of its own: the button's setText() resets the button's shortcut. It
    // works while its button is on screen and enabled.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter.toUpper()), button);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // A radio button takes focus before it is clicked, so the keyboard focus lands on the
        // choice just made.
        if (button->isCheckable() && qobject_cast<QRadioButton*>(button) != nullptr) {
            button->setFocus(Qt::ShortcutFocusReason);
        }
        button->click();
    });
    // One MnemonicStyle is shared by all of a window's buttons. It is found as a direct child of
    // the window and is owned by it, so it is deleted with the window.
    auto* style = window->findChild<MnemonicStyle*>(QString(), Qt::FindDirectChildrenOnly);
    if (style == nullptr) {
        style = new MnemonicStyle();
        style->setParent(window);
    }
    button->setStyle(style);
}

}  // namespace

Mnemonics::Mnemonics(QWidget* window) : window_(window) {}

void Mnemonics::AddCommon(QTabWidget* tabs, const QList<QAbstractButton*>& buttons) {
    for (QAbstractButton* b : buttons) {
        // Common buttons and tabs draw from the same letter pool, common_, so none of them repeats
        // a letter.
        const QChar letter = ChooseLetter(b->text(), common_);
        Give(b, letter, window_);
        common_ += letter;
    }
    if (tabs == nullptr) {
        return;
    }
    for (int i = 0; i < tabs->count(); ++i) {
        const QString caption = tabs->tabText(i);
        const QChar letter = ChooseLetter(caption, common_);
        if (!letter.isNull()) {
            // Tabs get a real '&' in their text, because the tab bar handles mnemonics itself. A
            // tab with no free letter keeps its caption unchanged.
            tabs->setTabText(i, Marked(caption, letter));
            common_ += letter;
        }
    }
}

void Mnemonics::AddPage(const QList<QAbstractButton*>& buttons) {
    // Working on a copy means page letters never enter common_, so separate pages may reuse the
    // same letters.
    QString taken = common_;
    for (QAbstractButton* b : buttons) {
        const QChar letter = ChooseLetter(b->text(), taken);
        Give(b, letter, window_);
        taken += letter;
    }
}

// Reads letters already stored on the buttons by an earlier Give and adds them to common_, so
// captions added later avoid them.
void Mnemonics::Reserve(const QList<QAbstractButton*>& buttons) {
    for (const QAbstractButton* b : buttons) {
        const QChar letter = LetterOf(b);
        if (!letter.isNull()) {
            common_ += letter;
        }
    }
}

// A null button, or one without the property, gives a null character.
QChar Mnemonics::LetterOf(const QAbstractButton* button) {
    if (button == nullptr) {
        return {};
    }
    const QVariant letter = button->property(kLetterProperty);
    return letter.isValid() ? letter.value<QChar>() : QChar();
}
