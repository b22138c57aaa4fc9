#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The line speed of the defaults, and the one used when a speed holds no number.
inline constexpr int kDefaultBaudRate = 9600;

// The line settings, held as the display texts the options dialog and the settings
// file use ("9600", "None", ...); the port name is free text.
struct SerialSettings {
#ifdef _WIN32
    std::string port = "COM1";
#else
    std::string port = "ttyS0";
#endif
    std::string baudRate = "9600";          // one of BaudRateTexts()
    int customBaudRate = kDefaultBaudRate;  // used when baudRate is "Custom"
    std::string dataBits = "8";
    std::string parity = "None";
    std::string stopBits = "1";
    Handshake handshake;
    // A port lost under the program (adapter pulled, peer gone) is reopened by itself.
    bool autoReconnect = true;

    bool operator==(const SerialSettings&) const = default;
};

// The values of the line settings, each named by one text: the one the settings file
// stores and the options dialog offers (translated for the eye, stored as it is).
enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

template <typename Value>
struct SettingText {
    std::string_view text;
    Value value;
};

inline constexpr std::array<SettingText<int>, 4> kDataBitsTable = {
    {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}}};
inline constexpr std::array<SettingText<Parity>, 5> kParityTable = {{{"None", Parity::None},
                                                                     {"Odd", Parity::Odd},
                                                                     {"Even", Parity::Even},
                                                                     {"Mark", Parity::Mark},
                                                                     {"Space", Parity::Space}}};
inline constexpr std::array<SettingText<StopBits>, 3> kStopBitsTable = {
    {{"1", StopBits::One}, {"1.5", StopBits::OneAndHalf}, {"2", StopBits::Two}}};

// The value a text names, without regard to case; the default setting's value for a
// text the table does not hold.
[[nodiscard]] int DataBitsValue(std::string_view text);
[[nodiscard]] Parity ParityValue(std::string_view text);
[[nodiscard]] StopBits StopBitsValue(std::string_view text);

const std::vector<std::string>& BaudRateTexts();     // "Custom", "110", ... "256000"
const std::vector<std::string>& DataBitsTexts();     // "5" .. "8"
const std::vector<std::string>& ParityTexts();       // "None", "Odd", "Even", "Mark", "Space"
const std::vector<std::string>& StopBitsTexts();     // "1", "1.5", "2"
const std::vector<std::string>& FlowControlTexts();  // "Hardware", "Software", "None", "Custom"

// The entry of `list` equal to `text` without regard to case, in the list's own spelling;
// empty when none matches.
[[nodiscard]] std::string MatchListText(const std::vector<std::string>& list,
                                        std::string_view text);

// "Hardware", "Software", "None" or "Custom" for the switches.
[[nodiscard]] std::string FlowControlText(const Handshake& handshake);
// Sets the switches for "Hardware", "Software" or "None"; "Custom" or anything else
// leaves them as they are.
void ApplyFlowControl(std::string_view text, Handshake& handshake);

// Bits per second on the line: the number of the speed text, or customBaudRate for "Custom";
// 9600 when either holds no positive number.
[[nodiscard]] int EffectiveBaudRate(const SerialSettings& settings);

// "   Serial port: %s, %s, %s, %s, %s, %s." with the six display texts.
[[nodiscard]] std::string SerialDisplayLine(const SerialSettings& settings);
