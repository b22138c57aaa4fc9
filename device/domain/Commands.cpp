#include "device/domain/Commands.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "rdstext/domain/TextShaping.h"
#include "station/domain/AfCodes.h"

namespace {

constexpr int kPiMinDigits = 4;
constexpr int kAfCodeDigits = 3;

std::string Decimal(int64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string Setting(std::string_view name, std::string_view argument) {
    std::string command;
    command.reserve(name.size() + argument.size() + 2);
    command += name;
    command += '=';
    command += argument;
    command += kCommandEnd;
    return command;
}

std::string ZeroPadded(std::string digits, int width) {
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return digits;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string PsCommand(std::string_view text) {
    return Setting("PS", PadRight(NormalizeText(text), kPsWidth));
}

std::string TextCommand(std::string_view text) {
    return Setting("TEXT", PadRight(NormalizeText(text), kRtWidth));
}

bool DeviceHoldsText(std::string_view reported, std::string_view sent) {
    // Compared as a reply's value is read: without blanks and control bytes at its ends.
    const auto trim = [](std::string_view s) {
        while (!s.empty() && IsBlankOrControl(s.front())) {
            s.remove_prefix(1);
        }
        while (!s.empty() && IsBlankOrControl(s.back())) {
            s.remove_suffix(1);
        }
        return s;
    };
    const std::string set = PadRight(NormalizeText(sent), kRtWidth);
    return trim(reported) == trim(set);
}

std::string DrtsCommand(int32_t drts) {
    return Setting("DRTS", Decimal(drts));
}
std::string PiCommand(int32_t pi) {
    return Setting("PI", PiHex(pi));
}
std::string DiCommand(int32_t di) {
    return Setting("DI", Decimal(di));
}
std::string PtyCommand(int32_t pty) {
    return Setting("PTY", Decimal(pty));
}
std::string MsCommand(int32_t ms) {
    return Setting("MS", Decimal(ms));
}
std::string TpCommand(bool tp) {
    return Setting("TP", tp ? "1" : "0");
}
std::string TaCommand(bool ta) {
    return Setting("TA", ta ? "1" : "0");
}

std::string AfCommand(int n, int32_t code) {
    if (code < kAfCodeNotUsed || code > kAfCodeMax) {
        code = kAfCodeNotUsed;
    }
    return Setting("AF" + Decimal(n), ZeroPadded(Decimal(code), kAfCodeDigits));
}

std::string SaveCommand() {
    return std::string("SAVE") + kCommandEnd;
}

std::string Query(std::string_view name) {
    return Echo(name) + kCommandEnd;
}

std::string Echo(std::string_view name) {
    std::string echo(name);
    echo += '?';
    return echo;
}

std::string PiHex(int32_t pi) {
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(pi), 16);
    std::string digits(buf, res.ptr);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    return ZeroPadded(std::move(digits), kPiMinDigits);
}

std::optional<int32_t> ReadInteger(std::string_view value) {
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    const std::string_view rest = value.substr(i);
    int base = 10;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        i += 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        i += 2;
    }
    if (i == value.size()) {
        return std::nullopt;
    }
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    uint64_t magnitude = 0;
    for (; i < value.size(); ++i) {
        const int digit = HexDigit(value[i]);
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    const auto signedMagnitude = static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(negative ? -signedMagnitude : signedMagnitude);
}

int32_t ReadDrts(std::string_view value) {
    const int32_t n = ReadInteger(value).value_or(0);
    return n > 0 ? n - 1 : n;
}

int32_t ReadPi(std::string_view value, int32_t previous) {
    std::string hex = "$";
    hex += value;
    return ReadInteger(hex).value_or(previous);
}

int32_t ReadIntOr(std::string_view value, int32_t previous) {
    return ReadInteger(value).value_or(previous);
}

bool ReadFlag(std::string_view value, bool previous) {
    return ReadInteger(value).value_or(previous ? 1 : 0) == 1;
}

double ReadAf(std::string_view value, double previousMHz) {
    return AFCodeToMHz(ReadInteger(value).value_or(MHzToAFCode(previousMHz)));
}

std::string ExtractReplyValue(std::string_view echo, std::string_view reply) {
    std::string clean;
    clean.reserve(reply.size());
    for (const char c : reply) {
        if (c != '\n' && c != '\r') {
            clean += c;
        }
    }
    if (echo.empty() || clean.find(echo) == std::string::npos) {
        return {};
    }
    const std::string_view afterEcho = std::string_view(clean).substr(echo.size());
    const auto first = std::find_if_not(afterEcho.begin(), afterEcho.end(), IsBlankOrControl);
    const auto last = std::find_if_not(afterEcho.rbegin(), afterEcho.rend(), IsBlankOrControl);
    if (first == afterEcho.end()) {
        return {};
    }
    return std::string(first, last.base());
}

std::string ValueLogLine(std::string_view value, std::string_view echo) {
    std::string line = "Value \"";
    line += value;
    line += "\" from command \"";
    line += echo;
    line += "\".";
    return line;
}

std::string ShowLineBreaks(std::string_view text) {
    std::string shown;
    shown.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            shown += c;
        }
    }
    return shown;
}
