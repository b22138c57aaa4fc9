/*
 * Tests the command-line parser, byte escaping and the format of a traffic log line. An accepted
 * argument list is compared with default Options changed only in the fields that list names. A
 * refused list must give no Options and a non-empty message. Both the "--name value" and
 * "--name=value" forms appear. EscapeBytes and TrafficLine together fix how each traffic entry is
 * written on one ASCII line.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "tools/encoder-emulator/Options.h"
#include "tools/encoder-emulator/TrafficLog.h"

namespace emu {
namespace {

struct OptionsCase {
    std::vector<std::string> args;
    Options expected;
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
    for (const auto& a : c.args) {
        *os << a << ' ';
    }
}

// A lambda with no capture converts to this function pointer, so each expected Options is the
// default with a few fields changed.
Options With(void (*change)(Options&)) {
    Options o;
    change(o);
    return o;
}

class ParseOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, ReadsTheCommandLine) {
    const auto result = ParseOptions(GetParam().args);
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_EQ(*result.options, GetParam().expected);
}

// An empty list must give the defaults. Zero is accepted for --baud, --tcp and --faults, and the
// flags take no value.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseOptionsTest,
    ::testing::Values(
        OptionsCase{{}, Options{}},
        OptionsCase{{"--link", "/tmp/enc", "--state=/tmp/s", "--traffic", "/tmp/t"},
                    With([](Options& o) {
                        o.link = "/tmp/enc";
                        o.state = "/tmp/s";
                        o.traffic = "/tmp/t";
                    })},
        OptionsCase{{"--baud", "0", "--show"}, With([](Options& o) {
                        o.baud = 0;
                        o.show = true;
                    })},
        OptionsCase{{"--silent", "--garbage", "--never-silent"}, With([](Options& o) {
                        o.silent = true;
                        o.garbage = true;
                        o.neverSilent = true;
                    })},
        OptionsCase{{"--slow", "250", "--cut=300", "--hangup-after", "3"}, With([](Options& o) {
                        o.slowMs = 250;
                        o.cutMs = 300;
                        o.hangupAfter = 3;
                    })},
        OptionsCase{{"--tcp", "0", "--unplug-after=1500"}, With([](Options& o) {
                        o.tcpPort = 0;
                        o.unplugAfterMs = 1500;
                    })},
        OptionsCase{{"--link", "/tmp/enc", "--renamed", "--unplug-for", "300"},
                    With([](Options& o) {
                        o.link = "/tmp/enc";
                        o.renamed = true;
                        o.unplugForMs = 300;
                    })},
        OptionsCase{{"--faults", "0", "--fault-every=2000"}, With([](Options& o) {
                        o.faultSeed = 0;
                        o.faultEveryMs = 2000;
                    })},
        OptionsCase{{"--mpx", "/tmp/aire.fifo", "--mpx-rate=228000"}, With([](Options& o) {
                        o.mpx = "/tmp/aire.fifo";
                        o.mpxRate = 228000;
                    })},
        OptionsCase{{"--help"}, With([](Options& o) { o.help = true; })}));

class BadOptionsTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadOptionsTest, IsRefusedWithAMessage) {
    const auto result = ParseOptions(GetParam());
    EXPECT_FALSE(result.options.has_value());
    EXPECT_FALSE(result.error.empty());
}

// Refused: an unknown option, a bare word, a missing, non-numeric, negative or trailing-garbage
// value, a --slow too large, zero where a count or time must be positive, an empty --link, a value
// on a flag, a port over 65535, --tcp together with --link, --renamed without --link or with
// --tcp, --faults with no seed, --mpx with no path, and an MPX rate of 48000.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptionsTest,
    ::testing::Values(
        std::vector<std::string>{"--bogus"}, std::vector<std::string>{"file"},
        std::vector<std::string>{"--baud"}, std::vector<std::string>{"--baud", "x"},
        std::vector<std::string>{"--baud", "-1"}, std::vector<std::string>{"--baud", "9600x"},
        std::vector<std::string>{"--slow", "99999999999"},
        std::vector<std::string>{"--hangup-after", "0"}, std::vector<std::string>{"--link="},
        std::vector<std::string>{"--show=1"}, std::vector<std::string>{"--tcp", "65536"},
        std::vector<std::string>{"--tcp", "4001", "--link", "/tmp/enc"},
        std::vector<std::string>{"--renamed"}, std::vector<std::string>{"--tcp", "0", "--renamed"},
        std::vector<std::string>{"--unplug-for", "0"}, std::vector<std::string>{"--faults", "-1"},
        std::vector<std::string>{"--faults"}, std::vector<std::string>{"--fault-every", "0"},
        std::vector<std::string>{"--mpx"}, std::vector<std::string>{"--mpx-rate", "48000"}));

struct EscapeCase {
    std::string bytes;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.shown;
}

class EscapeBytesTest : public ::testing::TestWithParam<EscapeCase> {};

// CR and LF become \r and \n. A real backslash is doubled, so a logged "\\r" cannot be mistaken
// for a CR. Control bytes and bytes from 0x7F up become \x with two upper-case hex digits, and
// printable ASCII passes unchanged; an empty input gives an empty line.
TEST_P(EscapeBytesTest, KeepsEachEntryOnOneUnambiguousAsciiLine) {
    EXPECT_EQ(EscapeBytes(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, EscapeBytesTest,
                         ::testing::Values(EscapeCase{"PS=RADIO 1 \r", "PS=RADIO 1 \\r"},
                                           EscapeCase{"PI?\r\nFFFF\r\n", "PI?\\r\\nFFFF\\r\\n"},
                                           EscapeCase{"A\\r", "A\\\\r"},
                                           EscapeCase{std::string("\0\x1F\x7F\xD1\xFF", 5),
                                                      "\\x00\\x1F\\x7F\\xD1\\xFF"},
                                           EscapeCase{"", ""}));

TEST(TrafficLine, IsLocalTimeToTheMillisecondThenDirectionThenBytes) {
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. tm_isdst -1 lets mktime decide on
    // daylight time, so the local time printed is exactly the one filled in.
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const auto when =
        std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(89);
    // The stamp is followed by a space, the direction ('>' for received, '<' for sent), a space,
    // the escaped bytes and a newline; 89 ms is printed as ".089".
    EXPECT_EQ(TrafficLine(when, '>', "PI?\r"), "2025-03-04 05:06:07.089 > PI?\\r\n");
    EXPECT_EQ(TrafficLine(when, '<', "OK\r\n"), "2025-03-04 05:06:07.089 < OK\\r\\n\n");
}

}  // namespace
}  // namespace emu
