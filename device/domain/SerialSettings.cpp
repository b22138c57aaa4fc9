/*
 * Maps the handshake switches to flow-control names and back, and formats the line settings as
 * text. FlowControlOf compares the switches with the three fixed mixes built by the helpers, and
 * ApplyFlowControl writes those same mixes, so a named mix always reads back under its own name.
 * The speed helpers turn the table value or the custom value into a text or a usable rate.
 */
#include "device/domain/SerialSettings.h"

namespace {

// The three named mixes of handshake switches; every other mix is "Custom".
[[nodiscard]] Handshake HardwareHandshake() {
    // CTS output flow with RTS handshaking, and every other switch off.
    Handshake h;
    h.ctsFlow = true;
    h.rts = RtsControl::Handshake;
    return h;
}

[[nodiscard]] Handshake SoftwareHandshake() {
    Handshake h;
    h.xonXoffIn = true;
    h.xonXoffOut = true;
    return h;
}

[[nodiscard]] Handshake NoHandshake() {
    return Handshake{};
}

}  // namespace

std::string BaudRateText(int baudRate) {
    // A speed missing from the table, such as 31250, is shown as its number.
    const std::string_view text = SettingName(kBaudRateTable, baudRate);
    return text.empty() ? std::to_string(baudRate) : std::string(text);
}

FlowControl FlowControlOf(const Handshake& handshake) {
    if (handshake == HardwareHandshake()) {
        return FlowControl::Hardware;
    }
    if (handshake == SoftwareHandshake()) {
        return FlowControl::Software;
    }
    if (handshake == NoHandshake()) {
        return FlowControl::None;
    }
    return FlowControl::Custom;
}

void ApplyFlowControl(FlowControl flow, Handshake& handshake) {
    switch (flow) {
        case FlowControl::Hardware:
            handshake = HardwareHandshake();
            break;
        case FlowControl::Software:
            handshake = SoftwareHandshake();
            break;
        case FlowControl::None:
            handshake = NoHandshake();
            break;
        case FlowControl::Custom:
            break;
    }
}

int EffectiveBaudRate(const SerialSettings& settings) {
    // With baudRate 0 (Custom) and customBaudRate 31250 the rate is 31250. A custom value of 0 or
    // below gives 9600.
    const int rate =
        settings.baudRate == kCustomBaudRate ? settings.customBaudRate : settings.baudRate;
    return rate > 0 ? rate : kDefaultBaudRate;
}

std::string SerialDisplayLine(const SerialSettings& settings) {
    const std::string baudRate = BaudRateText(settings.baudRate);
    std::string line = "   Serial port: ";
    // Port, speed, data bits, parity and stop bits are each followed by ", ", and flow control
    // ends the line: "   Serial port: ttyUSB0, 9600, 8, None, 1, None." A value missing from its
    // table leaves an empty field.
    for (const std::string_view field :
         {std::string_view(settings.port.Name()), std::string_view(baudRate),
          SettingName(kDataBitsTable, settings.dataBits),
          SettingName(kParityTable, settings.parity),
          SettingName(kStopBitsTable, settings.stopBits)}) {
        line += field;
        line += ", ";
    }
    line += SettingName(kFlowControlTable, FlowControlOf(settings.handshake));
    line += '.';
    return line;
}
