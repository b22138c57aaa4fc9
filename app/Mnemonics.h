#pragma once

#include <QList>

class QAbstractButton;
class QTabWidget;
class QWidget;

// Keyboard access by underlined letters. A group is what can be on screen at once (a
// window's common controls and one page of it): its letters are unique, and the same
// caption gets the same letter in every group. Tab captions carry the letter as Qt's
// '&'; buttons keep their text as it is (text() and the accessible name hold no '&'):
// the letter is drawn underlined and Alt+letter clicks the button (a check box toggles).
class Mnemonics {
public:
    explicit Mnemonics(QWidget* window);
    // The captions seen on every page: the tabs' and the common buttons'.
    void AddCommon(QTabWidget* tabs, const QList<QAbstractButton*>& buttons);
    // The buttons of one page; they share letters with no other page's.
    void AddPage(const QList<QAbstractButton*>& buttons);
    // Buttons that were given letters before (a group added to a window later): their
    // letters count as taken by the common captions.
    void Reserve(const QList<QAbstractButton*>& buttons);

    // The letter given to a button (lower case), or a null character.
    [[nodiscard]] static QChar LetterOf(const QAbstractButton* button);

private:
    QWidget* window_;
    QString common_;  // letters taken by the common captions
};
