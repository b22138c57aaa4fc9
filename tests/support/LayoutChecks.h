#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

// What an operator would see as wrong on a page of absolutely placed controls: a
// visible control outside the page, two visible controls on top of each other, a
// caption or list entry cut by its control's width. `overlays` may lie on others.
inline std::vector<std::string> LayoutProblems(QWidget* page,
                                               const QList<QWidget*>& overlays = {}) {
    std::vector<std::string> problems;
    const auto name = [](const QWidget* w) { return w->objectName().toStdString(); };
    QList<QWidget*> shown;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isHidden()) {
            shown << w;
        }
    }
    for (QWidget* w : shown) {
        if (!page->rect().contains(w->geometry())) {
            problems.push_back(name(w) + " lies outside its page");
        }
    }
    // A label covers only its text, placed in its box by its alignment.
    const auto covered = [](const QWidget* w) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label == nullptr || label->text().isEmpty()) {
            return w->geometry();
        }
        const QFontMetrics fm(label->font());
        QSize text(0, 0);
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            text.setWidth(std::max(text.width(), fm.horizontalAdvance(line)));
            text.setHeight(text.height() + fm.height());
        }
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text,
                                   label->contentsRect())
            .translated(label->pos());
    };
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (overlays.contains(a) || overlays.contains(b)) {
                continue;
            }
            if (covered(a).intersects(covered(b))) {
                problems.push_back(name(a) + " overlaps " + name(b));
            }
        }
    }
    for (QWidget* w : shown) {
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            for (const QString& line : label->text().split(QLatin1Char('\n'))) {
                if (fm.horizontalAdvance(line) > label->contentsRect().width()) {
                    problems.push_back(name(w) + " cuts its caption \"" + line.toStdString() +
                                       "\"");
                }
            }
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i) {
                if (fm.horizontalAdvance(box->itemText(i)) > field.width()) {
                    problems.push_back(name(w) + " cuts its entry \"" +
                                       box->itemText(i).toStdString() + "\"");
                }
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !button->text().isEmpty()) {
            // Room for the text and the frame around it.
            constexpr int kButtonFrame = 8;
            const int room =
                button->width() - kButtonFrame - (qobject_cast<QCheckBox*>(w) != nullptr ? 20 : 0);
            if (fm.horizontalAdvance(button->text()) > room) {
                problems.push_back(name(w) + " cuts its caption \"" + button->text().toStdString() +
                                   "\"");
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(w);
                   edit && (edit->property("typingLimit").isValid() || edit->maxLength() <= 64)) {
            // A field made for N characters shows N of its widest one; a field that takes
            // a longer paste than it lets be typed is made for what can be typed.
            constexpr int kEditFrame = 6;
            const int chars = edit->property("typingLimit").isValid()
                                  ? edit->property("typingLimit").toInt()
                                  : edit->maxLength();
            if (fm.horizontalAdvance(QString(chars, QLatin1Char('M'))) >
                edit->width() - kEditFrame) {
                problems.push_back(name(w) + " is too narrow for its characters");
            }
        }
    }
    return problems;
}
