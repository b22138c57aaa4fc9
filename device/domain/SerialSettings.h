#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/Cp1252.h"
#include "device/domain/PortName.h"

// Handshake switches of a serial line; the flow control shown to the operator is
// derived from them ("Hardware", "Software", "None", or "Custom" for any other mix).
enum class DtrControl { Disable, Enable, Handshake };
enum class RtsControl { Disable, Enable, Handshake, Toggle };

struct Handshake {
    bool ctsFlow = false;  // CTS output flow control
    bool dsrFlow = false;  // DSR output flow control
    DtrControl dtr = DtrControl::Disable;
    RtsControl rts = RtsControl::Disable;
    bool xonXoffOut = false;
    bool xonXoffIn = false;

    bool operator==(const Handshake&) const = default;
};

// The values of the line settings.
enum class DataBits { Five = 5, Six = 6, Seven = 7, Eight = 8 };
enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
// A name for the handshake switches: three named mixes, and "Custom" for any other.
enum class FlowControl { Hardware, Software, None, Custom };

// "Custom" in the list of speeds: the line runs at the custom speed.
inline constexpr int kCustomBaudRate = 0;
// The line speed of the defaults, and the one used when a custom speed holds no number.
inline constexpr int kDefaultBaudRate = 9600;

// Each value is named by one text: the one the settings file stores and the options
// dialog offers (translated for the eye, stored as it is). One table a setting, in the
// dialog's order, is the only place the texts are written.
template <typename Value>
struct SettingText {
    std::string_view text;
    Value value;
};

inline constexpr std::array<SettingText<int>, 16> kBaudRateTable = {{{"Custom", kCustomBaudRate},
                                                                     {"110", 110},
                                                                     {"300", 300},
                                                                     {"600", 600},
                                                                     {"1200", 1200},
                                                                     {"2400", 2400},
                                                                     {"4800", 4800},
                                                                     {"9600", 9600},
                                                                     {"14400", 14400},
                                                                     {"19200", 19200},
                                                                     {"38400", 38400},
                                                                     {"56000", 56000},
                                                                     {"57600", 57600},
                                                                     {"115200", 115200},
                                                                     {"128000", 128000},
                                                                     {"256000", 256000}}};
inline constexpr std::array<SettingText<DataBits>, 4> kDataBitsTable = {
    {{"5", DataBits::Five}, {"6", DataBits::Six}, {"7", DataBits::Seven}, {"8", DataBits::Eight}}};
inline constexpr std::array<SettingText<Parity>, 5> kParityTable = {{{"None", Parity::None},
                                                                     {"Odd", Parity::Odd},
                                                                     {"Even", Parity::Even},
                                                                     {"Mark", Parity::Mark},
                                                                     {"Space", Parity::Space}}};
inline constexpr std::array<SettingText<StopBits>, 3> kStopBitsTable = {
    {{"1", StopBits::One}, {"1.5", StopBits::OneAndHalf}, {"2", StopBits::Two}}};
inline constexpr std::array<SettingText<FlowControl>, 4> kFlowControlTable = {
    {{"Hardware", FlowControl::Hardware},
     {"Software", FlowControl::Software},
     {"None", FlowControl::None},
     {"Custom", FlowControl::Custom}}};

// The value a text of the table names, without regard to (ASCII) case; nullopt for a
// text the table does not hold.
template <typename Value, std::size_t N>
[[nodiscard]] std::optional<Value> SettingValue(const std::array<SettingText<Value>, N>& table,
                                                std::string_view text) {
    for (const auto& entry : table) {
        if (AsciiEqualsNoCase(entry.text, text)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// The text of a value; empty for a value the table does not hold.
template <typename Value, std::size_t N>
[[nodiscard]] constexpr std::string_view SettingName(const std::array<SettingText<Value>, N>& table,
                                                     Value value) {
    for (const auto& entry : table) {
        if (entry.value == value) {
            return entry.text;
        }
    }
    return {};
}

// The line settings. The speed is one of kBaudRateTable's (kCustomBaudRate: the custom
// one); the port is read once from its name.
struct SerialSettings {
    PortAddress port;
    int baudRate = kDefaultBaudRate;
    int customBaudRate = kDefaultBaudRate;  // the speed when baudRate is kCustomBaudRate
    DataBits dataBits = DataBits::Eight;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    Handshake handshake;
    // A port lost under the program (adapter pulled, peer gone) is reopened by itself.
    bool autoReconnect = true;

    bool operator==(const SerialSettings&) const = default;
};

// The speed's text: the table's, or the number of a speed the table lacks.
[[nodiscard]] std::string BaudRateText(int baudRate);

// The flow control the switches make.
[[nodiscard]] FlowControl FlowControlOf(const Handshake& handshake);
// Sets the switches of a named flow control; Custom leaves them as they are.
void ApplyFlowControl(FlowControl flow, Handshake& handshake);

// Bits per second on the line: the speed, or customBaudRate for "Custom"; 9600 when
// either is no positive number.
[[nodiscard]] int EffectiveBaudRate(const SerialSettings& settings);

// "   Serial port: %s, %s, %s, %s, %s, %s." with the six display texts.
[[nodiscard]] std::string SerialDisplayLine(const SerialSettings& settings);
