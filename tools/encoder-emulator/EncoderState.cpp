/*
 * Defines the encoder's settings. ApplySetting checks and stores one name and argument, and
 * QueryValue formats a value back. The state file is setting lines that LoadStateFileText replays
 * through ApplySetting, so the file and the command language share one parser. Text fields are cut
 * or padded to a fixed width. Numbers must be plain digits within each field's range. A refused
 * number leaves its field unchanged.
 */
#include "tools/encoder-emulator/EncoderState.h"

#include <charconv>
#include <cstdio>

namespace emu {
namespace {

constexpr int kMaxPi = 0xFFFF;
constexpr int kMaxDi = 15;
constexpr int kMaxPty = 31;
constexpr int kMaxAfCode = 255;
constexpr std::size_t kAfDigits = 3;
// Short enough that no accepted argument can overflow an int.
constexpr std::size_t kMaxDecimalDigits = 3;
// PI may carry leading zeros up to eight digits. Anything past 0xFFFF is refused by the range
// check, or by from_chars when it overflows an int.
constexpr std::size_t kMaxHexDigits = 8;

// Cuts to width, then pads with blanks; at width 8, "ABC" becomes "ABC" followed by five spaces.
std::string Fixed(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Digits only, no sign or blanks, within [0, max].
std::optional<int> ParseNumber(std::string_view text, int base, std::size_t maxDigits, int max) {
    // from_chars would accept a minus sign for an int, so it is refused here. A leading '+' or
    // blank already makes from_chars fail.
    if (text.empty() || text.size() > maxDigits || text.front() == '-') {
        return std::nullopt;
    }
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // Trailing characters leave ptr short of end, so "12a" fails. Base 10 with max 255 takes "255"
    // and refuses "256".
    if (ec != std::errc{} || ptr != end || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseDecimal(std::string_view text, int max) {
    return ParseNumber(text, 10, kMaxDecimalDigits, max);
}

// "AF1".."AF9" -> 0..8.
std::optional<int> AfIndex(std::string_view name) {
    // "AF5" gives index 4; "AF0" and "AF10" give nothing.
    if (name.size() != 3 || name.substr(0, 2) != "AF" || name[2] < '1' || name[2] > '9') {
        return std::nullopt;
    }
    return name[2] - '1';
}

bool SetInt(int& field, std::optional<int> value) {
    if (!value) {
        return false;
    }
    field = *value;
    return true;
}

bool SetFlag(bool& field, std::optional<int> value) {
    if (!value) {
        return false;
    }
    // The max of 1 passed by callers means only 0 or 1 arrive here.
    field = *value == 1;
    return true;
}

std::string Format(const char* format, int value) {
    // Callers format an int with %04X or %03d, which fits the 16 bytes; snprintf truncates
    // anything longer.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

bool ApplySetting(EncoderState& state, std::string_view name, std::string_view argument) {
    if (name == "PS") {
        state.ps = Fixed(argument, kPsLength);
        return true;
    }
    if (name == "TEXT") {
        state.text = Fixed(argument, kTextLength);
        return true;
    }
    if (name == "DRTS") {
        return SetInt(state.drts, ParseDecimal(argument, kMaxDrts));
    }
    if (name == "PI") {
        return SetInt(state.pi, ParseNumber(argument, 16, kMaxHexDigits, kMaxPi));
    }
    if (name == "DI") {
        return SetInt(state.di, ParseDecimal(argument, kMaxDi));
    }
    if (name == "PTY") {
        return SetInt(state.pty, ParseDecimal(argument, kMaxPty));
    }
    if (name == "MS") {
        return SetInt(state.ms, ParseDecimal(argument, 1));
    }
    if (name == "TP") {
        return SetFlag(state.tp, ParseDecimal(argument, 1));
    }
    if (name == "TA") {
        return SetFlag(state.ta, ParseDecimal(argument, 1));
    }
    if (const auto index = AfIndex(name)) {
        // The AF code must be exactly three digits, so "087" is accepted and "87" is refused
        // although it is in range.
        if (argument.size() != kAfDigits) {
            return false;
        }
        return SetInt(state.af[*index], ParseDecimal(argument, kMaxAfCode));
    }
    return false;
}

std::optional<std::string> QueryValue(const EncoderState& state, std::string_view name) {
    if (name == "PS") {
        return state.ps;
    }
    if (name == "TEXT") {
        return state.text;
    }
    if (name == "DRTS") {
        // The device reports one more than it was given (except for 0).
        return std::to_string(state.drts > 0 ? state.drts + 1 : 0);
    }
    if (name == "PI") {
        return Format("%04X", state.pi);
    }
    if (name == "DI") {
        return std::to_string(state.di);
    }
    if (name == "PTY") {
        return std::to_string(state.pty);
    }
    if (name == "MS") {
        return std::to_string(state.ms);
    }
    if (name == "TP") {
        return state.tp ? "1" : "0";
    }
    if (name == "TA") {
        return state.ta ? "1" : "0";
    }
    if (const auto index = AfIndex(name)) {
        return Format("%03d", state.af[*index]);
    }
    return std::nullopt;
}

// Each line is a command ApplySetting accepts, so the file loads back into the same state. DRTS is
// written as stored, without the +1 its query adds.
std::string StateFileText(const EncoderState& state) {
    std::string out = "# rds-encoder-emulator state: setting commands, one a line\n";
    const auto line = [&out](std::string_view name, std::string_view value) {
        out.append(name).append("=").append(value).append("\n");
    };
    line("PS", state.ps);
    line("TEXT", state.text);
    line("DRTS", std::to_string(state.drts));
    line("PI", Format("%04X", state.pi));
    line("DI", std::to_string(state.di));
    line("PTY", std::to_string(state.pty));
    line("MS", std::to_string(state.ms));
    line("TP", state.tp ? "1" : "0");
    line("TA", state.ta ? "1" : "0");
    for (int i = 0; i < kAfCount; ++i) {
        line("AF" + std::to_string(i + 1), Format("%03d", state.af[i]));
    }
    return out;
}

std::vector<std::string> LoadStateFileText(std::string_view text, EncoderState& state) {
    std::vector<std::string> problems;
    int number = 0;
    // Blank and '#' lines still count in the numbering, so reported line numbers match the file.
    // Settings before a bad line stay applied, and the echoed text is cut to 80 characters.
    while (!text.empty()) {
        ++number;
        const auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without '\n' is still read, and the loop then ends on the empty rest.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos ||
            !ApplySetting(state, line.substr(0, eq), line.substr(eq + 1))) {
            problems.push_back("line " + std::to_string(number) +
                               " ignored: " + std::string(line.substr(0, 80)));
        }
    }
    return problems;
}

}  // namespace emu
