/*
 * Converts text between Windows-1252 bytes and UTF-8. DecodeOne checks one UTF-8 sequence and
 * yields its code point and length. ToCp1252Char maps a code point to a byte through the 0x80-0x9F
 * table, and ToCp1252Nearest adds a Latin-letter fallback on top of it. Each converter and check
 * walks its input by the lengths these return.
 */
#include "core/domain/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Unicode code points of 0x80-0x9F; 0 marks the five bytes without a character,
// which map to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks one to four bytes by range; e.g. U+00E9 is below 0x800, so it becomes 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when malformed.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
    // Needs i < s.size(), since s[i] is read unchecked.
    const auto b0 = static_cast<uint8_t>(s[i]);
    size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A lead byte whose continuation bytes would run past the end counts as malformed.
    if (i + len > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum), values past U+10FFFF
    // and surrogates, so each code point has one accepted encoding.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

// The base letters of Latin Extended-A, U+0100 to U+017F, sixteen a row: letters with a
// diacritic (č, ł, ő, ş), ligatures by their first letter (ĳ), the dotless i and long s.
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
// One entry per code point of U+0100-U+017F, the range ToCp1252Nearest indexes by cp - 0x100.
static_assert(kLatinExtendedA.size() == 0x80);

}  // namespace

char ToCp1252Nearest(char32_t cp) {
    if (const std::optional<char> byte = ToCp1252Char(cp)) {
        return *byte;
    }
    // Reached only when no exact byte exists; e.g. U+010D reads kLatinExtendedA[0x0D].
    if (cp >= 0x100 && cp < 0x180) {
        return kLatinExtendedA[cp - 0x100];
    }
    switch (cp) {
        case 0x218:  // S and T with comma below, as Romanian writes them
            return 'S';
        case 0x219:
            return 's';
        case 0x21A:
            return 'T';
        case 0x21B:
            return 't';
        default:
            return '?';
    }
}

std::optional<char> ToCp1252Char(char32_t cp) {
    // ASCII and U+00A0-U+00FF keep their number as the byte; e.g. U+00E9 gives 0xE9.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (size_t k = 0; k < kHigh.size(); ++k) {
        // A zero entry matches only the code point equal to its own byte, so those C1 controls
        // convert both ways; cp 0 never reaches here.
        if (kHigh[k] == cp || (kHigh[k] == 0 && cp == 0x80 + k)) {
            return static_cast<char>(0x80 + k);
        }
    }
    return std::nullopt;
}

size_t DecodeUtf8(std::string_view bytes, size_t i, char32_t& cp) {
    return DecodeOne(bytes, i, cp);
}

bool FitsCp1252(std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<uint8_t>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t len = DecodeOne(utf8, i, cp);
        if (len == 0 || !ToCp1252Char(cp)) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A guess of a quarter more for multi-byte characters; the string still grows past it.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 0x80 && b < 0xA0) {
            const char32_t cp = kHigh[b - 0x80];
            // A byte without a character keeps its number as code point, becoming a two-byte C1
            // control.
            AppendUtf8(out, cp != 0 ? cp : b);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const size_t len = DecodeOne(utf8, i, cp);
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += ToCp1252Nearest(cp);
        i += len;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const size_t len = DecodeOne(bytes, i, cp);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
    // The size test runs first, so std::equal never reads past b's end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}
