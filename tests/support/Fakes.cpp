/*
 * Provides test doubles for time, message boxes and the serial device. ScriptedPort adds a
 * listener to VirtualClock. Each Write asks the responder for a reply and schedules it as an
 * arrival at a later virtual time. Advance runs the listeners, which move due arrivals into
 * pending_ and queue an RxChar event; Read also delivers due bytes before taking them. The port's
 * destructor clears every listener on the clock, so the clock must outlive the port.
 */
#include "tests/support/Fakes.h"

#include <QMetaObject>
#include <map>

#include "schedule/domain/LocalTime.h"

TDateTime VirtualClock::Now() {
    if (!followsZone_) {
        return now_;
    }
    const LocalMoment local = ToLocal(utcMs_);
    // The double modulo keeps the result in 0..59999 even for instants before 1970: for utcMs_ =
    // -1 it gives 59999.
    const int64_t msOfMinute = ((utcMs_ % 60'000) + 60'000) % 60'000;
    // The day count plus the fraction of the day: for minuteOfDay 600 and msOfMinute 30000, the
    // time 10:00:30 is added as a fraction of a day.
    return static_cast<double>(local.dayCount) +
           (static_cast<double>(local.minuteOfDay) * 60'000.0 + static_cast<double>(msOfMinute)) /
               kMsPerDay;
}

void VirtualClock::FollowZone(int64_t utcMs) {
    utcMs_ = utcMs;
    followsZone_ = true;
}

// Unlike Advance, a step adds nothing to slept_ and calls no listener, so bytes that fall due are
// only delivered by a later Advance or Read.
void VirtualClock::Step(int64_t ms) {
    utcMs_ += ms;
    now_ += static_cast<double>(ms) / kMsPerDay;
}

void VirtualClock::Advance(int64_t ms) {
    // A zero or negative sleep changes nothing and wakes no listener.
    if (ms <= 0) {
        return;
    }
    now_ += static_cast<double>(ms) / kMsPerDay;
    utcMs_ += ms;
    slept_ += ms;
    // Listeners run after both times have moved, so DeliverDue compares against the new Now().
    for (const auto& listener : listeners) {
        listener();
    }
}

bool FakePrompts::Confirm(QWidget*, const QString& text) {
    confirmations << text;
    if (answers.empty()) {
        return true;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QString FakePrompts::OpenFile(QWidget*, const QString& fileName, const QString& filter,
                              const QString&) {
    lastFileName = fileName;
    lastFilter = filter;
    return fileToOpen;
}

ScriptedPort::ScriptedPort(VirtualClock& clock) : clock_(clock) {
    // The listener captures this; the destructor clears the list so the clock never calls into a
    // destroyed port.
    clock_.listeners.push_back([this] { DeliverDue(); });
    values = {{"PS", "VEXA RDS"}, {"TEXT", std::string(64, ' ')},
              {"DRTS", "0"},      {"PI", "FFFF"},
              {"DI", "1"},        {"PTY", "0"},
              {"MS", "0"},        {"TP", "0"},
              {"TA", "0"}};
    // Sets AF1 to AF9 to "000".
    for (int n = 1; n <= 9; ++n) {
        values["AF" + std::to_string(n)] = "000";
    }
    responder = [this](const std::string& command) -> std::string {
        // A command shorter than 2 characters or without a final CR gets "ERR\r\n". The length
        // check also keeps body non-empty before body.back().
        if (command.size() < 2 || command.back() != '\r') {
            return "ERR\r\n";
        }
        const std::string body = command.substr(0, command.size() - 1);
        // "PS?\r" gets "PS?\r\nVEXA RDS\r\n". An unknown name gets an empty value between the two
        // CR LFs.
        if (body.back() == '?') {
            const std::string name = body.substr(0, body.size() - 1);
            const auto it = values.find(name);
            return body + "\r\n" + (it != values.end() ? it->second : "") + "\r\n";
        }
        // "PI=1234\r" stores "1234" under "PI". A command without '=' changes nothing but is still
        // answered with OK.
        if (const auto eq = body.find('='); eq != std::string::npos) {
            values[body.substr(0, eq)] = body.substr(eq + 1);
        }
        return "OK\r\n";
    };
}

void ScriptedPort::Open() {
    if (openFails) {
        throw PortError(openError, openMayPass);
    }
    lastOpenedName = Settings().port.Name();
    open_ = true;
    emit AfterOpen();
}

void ScriptedPort::Close() {
    if (!open_) {
        ComPort::Close();  // stops a wait for the port
        return;
    }
    open_ = false;
    // Bytes waiting or scheduled are dropped, so a later reopen does not see replies meant for the
    // old connection.
    pending_.clear();
    arrivals_.clear();
    emit AfterClose();
}

void ScriptedPort::ClearBuffers() {
    pending_.clear();
}

int ScriptedPort::Write(const std::string& data) {
    if (!open_) {
        throw PortError("El puerto serie no está abierto.");
    }
    written.push_back(data);
    if (responder) {
        const std::string reply = responder(data);
        if (!reply.empty()) {
            // About 1 ms a character at 9600 bit/s.
            Arrive(reply, static_cast<int64_t>(data.size() + reply.size()));
        }
    }
    return static_cast<int>(data.size());
}

std::string ScriptedPort::Read(int maxCount) {
    // Delivering first lets bytes already due be read without an Advance.
    DeliverDue();
    // A negative maxCount reads nothing.
    const std::string out = pending_.substr(0, static_cast<size_t>(std::max(0, maxCount)));
    pending_.erase(0, out.size());
    return out;
}

void ScriptedPort::Arrive(const std::string& bytes, int64_t afterMs) {
    // Arrivals stay in call order, and DeliverDue stops at the first one not yet due, so an
    // arrival queued later with a shorter delay waits behind it.
    arrivals_.push_back({clock_.Now() + static_cast<double>(afterMs) / kMsPerDay, bytes});
}

void ScriptedPort::Lose(const QString& message) {
    LoseLine(message);
}

void ScriptedPort::DropLine() {
    // Clears state like Close but emits no AfterClose.
    open_ = false;
    pending_.clear();
    arrivals_.clear();
}

void ScriptedPort::DeliverDue() {
    bool arrived = false;
    while (!arrivals_.empty() && arrivals_.front().at <= clock_.Now()) {
        pending_ += arrivals_.front().bytes;
        arrivals_.pop_front();
        arrived = true;
    }
    if (arrived && open_) {
        // Like a real port: the event comes through the event loop, not from inside Read.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Rechecked when the queued call runs, because a Read or Close in between may have
                // emptied the buffer or closed the port. RxChar carries the byte count waiting at
                // that moment.
                if (open_ && !pending_.empty()) {
                    emit RxChar(static_cast<int>(pending_.size()));
                }
            },
            Qt::QueuedConnection);
    }
}
