#pragma once

#include <optional>
#include <string>
#include <vector>

namespace emu {

constexpr int kDefaultBaud = 9600;

// The command line of rds-encoder-emulator.
struct Options {
    std::string link;         // symlink made to the pseudo-terminal; empty for none
    std::string state;        // file of kept values; empty keeps them in memory only
    std::string traffic;      // traffic log; empty for none
    int baud = kDefaultBaud;  // 0 sends without pacing
    bool show = false;
    bool silent = false;
    int slowMs = 0;
    int cutMs = 0;  // 0: replies are not cut
    bool garbage = false;
    bool neverSilent = false;
    int hangupAfter = 0;  // 0: never hangs up
    bool help = false;

    bool operator==(const Options&) const = default;
};

struct ParseResult {
    std::optional<Options> options;  // nullopt on error
    std::string error;
};

// Accepts "--name value" and "--name=value". args excludes the program name.
[[nodiscard]] ParseResult ParseOptions(const std::vector<std::string>& args);

[[nodiscard]] std::string UsageText();

}  // namespace emu
