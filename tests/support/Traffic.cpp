/*
 * Records each command written to the scripted port together with the window's state at that
 * moment. It does so by swapping the port's responder for a wrapper that forwards to the responder
 * it replaced. The destructor puts that responder back, so a recorder must not outlive the harness
 * it was built on.
 */
#include "tests/support/Traffic.h"

#include <QLabel>

#include "app/ProgressUnit.h"

std::string ShowCr(const std::string& command) {
    std::string out;
    for (const char c : command) {
        out += c == '\r' ? std::string("\\r") : std::string(1, c);
    }
    return out;
}

TrafficRecorder::TrafficRecorder(FormHarness& harness)
    : h_(harness), inner_(harness.port->responder) {
    // The snapshot is taken before the inner responder answers, so it shows the window as it was
    // when it wrote.
    h_.port->responder = [this](const std::string& command) {
        SeenCommand s;
        s.command = ShowCr(command);
        s.at = h_.clock->Now();
        s.windowEnabled = h_.form->isEnabled();
        s.timerBusy = h_.access->TimerBusy();
        const auto overlays = h_.form->findChildren<TProgressForm*>();
        s.overlays = static_cast<int>(overlays.size());
        if (!overlays.isEmpty()) {
            s.barWidth = overlays.front()->BarWidth();
            s.stepCount = overlays.front()->StepCount();
            if (const auto* label = overlays.front()->findChild<QLabel*>("LblProgress")) {
                s.caption = label->text();
            }
        }
        seen.push_back(s);
        // The count runs from installation or the last Clear; the throw comes after recording, so
        // the failed write is still in seen.
        if (failOnWrite > 0 && static_cast<int>(seen.size()) == failOnWrite) {
            throw PortError("Error de escritura en el puerto serie.");
        }
        return inner_ ? inner_(command) : std::string();
    };
}

TrafficRecorder::~TrafficRecorder() {
    h_.port->responder = inner_;
}

std::vector<std::string> TrafficRecorder::Commands() const {
    std::vector<std::string> out;
    for (const SeenCommand& s : seen) {
        out.push_back(s.command);
    }
    return out;
}

std::vector<std::string> TrafficRecorder::Settings() const {
    std::vector<std::string> out;
    for (const SeenCommand& s : seen) {
        // Any command containing '?' counts as a query and is left out.
        if (s.command.find('?') == std::string::npos) {
            out.push_back(s.command);
        }
    }
    return out;
}

int64_t TrafficRecorder::MsBetween(size_t a, size_t b) const {
    return ElapsedMs(seen.at(a).at, seen.at(b).at);
}
