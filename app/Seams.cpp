/*
 * Supplies the real clock, the message boxes and the file dialogs behind the Clock and Prompts
 * interfaces, plus the text fitting every box goes through. NewMessageBox passes each text through
 * BoxText, which shortens the whole text, then each run between spaces, then adds wrap points to
 * long runs. WidgetPrompts builds its boxes with ExecBox, which lets a caller adjust the box
 * before exec(). ConsolePrompts sends every text to ConsoleLine and answers questions and dialogs
 * on its own.
 */
#include "app/Seams.h"
#include "app/Language.h"

#include <QDateTime>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <functional>

#include "app/QtText.h"

// Day count since 1899-12-30 plus the time of day over kMsPerDay; 1900-01-01 gives a whole part of
// 2.
TDateTime SystemClock::Now() {
    const QDateTime now = QDateTime::currentDateTime();
    static const QDate kEpoch(1899, 12, 30);
    return static_cast<double>(kEpoch.daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / kMsPerDay;
}

int64_t SystemClock::UtcMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

void SystemClock::Sleep(int ms) {
    // Zero or a negative pause returns at once, without a call to msleep.
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

namespace {

// A run without spaces gets a zero-width space every kBreakEvery characters once it is
// longer than kLongRun; a run longer than kMaxRun, or a text longer than kMaxText, is
// shortened in the middle.
constexpr qsizetype kLongRun = 40;
constexpr qsizetype kBreakEvery = 30;
constexpr qsizetype kMaxRun = 200;
constexpr qsizetype kMaxText = 2000;
const QChar kZeroWidthSpace(0x200B);
const QChar kEllipsis(0x2026);

// Keeps the first two thirds and the rest of the last third around one ellipsis. With max 200:
// head 133, tail 66, so 133 + 1 + 66 = 200 characters.
QString Shortened(const QString& text, qsizetype max) {
    if (text.size() <= max) {
        return text;
    }
    qsizetype head = max * 2 / 3;
    qsizetype tail = max - head - 1;
    // Never between the two halves of a surrogate pair.
    if (text.at(head).isLowSurrogate()) {
        --head;
    }
    // right(tail) begins at size - tail, so a low surrogate there would lose its high half; that
    // half is dropped too.
    if (text.at(text.size() - tail).isLowSurrogate()) {
        --tail;
    }
    return text.left(head) + kEllipsis + text.right(tail);
}

QString WithBreaks(const QString& run) {
    if (run.size() <= kLongRun) {
        return run;
    }
    QString out;
    // Room for one zero-width space per kBreakEvery characters and one spare.
    out.reserve(run.size() + run.size() / kBreakEvery + 1);
    qsizetype sinceBreak = 0;
    for (const QChar c : run) {
        // A run of 100 plain characters gets a break before the 31st, 61st and 91st, giving 103
        // characters. A break never splits a surrogate pair: it waits one character instead.
        if (sinceBreak >= kBreakEvery && !c.isLowSurrogate()) {
            out += kZeroWidthSpace;
            sinceBreak = 0;
        }
        out += c;
        ++sinceBreak;
    }
    return out;
}

// Shows the box with the texts of its buttons set; the result of exec().
int ExecBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
            QWidget* parent, const std::function<void(QMessageBox&)>& prepare) {
    // The caller owns the box; prepare runs before exec(), so any button texts it sets are already
    // shown.
    const std::unique_ptr<QMessageBox> box = NewMessageBox(icon, text, buttons, parent);
    prepare(*box);
    return box->exec();
}

}  // namespace

QString BoxText(const QString& text) {
    // The whole text is shortened first, so the runs below come from at most kMaxText characters.
    // The ellipsis is not a space, so it joins the runs on either side of it.
    const QString shown = Shortened(text, kMaxText);
    QString out;
    out.reserve(shown.size());
    QString run;
    // Each run is cut to kMaxRun before the breaks are added, so the breaks never count toward its
    // length.
    const auto endRun = [&] {
        out += WithBreaks(Shortened(run, kMaxRun));
        run.clear();
    };
    for (const QChar c : shown) {
        // Every space character is copied as it is and ends the run before it; an empty text gives
        // an empty result.
        if (c.isSpace()) {
            endRun();
            out += c;
        } else {
            run += c;
        }
    }
    // Ends the last run, which has no space after it.
    endRun();
    return out;
}

std::unique_ptr<QMessageBox> NewMessageBox(QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons, QWidget* parent) {
    return std::make_unique<QMessageBox>(icon, ProgramName(), BoxText(text), buttons, parent);
}

// The OK button speaks the language through Qt's own translation ("Aceptar"); Yes and
// No keep the program's own texts, which carry no underlined letter.
void ConsoleLine(const QString& text) {
    // The text is converted to the local 8-bit encoding for the terminal. The flush makes the line
    // appear at once.
    std::fprintf(stderr, "vexa-rds: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void ConsolePrompts::Warning(QWidget* /*parent*/, const QString& text) {
    ConsoleLine(text);
}

bool ConsolePrompts::Confirm(QWidget* /*parent*/, const QString& text) {
    ConsoleLine(text);
    // Nobody can answer on the console, so every question counts as "No".
    return false;
}

void ConsolePrompts::Error(QWidget* /*parent*/, const QString& text) {
    ConsoleLine(text);
}

QString ConsolePrompts::OpenFile(QWidget* /*parent*/, const QString& /*fileName*/,
                                 const QString& /*filter*/, const QString& /*defaultSuffix*/) {
    return {};
}

void WidgetPrompts::Warning(QWidget* parent, const QString& text) {
    ExecBox(QMessageBox::Warning, text, QMessageBox::Ok, parent, [](QMessageBox&) {});
}

bool WidgetPrompts::Confirm(QWidget* parent, const QString& text) {
    return ExecBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, parent,
                   [](QMessageBox& box) {
                       // Both button texts go through Tr, and No is the default, so pressing Enter
                       // answers No.
                       box.button(QMessageBox::Yes)->setText(Tr("Sí"));
                       box.button(QMessageBox::No)->setText(Tr("No"));
                       box.setDefaultButton(QMessageBox::No);
                   }) == QMessageBox::Yes;
}

void WidgetPrompts::Error(QWidget* parent, const QString& text) {
    ExecBox(QMessageBox::Critical, text, QMessageBox::Ok, parent, [](QMessageBox&) {});
}

QString WidgetPrompts::OpenFile(QWidget* parent, const QString& fileName, const QString& filter,
                                const QString& defaultSuffix) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The filter string lists its filters separated by ";;", and each becomes one name filter.
    dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    // Cancelling, or accepting with nothing selected, both give the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}
