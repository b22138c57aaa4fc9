/*
 * Checks the text and station changes a request asks for against the ranges their fields allow. It
 * returns the first problem found as a field name with a Spanish message that has numbered
 * placeholders. A field left unset passes every check. It also maps scroll settings to and from
 * their API names, and turns an alternative frequency in MHz into tenths.
 */
#include "web/domain/Requests.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "rdstext/domain/TextShaping.h"
#include "station/domain/AdvOptions.h"
#include "station/domain/AfCodes.h"

namespace {

// Both bounds are inclusive.
struct Range {
    const char* field;
    int64_t low;
    int64_t high;
};

constexpr Range kDrts{"drts", 0, 4};
constexpr Range kSecsPerBlock{"secs_per_block", 4, 30};
constexpr Range kCharsPerBlock{"chars_per_block", 1, 8};
constexpr Range kPty{"pty", 0, 31};
constexpr Range kMs{"ms", 0, 1};
constexpr Range kDi{"di", 0, 1};

std::optional<FieldProblem> OutOf(const Range& range, const std::optional<int64_t>& value) {
    // pty 32 fails with "pty", 0 and 31 filled into the message.
    if (!value || (*value >= range.low && *value <= range.high)) {
        return std::nullopt;
    }
    return FieldProblem{range.field,
                        {"«%1» debe ser un número entero entre %2 y %3.",
                         {range.field, std::to_string(range.low), std::to_string(range.high)}}};
}

std::optional<FieldProblem> TooLong(const char* field, const std::optional<std::string>& text,
                                    size_t width) {
    // The limit counts bytes of the string.
    if (!text || text->size() <= width) {
        return std::nullopt;
    }
    return FieldProblem{field,
                        {"«%1» admite como máximo %2 caracteres; tiene %3.",
                         {field, std::to_string(width), std::to_string(text->size())}}};
}

template <typename... Checks>
std::optional<FieldProblem> First(const Checks&... checks) {
    std::optional<FieldProblem> first;
    ((first = first ? first : checks), ...);
    return first;
}

// The index of each name is the stored setting.
constexpr std::array<std::string_view, 3> kScrollNames = {"words", "blocks", "chars"};

}  // namespace

// Exact, case-sensitive match: "words" gives 0 and "Words" gives nothing.
std::optional<int> ScrollSettingFromName(std::string_view name) {
    for (size_t i = 0; i < kScrollNames.size(); ++i) {
        if (kScrollNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::string_view ScrollName(int setting) {
    switch (ScrollModeFromSetting(setting)) {
        case ScrollMode::Formatted:
            return kScrollNames[0];
        case ScrollMode::Unformatted:
            return kScrollNames[1];
        case ScrollMode::Characters:
            // Characters falls to the shared return, which also covers any value the switch does
            // not list.
            break;
    }
    return kScrollNames[2];
}

std::optional<FieldProblem> CheckTextChange(const TextChange& change) {
    // Problems are reported in this order: ps, rt, drts, text, secs_per_block, chars_per_block.
    // text has the same width limit as rt.
    return First(TooLong("ps", change.ps, static_cast<size_t>(kPsWidth)),
                 TooLong("rt", change.rt, static_cast<size_t>(kRtWidth)), OutOf(kDrts, change.drts),
                 TooLong("text", change.text, static_cast<size_t>(kRtWidth)),
                 OutOf(kSecsPerBlock, change.secsPerBlock),
                 OutOf(kCharsPerBlock, change.charsPerBlock));
}

std::optional<int> AfTenths(double mhz) {
    // An exact 0 marks an unused slot and skips the band check.
    if (mhz == 0) {
        return 0;
    }
    // NaN and infinities are refused before rounding.
    if (!std::isfinite(mhz)) {
        return std::nullopt;
    }
    const double tenths = mhz * 10;
    const double rounded = std::round(tenths);
    // The 1e-6 tolerance absorbs binary error: 87.6 * 10 is 875.99999..., which rounds to 876 and
    // passes. 87.65 gives 876.5, 0.5 off the grid, and is refused.
    if (std::fabs(tenths - rounded) > 1e-6 || rounded < kAfFirstTenths || rounded > kAfLastTenths) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

std::optional<FieldProblem> CheckStationChange(const StationChange& change) {
    // Range problems come first, then the number of frequencies, then the first bad frequency,
    // shown with %g.
    if (auto problem =
            First(OutOf(kPty, change.pty), OutOf(kMs, change.ms), OutOf(kDi, change.di))) {
        return problem;
    }
    if (!change.af) {
        return std::nullopt;
    }
    if (change.af->size() > static_cast<size_t>(kAfCount)) {
        return FieldProblem{"af",
                            {"«af» admite como máximo %1 frecuencias; tiene %2.",
                             {std::to_string(kAfCount), std::to_string(change.af->size())}}};
    }
    for (const double mhz : *change.af) {
        if (!AfTenths(mhz)) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", mhz);
            return FieldProblem{"af",
                                {"La frecuencia %1 no es válida: use 0 (sin usar) o de 87.6 a "
                                 "107.9 MHz en pasos de 0.1.",
                                 {shown}}};
        }
    }
    return std::nullopt;
}
