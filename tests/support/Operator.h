#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// What an operator does to the real window. Each action fails when the operator could
// not do it: the control is hidden on its page or disabled (also through its window).

inline ::testing::AssertionResult Usable(const QWidget* w) {
    if (w == nullptr) {
        return ::testing::AssertionFailure() << "no such control";
    }
    if (w->isHidden()) {
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " is hidden";
    }
    if (!w->isEnabled()) {
        return ::testing::AssertionFailure() << w->objectName().toStdString() << " is disabled";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Click(QAbstractButton* button) {
    if (auto usable = Usable(button); !usable) {
        return usable;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return ::testing::AssertionSuccess();
}

// Picks an entry with the arrow keys, as the operator does on a closed list; each
// step is an "activated" choice of its own, as it is for the operator.
inline ::testing::AssertionResult Pick(QComboBox* box, int index) {
    if (auto usable = Usable(box); !usable) {
        return usable;
    }
    if (index < 0 || index >= box->count() || index == box->currentIndex()) {
        return ::testing::AssertionFailure()
               << box->objectName().toStdString() << ": nothing to pick at " << index;
    }
    if (box->currentIndex() < 0) {
        QTest::keyClick(box, Qt::Key_Home);
    }
    while (box->currentIndex() < index) {
        QTest::keyClick(box, Qt::Key_Down);
    }
    while (box->currentIndex() > index) {
        QTest::keyClick(box, Qt::Key_Up);
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult PickText(QComboBox* box, const QString& text) {
    const int index = box != nullptr ? box->findText(text, Qt::MatchExactly) : -1;
    if (index < 0) {
        return ::testing::AssertionFailure() << "no entry " << text.toStdString();
    }
    return Pick(box, index);
}

// Replaces the field's text by typing: select all, then the keys.
inline ::testing::AssertionResult Type(QLineEdit* edit, const QString& keys) {
    if (auto usable = Usable(edit); !usable) {
        return usable;
    }
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
    return ::testing::AssertionSuccess();
}
