#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

using Clock = std::chrono::steady_clock;

// The encoder's serial output: replies queued in order and sent no faster than the
// line speed, each piece after its own pause, optionally with a filler stream that
// fills every moment nothing else is due. Time is passed in, so it runs in tests
// without waiting.
class Transmitter {
public:
    // baud 0 sends as fast as the reader takes it. capacity bounds the queued bytes.
    Transmitter(int baud, std::size_t capacity);

    // Queues bytes to go out `pause` after everything queued before has been sent
    // (after `now` when nothing is queued). The note comes back from Consume once
    // the last byte has gone. False when the queue is full: the bytes are dropped.
    [[nodiscard]] bool Enqueue(std::string bytes, std::chrono::milliseconds pause, std::string note,
                               Clock::time_point now);

    // A never-silent line: filler bytes whenever no queued byte is due.
    void SetFiller(bool on) { filler_ = on; }

    // The bytes that may be written now (possibly none). Consume must follow with
    // the count actually written, at the same `now`.
    [[nodiscard]] std::string_view Ready(Clock::time_point now);
    // Notes of the pieces completed by these bytes.
    [[nodiscard]] std::vector<std::string> Consume(std::size_t written, Clock::time_point now);

    // When Ready will next offer bytes: `now` or earlier means at once; nullopt when
    // nothing will be sent until more is queued.
    [[nodiscard]] std::optional<Clock::time_point> NextWakeup(Clock::time_point now) const;

    // Queued bytes remain (the filler does not count).
    [[nodiscard]] bool HasPending() const { return !queue_.empty(); }

private:
    struct Piece {
        std::string bytes;
        std::chrono::milliseconds pause;
        std::string note;
    };

    [[nodiscard]] bool Paced() const { return charTime_.count() > 0; }
    [[nodiscard]] Clock::duration Lead() const;
    [[nodiscard]] std::size_t Budget(Clock::time_point now) const;
    void StartHead(Clock::time_point now);

    Clock::duration charTime_{};
    std::size_t chunk_ = 0;
    std::size_t capacity_;
    std::size_t queued_ = 0;
    std::deque<Piece> queue_;
    std::size_t headOffset_ = 0;
    Clock::time_point headDue_{};
    Clock::time_point lineFreeAt_{};
    bool filler_ = false;
    bool readyFromHead_ = false;
    std::string fillerBytes_;
};

}  // namespace emu
