#pragma once

#include <string>

#include "onair/domain/RdsDecoder.h"

// Where the on-air monitor listens: nowhere (the default), a USB receiver, the standard
// output of a command that delivers the station's MPX, or a file.

namespace onair {

enum class SourceKind : uint8_t { Off, Receiver, Command, File };

inline constexpr double kMinFrequencyMHz = 64.0;  // the FM bands, OIRT to CCIR
inline constexpr double kMaxFrequencyMHz = 108.0;
inline constexpr double kMaxGainDb = 50.0;
inline constexpr int kMaxPpm = 200;
inline constexpr int kDefaultMpxRate = 171000;
inline constexpr int kReceiverRate = 1140000;  // I/Q samples a second from the receiver

struct OnAirSettings {
    SourceKind source = SourceKind::Off;
    // USB receiver (RTL-SDR).
    std::string device = "0";  // index, or serial number
    double frequencyMHz = 0.0;
    bool autoGain = true;
    double gainDb = 0.0;
    int ppm = 0;
    // A command writing raw signed 16-bit mono MPX to its standard output.
    std::string command;
    int commandRate = kDefaultMpxRate;
    // A file.
    std::string file;
    SampleFormat fileFormat = SampleFormat::MpxS16;
    int fileRate = kDefaultMpxRate;

    bool operator==(const OnAirSettings&) const = default;
};

// The stored names of the source kinds ("Off", "Receiver", "Command", "File"); an
// unknown name is Off.
[[nodiscard]] std::string_view SourceKindName(SourceKind kind);
[[nodiscard]] SourceKind SourceKindFromName(std::string_view name);

// What is wrong with the settings of the chosen source, as a key for the dialog's
// message; None when they can be used.
enum class SettingsProblem : uint8_t {
    None,
    Frequency,
    Gain,
    Ppm,
    Device,
    NoCommand,
    CommandRate,
    NoFile,
    FileRate,
};
[[nodiscard]] SettingsProblem Problem(const OnAirSettings& settings);

}  // namespace onair
