/*
 * Formats and appends lines to the traffic log. EscapeBytes turns any bytes into a single ASCII
 * line, and TrafficLine puts a local timestamp with milliseconds and a direction mark in front.
 * TrafficLog::Write builds one such line per event, appends it and flushes; it does nothing when
 * no file is open.
 */
#include "tools/encoder-emulator/TrafficLog.h"

#include <ctime>

namespace emu {

// For example, the bytes 'A', CR and 0xE9 become A\r\xE9. The reserve is only a lower bound,
// because escapes take more than one character.
std::string EscapeBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            // Writes the high nibble first, then the low one.
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

std::string TrafficLine(std::chrono::system_clock::time_point when, char direction,
                        std::string_view bytes) {
    using namespace std::chrono;
    // Milliseconds since the epoch are split into whole seconds for localtime_r and a three-digit
    // remainder; for example, 1500 ms gives ".500" after the seconds.
    const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    // The 19-character date and time leaves room in stamp for the ".mmm" appended after it.
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(stamp + n, sizeof stamp - n, ".%03d", static_cast<int>(ms % 1000));
    std::string line = stamp;
    line += ' ';
    line += direction;
    line += ' ';
    line += EscapeBytes(bytes);
    line += '\n';
    return line;
}

TrafficLog::~TrafficLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool TrafficLog::Open(const std::string& path) {
    // Append mode keeps earlier runs' lines and adds new ones at the end.
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void TrafficLog::Write(char direction, std::string_view bytes) {
    if (file_ == nullptr) {
        return;
    }
    const std::string line = TrafficLine(std::chrono::system_clock::now(), direction, bytes);
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushing after each line makes the log readable while the emulator runs.
    std::fflush(file_);
}

}  // namespace emu
