#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the program counts while it runs, for the metrics page: since the start, never
// stored.
struct RunCounters {
    uint64_t blocksSent = 0;  // PS blocks of the dynamic text
    uint64_t blocksLate = 0;  // sent later than their due time and one tick
    uint64_t reconnects = 0;  // a lost port that came back
    uint64_t nowPlayingCommand = 0;
    uint64_t nowPlayingNetwork = 0;
    uint64_t nowPlayingWeb = 0;
    uint64_t nowPlayingRefused = 0;
    uint64_t saveFailures = 0;  // the settings file could not be written
};

// Everything the metrics page shows, at one moment.
struct MetricsSnapshot {
    bool linkUp = false;  // the port is open
    bool linkWaiting = false;
    bool devicePresent = false;
    bool dynamicMode = false;
    // Since the encoder last answered a poll; nothing before its first answer.
    std::optional<double> secondsSinceReply;
    RunCounters counters;
    uint64_t webLoginsFailed = 0;
    std::string version;
};

// The snapshot in the Prometheus text format (version 0.0.4), every name beginning
// "vexa_".
[[nodiscard]] std::string FormatMetrics(const MetricsSnapshot& snapshot);

// The dynamic text is paced by a 500 ms tick: a block is late once it goes out later
// than its due time plus that tick and a margin for a busy machine.
constexpr int64_t kPacingTickMs = 500;
constexpr int64_t kLateMarginMs = 250;
[[nodiscard]] constexpr bool BlockLate(int64_t msAfterDue) {
    return msAfterDue > kPacingTickMs + kLateMarginMs;
}
