/*
 * Builds the encoder's text commands and reads its replies. A setting is NAME=argument and a query
 * NAME?, each followed by kCommandEnd. A reply must begin with the query's echo, line breaks
 * allowed anywhere in it, with the value on the rest of that line or on the next. QueryReplyState
 * tells a caller still collecting bytes whether to wait, stop or read; ReadReplyValue returns the
 * trimmed value, and the Read* helpers turn it into a number, keeping the previous value when it
 * does not parse.
 */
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

// 24 bytes hold any int64 in decimal with its sign, so to_chars cannot run out of room here.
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

// Pads on the left only: ("7", 3) gives "007", while "1234" stays as it is.
std::string ZeroPadded(std::string digits, int width) {
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return digits;
}

// Returns -1 for any other byte; ReadInteger also rejects a digit at or above the base, so 'a' to
// 'f' fail in decimal.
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

// Bytes at or below space, such as tab, CR, LF and NUL; the unsigned cast keeps bytes of 0x80 and
// up, as in UTF-8 text, out of this class.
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

// Tells whether the reported text equals the argument TextCommand would send for `sent`, after the
// same normalisation and padding, so trailing pad blanks cannot make the two differ.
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
    // A code outside kAfCodeNotUsed..kAfCodeMax is sent as kAfCodeNotUsed; code 12 for n = 3
    // becomes "AF3=012" before the command end.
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

// The unsigned cast means a negative value gets no sign, and at most eight hex digits, the
// buffer's size. Letters are raised to upper case and the result padded to four digits: 753 gives
// "2F1", then "02F1".
std::string PiHex(int32_t pi) {
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(pi), 16);
    std::string digits(buf, res.ptr);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    return ZeroPadded(std::move(digits), kPiMinDigits);
}

// Accepts an optional sign, then an optional hex prefix ($, x, X, 0x or 0X), then digits only;
// blanks, an empty string or a bare sign or prefix give nullopt. The limit lets "-2147483648"
// through but not "2147483648". For example "$7F" gives 127 and "-0x10" gives -16.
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
        // Checked after each digit, so magnitude never exceeds 16 * 2^31 + 15 and the 64-bit
        // accumulator cannot overflow.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    const auto signedMagnitude = static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(negative ? -signedMagnitude : signedMagnitude);
}

// Unreadable gives 0; a positive reading is lowered by one, so "5" gives 4, while 0 and negatives
// stay as read.
int32_t ReadDrts(std::string_view value) {
    const int32_t n = ReadInteger(value).value_or(0);
    return n > 0 ? n - 1 : n;
}

int32_t ReadPi(std::string_view value, int32_t previous) {
    // The '$' makes the bare reply hex, so "2F1" reads as 753; a reply with its own sign or prefix
    // then fails and the previous PI is kept.
    std::string hex = "$";
    hex += value;
    return ReadInteger(hex).value_or(previous);
}

int32_t ReadIntOr(std::string_view value, int32_t previous) {
    return ReadInteger(value).value_or(previous);
}

bool ReadFlag(std::string_view value, bool previous) {
    // Only exactly 1 is true: "2" gives false, and an unreadable value keeps the previous flag.
    return ReadInteger(value).value_or(previous ? 1 : 0) == 1;
}

double ReadAf(std::string_view value, double previousMHz) {
    return AFCodeToMHz(ReadInteger(value).value_or(MHzToAFCode(previousMHz)));
}

namespace {

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Where the echo ends in the raw reply, line breaks skipped, if the reply begins with
// it; nullopt when the reply is too short to tell; npos when it holds something else.
std::optional<size_t> EchoEnd(std::string_view echo, std::string_view reply) {
    // With echo "PI?", the reply "\r\nPI?\r\n02F1\r\n" gives 5, just past '?'; "\r\nP" gives
    // nullopt and "\r\nPS" gives npos at 'S'. Indexing echo needs it non-empty, which
    // QueryReplyState checks first.
    size_t matched = 0;
    for (size_t i = 0; i < reply.size(); ++i) {
        if (IsLineBreak(reply[i])) {
            continue;
        }
        if (reply[i] != echo[matched]) {
            return std::string_view::npos;
        }
        if (++matched == echo.size()) {
            return i + 1;
        }
    }
    return std::nullopt;
}

// The length of the line end at the head of `text`: CR LF, CR or LF; 0 for none.
size_t LineEndAt(std::string_view text) {
    if (text.empty() || !IsLineBreak(text[0])) {
        return 0;
    }
    return text.size() > 1 && text[0] == '\r' && text[1] == '\n' ? 2 : 1;
}

// The value's line in what follows the echo: the rest of the echo's line when the value
// stands on it, otherwise the next line (which may be empty); nullopt until the line
// end that closes it has come. What follows it (the rest of an earlier reply that came
// late) is not part of the value.
std::optional<std::string_view> ValueLine(std::string_view afterEcho) {
    // After the echo, "\r\n02F1\r\n" and "02F1\r" both give "02F1"; "\r\n02F1" gives nullopt, as
    // its closing line end has not come; "\r\n\r\n" gives an empty line.
    const size_t start = LineEndAt(afterEcho);
    const size_t end = afterEcho.find_first_of("\r\n", start);
    if (afterEcho.empty() || end == std::string_view::npos) {
        return std::nullopt;
    }
    return afterEcho.substr(start, end - start);
}

}  // namespace

ReplyState QueryReplyState(std::string_view echo, std::string_view reply) {
    if (echo.empty()) {
        return ReplyState::Refused;
    }
    const std::optional<size_t> end = EchoEnd(echo, reply);
    if (!end) {
        return ReplyState::Partial;
    }
    if (*end == std::string_view::npos) {
        return ReplyState::Refused;
    }
    return ValueLine(reply.substr(*end)) ? ReplyState::Complete : ReplyState::Partial;
}

std::optional<std::string> ReadReplyValue(std::string_view echo, std::string_view reply) {
    if (QueryReplyState(echo, reply) != ReplyState::Complete) {
        return std::nullopt;
    }
    // Both dereferences hold: Complete means EchoEnd found the echo and ValueLine found a closed
    // line.
    const std::string_view line = *ValueLine(reply.substr(*EchoEnd(echo, reply)));
    const auto first = std::find_if_not(line.begin(), line.end(), IsBlankOrControl);
    const auto last = std::find_if_not(line.rbegin(), line.rend(), IsBlankOrControl);
    // A line of blanks only gives an empty string, which stays distinct from the nullopt of an
    // incomplete or refused reply.
    if (first == line.end()) {
        return std::string();
    }
    return std::string(first, last.base());
}

std::string ExtractReplyValue(std::string_view echo, std::string_view reply) {
    return ReadReplyValue(echo, reply).value_or(std::string());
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
    // Room for the two-character forms of CR and LF, which keep a logged exchange on one log line.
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
