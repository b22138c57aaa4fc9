/*
 * Loads and saves the on-air monitor's settings as keys of the "OnAir" section of an IniFile, one
 * key for each field that OnAirSettings carries here. Numbers are read strictly by Decimal and
 * written by DecimalText, so a frequency or gain that StoreOnAirSettings writes reads back through
 * LoadOnAirSettings as the same double. The gain key holds either the word "Auto" or a number of
 * decibels.
 */
#include "onair/OnAirIni.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view kSourceKey = "Source";
constexpr std::string_view kDeviceKey = "Device";
constexpr std::string_view kFrequencyKey = "FrequencyMHz";
constexpr std::string_view kGainKey = "Gain";
constexpr std::string_view kPpmKey = "PPM";
constexpr std::string_view kCommandKey = "Command";
constexpr std::string_view kCommandRateKey = "CommandRate";
constexpr std::string_view kFileKey = "File";
constexpr std::string_view kFileFormatKey = "FileFormat";
constexpr std::string_view kFileRateKey = "FileRate";
constexpr std::string_view kAutoGain = "Auto";

std::optional<double> Decimal(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (text->empty() || ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Writes the shortest text that reads back to the same double, so 98.5 gives "98.5". A NaN or
// infinity is written as 0 so that Decimal can read the key again.
std::string DecimalText(double value) {
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

onair::OnAirSettings LoadOnAirSettings(const IniFile& ini) {
    onair::OnAirSettings s;
    s.source = onair::SourceKindFromName(ini.ReadString(kOnAirSection, kSourceKey, "Off"));
    s.device = ini.ReadText(kOnAirSection, kDeviceKey).value_or(s.device);
    // A missing or unreadable frequency becomes 0.0.
    s.frequencyMHz = Decimal(ini.ReadValue(kOnAirSection, kFrequencyKey)).value_or(0.0);
    // Any gain text that is not a number, the default "Auto" included, means automatic gain with
    // gainDb 0; "12.5" gives autoGain false and gainDb 12.5.
    const std::string gain = ini.ReadString(kOnAirSection, kGainKey, kAutoGain);
    const std::optional<double> gainDb = Decimal(gain);
    s.autoGain = !gainDb.has_value();
    s.gainDb = gainDb.value_or(0.0);
    s.ppm = ini.ReadInteger(kOnAirSection, kPpmKey, 0);
    s.command = ini.ReadText(kOnAirSection, kCommandKey).value_or("");
    s.commandRate = ini.ReadInteger(kOnAirSection, kCommandRateKey, onair::kDefaultMpxRate);
    s.file = ini.ReadText(kOnAirSection, kFileKey).value_or("");
    // An empty or unrecognised format name falls back to MpxS16.
    s.fileFormat = onair::SampleFormatFromName(ini.ReadString(kOnAirSection, kFileFormatKey, ""))
                       .value_or(onair::SampleFormat::MpxS16);
    s.fileRate = ini.ReadInteger(kOnAirSection, kFileRateKey, onair::kDefaultMpxRate);
    return s;
}

void StoreOnAirSettings(IniFile& ini, const onair::OnAirSettings& s) {
    // This tests whether the Source key exists, not only whether the source is Off. A monitor
    // switched off after having been on still overwrites its old Source, while a file that never
    // had the section gets none.
    if (s.source == onair::SourceKind::Off && !ini.ReadValue(kOnAirSection, kSourceKey)) {
        return;
    }
    ini.WriteString(kOnAirSection, kSourceKey, onair::SourceKindName(s.source));
    ini.WriteText(kOnAirSection, kDeviceKey, s.device);
    ini.WriteString(kOnAirSection, kFrequencyKey, DecimalText(s.frequencyMHz));
    ini.WriteString(kOnAirSection, kGainKey,
                    s.autoGain ? std::string(kAutoGain) : DecimalText(s.gainDb));
    ini.WriteInteger(kOnAirSection, kPpmKey, s.ppm);
    ini.WriteText(kOnAirSection, kCommandKey, s.command);
    ini.WriteInteger(kOnAirSection, kCommandRateKey, s.commandRate);
    ini.WriteText(kOnAirSection, kFileKey, s.file);
    ini.WriteString(kOnAirSection, kFileFormatKey, onair::SampleFormatName(s.fileFormat));
    ini.WriteInteger(kOnAirSection, kFileRateKey, s.fileRate);
}
