#pragma once

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "tools/encoder-emulator/CommandInterpreter.h"
#include "tools/encoder-emulator/Faults.h"
#include "tools/encoder-emulator/Line.h"
#include "tools/encoder-emulator/MpxOutput.h"
#include "tools/encoder-emulator/Options.h"
#include "tools/encoder-emulator/TrafficLog.h"
#include "tools/encoder-emulator/Transmitter.h"

namespace emu {

// The running encoder: reads commands from its line (terminal or network client),
// answers them through the transmitter with the chosen faults, logs the traffic, and
// goes away and comes back when unplugged.
class Session {
public:
    // Takes ownership of the line. The traffic log may be closed. The MPX output, when
    // given, follows what the encoder holds and whether it is plugged in.
    Session(const Options& options, Line line, EncoderState initial, TrafficLog& traffic,
            MpxOutput* mpx = nullptr);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Runs until stop becomes non-zero or the hang-up fault ends it; returns the exit
    // status. unplug becoming non-zero unplugs the line now (and is set back to 0).
    // The signals that set the two are blocked except while waiting, under waitMask,
    // so none is missed between a check and the wait.
    [[nodiscard]] int Run(const volatile std::sig_atomic_t& stop,
                          volatile std::sig_atomic_t& unplug, const sigset_t& waitMask);

private:
    // When the loop next wakes up: to write replies that are due (`write`), or at `timer`,
    // the first of the next reply's time, an unplug, a plug and a fault.
    struct Wakeup {
        bool write = false;
        Clock::time_point timer = Clock::time_point::max();
    };
    // The events of the line's descriptors that the wait found (0 for one not waited on).
    struct Ready {
        short data = 0;
        short listener = 0;
    };

    // The steps of Run: the start, the timers due, the wait, and what it found.
    void Begin();
    // Unplugs, plugs back and starts or ends a random fault when due. False when the line
    // could not be unplugged or plugged, which ends the run.
    [[nodiscard]] bool StepTimers(Clock::time_point now, volatile std::sig_atomic_t& unplug);
    [[nodiscard]] Wakeup NextWakeup(Clock::time_point now, int dataFd) const;
    // While hanging up: true once the client has read the last reply, its time is up or the
    // line is gone; until then, the wait is cut short to look again soon.
    [[nodiscard]] bool HangUpDone(Clock::time_point now, int dataFd, Clock::time_point& timer);
    // Waits for the line, the next wake-up or a signal of waitMask; ppoll's result.
    [[nodiscard]] int Wait(Clock::time_point now, const Wakeup& wakeup, int dataFd,
                           const sigset_t& waitMask, Ready& ready) const;
    // Reads what the client sent, or notices that it has gone. False when the terminal
    // itself has failed, which ends the run.
    [[nodiscard]] bool OnData(short events, int dataFd);
    [[nodiscard]] bool ReadInput(int dataFd);
    // A client has knocked: it is taken, or sent away while another one is connected.
    void OnListener();
    // The network client has gone: its connection is closed, and the next one starts anew.
    void ClientGone();

    void OnInput(std::string_view bytes, Clock::time_point now);
    void Answer(const Exchange& ex, Clock::time_point now);
    void Transmit();
    void Show(std::string_view label, std::string_view value) const;
    // A new conversation: nothing queued for the last client, no half command kept.
    void Restart();
    void Note(const std::string& text);
    [[nodiscard]] bool Unplug(Clock::time_point now, std::chrono::milliseconds lasting);
    [[nodiscard]] bool Plug();
    // The random mode: starts the fault due, or ends the one that is on.
    [[nodiscard]] bool StepFault(Clock::time_point now);
    [[nodiscard]] bool FaultOn(FaultKind kind) const { return faultOn_ && fault_.kind == kind; }

    const Options& options_;
    Line line_;
    CommandInterpreter interpreter_;
    Transmitter transmitter_;
    TrafficLog& traffic_;
    MpxOutput* mpx_;
    std::mt19937 rng_;
    long commands_ = 0;
    bool hangingUp_ = false;
    Clock::time_point hangupDeadline_{};
    std::optional<Clock::time_point> drainStart_;  // since when nothing is left to send
    bool overflowReported_ = false;
    Clock::time_point unplugAt_ = Clock::time_point::max();
    Clock::time_point plugAt_ = Clock::time_point::max();
    std::optional<FaultSchedule> schedule_;
    ScheduledFault fault_;
    bool faultOn_ = false;
    Clock::time_point faultAt_ = Clock::time_point::max();  // the next start or end
};

// PS or RT as a receiver shows it, as UTF-8: control bytes become '.'.
[[nodiscard]] std::string ReceiverText(std::string_view bytes);

}  // namespace emu
