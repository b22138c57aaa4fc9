#pragma once

#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace emu {

// A reply of random bytes that always holds a NUL, a CR and a 0xFF and never a '?',
// so it cannot hold the echo of any query and a client finds no value in it.
[[nodiscard]] std::string GarbageReply(std::mt19937& rng);

// The two pieces of a reply sent with a pause between them: the first half
// (rounded down) and the rest.
[[nodiscard]] std::pair<std::string, std::string> SplitReply(std::string_view reply);

}  // namespace emu
