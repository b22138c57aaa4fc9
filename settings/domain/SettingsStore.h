#pragma once

#include <filesystem>
#include <string_view>

#include "device/domain/SerialSettings.h"
#include "rdstext/domain/TxtOptions.h"
#include "settings/domain/IniFile.h"

// What the settings file holds and how each value is read back: the serial line
// ("ComPort"), the text settings ("Txt Options") and the two flags of "General".
// Pure functions over an IniFile; the caller loads and saves the file.

constexpr std::string_view kComPortSection = "ComPort";
constexpr std::string_view kTxtOptionsSection = "Txt Options";
constexpr std::string_view kGeneralSection = "General";
constexpr std::string_view kDebugLogKey = "DebugLog";
constexpr std::string_view kConnectedKey = "Connected";
// Reopen a lost port by itself; a file without the key reopens.
constexpr std::string_view kAutoReconnectKey = "AutoReconnect";

// The messages the serial port's own settings store reports its failures with.
constexpr std::string_view kStoreSerialSettingsFailed = "Failed to store settings";
constexpr std::string_view kLoadSerialSettingsFailed = "Failed to load settings";

// The executable's path with its extension replaced by ".ini", or ".ini" appended
// when it has none (vexa-rds -> vexa-rds.ini).
[[nodiscard]] std::filesystem::path SettingsFilePath(const std::filesystem::path& executable);
// The "Logs" folder beside the executable.
[[nodiscard]] std::filesystem::path LogFolderPath(const std::filesystem::path& executable);

// Texts are read and written through the file's encoding (IniFile::ReadText): the port
// name and the text file's name are UTF-8 in memory, PSText and RTText Windows-1252.

// Reads "ComPort" with the current values as defaults: a missing key keeps the value
// in use; an unknown speed, stop bits, data bits or parity text gives "9600", "1",
// "8" or "None"; an unknown flow control changes nothing; texts match without regard
// to case. "CustomBaudRate" is read only for the speed "Custom" (9600 when missing,
// not a number, or not above 0). The port is read into its PortAddress here, once; the
// new values take effect together at the end.
void LoadSerialSettings(const IniFile& ini, SerialSettings& settings);
// Writes "Port" (its name as it was read or typed), "BaudRate", "CustomBaudRate" (only
// for "Custom"), "StopBits", "DataBits", "Parity", "FlowControl", "AutoReconnect" in this
// order, in the tables' spelling.
void StoreSerialSettings(IniFile& ini, const SerialSettings& settings);

// Reads "Txt Options" with the current values as defaults; "PSText", "RTText" and
// "DRTS" only when the TextMode read is 1. TextMode and TextScrollMode keep the low 8
// bits of the number (257 is 1).
// Odd values are mended on loading: a TextMode other than 0 or 1 becomes 0 (static),
// a CharsPerBlock below 1 becomes 1.
// The network input's keys follow ("ReadFromNetwork", "NetworkPort", "NetworkOpen",
// "NetworkAllowed"); a file without them leaves it off. A file that sets both
// "ReadFromFile" and "ReadFromNetwork" reads from the file. A port outside 1 to 65535
// is kept as read: the input then reports it and does not listen. "RTFixed" (the RT
// stays on the main text while messages scroll) is off when missing.
void LoadTxtOptions(const IniFile& ini, TRDSTxtOptions& options);
// Writes the keys in the order above; "PSText", "RTText", "DRTS" only when TextMode is
// 1, so that a save in static mode leaves the dynamic texts of an earlier save alone.
// The network input's keys, and "RTFixed", are written once they differ from their
// defaults or the file has them already.
void StoreTxtOptions(IniFile& ini, const TRDSTxtOptions& options);

// "DebugLog" of "General", false when missing; the program never writes it.
[[nodiscard]] bool ReadDebugMode(const IniFile& ini);
// "Connected" of "General", false when missing.
[[nodiscard]] bool ReadConnected(const IniFile& ini);
void WriteConnected(IniFile& ini, bool connected);
