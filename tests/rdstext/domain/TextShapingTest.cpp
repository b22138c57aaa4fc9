/*
 * Checks the shaping of text for the device against tables of cases. NormalizeText must turn
 * Windows-1252 bytes into the device's alphabet with exactly one output byte per input byte. The
 * same must hold for text that first passes through Utf8ToCp1252. PadRight must cut or fill a text
 * to a given width. Expected values are written with '·' where a blank goes and, in two of the
 * tables, are passed through Dotted before being compared.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/domain/Cp1252.h"
#include "rdstext/domain/TextShaping.h"
#include "tests/rdstext/domain/Dotted.h"

namespace {

// One table row. Text is raw bytes given as hex escapes. Where the next letter is a hex digit, the
// literal is split in two (as in "d\xB4" "amor"), so the letter does not become part of the
// escape.
struct NormalizeCase {
    std::string name;
    std::string text;  // Windows-1252 bytes
    std::string normalized;
};

// Makes a failing case print its name rather than its raw bytes.
void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalizeTextTest : public ::testing::TestWithParam<NormalizeCase> {};

// Both checks are needed: the length check catches a byte that is dropped or turned into two, even
// when the content check alone could not.
TEST_P(NormalizeTextTest, ReducesToDeviceAlphabetKeepingLength) {
    const auto& c = GetParam();
    const std::string out = NormalizeText(c.text);
    EXPECT_EQ(out, Dotted(c.normalized));
    EXPECT_EQ(out.size(), c.text.size());
}

// The NUL case builds its input with an explicit length of 5, because constructing from a plain
// literal would stop at the zero byte. Case names become test names, so each must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTextTest,
    ::testing::Values(
        NormalizeCase{"SpanishPunctuationAndUnderscore", "A\xF1o_2024: \xA1M\xFAsica en vivo!",
                      "ANO-2024···MUSICA·EN·VIVO·"},
        NormalizeCase{"AcuteAccentBecomesApostrophe",
                      "Canci\xF3n d\xB4"
                      "amor",
                      "CANCION·D'AMOR"},
        NormalizeCase{"StationSlogan", "Radio Am\xE9rica 98.5 la mejor m\xFAsica",
                      "RADIO·AMERICA·98.5·LA·MEJOR·MUSICA"},
        NormalizeCase{"LowerCaseSpanishLetters",
                      "\xF1"
                      "and\xFA",
                      "NANDU"},
        NormalizeCase{"UpperCaseSpanishLetters", "\xC1\xC9\xCD\xD3\xDA\xDC\xD1", "AEIOUUN"},
        NormalizeCase{"DiaeresisU",
                      "g\xFC"
                      "ero",
                      "GUERO"},
        NormalizeCase{"TabAndLineFeedBecomeSpaces", "A\tB\nC\rD", "A·B·C·D"},
        NormalizeCase{"OtherAccentsBecomeTheirBaseLetters", "\xE0\xE7\xF6\xC0\xC7\xD6", "ACOACO"},
        NormalizeCase{"EveryLetterWithADiacritic",
                      "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
                      "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDF",
                      "AAAAAAACEEEEIIIIDNOOOOOOUUUUYS"},
        NormalizeCase{"TheirLowerCase",
                      "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
                      "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFF",
                      "AAAAAAACEEEEIIIIDNOOOOOOUUUUYY"},
        NormalizeCase{"LettersAmongThePunctuationBytes", "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83",
                      "SOZSOZYF"},
        NormalizeCase{"SignsAndLettersWithoutADiacriticStayBlanks", "\xD7\xF7\xDE\xFE\xB5\xAA\xBA",
                      "·······"},
        NormalizeCase{"Barca",
                      "BAR\xC7"
                      "A",
                      "BARCA"},
        NormalizeCase{"DeviceAlphabetKept", "' - . / 0123456789 XYZ", "'·-·.·/·0123456789·XYZ"},
        NormalizeCase{"NulAndHighBytesBecomeSpaces", std::string("A\0B\x80\x81", 5), "A·B··"},
        NormalizeCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

// What a text typed in the window or received as UTF-8 goes on the air as: the program
// holds Windows-1252, so a letter without a Windows-1252 form is folded on the way in,
// and a letter that has one by the shaping. Either way one character stays one.
struct OnAirCase {
    // Plain const char* fields, so each row can be written directly from string literals. The utf8
    // text is what would be typed or received.
    const char* name;
    const char* utf8;
    const char* onAir;
};

void PrintTo(const OnAirCase& c, std::ostream* os) {
    *os << c.name;
}

class LettersOnTheAir : public ::testing::TestWithParam<OnAirCase> {};

// The expected text is compared as written, without Dotted, so its blanks are literal spaces.
TEST_P(LettersOnTheAir, AreTheirBaseLetters) {
    EXPECT_EQ(NormalizeText(Utf8ToCp1252(GetParam().utf8)), GetParam().onAir);
}

// In the last row, "Ω ★ 日本" gives six spaces: Ω, space, ★, space, 日 and 本. Each character is one
// blank, however many UTF-8 bytes it took.
INSTANTIATE_TEST_SUITE_P(
    Table, LettersOnTheAir,
    ::testing::Values(OnAirCase{"Catalan", "Barça", "BARCA"}, OnAirCase{"German", "Größe", "GROSE"},
                      OnAirCase{"Nordic", "Øresund æble", "ORESUND ABLE"},
                      OnAirCase{"French", "œuvre à Noël", "OUVRE A NOEL"},
                      OnAirCase{"Polish", "Łódź", "LODZ"}, OnAirCase{"Czech", "Dvořák", "DVORAK"},
                      OnAirCase{"Hungarian", "Szőlő", "SZOLO"},
                      OnAirCase{"Turkish", "Işık ĞÜŞ", "ISIK GUS"},
                      OnAirCase{"Romanian", "Ștefan Țară", "STEFAN TARA"},
                      OnAirCase{"Croatian", "Đurđa", "DURDA"},
                      OnAirCase{"Maltese", "Ħamrun", "HAMRUN"},
                      OnAirCase{"SpanishAsBefore", "Ñandú_año d´or", "NANDU-ANO D'OR"},
                      OnAirCase{"NoLetterStaysABlank", "Ω ★ 日本", "      "}),
    [](const auto& info) { return std::string(info.param.name); });

struct PadCase {
    std::string name;
    std::string text;
    int width;
    std::string padded;
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

class PadRightTest : public ::testing::TestWithParam<PadCase> {};

// The input and the expected output both go through Dotted, so leading and trailing blanks stay
// visible in the table.
TEST_P(PadRightTest, CutsOrPadsToWidth) {
    const auto& c = GetParam();
    EXPECT_EQ(PadRight(Dotted(c.text), c.width), Dotted(c.padded));
}

// The cut keeps the start of the text, and leading blanks count towards the width ("··AB" at 3
// gives "··A"). A zero or negative width gives an empty string. At the RT width of 64, "HOLA" is
// followed by 60 spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, PadRightTest,
    ::testing::Values(PadCase{"LongerIsCut", "ABCDEFGHIJ", 8, "ABCDEFGH"},
                      PadCase{"ShorterIsPadded", "AB", 8, "AB······"},
                      PadCase{"ExactWidthUnchanged", "ABCDEFGH", 8, "ABCDEFGH"},
                      PadCase{"EmptyBecomesBlank", "", 8, "········"},
                      PadCase{"LeadingSpacesCount", "··AB", 3, "··A"},
                      PadCase{"RtWidth", "HOLA", 64, "HOLA" + std::string(60, ' ')},
                      PadCase{"ZeroWidth", "AB", 0, ""}, PadCase{"NegativeWidth", "AB", -1, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
