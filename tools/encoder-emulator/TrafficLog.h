#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace emu {

// Bytes as one line of ASCII: CR as \r, LF as \n, backslash as \\, other bytes
// outside printable ASCII as \xHH.
[[nodiscard]] std::string EscapeBytes(std::string_view bytes);

// "YYYY-mm-dd HH:MM:SS.mmm > COMMAND\n" in local time; direction is '>' for what was
// received, '<' for what was sent and '!' for an event of the line.
[[nodiscard]] std::string TrafficLine(std::chrono::system_clock::time_point when, char direction,
                                      std::string_view bytes);

// The --traffic file: appended to, flushed after every line.
class TrafficLog {
public:
    TrafficLog() = default;
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;
    ~TrafficLog();

    // False (with errno set) when the file cannot be opened for appending.
    [[nodiscard]] bool Open(const std::string& path);
    void Received(std::string_view bytes) { Write('>', bytes); }
    void Sent(std::string_view bytes) { Write('<', bytes); }
    // An event of the line ("unplugged", "back as ..."), marked '!'.
    void Note(std::string_view text) { Write('!', text); }

private:
    void Write(char direction, std::string_view bytes);

    std::FILE* file_ = nullptr;
};

}  // namespace emu
