/*
 * Pins down the conversions between alternative-frequency codes and MHz, the list texts built from
 * tenths of a MHz, and the caption lists. Codes 1 to 204 stand for 87.6 to 107.9 MHz in 0.1 MHz
 * steps, and any other code gives 0.0, the unused value. MHzToAFCode must invert AFCodeToMHz for
 * each code and reject frequencies outside the band. The table suites are parameterized, and their
 * PrintTo shows only the input. AfItemText must print one decimal with a point whatever the C and
 * C++ numeric locales are.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <ostream>
#include <string>

#include "core/domain/Cp1252.h"
#include "station/domain/AdvOptions.h"
#include "station/domain/AfCodes.h"

namespace {

// The double a decimal text stands for, read without any locale.
double ParseDecimal(std::string_view text) {
    // from_chars never consults a locale, so the expected double stays the same under the settings
    // the locale test changes. A parse failure is reported and yields 0.0.
    double value = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(res.ec, std::errc{}) << text;
    return value;
}

struct CodeToMHzCase {
    int32_t code;
    double mhz;
};

void PrintTo(const CodeToMHzCase& c, std::ostream* os) {
    *os << "code " << c.code;
}

class AFCodeToMHzTest : public ::testing::TestWithParam<CodeToMHzCase> {};

TEST_P(AFCodeToMHzTest, GivesTheBandFrequencyOrNotUsed) {
    // Exact comparison: the record must hold the same double as 876 / 10 would.
    EXPECT_EQ(AFCodeToMHz(GetParam().code), GetParam().mhz) << GetParam().code;
}

// Code 125 is 875 + 125 = 1000 tenths, which is 100.0. 0, negatives and anything past 204, down to
// the int32 extremes, give 0.0.
INSTANTIATE_TEST_SUITE_P(
    Table, AFCodeToMHzTest,
    ::testing::Values(CodeToMHzCase{0, 0.0}, CodeToMHzCase{1, 87.6}, CodeToMHzCase{5, 88.0},
                      CodeToMHzCase{125, 100.0}, CodeToMHzCase{204, 107.9}, CodeToMHzCase{205, 0.0},
                      CodeToMHzCase{-1, 0.0},
                      CodeToMHzCase{std::numeric_limits<int32_t>::min(), 0.0},
                      CodeToMHzCase{std::numeric_limits<int32_t>::max(), 0.0}));

struct MHzToCodeCase {
    double mhz;
    int32_t code;
};

void PrintTo(const MHzToCodeCase& c, std::ostream* os) {
    *os << c.mhz << " MHz";
}

class MHzToAFCodeTest : public ::testing::TestWithParam<MHzToCodeCase> {};

TEST_P(MHzToAFCodeTest, RoundsInsideTheInclusiveBandOnly) {
    EXPECT_EQ(MHzToAFCode(GetParam().mhz), GetParam().code) << GetParam().mhz;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Only floating error around the inclusive band edges is tolerated. 87.55 would round to 87.6 but
// is rejected. 100.06 is 1000.6 tenths, which rounds to 1001, code 126. NaN and both infinities
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MHzToAFCodeTest,
    ::testing::Values(MHzToCodeCase{87.6, 1}, MHzToCodeCase{107.9, 204}, MHzToCodeCase{100.0, 125},
                      MHzToCodeCase{0.0, 0}, MHzToCodeCase{87.5, 0}, MHzToCodeCase{108.0, 0},
                      // the band edges held a hair off still count as inside
                      MHzToCodeCase{87.6 - 1e-12, 1}, MHzToCodeCase{107.9 + 1e-12, 204},
                      MHzToCodeCase{876 * 0.1, 1}, MHzToCodeCase{1079 * 0.1, 204},
                      // real frequencies just outside do not, though they round inside
                      MHzToCodeCase{87.59, 0}, MHzToCodeCase{87.55, 0}, MHzToCodeCase{107.91, 0},
                      MHzToCodeCase{107.95, 0},
                      // round to nearest, not down
                      MHzToCodeCase{100.04, 125}, MHzToCodeCase{100.06, 126},
                      MHzToCodeCase{99.99, 125}, MHzToCodeCase{-87.6, 0},
                      MHzToCodeCase{std::nan(""), 0}, MHzToCodeCase{kInf, 0},
                      MHzToCodeCase{-kInf, 0}));

// Every code from 1 to 204 must come back unchanged after going to MHz and back.
TEST(AfCodesTest, EveryCodeSurvivesTheRoundTripThroughMHz) {
    for (int32_t code = 1; code <= kAfCodeMax; ++code) {
        EXPECT_EQ(MHzToAFCode(AFCodeToMHz(code)), code);
    }
}

TEST(AfCodesTest, EveryCodeGivesTheDoubleOfItsListText) {
    for (int32_t code = 1; code <= kAfCodeMax; ++code) {
        // AfItemText takes tenths, so code 1 gives 876 tenths, "87.6 MHz". The number before the
        // space must parse to exactly AFCodeToMHz's double.
        const std::string text = AfItemText(code + kAfTenthsOffset);
        const std::string number = text.substr(0, text.find(' '));
        EXPECT_EQ(AFCodeToMHz(code), ParseDecimal(number)) << text;
    }
}

TEST(AfCodesTest, EveryListObjectTurnsIntoItsCode) {
    for (int32_t k = kAfFirstTenths; k <= kAfLastTenths; ++k) {
        // k / 10.0 is the double nearest the decimal, while k * 0.1 can differ in its last bit.
        // Both must map to the same code.
        EXPECT_EQ(MHzToAFCode(k / 10.0), k - kAfTenthsOffset) << k;
        // a frequency computed the other way round lands a hair off the decimal
        EXPECT_EQ(MHzToAFCode(k * 0.1), k - kAfTenthsOffset) << k;
    }
}

struct ItemTextCase {
    int32_t tenths;
    std::string text;
};

void PrintTo(const ItemTextCase& c, std::ostream* os) {
    *os << c.tenths << " tenths";
}

class AfItemTextTest : public ::testing::TestWithParam<ItemTextCase> {};

TEST_P(AfItemTextTest, HasOneDecimalAndAPoint) {
    EXPECT_EQ(AfItemText(GetParam().tenths), GetParam().text);
}

// 5 tenths needs a leading zero and -5 keeps its sign below one. The int32 minimum prints all ten
// digits with the last one as the tenth.
INSTANTIATE_TEST_SUITE_P(
    Table, AfItemTextTest,
    ::testing::Values(ItemTextCase{0, "No utilizar"}, ItemTextCase{876, "87.6 MHz"},
                      ItemTextCase{880, "88.0 MHz"}, ItemTextCase{1000, "100.0 MHz"},
                      ItemTextCase{1079, "107.9 MHz"}, ItemTextCase{5, "0.5 MHz"},
                      ItemTextCase{-5, "-0.5 MHz"},
                      ItemTextCase{std::numeric_limits<int32_t>::min(), "-214748364.8 MHz"}));

// A numeric locale with a decimal comma, as on a Spanish desktop.
struct CommaPunct : std::numpunct<char> {
    // A decimal comma, a point as thousands separator and groups of three, so a locale-aware
    // formatter would write 12345 tenths as "1.234,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(AfItemTextLocaleTest, KeepsThePointUnderADecimalCommaLocale) {
    // std::locale::global returns the previous locale for restoring, and the new locale owns the
    // facet.
    const std::locale savedGlobal = std::locale::global(std::locale(std::locale(), new CommaPunct));
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    // Tries common decimal-comma C locales. When none is installed, only the C++ locale changes
    // and the test still runs.
    for (const char* name : {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            break;
        }
    }
    const std::string first = AfItemText(876);
    const std::string last = AfItemText(1079);
    const std::string middle = AfItemText(12345);
    // Both locales are restored before the checks, so later tests in the process see the
    // originals.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    std::locale::global(savedGlobal);
    EXPECT_EQ(first, "87.6 MHz");
    EXPECT_EQ(last, "107.9 MHz");
    EXPECT_EQ(middle, "1234.5 MHz");  // no thousands separator either
}

TEST(AfCodesTest, ListItemsAreUtf8Captions) {
    // Spelled as bytes so that a file saved in another encoding shows here.
    EXPECT_EQ(kDiItems[0], "Mono");
    EXPECT_EQ(kDiItems[1], "Est\xC3\xA9reo");
    EXPECT_EQ(kMsItems[0], "M\xC3\xBAsica");
    EXPECT_EQ(kMsItems[1], "Conversaci\xC3\xB3n");
    EXPECT_EQ(kPtyItems[7], "\xC3\x89xitos para adultos");
    EXPECT_EQ(kPtyItems[24], "Charlas en Espa\xC3\xB1ol");
    // Every programme-type caption must be valid UTF-8, not only the ones spelled out above.
    for (const auto& item : kPtyItems) {
        EXPECT_TRUE(IsValidUtf8(item)) << item;
    }
}

TEST(AfCodesTest, PtyItemsSitAtTheirProgrammeTypeCodes) {
    // The index is the programme-type code, 0 through 31; codes 27 and 28 share one caption.
    EXPECT_EQ(kPtyItems[0], "Desconocido");
    EXPECT_EQ(kPtyItems[9], "Top 40");
    EXPECT_EQ(kPtyItems[26], "Hip hop");
    EXPECT_EQ(kPtyItems[27], "Sin asignar");
    EXPECT_EQ(kPtyItems[28], "Sin asignar");
    EXPECT_EQ(kPtyItems[29], "Clima");
    EXPECT_EQ(kPtyItems[30], "Prueba de alarma / emergencia");
    EXPECT_EQ(kPtyItems[31], "Alarma / Emergencia");
}

// The band and the list the program and the device agree on, spelled out: the loops
// above walk the constants, so a wrong constant would pass them unnoticed.
TEST(AfBandTest, IsNineFrequenciesFrom87_6To107_9MHz) {
    EXPECT_EQ(kAfCount, 9);
    EXPECT_EQ(kAfCodeMax, 204);
    EXPECT_EQ(kAfFirstTenths, 876);
    EXPECT_EQ(kAfLastTenths, 1079);
    EXPECT_EQ(MHzToAFCode(87.6), 1);
    EXPECT_EQ(MHzToAFCode(107.9), 204);
}

}  // namespace
