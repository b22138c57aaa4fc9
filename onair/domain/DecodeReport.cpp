/*
 * Formats decoder output as single-line JSON objects: ChangeLine for each picture change and
 * SummaryLine for the final totals. Both share PictureFields, which writes every picture field as
 * a key, with null for fields not yet received. The clock time is the exception: it is left out
 * entirely when absent. Texts go through JsonText, so any byte the RDS character set carries still
 * yields valid JSON.
 */
#include "onair/domain/DecodeReport.h"

#include <charconv>
#include <cstdio>

namespace onair {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Fixed-point with a set number of decimals and independent of locale, e.g. 12.5 with 3 decimals
// gives "12.500".
std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

template <typename T, typename F>
std::string OrNull(const std::optional<T>& value, F format) {
    return value ? format(*value) : std::string("null");
}

// Fills the four digits between the quotes from the right, placing the least significant nibble at
// index 4, so 0x12AB gives "12AB" in quotes.
std::string Pi(uint16_t pi) {
    std::string text = "\"0000\"";
    for (int i = 0; i < 4; ++i) {
        text[static_cast<std::size_t>(4 - i)] = kHexDigits[(pi >> (4 * i)) & 0xF];
    }
    return text;
}

// Takes tenths of a megahertz: 876 gives "87.6".
std::string Mhz(int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string AfList(const std::vector<int>& af) {
    std::string text = "[";
    for (std::size_t i = 0; i < af.size(); ++i) {
        text += (i > 0 ? ", " : "") + Mhz(af[i]);
    }
    return text + "]";
}

std::string Di(uint8_t di) {
    return "{\"stereo\": " + Bool((di & kDiStereo) != 0) +
           ", \"artificial_head\": " + Bool((di & kDiArtificialHead) != 0) +
           ", \"compressed\": " + Bool((di & kDiCompressed) != 0) +
           ", \"dynamic_pty\": " + Bool((di & kDiDynamicPty) != 0) + "}";
}

// The offset is counted in half hours: -3 gives "-01:30" and 5 gives "+02:30".
std::string Clock(const ClockTime& ct) {
    char buffer[64];
    const int offset = ct.offsetHalfHours;
    const int magnitude = offset < 0 ? -offset : offset;
    std::snprintf(buffer, sizeof buffer, "\"%04d-%02d-%02dT%02d:%02dZ%c%02d:%02d\"", ct.year,
                  ct.month, ct.day, ct.hour, ct.minute, offset < 0 ? '-' : '+', magnitude / 2,
                  (magnitude % 2) * 30);
    return buffer;
}

std::string PictureFields(const AirPicture& p) {
    std::string text;
    text += "\"pi\": " + OrNull(p.pi, Pi);
    text += ", \"ps\": " + OrNull(p.ps, [](const std::string& s) { return JsonText(s); });
    text += ", \"rt\": " + OrNull(p.rt, [](const std::string& s) { return JsonText(s); });
    text += ", \"pty\": " + OrNull(p.pty, [](int v) { return std::to_string(v); });
    text += ", \"tp\": " + OrNull(p.tp, Bool);
    text += ", \"ta\": " + OrNull(p.ta, Bool);
    text += ", \"ms\": " + OrNull(p.ms, Bool);
    text += ", \"di\": " + OrNull(p.di, Di);
    text += ", \"af\": " + OrNull(p.af, AfList);
    if (p.ct) {
        text += ", \"ct\": " + Clock(*p.ct);
    }
    return text;
}

}  // namespace

std::string JsonText(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            text += "\\u00";
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0xF];
        }
    }
    return text + "\"";
}

std::string_view AirStateName(AirState state) {
    switch (state) {
        case AirState::NoSignal:
            return "no-signal";
        case AirState::NoRds:
            return "no-rds";
        case AirState::Rds:
            return "rds";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::string ChangeLine(const AirPicture& picture, double seconds, uint64_t groups,
                       uint64_t blockErrors) {
    // Seconds keep three decimals; groups and blockErrors are written as given.
    return "{\"t\": " + Fixed(seconds, 3) + ", " + PictureFields(picture) +
           ", \"groups\": " + std::to_string(groups) +
           ", \"block_errors\": " + std::to_string(blockErrors) + "}";
}

std::string SummaryLine(const DecodeSummary& s) {
    std::string types = "{";
    // Only group types with a nonzero count appear, and the separator is added once something
    // already follows the opening brace.
    for (std::size_t i = 0; i < s.types.size(); ++i) {
        if (s.types[i] != 0) {
            types += std::string(types.size() > 1 ? ", " : "") + "\"" + GroupTypeName(i) +
                     "\": " + std::to_string(s.types[i]);
        }
    }
    types += "}";
    const auto time = [](double t) { return Fixed(t, 3); };
    // block_errors is corrected plus lost; first_pi_t and first_ps_t stay null until they are
    // seen.
    return "{\"summary\": true, \"t\": " + Fixed(s.seconds, 3) + ", \"state\": \"" +
           std::string(AirStateName(s.state)) + "\", " + PictureFields(s.picture) +
           ", \"groups\": " + std::to_string(s.groups) + ", \"group_types\": " + types +
           ", \"blocks\": " + std::to_string(s.blocks.blocks) +
           ", \"block_errors\": " + std::to_string(s.blocks.Errors()) +
           ", \"blocks_corrected\": " + std::to_string(s.blocks.corrected) +
           ", \"blocks_lost\": " + std::to_string(s.blocks.lost) +
           ", \"first_pi_t\": " + OrNull(s.firstPi, time) +
           ", \"first_ps_t\": " + OrNull(s.firstPs, time) + "}";
}

}  // namespace onair
