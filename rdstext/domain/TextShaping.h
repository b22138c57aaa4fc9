#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text for the encoder: reduction to the device alphabet, fixed-width fields and the
// PS block strings of the three scroll modes. All text is Windows-1252 bytes.

constexpr int kPsWidth = 8;
constexpr int kRtWidth = 64;

// Upper-cases a-z, folds the Spanish accented letters (either case), turns "_" into
// "-" and the acute accent into "'", and every other character outside the device
// alphabet (space ' - . / 0-9 A-Z) into a space. Same length as the input.
[[nodiscard]] std::string NormalizeText(std::string_view text);

// The first n characters, padded with spaces on the right to exactly n.
[[nodiscard]] std::string PadRight(std::string_view text, int n);

// Block strings: 8-character PS blocks joined; length a multiple of 8, never 0.
[[nodiscard]] std::string BuildFormattedBlocks(std::string_view text);
[[nodiscard]] std::string BuildUnformattedBlocks(std::string_view text);
[[nodiscard]] std::string BuildCharBlocks(std::string_view text, int32_t charsPerBlock);
