/*
 * Checks the serial-setting lookup tables and the helpers built on them. These helpers cover
 * text-to-value lookup that ignores ASCII case, value-to-text naming, mapping between handshake
 * switches and named flow controls, the effective baud rate, and the one-line settings summary.
 * Most checks are parameterized: each case struct pairs an input with its expected result, and a
 * PrintTo overload gives gtest a short readable label for each case. kHardware, kSoftware and
 * kNone are the exact switch mixes expected for the named flow controls, while kOdd matches none
 * of them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/domain/SerialSettings.h"

namespace {

// One lookup text and what the parity and baud-rate tables should each return for it; an empty
// optional means that table must not find the text.
struct ValueCase {
    std::string text;
    std::optional<Parity> parity;
    std::optional<int> baudRate;
};

// Test names stay one line of ASCII.
std::string Printable(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        // The range keeps the space and drops control characters and bytes from 0x7F up; a high
        // byte fails the first test if char is signed and the second if it is unsigned, so it
        // becomes '?' either way.
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// Lets gtest label a ValueCase in failures by its quoted text only, passed through Printable.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << '"' << Printable(c.text) << '"';
}

class SettingValueTest : public ::testing::TestWithParam<ValueCase> {};

// Each case is looked up in both tables, so a parity name must also miss the baud-rate table and a
// baud text must miss the parity table.
TEST_P(SettingValueTest, FindsTheValueOfATextWithoutRegardToCase) {
    const auto& c = GetParam();
    EXPECT_EQ(SettingValue(kParityTable, c.text), c.parity);
    EXPECT_EQ(SettingValue(kBaudRateTable, c.text), c.baudRate);
}

// Lookup folds case ("odd", "SPACE") but keeps every other character, so a trailing space, a
// leading zero or an empty text finds nothing; "custom" yields kCustomBaudRate rather than a
// number.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingValueTest,
    ::testing::Values(ValueCase{"odd", Parity::Odd, {}}, ValueCase{"SPACE", Parity::Space, {}},
                      ValueCase{"Odd ", {}, {}},  // no trimming: not an entry
                      ValueCase{"custom", {}, kCustomBaudRate}, ValueCase{"9600", {}, 9600},
                      ValueCase{"fast", {}, {}}, ValueCase{"", {}, {}},
                      ValueCase{"09600", {}, {}},  // the text, not its number
                      // only ASCII letters fold: Windows-1252 bytes never match by case
                      ValueCase{"N\xD3NE", {}, {}}));

// Fixes the order of every table's entries; Custom leads the baud-rate list but comes last in the
// flow-control list.
TEST(SerialTablesTest, HoldTheDisplayTextsInDialogOrder) {
    // Generic lambda so one collector serves every table type; it copies only each entry's text.
    const auto texts = [](const auto& table) {
        std::vector<std::string> list;
        for (const auto& entry : table) {
            list.emplace_back(entry.text);
        }
        return list;
    };
    EXPECT_EQ(texts(kBaudRateTable),
              (std::vector<std::string>{"Custom", "110", "300", "600", "1200", "2400", "4800",
                                        "9600", "14400", "19200", "38400", "56000", "57600",
                                        "115200", "128000", "256000"}));
    EXPECT_EQ(texts(kDataBitsTable), (std::vector<std::string>{"5", "6", "7", "8"}));
    EXPECT_EQ(texts(kParityTable),
              (std::vector<std::string>{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(texts(kStopBitsTable), (std::vector<std::string>{"1", "1.5", "2"}));
    EXPECT_EQ(texts(kFlowControlTable),
              (std::vector<std::string>{"Hardware", "Software", "None", "Custom"}));
}

TEST(SerialTablesTest, EachValueHasOneTextThatNamesItBack) {
    const auto roundTrip = [](const auto& table) {
        for (const auto& entry : table) {
            // Naming a value and then looking that name up must give the value back for every
            // entry of all five tables; the streamed text labels the failing entry.
            EXPECT_EQ(SettingValue(table, SettingName(table, entry.value)), entry.value)
                << entry.text;
        }
    };
    roundTrip(kBaudRateTable);
    roundTrip(kDataBitsTable);
    roundTrip(kParityTable);
    roundTrip(kStopBitsTable);
    roundTrip(kFlowControlTable);
    // Unlike a table lookup, BaudRateText also accepts a rate missing from the list, such as
    // 31250, and prints its number.
    EXPECT_EQ(BaudRateText(9600), "9600");
    EXPECT_EQ(BaudRateText(kCustomBaudRate), "Custom");
    EXPECT_EQ(BaudRateText(31250), "31250") << "a speed outside the list keeps its number";
}

// Argument order is fixed: CTS flow, DSR flow, DTR mode, RTS mode, XON/XOFF out, XON/XOFF in.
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

// Hardware uses CTS with RTS handshaking, software uses XON/XOFF both ways, none clears every
// switch; DTR stays disabled in all three.
const Handshake kHardware =
    Make(true, false, DtrControl::Disable, RtsControl::Handshake, false, false);
const Handshake kSoftware =
    Make(false, false, DtrControl::Disable, RtsControl::Disable, true, true);
const Handshake kNone = Make(false, false, DtrControl::Disable, RtsControl::Disable, false, false);
// A mix that none of the named flow controls produces.
const Handshake kOdd = Make(false, true, DtrControl::Handshake, RtsControl::Toggle, true, false);

// A handshake and the flow control FlowControlOf should report for it.
struct FlowCase {
    Handshake handshake;
    FlowControl flow;
};

// Prints the expected flow's table text, so the several Custom cases print alike.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << SettingName(kFlowControlTable, c.flow);
}

class FlowControlOfTest : public ::testing::TestWithParam<FlowCase> {};

// A default-constructed Handshake must read as None, and every near miss of a named mix, even by
// one switch, must read as Custom.
TEST_P(FlowControlOfTest, NamesOnlyTheThreeExactMixes) {
    EXPECT_EQ(FlowControlOf(GetParam().handshake), GetParam().flow);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlowControlOfTest,
    ::testing::Values(
        FlowCase{kHardware, FlowControl::Hardware}, FlowCase{kSoftware, FlowControl::Software},
        FlowCase{kNone, FlowControl::None}, FlowCase{Handshake{}, FlowControl::None},
        FlowCase{kOdd, FlowControl::Custom},
        // one switch off the named mix is already "Custom"
        FlowCase{Make(true, false, DtrControl::Enable, RtsControl::Handshake, false, false),
                 FlowControl::Custom},
        FlowCase{Make(false, false, DtrControl::Disable, RtsControl::Disable, true, false),
                 FlowControl::Custom},
        FlowCase{Make(false, false, DtrControl::Disable, RtsControl::Enable, false, false),
                 FlowControl::Custom},
        FlowCase{Make(true, false, DtrControl::Disable, RtsControl::Handshake, true, true),
                 FlowControl::Custom}));

// A starting handshake, the flow applied to it, and the handshake expected after.
struct ApplyCase {
    Handshake before;
    FlowControl flow;
    Handshake after;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << SettingName(kFlowControlTable, c.flow);
}

class ApplyFlowControlTest : public ::testing::TestWithParam<ApplyCase> {};

// ApplyFlowControl edits the handshake in place; starting from kOdd shows a named flow overwrites
// every switch, while Custom leaves all switches as they were.
TEST_P(ApplyFlowControlTest, SetsNamedMixesAndLeavesCustomAlone) {
    Handshake h = GetParam().before;
    ApplyFlowControl(GetParam().flow, h);
    EXPECT_EQ(h, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyFlowControlTest,
                         ::testing::Values(ApplyCase{kOdd, FlowControl::Hardware, kHardware},
                                           ApplyCase{kOdd, FlowControl::Software, kSoftware},
                                           ApplyCase{kHardware, FlowControl::None, kNone},
                                           ApplyCase{kOdd, FlowControl::Custom, kOdd},
                                           ApplyCase{kSoftware, FlowControl::Custom, kSoftware}));

// For the Custom entry the round trip holds because kOdd already reads as Custom and applying
// Custom changes nothing.
TEST(FlowControlRoundTripTest, EachNamedFlowComesBackFromTheSwitchesItSets) {
    for (const auto& entry : kFlowControlTable) {
        Handshake h = kOdd;
        ApplyFlowControl(entry.value, h);
        EXPECT_EQ(FlowControlOf(h), entry.value) << entry.text;
    }
}

// Selected baud rate, custom rate, and the rate EffectiveBaudRate must return.
struct BaudCase {
    int baudRate;
    int custom;
    int expected;
};

void PrintTo(const BaudCase& c, std::ostream* os) {
    *os << c.baudRate << " " << c.custom;
}

class EffectiveBaudRateTest : public ::testing::TestWithParam<BaudCase> {};

TEST_P(EffectiveBaudRateTest, UsesTheSpeedOrTheCustomSpeed) {
    // Only the two rate fields are set; every other field keeps its default.
    SerialSettings s;
    s.baudRate = GetParam().baudRate;
    s.customBaudRate = GetParam().custom;
    EXPECT_EQ(EffectiveBaudRate(s), GetParam().expected);
}

// The custom rate counts only when kCustomBaudRate is selected and the custom value is positive; 0
// or -5 falls back to 9600, as does a selected rate of -1. A custom 250000 beside a selected
// 115200 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectiveBaudRateTest,
    ::testing::Values(BaudCase{115200, 250000, 115200}, BaudCase{110, 9600, 110},
                      BaudCase{kCustomBaudRate, 250000, 250000}, BaudCase{kCustomBaudRate, 0, 9600},
                      BaudCase{kCustomBaudRate, -5, 9600}, BaudCase{-1, 4800, 9600}));

TEST(SerialDisplayLineTest, ListsTheSixDisplayTexts) {
    SerialSettings s;
    s.port = PortAddress("COM1");
    // Defaults read as 9600, 8 data bits, no parity, 1 stop bit and no flow control, listed after
    // the port in that order.
    EXPECT_EQ(SerialDisplayLine(s), "   Serial port: COM1, 9600, 8, None, 1, None.");

    s.port = PortAddress("/dev/ttyUSB0");
    s.baudRate = kCustomBaudRate;
    s.customBaudRate = 250000;
    s.dataBits = DataBits::Seven;
    s.parity = Parity::Even;
    s.stopBits = StopBits::OneAndHalf;
    // kOdd matches no named mix, so the flow field reads Custom, and a custom baud rate prints as
    // "Custom", not 250000.
    s.handshake = kOdd;
    EXPECT_EQ(SerialDisplayLine(s), "   Serial port: /dev/ttyUSB0, Custom, 7, Even, 1.5, Custom.");
    s.handshake = kHardware;
    EXPECT_EQ(SerialDisplayLine(s),
              "   Serial port: /dev/ttyUSB0, Custom, 7, Even, 1.5, Hardware.");
}

}  // namespace
