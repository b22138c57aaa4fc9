#pragma once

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
