#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "onair/domain/BlockSync.h"
#include "onair/domain/Groups.h"
#include "onair/domain/RdsDecoder.h"

// The lines `vexa-rds --decode` prints: one JSON object a line, for scripts.

namespace onair {

// What a radio shows after a change, at `seconds` into the signal. Fields not yet
// received are null.
[[nodiscard]] std::string ChangeLine(const AirPicture& picture, double seconds, uint64_t groups,
                                     uint64_t blockErrors);

struct DecodeSummary {
    double seconds = 0.0;
    AirPicture picture;
    uint64_t groups = 0;
    GroupTypeCounts types{};
    BlockCounts blocks;
    AirState state = AirState::NoSignal;
    std::optional<double> firstPi;  // when the PI was first shown
    std::optional<double> firstPs;
};

// The last line: totals, counts by group type and the final picture.
[[nodiscard]] std::string SummaryLine(const DecodeSummary& summary);

// "sin señal"-like state names for scripts: "no-signal", "no-rds", "rds".
[[nodiscard]] std::string_view AirStateName(AirState state);

// A JSON string for text in the RDS character set (its printable ASCII range is
// ASCII's; other bytes are written as their code escapes).
[[nodiscard]] std::string JsonText(std::string_view bytes);

}  // namespace onair
