#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

// The station tab's reads as the encoder receives them, in order: PI?, DI?, PTY?, MS?,
// TP?, TA?, AF1? .. AF9? (carriage returns shown as \r). Spelled out, not taken from the
// program, so that a change to the program's list shows.
inline const std::vector<std::string> kStationQueries = {
    "PI?\\r",  "DI?\\r",  "PTY?\\r", "MS?\\r",  "TP?\\r",  "TA?\\r",  "AF1?\\r", "AF2?\\r",
    "AF3?\\r", "AF4?\\r", "AF5?\\r", "AF6?\\r", "AF7?\\r", "AF8?\\r", "AF9?\\r"};

// What the window looked like each time it wrote to the scripted device: the command
// (carriage returns shown as \r), the virtual time, and the state of the transfer
// frame (window, guard, overlay) at that moment.
struct SeenCommand {
    std::string command;
    TDateTime at = 0;
    bool windowEnabled = true;
    bool timerBusy = false;
    int overlays = 0;   // progress overlays alive
    int barWidth = -1;  // of the overlay, -1 without one
    int stepCount = 0;  // of the overlay
    QString caption;    // of the overlay
};

// Wraps the scripted port's responder to record every command with the window's
// state. Optionally the port fails: the write of command number failOnWrite (1 = the
// first one after the recorder was installed) throws PortError after being recorded.
class TrafficRecorder {
public:
    explicit TrafficRecorder(FormHarness& harness);
    // Puts the responder it wrapped back.
    ~TrafficRecorder();
    TrafficRecorder(const TrafficRecorder&) = delete;
    TrafficRecorder& operator=(const TrafficRecorder&) = delete;

    [[nodiscard]] std::vector<std::string> Commands() const;
    // The commands that set something or save (PS=, TEXT=, SAVE, ...): no queries.
    [[nodiscard]] std::vector<std::string> Settings() const;
    // Milliseconds between the writes of commands a and b (indices into seen).
    [[nodiscard]] int64_t MsBetween(size_t a, size_t b) const;
    void Clear() { seen.clear(); }

    std::vector<SeenCommand> seen;
    int failOnWrite = 0;  // 0: never

private:
    FormHarness& h_;
    std::function<std::string(const std::string&)> inner_;
};

// "\r" shown as the two characters backslash and r, as the harness shows commands.
[[nodiscard]] std::string ShowCr(const std::string& command);
