// Station parameters to and from the device: the exact commands, the pauses, which
// reply goes into which field, and the read of every value at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class StationTransferTest : public ::testing::Test {
protected:
    StationTransferTest() { h.port->Open(); }

    // Starts from what InitAdvOptions sets, so a test only changes the fields it cares about and
    // the rest compare equal.
    static TRDSAdvOptions Defaults() {
        TRDSAdvOptions o;
        InitAdvOptions(o);
        return o;
    }

    // The station of the operator's manual: PI 26, stereo, PTY 5, music, traffic
    // programme without announcement, two alternative frequencies at the band's ends.
    static TRDSAdvOptions ManualExample() {
        TRDSAdvOptions o = Defaults();
        o.PI = 26;
        o.DI = 1;
        o.PTY = 5;
        o.MS = 0;
        o.TP = true;
        o.TA = false;
        o.AF = {87.6, 107.9, 0, 0, 0, 0, 0, 0, 0};
        return o;
    }

    FormHarness h{kDebugIni};
};

TEST_F(StationTransferTest, WritesEveryParameterInOrderWithItsPausesThenSaves) {
    h.access->AdvOptions() = ManualExample();
    // Recording starts after the options are set, so only the traffic of WriteAdvValues is
    // captured.
    TrafficRecorder traffic(h);
    const TDateTime start = h.clock->Now();

    h.access->WriteAdvValues();

    // PI goes out as four upper-case hex digits (26 is 0x1A, so "001A") and booleans as 0 or 1.
    // Each AF goes out as a three-digit code: 87.6 MHz is 001, 107.9 MHz is 204 and an unused 0.0
    // is 000. SAVE comes last.
    EXPECT_THAT(traffic.Commands(),
                ElementsAre("PI=001A\\r", "DI=1\\r", "PTY=5\\r", "MS=0\\r", "TP=1\\r", "TA=0\\r",
                            "AF1=001\\r", "AF2=204\\r", "AF3=000\\r", "AF4=000\\r", "AF5=000\\r",
                            "AF6=000\\r", "AF7=000\\r", "AF8=000\\r", "AF9=000\\r", "SAVE\\r"));
    // Every command is followed by at least 300 ms before the next one is sent.
    for (size_t i = 1; i < traffic.seen.size(); ++i) {
        EXPECT_GE(traffic.MsBetween(i - 1, i), 300) << traffic.seen[i].command;
    }
    EXPECT_GE(ElapsedMs(traffic.seen.back().at, h.clock->Now()), 1000) << "pause after SAVE";
    // 16 commands leave 15 gaps of 300 ms, plus the 1000 ms after SAVE, so at least 5500 ms of
    // clock time.
    EXPECT_GE(ElapsedMs(start, h.clock->Now()), 15 * 300 + 1000);
}

TEST_F(StationTransferTest, WhatIsWrittenReadsBackUnchanged) {
    h.access->AdvOptions() = ManualExample();
    // 0xC0DE uses all four hex digits with letters, and 98.5 MHz fills the ninth AF slot, so the
    // round trip covers the widest PI and the last AF.
    h.access->AdvOptions().PI = 0xC0DE;
    h.access->AdvOptions().AF[8] = 98.5;
    h.access->WriteAdvValues();

    // The read starts from defaults, not from the written options, so a field the read failed to
    // fill would differ from what was written.
    TRDSAdvOptions readBack = Defaults();
    h.access->ReadAdvValues(readBack);
    EXPECT_EQ(readBack, h.access->AdvOptions());
}

TEST_F(StationTransferTest, ReadsEachQueryIntoItsOwnField) {
    // Each query name maps to the reply h.port gives. AF codes 5, 204, 1, 10 … 60 become 88.0,
    // 107.9, 87.6, 88.5 … 93.5 MHz, one tenth of a MHz per code step.
    h.port->values = {{"PI", "1A2B"}, {"DI", "0"},    {"PTY", "12"},  {"MS", "1"},
                      {"TP", "1"},    {"TA", "0"},    {"AF1", "005"}, {"AF2", "204"},
                      {"AF3", "001"}, {"AF4", "010"}, {"AF5", "020"}, {"AF6", "030"},
                      {"AF7", "040"}, {"AF8", "050"}, {"AF9", "060"}};
    TRDSAdvOptions options = Defaults();
    // TA starts true so that the reply 0 visibly overrides it.
    options.TA = true;
    TrafficRecorder traffic(h);

    h.access->ReadAdvValues(options);

    EXPECT_THAT(traffic.Commands(), ElementsAreArray(kStationQueries));
    for (size_t i = 1; i < traffic.seen.size(); ++i) {
        // Queries need only 50 ms between them, far less than the 300 ms between written commands.
        EXPECT_GE(traffic.MsBetween(i - 1, i), 50) << "pause before " << traffic.seen[i].command;
    }
    TRDSAdvOptions expected;
    // 0x1A2B = 4096 + 2560 + 32 + 11 = 6699.
    expected.PI = 6699;
    expected.DI = 0;
    expected.PTY = 12;
    expected.MS = 1;
    expected.TP = true;
    expected.TA = false;
    expected.AF = {88.0, 107.9, 87.6, 88.5, 89.5, 90.5, 91.5, 92.5, 93.5};
    // AF values are doubles, so they are compared with a tolerance. They are then copied over so
    // that the whole-struct equality checks every other field exactly.
    for (size_t n = 0; n < expected.AF.size(); ++n) {
        EXPECT_NEAR(options.AF[n], expected.AF[n], 1e-9) << "AF" << n + 1;
    }
    options.AF = expected.AF;
    EXPECT_EQ(options, expected);
}

// One field, one reply: what the field holds afterwards. The field's value before the
// read is the fallback for a reply that cannot be read.
struct ReplyRuleCase {
    const char* name;
    const char* query;
    const char* value;
    // Sets a fallback that differs from what the reply would give, so keeping the old value and
    // storing the reply can be told apart.
    std::function<void(TRDSAdvOptions&)> before;
    std::function<void(const TRDSAdvOptions&)> check;
};

// Prints a case by its name only, since the std::function members have no printable form.
void PrintTo(const ReplyRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class StationReplyRuleTest : public StationTransferTest,
                             public ::testing::WithParamInterface<ReplyRuleCase> {};

TEST_P(StationReplyRuleTest, StoresTheReplyByTheFieldsRule) {
    const ReplyRuleCase& c = GetParam();
    h.port->values[c.query] = c.value;
    TRDSAdvOptions options = Defaults();
    c.before(options);
    h.access->ReadAdvValues(options);
    c.check(options);
}

// The generator at the end turns case names into test names, so each name must be a unique valid
// identifier. Unreadable or empty replies keep the old value, TP reply 2 reads as false, and DI is
// stored even outside its list. An AF code above 204 or below zero clears the slot to 0.0 instead
// of keeping it.
INSTANTIATE_TEST_SUITE_P(
    Table, StationReplyRuleTest,
    ::testing::Values(ReplyRuleCase{"PiHex", "PI", "1A2B", [](auto& o) { o.PI = 100; },
                                    [](const auto& o) { EXPECT_EQ(o.PI, 6699); }},
                      ReplyRuleCase{"PiAllOnes", "PI", "FFFF", [](auto& o) { o.PI = 100; },
                                    [](const auto& o) { EXPECT_EQ(o.PI, 65535); }},
                      ReplyRuleCase{"PiNotHexKeeps", "PI", "12G4", [](auto& o) { o.PI = 100; },
                                    [](const auto& o) { EXPECT_EQ(o.PI, 100); }},
                      ReplyRuleCase{"PiEmptyKeeps", "PI", "", [](auto& o) { o.PI = 100; },
                                    [](const auto& o) { EXPECT_EQ(o.PI, 100); }},
                      ReplyRuleCase{"DiOutsideListStored", "DI", "7", [](auto&) {},
                                    [](const auto& o) { EXPECT_EQ(o.DI, 7); }},
                      ReplyRuleCase{"PtyUnreadableKeeps", "PTY", "POP", [](auto& o) { o.PTY = 10; },
                                    [](const auto& o) { EXPECT_EQ(o.PTY, 10); }},
                      ReplyRuleCase{"TpTwoIsFalse", "TP", "2", [](auto& o) { o.TP = true; },
                                    [](const auto& o) { EXPECT_FALSE(o.TP); }},
                      ReplyRuleCase{"TpEmptyKeeps", "TP", "", [](auto& o) { o.TP = true; },
                                    [](const auto& o) { EXPECT_TRUE(o.TP); }},
                      ReplyRuleCase{"TaOneIsTrue", "TA", "1", [](auto&) {},
                                    [](const auto& o) { EXPECT_TRUE(o.TA); }},
                      ReplyRuleCase{"AfCodeToMHz", "AF3", "005", [](auto&) {},
                                    [](const auto& o) { EXPECT_NEAR(o.AF[2], 88.0, 1e-9); }},
                      ReplyRuleCase{"AfAboveBandIsUnused", "AF1", "205",
                                    [](auto& o) { o.AF[0] = 87.6; },
                                    [](const auto& o) { EXPECT_EQ(o.AF[0], 0.0); }},
                      ReplyRuleCase{"AfNegativeIsUnused", "AF9", "-3",
                                    [](auto& o) { o.AF[8] = 99.0; },
                                    [](const auto& o) { EXPECT_EQ(o.AF[8], 0.0); }},
                      ReplyRuleCase{"AfEmptyKeeps", "AF1", "", [](auto& o) { o.AF[0] = 87.6; },
                                    [](const auto& o) { EXPECT_NEAR(o.AF[0], 87.6, 1e-9); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationTransferTest, ReadAllAsksTextThenStationAndEndsAsTheTwoReadsWould) {
    // TEXT arrives padded with spaces and is stored trimmed; the DRTS reply 3 ends up as 2 in the
    // options.
    h.port->values["PS"] = "RADIO 1";
    h.port->values["TEXT"] = "  LA MEJOR MUSICA  ";
    h.port->values["DRTS"] = "3";
    h.port->values["PI"] = "1A2B";
    h.port->values["TP"] = "2";
    h.port->values["AF1"] = "205";
    h.port->values["AF2"] = "005";
    TRDSTxtOptions text;
    text.TextMode = kDynamicTextMode;
    text.ReadFromFile = true;
    text.TextFileName = "/tmp/ahora.txt";
    text.PSText = "VIEJO";
    TRDSAdvOptions station = Defaults();
    station.TP = true;
    station.AF[0] = 87.6;
    // Copies are taken before the read so the separate ReadTextValues and ReadAdvValues start from
    // the same state. h.port->values still holds the same replies for them.
    TRDSTxtOptions textTwoReads = text;
    TRDSAdvOptions stationTwoReads = station;
    TrafficRecorder traffic(h);

    h.access->ReadAllValues(text, station);

    // The text queries come first, then the station queries in the same order ReadAdvValues sends
    // them.
    std::vector<std::string> expected = {"PS?\\r", "TEXT?\\r", "DRTS?\\r"};
    expected.insert(expected.end(), kStationQueries.begin(), kStationQueries.end());
    EXPECT_THAT(traffic.Commands(), ElementsAreArray(expected));
    EXPECT_EQ(text.PSText, "RADIO 1");
    EXPECT_EQ(text.RTText, "LA MEJOR MUSICA");
    EXPECT_EQ(text.DRTS, 2);
    EXPECT_EQ(station.PI, 6699);
    EXPECT_FALSE(station.TP);
    EXPECT_EQ(station.AF[0], 0.0);
    EXPECT_NEAR(station.AF[1], 88.0, 1e-9);

    h.access->ReadTextValues(textTwoReads);
    h.access->ReadAdvValues(stationTwoReads);
    EXPECT_EQ(text, textTwoReads);
    EXPECT_EQ(station, stationTwoReads);
}

TEST_F(StationTransferTest, ClosedPortRunsThroughEveryStepAndKeepsTheStation) {
    // With the port closed every command and query fails, yet the pauses and per-field steps still
    // run.
    h.port->Close();
    h.access->AdvOptions() = ManualExample();
    const TDateTime start = h.clock->Now();

    h.access->WriteAdvValues();
    // The same 5500 ms minimum as with an open port.
    EXPECT_GE(ElapsedMs(start, h.clock->Now()), 15 * 300 + 1000);

    TRDSTxtOptions text;
    text.PSText = "RADIO 1";
    text.RTText = "TEXTO";
    text.DRTS = 3;
    TRDSAdvOptions station = ManualExample();
    h.access->ReadAllValues(text, station);
    // Nothing could be read: every field keeps what it had.
    EXPECT_EQ(text.PSText, "RADIO 1");
    EXPECT_EQ(text.RTText, "TEXTO");
    EXPECT_EQ(text.DRTS, 3);
    EXPECT_EQ(station, ManualExample());

    const std::string log = h.ReadLogs();
    size_t refusals = 0;
    // Searching again from at + 1 counts every occurrence of the refusal message in the log.
    for (size_t at = log.find("Error writing on COM port: COM port closed.");
         at != std::string::npos;
         at = log.find("Error writing on COM port: COM port closed.", at + 1)) {
        ++refusals;
    }
    // 16 written commands plus 3 text and 15 station queries from the read-all.
    EXPECT_GE(refusals, 16u + 18u) << "every command and every query is refused and logged";
    // The port's written record stays empty because every write was refused.
    EXPECT_TRUE(h.port->written.empty());
}

}  // namespace
