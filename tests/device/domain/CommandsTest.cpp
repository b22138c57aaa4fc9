/*
 * Checks the exact strings the command builders put on the wire: a setting is KEY=value and a
 * query is KEY?, both ending in a carriage return, and PS and TEXT fields are normalised, cut and
 * padded. It then checks the reply side. QueryReplyState, ReadReplyValue and ExtractReplyValue
 * find the value line that follows a command's echo. ReadInteger, ReadPi, ReadDrts, ReadIntOr,
 * ReadFlag and ReadAf turn that value into a setting, and most of them keep the previous value
 * when the text cannot be read. Each table case carries a label or a PrintTo, so a failure names
 * its input.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/domain/Commands.h"
#include "rdstext/domain/TextShaping.h"
#include "station/domain/AfCodes.h"

namespace {

using namespace std::string_literals;

// The int32 limits probe the overflow edges: ReadInteger must accept exactly these and refuse one
// beyond, ReadDrts must not wrap at the top, and AfCommand must treat the lowest int as out of
// band.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Test names show unprintable bytes as \xNN, so that every case can be run by name.
std::string Quoted(std::string_view text) {
    std::string shown = "\"";
    for (const char c : text) {
        // Casting to unsigned char keeps bytes from 0x80 up in the range 128..255; with a signed
        // char they would be negative, pass the < 0x20 test and index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

// The built string is computed by the builder when the table is made, so one loop compares every
// case and the label says which one failed.
struct WireCase {
    const char* what;
    std::string built;
    std::string wire;
};

// PI is written as uppercase hex with at least four digits, more when the value needs them: 70000
// is 0x11170, and -1 shows its 32-bit pattern with no sign. An AF code is always written as three
// digits, and a code outside 1..204 is written as 000.
TEST(CommandsTest, SettingsAndQueriesHaveTheirWireForm) {
    // MS passes a negative number through with its sign, unlike PI. Echo builds the expected start
    // of a reply, "TEXT?", which has no carriage return, while Query adds one.
    const std::vector<WireCase> cases = {
        {"PI 161", PiCommand(161), "PI=00A1\r"},
        {"PI 65535", PiCommand(65535), "PI=FFFF\r"},
        {"PI 26", PiCommand(26), "PI=001A\r"},
        {"PI 0", PiCommand(0), "PI=0000\r"},
        {"PI above 4 digits", PiCommand(70000), "PI=11170\r"},
        {"PI negative, no sign on the wire", PiCommand(-1), "PI=FFFFFFFF\r"},
        {"AF not used", AfCommand(3, 0), "AF3=000\r"},
        {"AF 87.6", AfCommand(1, MHzToAFCode(87.6)), "AF1=001\r"},
        {"AF 107.9", AfCommand(9, MHzToAFCode(107.9)), "AF9=204\r"},
        {"AF 88.0", AfCommand(2, 5), "AF2=005\r"},
        {"AF 100.0", AfCommand(4, 125), "AF4=125\r"},
        {"AF negative code", AfCommand(5, -3), "AF5=000\r"},
        {"AF code above the band", AfCommand(6, 205), "AF6=000\r"},
        {"AF lowest code", AfCommand(7, kIntMin), "AF7=000\r"},
        {"DRTS", DrtsCommand(0), "DRTS=0\r"},
        {"DRTS fastest", DrtsCommand(4), "DRTS=4\r"},
        {"DI", DiCommand(1), "DI=1\r"},
        {"PTY", PtyCommand(31), "PTY=31\r"},
        {"MS", MsCommand(0), "MS=0\r"},
        {"MS with no list selection", MsCommand(-1), "MS=-1\r"},
        {"TP on", TpCommand(true), "TP=1\r"},
        {"TP off", TpCommand(false), "TP=0\r"},
        {"TA on", TaCommand(true), "TA=1\r"},
        {"TA off", TaCommand(false), "TA=0\r"},
        {"SAVE", SaveCommand(), "SAVE\r"},
        {"query", Query("PI"), "PI?\r"},
        {"AF query", Query("AF5"), "AF5?\r"},
        {"echo", Echo("TEXT"), "TEXT?"},
    };
    // EXPECT rather than ASSERT, so one bad case does not hide the others.
    for (const auto& c : cases) {
        EXPECT_EQ(c.built, c.wire) << c.what;
    }
}

// PiHex gives the same digits as PiCommand, without the key or the carriage return. kIntMax gives
// eight digits, which shows that four is a minimum width and not a fixed one.
TEST(CommandsTest, PiHexIsWhatTheStationTabShows) {
    EXPECT_EQ(PiHex(26), "001A");
    EXPECT_EQ(PiHex(0xBEEF), "BEEF");
    EXPECT_EQ(PiHex(kIntMax), "7FFFFFFF");
}

// PS is padded with blanks or cut to exactly 8 characters and TEXT to 64, after upper-casing; the
// accented letter comes out as the plain capital shown. Each CR or LF byte becomes one blank, so
// "A\r\nB" gives "A  B", and a field can never end a command early and start another.
TEST(CommandsTest, TextFieldsAreNormalisedCutAndPadded) {
    const std::vector<WireCase> cases = {
        {"short PS padded", PsCommand("ABC"), "PS=ABC     \r"},
        {"long PS cut", PsCommand("ABCDEFGHIJ"), "PS=ABCDEFGH\r"},
        {"empty PS", PsCommand(""), "PS=        \r"},
        {"PS lower case and accents", PsCommand("canci\xF3n"), "PS=CANCION \r"},
        {"no second command inside a PS", PsCommand("A\rSAVE\r"), "PS=A SAVE  \r"},
        {"short RT padded", TextCommand("Hola"), "TEXT=HOLA" + std::string(60, ' ') + "\r"},
        {"long RT cut", TextCommand(std::string(70, 'x')), "TEXT=" + std::string(64, 'X') + "\r"},
        {"no line break inside an RT", TextCommand("A\r\nB"),
         "TEXT=A  B" + std::string(60, ' ') + "\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.built, c.wire) << c.what;
    }
}

// What "TEXT?" reports, read as any reply value, against the text that was set.
TEST(CommandsTest, DeviceHoldsTheTextItWasGiven) {
    // The reported text is compared with what sending the text would have produced. Normalising,
    // the 64-character cut, trailing padding and leading blanks do not count as differences. An
    // empty report matches only an empty text sent.
    struct Case {
        const char* what;
        std::string reported;
        std::string sent;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"the same text", "HOLA MUNDO", "HOLA MUNDO", true},
        {"as normalised when sent", "CANCION", "canci\xF3n", true},
        {"the padding as the device keeps it", "HOLA" + std::string(60, ' '), "HOLA", true},
        {"blanks at the start, as a reply's value loses them", "T 1", "  T 1", true},
        {"only the 64 characters that were sent", std::string(64, 'X'), std::string(70, 'x'), true},
        {"an older text", "EL SOL", "HOLA MUNDO", false},
        {"nothing (no answer)", "", "HOLA MUNDO", false},
        {"an empty text held", "", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceHoldsText(c.reported, c.sent), c.holds) << c.what;
    }
}

// Normalising is idempotent. Text that is already normalised reaches the wire byte for byte, in
// PS-sized blocks and in one 64-character TEXT, so the builders add nothing beyond padding to a
// normalised field.
TEST(CommandsTest, AlreadyNormalisedTextIsSentUnchanged) {
    std::string every;
    // All 256 byte values, NUL and the high bytes included, so that no byte escapes the
    // idempotence check.
    for (int c = 0; c < 256; ++c) {
        every += static_cast<char>(c);
    }
    const std::string once = NormalizeText(every);
    EXPECT_EQ(NormalizeText(once), once);
    for (size_t at = 0; at < once.size(); at += 8) {
        const std::string block = once.substr(at, 8);
        EXPECT_EQ(PsCommand(block), "PS=" + block + "\r");
    }
    EXPECT_EQ(TextCommand(once.substr(0, 64)), "TEXT=" + once.substr(0, 64) + "\r");
}

// A number of nullopt means that ReadInteger must refuse the text.
struct IntegerCase {
    std::string value;
    std::optional<int32_t> number;
};

// GoogleTest calls PrintTo to show a parameter. Quoted keeps a NUL or high byte in the value
// visible.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << Quoted(c.value);
}

class ReadIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerTest, AcceptsOnlyAWholeSignedDecimalOrHexNumber) {
    EXPECT_EQ(ReadInteger(GetParam().value), GetParam().number) << '"' << GetParam().value << '"';
}

// Accepted forms are an optional sign, then one optional prefix ($, x, X, 0x or 0X), then digits,
// with any number of leading zeros. The magnitude 2^31 is allowed only with a minus sign, as in
// "-$80000000".
INSTANTIATE_TEST_SUITE_P(
    Valid, ReadIntegerTest,
    ::testing::Values(IntegerCase{"12", 12}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                      IntegerCase{"0", 0}, IntegerCase{"-0", 0}, IntegerCase{"005", 5},
                      IntegerCase{"0000000000000000000012", 12}, IntegerCase{"$1A", 26},
                      IntegerCase{"$ff", 255}, IntegerCase{"x1a", 26}, IntegerCase{"X1A", 26},
                      IntegerCase{"0x1F", 31}, IntegerCase{"0X1f", 31}, IntegerCase{"-$10", -16},
                      IntegerCase{"+0x1F", 31}, IntegerCase{"-x1", -1},
                      IntegerCase{"2147483647", kIntMax}, IntegerCase{"-2147483648", kIntMin},
                      IntegerCase{"$7FFFFFFF", kIntMax}, IntegerCase{"-$80000000", kIntMin},
                      IntegerCase{"$0000000000FFFF", 65535}));

// Refused forms include blanks at either end, a sign after the prefix, two prefixes, and hex
// letters without a prefix ("12AB", because unprefixed digits are decimal). A NUL inside the text
// is not taken as its end. Values beyond int32 are refused even when they fit 32 unsigned bits
// ("$FFFFFFFF").
INSTANTIATE_TEST_SUITE_P(
    Invalid, ReadIntegerTest,
    ::testing::Values(IntegerCase{"", std::nullopt}, IntegerCase{" 1", std::nullopt},
                      IntegerCase{"1 ", std::nullopt}, IntegerCase{"12G4", std::nullopt},
                      IntegerCase{"12AB", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                      IntegerCase{"1e3", std::nullopt}, IntegerCase{"+", std::nullopt},
                      IntegerCase{"-", std::nullopt}, IntegerCase{"--1", std::nullopt},
                      IntegerCase{"+-1", std::nullopt}, IntegerCase{"$", std::nullopt},
                      IntegerCase{"x", std::nullopt}, IntegerCase{"0x", std::nullopt},
                      IntegerCase{"-0x", std::nullopt}, IntegerCase{"$-1", std::nullopt},
                      IntegerCase{"0x-1", std::nullopt}, IntegerCase{"$$1A", std::nullopt},
                      IntegerCase{"$0x1A", std::nullopt}, IntegerCase{"0b1", std::nullopt},
                      IntegerCase{"1_000", std::nullopt}, IntegerCase{"1\0"s, std::nullopt},
                      IntegerCase{"\xD9\xA1", std::nullopt},  // a non-ASCII digit
                      IntegerCase{"2147483648", std::nullopt},
                      IntegerCase{"-2147483649", std::nullopt},
                      IntegerCase{"$80000000", std::nullopt},
                      IntegerCase{"$FFFFFFFF", std::nullopt},
                      IntegerCase{"-$80000001", std::nullopt},
                      IntegerCase{"99999999999999999999999", std::nullopt},
                      IntegerCase{"$10000000000000000", std::nullopt}));

struct PiCase {
    std::string value;
    int32_t previous;
    int32_t pi;
};

void PrintTo(const PiCase& c, std::ostream* os) {
    *os << Quoted(c.value) << " after " << c.previous;
}

class ReadPiTest : public ::testing::TestWithParam<PiCase> {};

// A PI reply is bare hex, read in either case. For example, "12AB" is 1·4096 + 2·256 + 10·16 + 11
// = 4779. Any other character, a sign, a prefix or an empty reply leaves the previous PI, 0x5555
// here.
TEST_P(ReadPiTest, ReadsHexOrKeepsThePreviousPi) {
    EXPECT_EQ(ReadPi(GetParam().value, GetParam().previous), GetParam().pi) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadPiTest,
                         ::testing::Values(PiCase{"12AB", 0x5555, 4779}, PiCase{"1A2B", 0, 6699},
                                           PiCase{"FFFF", 0, 65535}, PiCase{"ffff", 0, 65535},
                                           PiCase{"00A1", 0, 161}, PiCase{"12XY", 0x5555, 0x5555},
                                           PiCase{"12G4", 0x5555, 0x5555},
                                           PiCase{"", 0x5555, 0x5555},
                                           // the value carries no prefix or sign of its own
                                           PiCase{"-1A", 0x5555, 0x5555},
                                           PiCase{"0x1A", 0x5555, 0x5555},
                                           PiCase{"$1A", 0x5555, 0x5555}));

struct DrtsCase {
    std::string value;
    int32_t drts;
};

void PrintTo(const DrtsCase& c, std::ostream* os) {
    *os << Quoted(c.value);
}

class ReadDrtsTest : public ::testing::TestWithParam<DrtsCase> {};

// A reply n above 0 gives n − 1, so "5" gives 4, which DrtsCommand(4) writes as DRTS=4. Zero and
// negative numbers pass through unchanged, and an unreadable reply gives 0. kIntMax gives kIntMax
// − 1, so the shift cannot overflow.
TEST_P(ReadDrtsTest, IsOneLessThanAPositiveReplyElseZeroOrTheReply) {
    EXPECT_EQ(ReadDrts(GetParam().value), GetParam().drts) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadDrtsTest,
                         ::testing::Values(DrtsCase{"0", 0}, DrtsCase{"1", 0}, DrtsCase{"3", 2},
                                           DrtsCase{"4", 3}, DrtsCase{"5", 4}, DrtsCase{"-2", -2},
                                           DrtsCase{"", 0}, DrtsCase{"FAST", 0},
                                           DrtsCase{"-2147483648", kIntMin},
                                           DrtsCase{"2147483647", kIntMax - 1}));

struct IntOrCase {
    std::string value;
    int32_t previous;
    int32_t result;
};

void PrintTo(const IntOrCase& c, std::ostream* os) {
    *os << Quoted(c.value) << " after " << c.previous;
}

class ReadIntOrTest : public ::testing::TestWithParam<IntOrCase> {};

TEST_P(ReadIntOrTest, StoresAnyNumberOrKeepsThePreviousValue) {
    EXPECT_EQ(ReadIntOr(GetParam().value, GetParam().previous), GetParam().result);
}

// ReadIntOr follows the ReadInteger rules, so "$1F" gives 31 and "1x" keeps the previous value.
INSTANTIATE_TEST_SUITE_P(Table, ReadIntOrTest,
                         ::testing::Values(IntOrCase{"5", 1, 5}, IntOrCase{"0", 1, 0},
                                           IntOrCase{"40", 0, 40}, IntOrCase{"-1", 0, -1},
                                           IntOrCase{"", 1, 1}, IntOrCase{"1x", 1, 1},
                                           IntOrCase{"$1F", 0, 31}));

struct FlagCase {
    std::string value;
    bool previous;
    bool flag;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << Quoted(c.value) << " after " << c.previous;
}

class ReadFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Any number reading as 1, "01" included, sets the flag, and any other number clears it. Text that
// is not a number, such as "ON" or an empty reply, keeps the previous flag.
TEST_P(ReadFlagTest, IsSetExactlyByOne) {
    EXPECT_EQ(ReadFlag(GetParam().value, GetParam().previous), GetParam().flag)
        << '"' << GetParam().value << "\" after " << GetParam().previous;
}

INSTANTIATE_TEST_SUITE_P(Table, ReadFlagTest,
                         ::testing::Values(FlagCase{"1", false, true}, FlagCase{"0", true, false},
                                           FlagCase{"2", true, false}, FlagCase{"-1", true, false},
                                           FlagCase{"01", false, true}, FlagCase{"", true, true},
                                           FlagCase{"", false, false}, FlagCase{"ON", true, true},
                                           FlagCase{"ON", false, false}));

struct AfCase {
    std::string value;
    double previous;
    double mhz;
};

void PrintTo(const AfCase& c, std::ostream* os) {
    *os << Quoted(c.value) << " after " << c.previous;
}

class ReadAfTest : public ::testing::TestWithParam<AfCase> {};

TEST_P(ReadAfTest, TurnsTheCodeIntoMHzOrKeepsThePreviousFrequency) {
    EXPECT_EQ(ReadAf(GetParam().value, GetParam().previous), GetParam().mhz)
        << '"' << GetParam().value << "\" after " << GetParam().previous;
}

// Codes 1..204 become MHz, 0.1 apart, from 87.6 at code 1. A number outside that range gives 0.0,
// the same "not used" that AfCommand writes as 000. An unreadable reply keeps the previous
// frequency only when it lies in the band. The comparisons are exact, so ReadAf must return the
// very double that the literal gives.
INSTANTIATE_TEST_SUITE_P(Table, ReadAfTest,
                         ::testing::Values(AfCase{"005", 0.0, 88.0}, AfCase{"001", 0.0, 87.6},
                                           AfCase{"204", 0.0, 107.9}, AfCase{"000", 87.6, 0.0},
                                           AfCase{"205", 87.6, 0.0}, AfCase{"-3", 87.6, 0.0},
                                           AfCase{"", 87.6, 87.6}, AfCase{"", 107.9, 107.9},
                                           AfCase{"", 0.0, 0.0}, AfCase{"AF", 100.0, 100.0},
                                           // a previous value outside the band is not kept
                                           AfCase{"", 108.5, 0.0}));

TEST(ReadAfTest, AnUnreadableReplyKeepsEveryListFrequency) {
    // Every tenth from kAfFirstTenths to kAfLastTenths, built as k / 10.0, must survive an
    // unreadable reply unchanged, so the band check must not drop an edge value through rounding.
    for (int32_t k = kAfFirstTenths; k <= kAfLastTenths; ++k) {
        EXPECT_EQ(ReadAf("", k / 10.0), k / 10.0) << k;
    }
}

struct ExtractCase {
    const char* what;
    std::string echo;
    std::string reply;
    std::optional<std::string> value;  // nullopt: the read failed
    ReplyState state;
};

void PrintTo(const ExtractCase& c, std::ostream* os) {
    *os << c.what;
}

class ExtractReplyValueTest : public ::testing::TestWithParam<ExtractCase> {};

// The three readers must agree. ExtractReplyValue gives "" wherever ReadReplyValue gives nullopt,
// so it cannot tell a failed read from an empty value.
TEST_P(ExtractReplyValueTest, TakesTheValueOnlyFromAReplyThatBeginsWithTheEchoAndIsWhole) {
    const auto& c = GetParam();
    EXPECT_EQ(QueryReplyState(c.echo, c.reply), c.state) << c.what;
    EXPECT_EQ(ReadReplyValue(c.echo, c.reply), c.value) << c.what;
    EXPECT_EQ(ExtractReplyValue(c.echo, c.reply), c.value.value_or("")) << c.what;
}

constexpr auto kComplete = ReplyState::Complete;
constexpr auto kPartial = ReplyState::Partial;
constexpr auto kRefused = ReplyState::Refused;

// Before the echo, only line breaks may come; any other byte means Refused, and so does a change
// of letter case. Line breaks inside the echo are skipped. The value runs to the next line break
// and is trimmed of blanks and control bytes at both ends; bytes inside it are kept. Without that
// closing break the state is Partial, and text after the value line is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtractReplyValueTest,
    ::testing::Values(
        ExtractCase{"typical reply", "PS?", "PS?\r\nRADIO 1 \r\n", "RADIO 1", kComplete},
        ExtractCase{"inner blanks kept", "TEXT?", "TEXT?\r\n  LA  MEJOR   RADIO \r\n",
                    "LA  MEJOR   RADIO", kComplete},
        ExtractCase{"one line", "PS?", "PS? RADIO 1\r", "RADIO 1", kComplete},
        ExtractCase{"line breaks before the echo", "PI?", "\r\nPI?\r\n00A1\r\n", "00A1", kComplete},
        ExtractCase{"no echo", "PS?", "RADIO 1\r\n", std::nullopt, kRefused},
        ExtractCase{"echo in another case", "PS?", "ps?\r\nRADIO\r\n", std::nullopt, kRefused},
        ExtractCase{"no reply", "PI?", "", std::nullopt, kPartial},
        ExtractCase{"echo only", "PI?", "PI?\r\n", std::nullopt, kPartial},
        ExtractCase{"cut inside the echo", "TEXT?", "TEX", std::nullopt, kPartial},
        ExtractCase{"cut inside the value", "PS?", "PS?\r\nRAD", std::nullopt, kPartial},
        ExtractCase{"cut before the last line break", "PS?", "PS?\r\nRADIO 1", std::nullopt,
                    kPartial},
        ExtractCase{"blank value", "PS?", "PS?\r\n        \r\n", "", kComplete},
        ExtractCase{"empty value", "DRTS?", "DRTS?\r\n\r\n", "", kComplete},
        ExtractCase{"cut inside the first line end", "DRTS?", "DRTS?\r", std::nullopt,
                    kPartial},
        // The rest of a late reply at the head of the next one must not be read as a value
        // ("PS?VE", "STEXT?").
        ExtractCase{"one character before the echo", "PS?", "xPS?\r\nAB\r\n", std::nullopt,
                    kRefused},
        ExtractCase{"late rest before the echo", "TEXT?", "S\r\nTEXT?\r\nRADIO\r\n", std::nullopt,
                    kRefused},
        ExtractCase{"late rest after the value line", "TEXT?", "TEXT?\r\nRADIO\r\nXA RDS\r\n",
                    "RADIO", kComplete},
        ExtractCase{"echo late in the reply", "AF1?", "garbageAF1?\r\n005\r\n", std::nullopt,
                    kRefused},
        ExtractCase{"echo split by a line break", "PS?", "P\r\nS?AB\r\n", "AB", kComplete},
        ExtractCase{"control characters trimmed", "PI?", "PI?\r\n\t00A1\x01\r\n", "00A1",
                    kComplete},
        ExtractCase{"high bytes are not blanks", "PS?",
                    "PS?\r\n\xA0"
                    "CA\xD1\r\n",
                    "\xA0"
                    "CA\xD1",
                    kComplete},
        ExtractCase{"inner NUL kept", "PS?", "PS?\r\nA\0B\r\n"s, "A\0B"s, kComplete},
        ExtractCase{"empty echo matches nothing", "", "RADIO\r\n", std::nullopt, kRefused}));

// The value and the echo are both quoted, an empty value included, so that trailing blanks and
// emptiness show in the log.
TEST(ExtractReplyValueTest, ValueLogLineQuotesValueAndEcho) {
    EXPECT_EQ(ValueLogLine("RADIO 1", "PS?"), "Value \"RADIO 1\" from command \"PS?\".");
    EXPECT_EQ(ValueLogLine("", "PI?"), "Value \"\" from command \"PI?\".");
}

// Each CR and LF byte becomes the two characters \r or \n in place, and all other bytes are kept.
TEST(ShowLineBreaksTest, WritesLineFeedsAndCarriageReturnsAsEscapes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"PS?\r\nRADIO 1 \r\n", "PS?\\r\\nRADIO 1 \\r\\n"},
        {"PI=00A1\r", "PI=00A1\\r"},
        {"\n\r", "\\n\\r"},
        {"", ""},
        {"no breaks", "no breaks"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ShowLineBreaks(text), shown);
    }
}

}  // namespace
