#pragma once

#include <optional>
#include <string>
#include <vector>

namespace emu {

constexpr int kDefaultBaud = 9600;
constexpr int kDefaultUnplugForMs = 5000;
constexpr int kNoTcp = -1;
constexpr int kNoFaults = -1;
constexpr int kDefaultFaultEveryMs = 60'000;
constexpr int kDefaultMpxRate = 171'000;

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
    int hangupAfter = 0;    // 0: never hangs up
    int tcpPort = kNoTcp;   // listen on 127.0.0.1 instead of a terminal; 0 picks a free port
    int unplugAfterMs = 0;  // 0: unplugged only by SIGUSR1
    int unplugForMs = kDefaultUnplugForMs;  // how long an unplug lasts
    bool renamed = false;                   // back under another terminal name behind the same link
    int faultSeed = kNoFaults;              // random faults from this seed (--faults)
    int faultEveryMs = kDefaultFaultEveryMs;
    std::string mpx;  // file or named pipe for the transmitter's MPX; empty for none
    int mpxRate = kDefaultMpxRate;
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
