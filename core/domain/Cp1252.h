#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252 <-> UTF-8. Files and the wire hold Windows-1252 bytes; the windows
// show Unicode. Only 0x80-0x9F differ from Latin-1.

// The byte-order mark that opens a file (or a line) written as UTF-8.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A-Z to a-z; every other byte as it is.
[[nodiscard]] constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// True when a and b are the same text but for the case of the ASCII letters A-Z.
[[nodiscard]] bool AsciiEqualsNoCase(std::string_view a, std::string_view b);

[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form become their nearest one (ToCp1252Nearest).
[[nodiscard]] std::string Utf8ToCp1252(std::string_view utf8);
// True when the bytes are well-formed UTF-8 (ASCII included).
[[nodiscard]] bool IsValidUtf8(std::string_view bytes);
// True when every character of the UTF-8 text has a Windows-1252 form (malformed
// UTF-8 has none).
[[nodiscard]] bool FitsCp1252(std::string_view utf8);
// Decodes the UTF-8 sequence at bytes[i] into cp; returns its length, 0 when malformed.
[[nodiscard]] size_t DecodeUtf8(std::string_view bytes, size_t i, char32_t& cp);
// The Windows-1252 byte of a character, or nullopt when it has none.
[[nodiscard]] std::optional<char> ToCp1252Char(char32_t cp);
// The Windows-1252 byte of a character; for a Latin letter that has none (ł, č, ő, ş,
// ı...) its base letter; '?' for anything else.
[[nodiscard]] char ToCp1252Nearest(char32_t cp);
