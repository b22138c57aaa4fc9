/*
 * Maps the program's serial and text settings records to the INI file's sections and keys, and
 * back. The Load functions read through IniFile's typed readers with the record's current values
 * as defaults, so a missing key keeps what the record holds, and values outside their tables or
 * ranges are replaced. The Store functions write the same keys, but some are written only while
 * their feature is in use or already present, so a file that never had them stays as it was.
 * Encoder texts are held in Windows-1252 in memory and converted at the IniFile boundary, which
 * speaks UTF-8.
 */
#include "settings/domain/SettingsStore.h"

#include <optional>
#include <string>

#include "core/domain/Cp1252.h"

namespace fs = std::filesystem;

namespace {

// The lower bound applied after loading: a file value of 0 or below becomes 1.
constexpr int32_t kMinCharsPerBlock = 1;

// The record holds the texts for the encoder in Windows-1252, whatever the file's encoding.
[[nodiscard]] std::string ReadCp1252Text(const IniFile& ini, std::string_view section,
                                         std::string_view key, const std::string& fallback) {
    const std::optional<std::string> text = ini.ReadText(section, key);
    // Only text read from the file is converted; a missing key returns the fallback, already in
    // Windows-1252.
    return text ? Utf8ToCp1252(*text) : fallback;
}

[[nodiscard]] uint8_t Low8Bits(int32_t value) {
    // Keeps the low byte of the 32-bit pattern: 258 (0x102) gives 2, and -1 gives 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

}  // namespace

fs::path SettingsFilePath(const fs::path& executable) {
    fs::path path = executable;
    return path.replace_extension(".ini");
}

fs::path LogFolderPath(const fs::path& executable) {
    return executable.parent_path() / "Logs";
}

void LoadSerialSettings(const IniFile& ini, SerialSettings& settings) {
    // Built on a copy and assigned at the end, so the caller's record changes only after every key
    // has been read.
    SerialSettings next = settings;
    // A value outside its table falls back to the default of the record.
    const SerialSettings defaults;
    const auto read = [&ini](std::string_view key) { return ini.ReadValue(kComPortSection, key); };

    // Read as text, so a port name beyond ASCII is decoded by the file's encoding.
    if (const std::optional<std::string> port = ini.ReadText(kComPortSection, "Port")) {
        next.port = PortAddress(*port);
    }
    if (const std::optional<std::string> rate = read("BaudRate")) {
        // A name missing from the table, such as "12345", gives the record's default rather than
        // the current rate.
        next.baudRate = SettingValue(kBaudRateTable, *rate).value_or(defaults.baudRate);
    }
    // Consulted only for the custom rate; zero or a negative value gives the default.
    if (next.baudRate == kCustomBaudRate) {
        const int32_t custom =
            ini.ReadInteger(kComPortSection, "CustomBaudRate", defaults.customBaudRate);
        next.customBaudRate = custom > 0 ? custom : defaults.customBaudRate;
    }
    if (const std::optional<std::string> stopBits = read("StopBits")) {
        next.stopBits = SettingValue(kStopBitsTable, *stopBits).value_or(defaults.stopBits);
    }
    if (const std::optional<std::string> dataBits = read("DataBits")) {
        next.dataBits = SettingValue(kDataBitsTable, *dataBits).value_or(defaults.dataBits);
    }
    if (const std::optional<std::string> parity = read("Parity")) {
        next.parity = SettingValue(kParityTable, *parity).value_or(defaults.parity);
    }
    if (const std::optional<std::string> flow = read("FlowControl")) {
        // An unknown name is applied as FlowControl::Custom rather than a default.
        ApplyFlowControl(SettingValue(kFlowControlTable, *flow).value_or(FlowControl::Custom),
                         next.handshake);
    }
    next.autoReconnect = ini.ReadBool(kComPortSection, kAutoReconnectKey, next.autoReconnect);
    settings = std::move(next);
}

void StoreSerialSettings(IniFile& ini, const SerialSettings& settings) {
    const std::string_view s = kComPortSection;
    ini.WriteText(s, "Port", settings.port.Name());
    // Written through BaudRateText rather than the table name used for the other keys.
    ini.WriteString(s, "BaudRate", BaudRateText(settings.baudRate));
    if (settings.baudRate == kCustomBaudRate) {
        // Written only with the custom rate, so an earlier CustomBaudRate line otherwise stays as
        // it was.
        ini.WriteInteger(s, "CustomBaudRate", settings.customBaudRate);
    }
    ini.WriteString(s, "StopBits", SettingName(kStopBitsTable, settings.stopBits));
    ini.WriteString(s, "DataBits", SettingName(kDataBitsTable, settings.dataBits));
    ini.WriteString(s, "Parity", SettingName(kParityTable, settings.parity));
    ini.WriteString(s, "FlowControl",
                    SettingName(kFlowControlTable, FlowControlOf(settings.handshake)));
    ini.WriteBool(s, kAutoReconnectKey, settings.autoReconnect);
}

void LoadTxtOptions(const IniFile& ini, TRDSTxtOptions& options) {
    const std::string_view s = kTxtOptionsSection;
    // Cut to its low byte before the check; any value but the static or dynamic mode then falls
    // back to static.
    options.TextMode = Low8Bits(ini.ReadInteger(s, "TextMode", options.TextMode));
    if (options.TextMode != kStaticTextMode && options.TextMode != kDynamicTextMode) {
        options.TextMode = kStaticTextMode;
    }
    // In static mode these keys are not read and the record keeps its texts.
    if (options.TextMode == kDynamicTextMode) {
        options.PSText = ReadCp1252Text(ini, s, "PSText", options.PSText);
        options.RTText = ReadCp1252Text(ini, s, "RTText", options.RTText);
        options.DRTS = ini.ReadInteger(s, "DRTS", options.DRTS);
    }
    options.ReadFromFile = ini.ReadBool(s, "ReadFromFile", options.ReadFromFile);
    // Kept as UTF-8, unlike PSText and RTText.
    options.TextFileName = ini.ReadText(s, "TextFileName").value_or(options.TextFileName);
    options.ScrollText = ini.ReadBool(s, "ScrollText", options.ScrollText);
    options.TextScrollMode = Low8Bits(ini.ReadInteger(s, "TextScrollMode", options.TextScrollMode));
    options.SecsPerBlock = ini.ReadInteger(s, "SecsPerBlock", options.SecsPerBlock);
    options.CharsPerBlock = ini.ReadInteger(s, "CharsPerBlock", options.CharsPerBlock);
    if (options.CharsPerBlock < kMinCharsPerBlock) {
        options.CharsPerBlock = kMinCharsPerBlock;
    }
    options.ReadFromNetwork = ini.ReadBool(s, "ReadFromNetwork", options.ReadFromNetwork);
    options.NetworkPort = ini.ReadInteger(s, "NetworkPort", options.NetworkPort);
    options.NetworkOpen = ini.ReadBool(s, "NetworkOpen", options.NetworkOpen);
    // Taken as the file's bytes, without decoding.
    options.NetworkAllowed = ini.ReadString(s, "NetworkAllowed", options.NetworkAllowed);
    options.RTFixed = ini.ReadBool(s, "RTFixed", options.RTFixed);
    // One source at a time: a file that chooses both keeps the older one, the text file.
    if (options.ReadFromFile) {
        options.ReadFromNetwork = false;
    }
}

void StoreTxtOptions(IniFile& ini, const TRDSTxtOptions& options) {
    const std::string_view s = kTxtOptionsSection;
    ini.WriteInteger(s, "TextMode", options.TextMode);
    // As on loading, these keys belong to dynamic mode only; in static mode any earlier lines are
    // left untouched.
    if (options.TextMode == kDynamicTextMode) {
        ini.WriteText(s, "PSText", Cp1252ToUtf8(options.PSText));
        ini.WriteText(s, "RTText", Cp1252ToUtf8(options.RTText));
        ini.WriteInteger(s, "DRTS", options.DRTS);
    }
    ini.WriteBool(s, "ReadFromFile", options.ReadFromFile);
    ini.WriteText(s, "TextFileName", options.TextFileName);
    ini.WriteBool(s, "ScrollText", options.ScrollText);
    ini.WriteInteger(s, "TextScrollMode", options.TextScrollMode);
    ini.WriteInteger(s, "SecsPerBlock", options.SecsPerBlock);
    ini.WriteInteger(s, "CharsPerBlock", options.CharsPerBlock);
    // Written when true or already in the file, so a file without RTFixed gains no line while it
    // is false.
    if (options.RTFixed || ini.ReadValue(s, "RTFixed")) {
        ini.WriteBool(s, "RTFixed", options.RTFixed);
    }
    // A file that never had the network input stays as it was until the input is used.
    const TRDSTxtOptions defaults;
    const bool networkUntouched = options.ReadFromNetwork == defaults.ReadFromNetwork &&
                                  options.NetworkPort == defaults.NetworkPort &&
                                  options.NetworkOpen == defaults.NetworkOpen &&
                                  options.NetworkAllowed == defaults.NetworkAllowed;
    // With all four at their defaults and no ReadFromNetwork line, nothing is written; once that
    // line exists, all four keys are written on every store.
    if (networkUntouched && !ini.ReadValue(s, "ReadFromNetwork")) {
        return;
    }
    ini.WriteBool(s, "ReadFromNetwork", options.ReadFromNetwork);
    ini.WriteInteger(s, "NetworkPort", options.NetworkPort);
    ini.WriteBool(s, "NetworkOpen", options.NetworkOpen);
    ini.WriteString(s, "NetworkAllowed", options.NetworkAllowed);
}

bool ReadDebugMode(const IniFile& ini) {
    // A missing or unreadable value means off.
    return ini.ReadBool(kGeneralSection, kDebugLogKey, false);
}

bool ReadConnected(const IniFile& ini) {
    return ini.ReadBool(kGeneralSection, kConnectedKey, false);
}

void WriteConnected(IniFile& ini, bool connected) {
    ini.WriteBool(kGeneralSection, kConnectedKey, connected);
}
