#include <gtest/gtest.h>

#include "device/domain/SerialSettings.h"

namespace {

struct MatchCase {
    const std::vector<std::string>* list;
    std::string text;
    std::string expected;
};

// Test names stay one line of ASCII.
std::string Printable(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << '"' << Printable(c.text) << '"';
}

class MatchListTextTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchListTextTest, FindsTheEntryWithoutRegardToCaseInItsOwnSpelling) {
    const auto& c = GetParam();
    EXPECT_EQ(MatchListText(*c.list, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchListTextTest,
    ::testing::Values(MatchCase{&ParityTexts(), "odd", "Odd"},
                      MatchCase{&ParityTexts(), "SPACE", "Space"},
                      MatchCase{&ParityTexts(), "Odd ", ""},  // no trimming: not an entry
                      MatchCase{&BaudRateTexts(), "custom", "Custom"},
                      MatchCase{&BaudRateTexts(), "9600", "9600"},
                      MatchCase{&BaudRateTexts(), "fast", ""}, MatchCase{&BaudRateTexts(), "", ""},
                      MatchCase{&StopBitsTexts(), "1.5", "1.5"},
                      MatchCase{&StopBitsTexts(), "1,5", ""},
                      MatchCase{&FlowControlTexts(), "hardWARE", "Hardware"},
                      // only ASCII letters fold: Windows-1252 bytes never match by case
                      MatchCase{&ParityTexts(), "N\xD3NE", ""}));

TEST(SerialListsTest, HoldTheDisplayTextsInDialogOrder) {
    EXPECT_EQ(BaudRateTexts(),
              (std::vector<std::string>{"Custom", "110", "300", "600", "1200", "2400", "4800",
                                        "9600", "14400", "19200", "38400", "56000", "57600",
                                        "115200", "128000", "256000"}));
    EXPECT_EQ(DataBitsTexts(), (std::vector<std::string>{"5", "6", "7", "8"}));
    EXPECT_EQ(ParityTexts(), (std::vector<std::string>{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(StopBitsTexts(), (std::vector<std::string>{"1", "1.5", "2"}));
    EXPECT_EQ(FlowControlTexts(),
              (std::vector<std::string>{"Hardware", "Software", "None", "Custom"}));
}

TEST(SerialValuesTest, EachTextNamesItsValueAndAnUnknownTextTheDefault) {
    EXPECT_EQ(ParityValue("Even"), Parity::Even);
    EXPECT_EQ(ParityValue("space"), Parity::Space);
    EXPECT_EQ(ParityValue("Ninguna"), Parity::None);
    EXPECT_EQ(StopBitsValue("1.5"), StopBits::OneAndHalf);
    EXPECT_EQ(StopBitsValue("2"), StopBits::Two);
    EXPECT_EQ(StopBitsValue("1,5"), StopBits::One);
    EXPECT_EQ(DataBitsValue("7"), 7);
    EXPECT_EQ(DataBitsValue(""), 8);
}

Handshake Make(bool cts, bool dsr, DtrControl dtr, RtsControl rts, bool xout, bool xin) {
    Handshake h;
    h.ctsFlow = cts;
    h.dsrFlow = dsr;
    h.dtr = dtr;
    h.rts = rts;
    h.xonXoffOut = xout;
    h.xonXoffIn = xin;
    return h;
}

const Handshake kHardware =
    Make(true, false, DtrControl::Disable, RtsControl::Handshake, false, false);
const Handshake kSoftware =
    Make(false, false, DtrControl::Disable, RtsControl::Disable, true, true);
const Handshake kNone = Make(false, false, DtrControl::Disable, RtsControl::Disable, false, false);
// A mix that none of the named flow controls produces.
const Handshake kOdd = Make(false, true, DtrControl::Handshake, RtsControl::Toggle, true, false);

struct FlowTextCase {
    Handshake handshake;
    std::string text;
};

void PrintTo(const FlowTextCase& c, std::ostream* os) {
    *os << c.text;
}

class FlowControlTextTest : public ::testing::TestWithParam<FlowTextCase> {};

TEST_P(FlowControlTextTest, NamesOnlyTheThreeExactMixes) {
    EXPECT_EQ(FlowControlText(GetParam().handshake), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlowControlTextTest,
    ::testing::Values(
        FlowTextCase{kHardware, "Hardware"}, FlowTextCase{kSoftware, "Software"},
        FlowTextCase{kNone, "None"}, FlowTextCase{Handshake{}, "None"},
        FlowTextCase{kOdd, "Custom"},
        // one switch off the named mix is already "Custom"
        FlowTextCase{Make(true, false, DtrControl::Enable, RtsControl::Handshake, false, false),
                     "Custom"},
        FlowTextCase{Make(false, false, DtrControl::Disable, RtsControl::Disable, true, false),
                     "Custom"},
        FlowTextCase{Make(false, false, DtrControl::Disable, RtsControl::Enable, false, false),
                     "Custom"},
        FlowTextCase{Make(true, false, DtrControl::Disable, RtsControl::Handshake, true, true),
                     "Custom"}));

struct ApplyCase {
    Handshake before;
    std::string text;
    Handshake after;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << '"' << Printable(c.text) << '"';
}

class ApplyFlowControlTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyFlowControlTest, SetsNamedMixesAndLeavesEverythingElseAlone) {
    Handshake h = GetParam().before;
    ApplyFlowControl(GetParam().text, h);
    EXPECT_EQ(h, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyFlowControlTest,
                         ::testing::Values(ApplyCase{kOdd, "Hardware", kHardware},
                                           ApplyCase{kOdd, "software", kSoftware},
                                           ApplyCase{kHardware, "NONE", kNone},
                                           ApplyCase{kOdd, "Custom", kOdd},
                                           ApplyCase{kOdd, "xon", kOdd},
                                           ApplyCase{kSoftware, "", kSoftware}));

TEST(FlowControlRoundTripTest, EachNamedTextComesBackFromTheSwitchesItSets) {
    for (const std::string& text : FlowControlTexts()) {
        Handshake h = kOdd;
        ApplyFlowControl(text, h);
        EXPECT_EQ(FlowControlText(h), text);
    }
}

struct BaudCase {
    std::string baudRate;
    int custom;
    int expected;
};

void PrintTo(const BaudCase& c, std::ostream* os) {
    *os << c.baudRate << " " << c.custom;
}

class EffectiveBaudRateTest : public ::testing::TestWithParam<BaudCase> {};

TEST_P(EffectiveBaudRateTest, UsesTheSpeedTextOrTheCustomSpeed) {
    SerialSettings s;
    s.baudRate = GetParam().baudRate;
    s.customBaudRate = GetParam().custom;
    EXPECT_EQ(EffectiveBaudRate(s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EffectiveBaudRateTest,
    ::testing::Values(BaudCase{"115200", 250000, 115200}, BaudCase{"110", 9600, 110},
                      BaudCase{"Custom", 250000, 250000}, BaudCase{"Custom", 0, 9600},
                      BaudCase{"Custom", -5, 9600}, BaudCase{"fast", 4800, 9600},
                      BaudCase{"", 4800, 9600}, BaudCase{"96OO", 4800, 9600}));

TEST(SerialDisplayLineTest, ListsTheSixDisplayTexts) {
    SerialSettings s;
    s.port = "COM1";
    EXPECT_EQ(SerialDisplayLine(s), "   Serial port: COM1, 9600, 8, None, 1, None.");

    s.port = "/dev/ttyUSB0";
    s.baudRate = "Custom";
    s.customBaudRate = 250000;
    s.dataBits = "7";
    s.parity = "Even";
    s.stopBits = "1.5";
    s.handshake = kOdd;
    EXPECT_EQ(SerialDisplayLine(s), "   Serial port: /dev/ttyUSB0, Custom, 7, Even, 1.5, Custom.");
    s.handshake = kHardware;
    EXPECT_EQ(SerialDisplayLine(s),
              "   Serial port: /dev/ttyUSB0, Custom, 7, Even, 1.5, Hardware.");
}

}  // namespace
