#pragma once

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "tools/encoder-emulator/CommandInterpreter.h"
#include "tools/encoder-emulator/Options.h"
#include "tools/encoder-emulator/Pty.h"
#include "tools/encoder-emulator/TrafficLog.h"
#include "tools/encoder-emulator/Transmitter.h"

namespace emu {

// The running encoder: reads commands from the pseudo-terminal, answers them
// through the transmitter with the chosen faults, logs the traffic.
class Session {
public:
    // Takes ownership of the terminal's descriptors. The traffic log may be closed.
    Session(const Options& options, PtyPair pty, EncoderState initial, TrafficLog& traffic);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Runs until stop becomes non-zero or the hang-up fault ends it; returns the exit
    // status. The signals that set stop are blocked except while waiting, under
    // waitMask, so none is missed between a check and the wait.
    [[nodiscard]] int Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

private:
    void OnInput(std::string_view bytes, Clock::time_point now);
    void Answer(const Exchange& ex, Clock::time_point now);
    void Transmit();
    [[nodiscard]] bool SlaveDrained() const;
    void Show(std::string_view label, std::string_view value) const;
    void CloseTerminal();

    const Options& options_;
    PtyPair pty_;
    CommandInterpreter interpreter_;
    Transmitter transmitter_;
    TrafficLog& traffic_;
    std::mt19937 rng_;
    long commands_ = 0;
    bool hangingUp_ = false;
    Clock::time_point hangupDeadline_{};
    bool overflowReported_ = false;
};

// Writes text to path through a temporary file and a rename, so a reader never sees
// half a file. Sets error on failure.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view text,
                                       std::string& error);

// PS or RT as a receiver shows it, as UTF-8: control bytes become '.'.
[[nodiscard]] std::string ReceiverText(std::string_view bytes);

}  // namespace emu
