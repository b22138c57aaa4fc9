#include "tools/encoder-emulator/Faults.h"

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
        if (b >= kQueryMark) {
            ++b;  // 255 values without '?', evenly
        }
        c = static_cast<char>(b);
    }
    // One nasty byte in each third, so all three survive.
    const std::size_t third = out.size() / kNastyBytes.size();
    std::uniform_int_distribution<std::size_t> at(0, third - 1);
    for (std::size_t i = 0; i < kNastyBytes.size(); ++i) {
        out[i * third + at(rng)] = static_cast<char>(kNastyBytes[i]);
    }
    return out;
}

std::pair<std::string, std::string> SplitReply(std::string_view reply) {
    const std::size_t half = reply.size() / 2;
    return {std::string(reply.substr(0, half)), std::string(reply.substr(half))};
}

}  // namespace emu
