#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

constexpr std::size_t kPsLength = 8;
constexpr std::size_t kTextLength = 64;
constexpr int kAfCount = 9;
constexpr int kMaxDrts = 4;

// Everything the encoder keeps. Numeric ranges follow the widths of the RDS fields.
struct EncoderState {
    std::string ps = "VEXA RDS";
    std::string text = std::string(kTextLength, ' ');
    int drts = 0;
    int pi = 0xFFFF;
    int di = 1;
    int pty = 0;
    int ms = 0;
    bool tp = false;
    bool ta = false;
    std::array<int, kAfCount> af{};

    bool operator==(const EncoderState&) const = default;
};

// Applies "NAME=argument". False for an unknown name or an argument the field
// does not accept; the state is then unchanged.
[[nodiscard]] bool ApplySetting(EncoderState& state, std::string_view name,
                                std::string_view argument);

// The value the encoder reports for "NAME?", or nullopt for an unknown name.
[[nodiscard]] std::optional<std::string> QueryValue(const EncoderState& state,
                                                    std::string_view name);

// The state as setting lines ("PS=VEXA RDS\n"...), the stored values as given.
[[nodiscard]] std::string StateFileText(const EncoderState& state);

// Applies the setting lines of a state file; blank lines and lines starting with '#'
// are skipped. Returns one message per line that could not be applied.
[[nodiscard]] std::vector<std::string> LoadStateFileText(std::string_view text,
                                                         EncoderState& state);

}  // namespace emu
