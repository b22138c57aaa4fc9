/*
 * Turns received now-playing bytes into the text the pacing scrolls, writes bytes readably for the
 * log, picks the dynamic text's source from the settings, and ends the lines a LineAssembler
 * collects. NowPlayingText keeps only the first line, trims a UTF-8 character split by the byte
 * bound, then converts and upper-cases under Windows-1252.
 */
#include "rdstext/domain/NowPlaying.h"

#include <algorithm>

#include "core/domain/Cp1252.h"
#include "rdstext/domain/TextFile.h"

namespace {

// Drops up to three bytes at the end that cannot finish a UTF-8 character: what a cut
// in the middle of one leaves. Only a line cut at its bound is trimmed so.
std::string_view WithoutCutCharacter(std::string_view text) {
    // Example: a tail of 0xE2 0x82 sees 0x82 as a continuation byte, then the lead 0xE2 promises
    // three bytes, more than the two present, so both are dropped; a complete character keeps the
    // text whole.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto lead = static_cast<unsigned char>(text[text.size() - back]);
        if ((lead & 0xC0) == 0x80) {
            continue;  // a continuation byte: look further back for its lead
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return length > back ? text.substr(0, text.size() - back) : text;
    }
    return text;
}

}  // namespace

std::string NowPlayingText(std::string_view bytes, size_t maxBytes) {
    const size_t end = bytes.find_first_of(std::string_view("\r\n", 2));
    std::string_view line = bytes.substr(0, end);
    // Taken before the cut, since afterwards the size can no longer exceed maxBytes.
    const bool cut = line.size() > maxBytes;
    line = line.substr(0, maxBytes);

    const bool bom = line.starts_with(kUtf8Bom);
    std::string_view body = bom ? line.substr(kUtf8Bom.size()) : line;
    if (cut) {
        body = WithoutCutCharacter(body);
    }
    // Bytes that are neither marked nor valid UTF-8 are taken as Windows-1252, from the uncut
    // line.
    if (bom || IsValidUtf8(body)) {
        return UpperCp1252(Utf8ToCp1252(body));
    }
    return UpperCp1252(std::string(line));
}

std::string PrintableForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Only bytes below 0x20 and DEL are escaped; bytes from 0x80 up pass unchanged.
        if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// A file source outranks the network source, which outranks the typed RT text.
ChosenSource ChosenSourceOf(const TRDSTxtOptions& options, std::string_view fileText) {
    if (options.ReadFromFile) {
        return {ChosenSource::Kind::File, options.TextFileName, std::string(fileText)};
    }
    if (options.ReadFromNetwork) {
        return {ChosenSource::Kind::Network, {}, {}};
    }
    return {ChosenSource::Kind::Typed, {}, options.RTText};
}

std::optional<LineAssembler::Line> LineAssembler::Finish() {
    // Cleared so that an LF at the start of a later stream is not taken as the end of a CR LF
    // pair.
    afterCr_ = false;
    if (!pending_) {
        return std::nullopt;
    }
    return Take();
}

LineAssembler::Line LineAssembler::Take() {
    Line line{std::move(line_), cut_};
    line_.clear();
    cut_ = false;
    pending_ = false;
    return line;
}
