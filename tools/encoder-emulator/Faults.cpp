/*
 * Builds the emulator's fault material from a seeded Mersenne Twister. GarbageReply fills a reply
 * with random bytes and plants three control bytes, SplitReply cuts a reply in two around the
 * pause of a cut, FaultName labels each kind, and FaultSchedule draws one fault after another. A
 * schedule takes its draws from its own generator in a fixed order (quiet spell, kind, length,
 * pause), so one seed gives the same day on each run only while that order stays.
 */
#include "tools/encoder-emulator/Faults.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace emu {
namespace {

constexpr std::size_t kMinGarbage = 8;
constexpr std::size_t kMaxGarbage = 48;
constexpr std::array<unsigned char, 3> kNastyBytes = {0x00, 0x0D, 0xFF};
// Every echo ends in '?', so garbage without it can never hold an echo.
constexpr unsigned char kQueryMark = '?';

}  // namespace

std::string GarbageReply(std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> length(kMinGarbage, kMaxGarbage);
    std::uniform_int_distribution<int> byte(0, 254);
    std::string out(length(rng), '\0');
    for (char& c : out) {
        int b = byte(rng);
        // Draws 0 to 254 and moves every value from '?' upward by one, so 63 becomes 64 and 254
        // becomes 255; each of the 255 other byte values is equally likely.
        if (b >= kQueryMark) {
            ++b;  // 255 values without '?', evenly
        }
        c = static_cast<char>(b);
    }
    // One nasty byte in each third, so all three survive.
    const std::size_t third = out.size() / kNastyBytes.size();
    // Lengths start at 8, so a third is at least 2 and this range is never empty. For 8 bytes the
    // third is 2: the planted bytes land in positions 0-1, 2-3 and 4-5, and 6 and 7 stay random.
    // None of the planted bytes is '?' either.
    std::uniform_int_distribution<std::size_t> at(0, third - 1);
    for (std::size_t i = 0; i < kNastyBytes.size(); ++i) {
        out[i * third + at(rng)] = static_cast<char>(kNastyBytes[i]);
    }
    return out;
}

std::pair<std::string, std::string> SplitReply(std::string_view reply, std::size_t at) {
    // An 11-byte reply with at 0 splits into 5 and 6 bytes; at 20 is clamped to 11, which leaves
    // the second piece empty.
    const std::size_t split = at == 0 ? reply.size() / 2 : std::min(at, reply.size());
    return {std::string(reply.substr(0, split)), std::string(reply.substr(split))};
}

const char* FaultName(FaultKind kind) {
    switch (kind) {
        case FaultKind::Silent:
            return "silent";
        case FaultKind::Garbage:
            return "garbage";
        case FaultKind::Cut:
            return "cut";
        case FaultKind::NeverSilent:
            return "never-silent";
        case FaultKind::Slow:
            return "slow";
        case FaultKind::Unplug:
            return "unplugged";
    }
    // Reached only for a value outside the enumerators, such as a cast from a bad number.
    return "?";
}

// An every of zero or less becomes 1 ms, so the quiet-spell range below runs from 0 to 1 at the
// least.
FaultSchedule::FaultSchedule(std::uint32_t seed, std::chrono::milliseconds every)
    : rng_(seed), every_(std::max(every, std::chrono::milliseconds(1))) {}

ScheduledFault FaultSchedule::Next() {
    using std::chrono::milliseconds;
    auto between = [this](long long lo, long long hi) {
        return milliseconds(std::uniform_int_distribution<long long>(lo, hi)(rng_));
    };
    ScheduledFault f;
    // With every at 60000 ms the quiet spell is drawn from 30000 to 90000 ms; the integer division
    // rounds both bounds down.
    f.after = between(every_.count() / 2, every_.count() * 3 / 2);
    // Six kinds, each equally likely; this range has to match the number of enumerators.
    f.kind = static_cast<FaultKind>(std::uniform_int_distribution<int>(0, 5)(rng_));
    switch (f.kind) {
        case FaultKind::Silent:
            f.lasting = between(5'000, 120'000);
            break;
        case FaultKind::Garbage:
            f.lasting = between(3'000, 30'000);
            break;
        case FaultKind::Cut:
            f.lasting = between(3'000, 30'000);
            f.pause = between(150, 400);
            break;
        case FaultKind::NeverSilent:
            f.lasting = between(1'000, 10'000);
            break;
        case FaultKind::Slow:
            f.lasting = between(5'000, 60'000);
            f.pause = between(850, 1'100);
            break;
        case FaultKind::Unplug:
            f.lasting = between(2'000, 20'000);
            break;
    }
    return f;
}

}  // namespace emu
