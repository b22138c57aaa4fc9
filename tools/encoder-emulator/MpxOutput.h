#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/encoder-emulator/EncoderState.h"
#include "tools/rds-modulator/RdsModulator.h"

namespace emu {

// What the encoder's values look like on the air.
[[nodiscard]] rdsmod::Station StationOf(const EncoderState& state);

// The composite signal of a transmitter fed by this encoder (programme, pilot and the
// RDS of what the encoder holds), as signed 16-bit mono, written in real time to a file
// or a named pipe. A pipe is waited for until a reader opens it, and again after the
// reader goes. Runs on a thread of its own.
class MpxOutput {
public:
    MpxOutput() = default;
    MpxOutput(const MpxOutput&) = delete;
    MpxOutput& operator=(const MpxOutput&) = delete;
    ~MpxOutput();

    // Starts writing; false, with the reason, when the path cannot be used.
    [[nodiscard]] bool Start(const std::string& path, int rate, const EncoderState& state,
                             std::string& error);
    // Takes effect at the next group; a new text toggles the A/B flag, as encoders do.
    void SetState(const EncoderState& state);
    // The encoder without power or its cable cut: the transmitter goes on without RDS.
    void SetRdsOn(bool on) { rdsOn_ = on; }
    void Stop();

private:
    void Run();
    [[nodiscard]] bool Open();
    [[nodiscard]] bool WriteAll(const char* data, std::size_t size);

    std::string path_;
    int rate_ = 0;
    int fd_ = -1;
    bool pipe_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> rdsOn_{true};
    std::mutex mutex_;
    std::optional<rdsmod::Station> pending_;  // guarded by mutex_
    rdsmod::Station station_;                 // the writing thread's
};

}  // namespace emu
