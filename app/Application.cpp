/*
 * Sends every event delivered by the application object through RunGuarded. An escaping exception
 * becomes a message for the sink set with SetUnhandledErrorSink, or goes to stderr while no sink
 * is set or a report is already being shown.
 */
#include "app/Application.h"
#include "app/Language.h"

#include <cstdio>
#include <exception>

namespace {

std::function<void(const QString&)>& Sink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

bool& Reporting() {
    static bool reporting = false;
    return reporting;
}

}  // namespace

void SetUnhandledErrorSink(std::function<void(const QString&)> sink) {
    Sink() = std::move(sink);
}

void ReportUnhandledError(const QString& message) {
    // An error raised while its box is shown must not open boxes without end.
    if (Reporting() || !Sink()) {
        std::fprintf(stderr, "vexa-rds: %s\n", message.toLocal8Bit().constData());
        return;
    }
    Reporting() = true;
    Sink()(message);
    Reporting() = false;
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ReportUnhandledError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportUnhandledError(Tr("Error desconocido."));
    }
}

VexaApplication::VexaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VexaApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    // When the handler throws, result keeps its false, so the event counts as not handled and the
    // program goes on.
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
