#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// How many alternative frequencies the encoder holds (AF1..AF9).
inline constexpr int kAfCount = 9;

// Station parameters as the program believes the encoder holds them.
// Never stored in the settings file.
struct TRDSAdvOptions {
    int32_t PI = 0xFFFF;
    int32_t DI = 1;   // 0 mono, 1 stereo
    int32_t PTY = 0;  // RBDS programme type 0..31
    int32_t MS = 0;   // 0 music, 1 speech
    bool TP = false;
    bool TA = false;
    std::array<double, kAfCount> AF{};  // AF1..AF9 in MHz at [0]..[8]; 0.0 = not used

    bool operator==(const TRDSAdvOptions&) const = default;
};

void InitAdvOptions(TRDSAdvOptions& options);

// The PI field holds what the device can take: one to four hexadecimal digits.
[[nodiscard]] bool IsPiFieldText(std::string_view text);
