#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Seams.h"
#include "device/ComPort.h"

// Virtual time: Now() moves only when someone sleeps, so a 10-second poll costs no
// wall time. Listeners hear every advance (the scripted port delivers due bytes).
//
// Now() is a day count set freely; UtcMs() moves along with it. FollowZone() ties the
// two together as the system does: from then on Now() is the wall clock of the UTC
// instant under the time zone rules in force (TZ), daylight-saving changes included.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(TDateTime start = 46'000.5)
        : now_(start), utcMs_(static_cast<int64_t>((start - 25'569.0) * kMsPerDay)) {}
    TDateTime Now() override;
    int64_t UtcMs() override { return utcMs_; }
    void Sleep(int ms) override { Advance(ms); }
    void Advance(int64_t ms);
    void SetNow(TDateTime now) { now_ = now; }
    // From now on the clock is this UTC instant read in the time zone in force.
    void FollowZone(int64_t utcMs);
    // The clock set by hand or by NTP: it jumps without anyone sleeping.
    void Step(int64_t ms);
    [[nodiscard]] int64_t SleptMs() const { return slept_; }
    std::vector<std::function<void()>> listeners;

private:
    TDateTime now_;
    int64_t utcMs_;
    bool followsZone_ = false;
    int64_t slept_ = 0;
};

// Message boxes answered by the test; every box is recorded.
class FakePrompts final : public Prompts {
public:
    void Warning(QWidget*, const QString& text) override { warnings << text; }
    bool Confirm(QWidget*, const QString& text) override;
    void Error(QWidget*, const QString& text) override { errors << text; }
    QString OpenFile(QWidget*, const QString& fileName, const QString& filter,
                     const QString& suffix) override;

    QStringList warnings;
    QStringList confirmations;
    QStringList errors;
    std::deque<bool> answers;  // answers to Confirm, Yes when empty
    QString fileToOpen;        // empty: the dialog is cancelled
    QString lastFilter;
    QString lastFileName;
};

// A device behind the port's interface: commands are recorded, replies come from a
// responder and arrive in virtual time, delivered through the RxChar event like a
// real port's.
class ScriptedPort final : public ComPort {
public:
    explicit ScriptedPort(VirtualClock& clock);
    ~ScriptedPort() override { clock_.listeners.clear(); }

    bool Connected() const override { return open_; }
    void Open() override;
    void Close() override;
    void ClearBuffers() override;
    int Write(const std::string& data) override;
    std::string Read(int maxCount) override;

    // Bytes that arrive `afterMs` from now.
    void Arrive(const std::string& bytes, int64_t afterMs = 1);
    // The port vanishes (adapter pulled): the loss reported once, and the port closed
    // or, with reopening on, waiting for it (Open() is then tried again).
    void Lose(const QString& message);

    // What the device answers to one command; empty means silence. The default
    // answers queries like the encoder does (echo, CR LF, value, CR LF) from `values`.
    std::function<std::string(const std::string& command)> responder;
    std::vector<std::string> written;
    bool openFails = false;
    bool openMayPass = false;  // the failure may pass (missing, busy): it may be waited for
    std::string openError = "No se pudo abrir el puerto serie ttyFAKE: No such file or directory";
    std::string lastOpenedName;
    // Values the default responder reports, by query name ("PS", "PI", ...).
    std::map<std::string, std::string> values;

protected:
    void DropLine() override;

private:
    void DeliverDue();
    VirtualClock& clock_;
    bool open_ = false;
    std::string pending_;
    struct Arrival {
        TDateTime at;
        std::string bytes;
    };
    std::deque<Arrival> arrivals_;
};
