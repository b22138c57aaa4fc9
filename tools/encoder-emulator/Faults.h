#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace emu {

// A reply of random bytes that always holds a NUL, a CR and a 0xFF and never a '?',
// so it cannot hold the echo of any query and a client finds no value in it.
[[nodiscard]] std::string GarbageReply(std::mt19937& rng);

// The two pieces of a reply sent with a pause between them: the first `at` bytes, or
// the first half (rounded down) when `at` is 0, and the rest (empty when `at` reaches
// the end).
[[nodiscard]] std::pair<std::string, std::string> SplitReply(std::string_view reply,
                                                             std::size_t at = 0);

// The faults of the random mode (--faults SEED): a bad day of a real device.
enum class FaultKind : std::uint8_t { Silent, Garbage, Cut, NeverSilent, Slow, Unplug };

// English name for the traffic log and the soak's summary: "silent", "garbage", ...
[[nodiscard]] const char* FaultName(FaultKind kind);

struct ScheduledFault {
    FaultKind kind = FaultKind::Silent;
    std::chrono::milliseconds after{0};    // from the end of the previous fault
    std::chrono::milliseconds lasting{0};  // how long it stays on
    std::chrono::milliseconds pause{0};    // Cut: the pause inside a reply; Slow: before it
};

// One fault after another from a seed, so a seed repeats a run: a quiet spell of about
// `every` (half to one and a half times it), then a fault of one kind for a while.
// Lengths: silent 5 to 120 s (a power cycle), garbage and cut replies 3 to 30 s, a
// never-silent burst 1 to 10 s, slow replies (0.85 to 1.1 s, around a client's reply
// window) 5 to 60 s, unplugged 2 to 20 s.
class FaultSchedule {
public:
    FaultSchedule(std::uint32_t seed, std::chrono::milliseconds every);
    [[nodiscard]] ScheduledFault Next();

private:
    std::mt19937 rng_;
    std::chrono::milliseconds every_;
};

}  // namespace emu
