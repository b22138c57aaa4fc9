#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text for the encoder: reduction to the device alphabet, fixed-width fields and the
// PS block strings of the three scroll modes. All text is Windows-1252 bytes.

constexpr int kPsWidth = 8;
constexpr int kRtWidth = 64;

// Upper-cases a-z, turns every letter with a diacritic (either case) into its base
// letter (Ñ into N, Ç into C, Ø into O, ß into S; Æ and Œ into A and O), "_" into "-"
// and the acute accent into "'", and every other character outside the device alphabet
// (space ' - . / 0-9 A-Z) into a space. Same length as the input.
[[nodiscard]] std::string NormalizeText(std::string_view text);

// The first n characters, padded with spaces on the right to exactly n.
[[nodiscard]] std::string PadRight(std::string_view text, int n);

// Block strings: 8-character PS blocks joined; length a multiple of 8, never 0. Each
// builder takes time linear in the length of the text.

// Words wrapped and centred, one word or group of short words per block; a word longer
// than 8 is cut into 8-character pieces (a last tail under 16 becomes its final 8).
[[nodiscard]] std::string BuildFormattedBlocks(std::string_view text);
// The text itself, padded with spaces to a multiple of 8.
[[nodiscard]] std::string BuildUnformattedBlocks(std::string_view text);
// An 8-character window moved by charsPerBlock characters per block: length div
// charsPerBlock + 1 blocks. A charsPerBlock below 1 (possible only from an edited
// settings file) counts as 1, so the window always moves.
[[nodiscard]] std::string BuildCharBlocks(std::string_view text, int32_t charsPerBlock);

// The scroll modes of the text tab.
enum class ScrollMode : uint8_t { Formatted, Unformatted, Characters };

// The stored setting: 0 formatted, 1 unformatted, any other value characters.
[[nodiscard]] constexpr ScrollMode ScrollModeFromSetting(int setting) {
    switch (setting) {
        case 0:
            return ScrollMode::Formatted;
        case 1:
            return ScrollMode::Unformatted;
        default:
            return ScrollMode::Characters;
    }
}

// The block string of the mode (charsPerBlock used by the character mode only).
[[nodiscard]] std::string BuildBlocks(ScrollMode mode, std::string_view text,
                                      int32_t charsPerBlock);

// One step sends one block, and a broken text file can give a first line of a megabyte:
// these give one block and the number of blocks without building the block string.
// They agree with BuildBlocks: block k is its characters 8k to 8k + 7. The count
// saturates at INT32_MAX, far beyond any text the program holds.
struct PsBlock {
    int32_t count = 0;                 // blocks in the block string, at least 1
    std::optional<std::string> block;  // the block asked for; none when it does not exist
};

// The formatted mode costs one pass over the text, the other modes constant time.
[[nodiscard]] PsBlock PsBlockAt(ScrollMode mode, std::string_view text, int32_t charsPerBlock,
                                int32_t index);
[[nodiscard]] int32_t PsBlockCount(ScrollMode mode, std::string_view text, int32_t charsPerBlock);
