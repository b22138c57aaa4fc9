/*
 * Maps source kinds to and from their stored names and checks the settings of the chosen source.
 * Name lookups scan the kNames table in both directions and fall back to Off for anything not
 * found. Problem examines only the fields that belong to the selected source, in a fixed order,
 * and returns the first problem it finds. For example, a receiver with a blank device and a bad
 * frequency reports Device.
 */
#include "onair/domain/OnAirSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace onair {

namespace {

constexpr std::array<std::pair<SourceKind, std::string_view>, 4> kNames = {{
    {SourceKind::Off, "Off"},
    {SourceKind::Receiver, "Receiver"},
    {SourceKind::Command, "Command"},
    {SourceKind::File, "File"},
}};

// An empty string, or one of only spaces and tabs, counts as blank.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

std::string_view SourceKindName(SourceKind kind) {
    for (const auto& [k, name] : kNames) {
        if (k == kind) {
            return name;
        }
    }
    return "Off";
}

SourceKind SourceKindFromName(std::string_view name) {
    for (const auto& [k, n] : kNames) {
        // The sizes are compared first because std::equal with three iterators reads as many
        // characters of name as n has. "receiver" and "RECEIVER" both give Receiver.
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return k;
        }
    }
    return SourceKind::Off;
}

SettingsProblem Problem(const OnAirSettings& s) {
    switch (s.source) {
        case SourceKind::Off:
            return SettingsProblem::None;
        case SourceKind::Receiver:
            if (IsBlank(s.device)) {
                return SettingsProblem::Device;
            }
            // The range test is negated, so a NaN frequency fails it and reports Frequency.
            if (!(s.frequencyMHz >= kMinFrequencyMHz && s.frequencyMHz <= kMaxFrequencyMHz)) {
                return SettingsProblem::Frequency;
            }
            // Gain is checked only when it is set by hand.
            if (!s.autoGain && !(s.gainDb >= 0.0 && s.gainDb <= kMaxGainDb)) {
                return SettingsProblem::Gain;
            }
            // Any correction from -200 to 200 ppm passes.
            return std::abs(s.ppm) > kMaxPpm ? SettingsProblem::Ppm : SettingsProblem::None;
        case SourceKind::Command:
            if (IsBlank(s.command)) {
                return SettingsProblem::NoCommand;
            }
            // A command always delivers signed 16-bit MPX, so its rate is checked against that
            // format.
            return RateFits(SampleFormat::MpxS16, s.commandRate) ? SettingsProblem::None
                                                                 : SettingsProblem::CommandRate;
        case SourceKind::File:
            if (IsBlank(s.file)) {
                return SettingsProblem::NoFile;
            }
            return RateFits(s.fileFormat, s.fileRate) ? SettingsProblem::None
                                                      : SettingsProblem::FileRate;
    }
    // Reached only for a value outside the enumeration.
    return SettingsProblem::None;
}

}  // namespace onair
