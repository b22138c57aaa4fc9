#pragma once

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

// A picture that reports clicks (the about picture of the top panel).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The front of a car radio drawn by the program: black body, dark display window,
// a round power symbol on each side. The state labels lie over DisplayRect().
class RdsStatePicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    [[nodiscard]] QRect DisplayRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's small dialog font (designed for Tahoma 8 pt): a plain sans serif of
// 11 pixels.
QFont DesignFont();

class QLineEdit;

// Shows `text` whole in a field whose typing stops at `typingLimit` characters; a plain
// setText would cut a longer text (from the device or the settings file) to that limit.
void ShowFieldText(QLineEdit* edit, const QString& text, int typingLimit);
// After an edit: typing stops at `typingLimit` again, or at the length of a longer
// text still in the field.
void KeepTypingLimit(QLineEdit* edit, int typingLimit);

// Moves a window so that it stands centred over its owner; nothing without one.
void CentreOver(QWidget* window, const QWidget* owner);

// A horizontal line after a section heading.
QFrame* MakeBevelLine(QWidget* parent, const char* name, int x, int y, int width);

// Anchors for absolutely placed controls: each registered control keeps its
// distance to the right and/or bottom edge of its parent as the parent grows.
class AnchorLayout : public QObject {
public:
    enum Anchor { Left = 0, Right = 1, Bottom = 2, StretchX = 4, StretchY = 8 };
    AnchorLayout(QWidget* container, QSize designSize);
    void Add(QWidget* widget, int anchors);
    // Re-reads a control's design geometry after code moved it.
    void Moved(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect design;
        int anchors;
    };
    void Apply();
    QWidget* container_;
    QSize design_;
    QSize applied_;  // the size the controls were last placed for
    std::vector<Item> items_;
};
