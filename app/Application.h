#pragma once

#include <QApplication>
#include <functional>

// The application object: the one place where an exception that escaped an event
// handler becomes an error message box, after which the program goes on.
class VexaApplication : public QApplication {
public:
    VexaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the message of an exception that no handler caught. The main window sets
// where it goes (its prompts); until then it goes to stderr.
void SetUnhandledErrorSink(std::function<void(const QString&)> sink);
void ReportUnhandledError(const QString& message);
// Runs a handler, turning an escaping exception into the error report.
void RunGuarded(const std::function<void()>& handler);
