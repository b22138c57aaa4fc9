#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/domain/Timing.h"
#include "settings/domain/IniFile.h"
#include "settings/domain/Places.h"

class QWidget;
class ComPort;

// Wall clock and the plain sleep, injected so that tests run in virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual TDateTime Now() = 0;
    // The same moment as milliseconds since 1970 UTC: the schedule reads it through the
    // time zone rules, so that a daylight-saving change is not taken for a clock step.
    [[nodiscard]] virtual int64_t UtcMs() = 0;
    // A pause that processes no window messages.
    virtual void Sleep(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    TDateTime Now() override;
    int64_t UtcMs() override;
    void Sleep(int ms) override;
};

// Message boxes and file dialogs, injected so that tests can answer them.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // Yes/No question; true for "Sí".
    [[nodiscard]] virtual bool Confirm(QWidget* parent, const QString& text) = 0;
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Open-file dialog; returns the chosen path, or an empty string on cancel.
    [[nodiscard]] virtual QString OpenFile(QWidget* parent, const QString& fileName,
                                           const QString& filter, const QString& defaultSuffix) = 0;
};

// A message box's text made to fit on the screen: box texts wrap at spaces, so a long
// run without one (a path, a port name) gets places to wrap, and a run or a text too
// long to read in a box keeps its start and end around an ellipsis.
[[nodiscard]] QString BoxText(const QString& text);
// The program's message box, titled "Vexa RDS", with the text made to fit by BoxText.
[[nodiscard]] std::unique_ptr<QMessageBox> NewMessageBox(QMessageBox::Icon icon,
                                                         const QString& text,
                                                         QMessageBox::StandardButtons buttons,
                                                         QWidget* parent);

// One line on standard error, "vexa-rds: " and the text: what a program without a
// window would otherwise show in a box or its status line.
void ConsoleLine(const QString& text);

// Boxes for a program without a window system, where nobody could answer one: each text
// goes to standard error; a question is answered "No", an open-file dialog cancelled.
class ConsolePrompts final : public Prompts {
public:
    void Warning(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    QString OpenFile(QWidget* parent, const QString& fileName, const QString& filter,
                     const QString& defaultSuffix) override;
};

class WidgetPrompts final : public Prompts {
public:
    void Warning(QWidget* parent, const QString& text) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    QString OpenFile(QWidget* parent, const QString& fileName, const QString& filter,
                     const QString& defaultSuffix) override;
};

// Everything the main window takes from outside.
struct MainFormSeams {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Prompts> prompts;
    QString executablePath;  // the INI file and Logs/ live beside it unless `places` says
    // Where the settings file and the debug log are, and which way they were found
    // (portable, per user, --config); beside executablePath when not set.
    std::optional<SettingsPlaces> places;
    // The encoding a settings file gets when the program creates it (an existing file
    // keeps its own).
    IniEncoding newSettingsEncoding = IniEncoding::Cp1252;
    ComPort* port = nullptr;  // taken over by the main window; a real port when null
    // Whether the desktop offers a notification area; the system is asked when empty.
    std::function<bool()> trayAvailable;
    // The login start entry of this settings file and the command it runs; the options
    // dialog offers no start at login when the entry is empty.
    QString autostartEntry;
    QStringList autostartCommand;
    // No window system (QT_QPA_PLATFORM=offscreen, as a service runs): boxes and status
    // lines also go to standard error, in the same words.
    bool windowless = false;
};
