#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "rdstext/domain/TextShaping.h"
#include "tests/rdstext/domain/Dotted.h"

namespace {

struct NormalizeCase {
    std::string name;
    std::string text;  // Windows-1252 bytes
    std::string normalized;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class NormalizeTextTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTextTest, ReducesToDeviceAlphabetKeepingLength) {
    const auto& c = GetParam();
    const std::string out = NormalizeText(c.text);
    EXPECT_EQ(out, Dotted(c.normalized));
    EXPECT_EQ(out.size(), c.text.size());
}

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
        NormalizeCase{"OtherAccentsBecomeSpaces", "\xE0\xE7\xF6\xC0\xC7\xD6", "······"},
        NormalizeCase{"DeviceAlphabetKept", "' - . / 0123456789 XYZ", "'·-·.·/·0123456789·XYZ"},
        NormalizeCase{"NulAndHighBytesBecomeSpaces", std::string("A\0B\x80\xFF", 5), "A·B··"},
        NormalizeCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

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

TEST_P(PadRightTest, CutsOrPadsToWidth) {
    const auto& c = GetParam();
    EXPECT_EQ(PadRight(Dotted(c.text), c.width), Dotted(c.padded));
}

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
