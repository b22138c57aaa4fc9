#include "device/domain/SerialSettings.h"

#include <charconv>

#include "core/domain/Cp1252.h"

namespace {

// The three named mixes of handshake switches; every other mix is "Custom".
[[nodiscard]] Handshake HardwareHandshake() {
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

template <typename Value, size_t N>
[[nodiscard]] std::vector<std::string> TextsOf(const std::array<SettingText<Value>, N>& table) {
    std::vector<std::string> texts;
    texts.reserve(N);
    for (const auto& entry : table) {
        texts.emplace_back(entry.text);
    }
    return texts;
}

template <typename Value, size_t N>
[[nodiscard]] Value ValueOf(const std::array<SettingText<Value>, N>& table, std::string_view text,
                            std::string_view fallback) {
    for (const auto& entry : table) {
        if (AsciiEqualsNoCase(entry.text, text)) {
            return entry.value;
        }
    }
    return ValueOf(table, fallback, table.front().text);
}

}  // namespace

int DataBitsValue(std::string_view text) {
    return ValueOf(kDataBitsTable, text, SerialSettings{}.dataBits);
}

Parity ParityValue(std::string_view text) {
    return ValueOf(kParityTable, text, SerialSettings{}.parity);
}

StopBits StopBitsValue(std::string_view text) {
    return ValueOf(kStopBitsTable, text, SerialSettings{}.stopBits);
}

const std::vector<std::string>& BaudRateTexts() {
    static const std::vector<std::string> texts = {
        "Custom", "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",
        "14400",  "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
    return texts;
}

const std::vector<std::string>& DataBitsTexts() {
    static const std::vector<std::string> texts = TextsOf(kDataBitsTable);
    return texts;
}

const std::vector<std::string>& ParityTexts() {
    static const std::vector<std::string> texts = TextsOf(kParityTable);
    return texts;
}

const std::vector<std::string>& StopBitsTexts() {
    static const std::vector<std::string> texts = TextsOf(kStopBitsTable);
    return texts;
}

const std::vector<std::string>& FlowControlTexts() {
    static const std::vector<std::string> texts = {"Hardware", "Software", "None", "Custom"};
    return texts;
}

std::string MatchListText(const std::vector<std::string>& list, std::string_view text) {
    for (const std::string& entry : list) {
        if (AsciiEqualsNoCase(entry, text)) {
            return entry;
        }
    }
    return {};
}

std::string FlowControlText(const Handshake& handshake) {
    if (handshake == HardwareHandshake()) {
        return "Hardware";
    }
    if (handshake == SoftwareHandshake()) {
        return "Software";
    }
    if (handshake == NoHandshake()) {
        return "None";
    }
    return "Custom";
}

void ApplyFlowControl(std::string_view text, Handshake& handshake) {
    const std::string flow = MatchListText(FlowControlTexts(), text);
    if (flow == "Hardware") {
        handshake = HardwareHandshake();
    } else if (flow == "Software") {
        handshake = SoftwareHandshake();
    } else if (flow == "None") {
        handshake = NoHandshake();
    }
}

int EffectiveBaudRate(const SerialSettings& settings) {
    if (AsciiEqualsNoCase(settings.baudRate, "Custom")) {
        return settings.customBaudRate > 0 ? settings.customBaudRate : kDefaultBaudRate;
    }
    const std::string& text = settings.baudRate;
    int rate = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rate);
    if (ec != std::errc{} || end != text.data() + text.size() || rate <= 0) {
        return kDefaultBaudRate;
    }
    return rate;
}

std::string SerialDisplayLine(const SerialSettings& settings) {
    std::string line = "   Serial port: ";
    for (const std::string* field : {&settings.port, &settings.baudRate, &settings.dataBits,
                                     &settings.parity, &settings.stopBits}) {
        line += *field;
        line += ", ";
    }
    line += FlowControlText(settings.handshake);
    line += '.';
    return line;
}
