// PS, RT and DRTS to and from the device, and the RDS state panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rdstext/domain/Dotted.h"
#include "tests/support/Harness.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Fixture for every test in this file: the constructor opens the fake port, so each test starts
// with a connected device, and a test that needs a closed port closes it itself.
class TextTransferTest : public ::testing::Test {
protected:
    TextTransferTest() { h.port->Open(); }

    // Looks up a QLabel on the form by its object name through the harness access object and
    // returns its current text.
    [[nodiscard]] QString Label(const char* name) const {
        return h.access->Find<QLabel>(name)->text();
    }

    // Built from kDebugIni; its port, clock and access members are the fake device, the test clock
    // and the code under test for every test below.
    FormHarness h{kDebugIni};
};

// ---- Writing ----

struct WriteCase {
    const char* name;
    std::string ps;  // Windows-1252 as the settings hold it
    std::string rt;
    // Sent unchanged as the value of the first command, "DRTS=<n>".
    int32_t drts;
    std::string psCommand;  // dotted, without the carriage return
    // The expected TEXT command in the same dotted notation; Dotted turns it into plain text
    // before the trailing "\\r" is added.
    std::string textCommand;
};

// Lets gtest print a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class TextWriteTest : public TextTransferTest, public ::testing::WithParamInterface<WriteCase> {};

// Expects the commands in the order DRTS, TEXT, PS, SAVE, with each one at least 300 ms after the
// one before on the harness clock, and at least 1000 ms more before WriteTextValues returns.
TEST_P(TextWriteTest, SendsDrtsThenFullWidthTextAndPsThenSaves) {
    const WriteCase& c = GetParam();
    h.access->TxtOptions().PSText = c.ps;
    h.access->TxtOptions().RTText = c.rt;
    h.access->TxtOptions().DRTS = c.drts;
    TrafficRecorder traffic(h);

    h.access->WriteTextValues();

    EXPECT_THAT(traffic.Commands(),
                ElementsAre("DRTS=" + std::to_string(c.drts) + "\\r", Dotted(c.textCommand) + "\\r",
                            Dotted(c.psCommand) + "\\r", "SAVE\\r"));
    // Starts at 1 so each adjacent pair is checked; the four commands give three gaps.
    for (size_t i = 1; i < traffic.seen.size(); ++i) {
        EXPECT_GE(traffic.MsBetween(i - 1, i), 300) << traffic.seen[i].command;
    }
    EXPECT_GE(ElapsedMs(traffic.seen.back().at, h.clock->Now()), 1000) << "pause after SAVE";
}

// Seventy characters, six more than the 64-character RT field, so the second case expects only the
// first 64.
const std::string k70 = "0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789";

INSTANTIATE_TEST_SUITE_P(
    Table, TextWriteTest,
    ::testing::Values(
        WriteCase{"MixedCasePsPaddedAccentedRtFolded", "Radio 1", "Canci\xF3n", 2, "PS=RADIO·1·",
                  "TEXT=CANCION·························································"},
        WriteCase{"LongRtCutTo64LeadingSpacesKept", "  RADIO", k70, 0, "PS=··RADIO·",
                  "TEXT=" + k70.substr(0, 64)},
        WriteCase{"EmptyTextsGoAsBlankFields", "", "", 4, "PS=········",
                  "TEXT=" + std::string(64, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading queries PS, TEXT and DRTS in that order; the leading spaces written are gone on read,
// and the reply "3" is stored as 2.
TEST_F(TextTransferTest, PsWrittenWithLeadingSpacesReadsBackTrimmed) {
    h.access->TxtOptions().PSText = "  RADIO";
    h.access->TxtOptions().RTText = "Canci\xF3n";
    h.access->TxtOptions().DRTS = 2;
    h.access->WriteTextValues();
    h.port->values["DRTS"] = "3";  // the device counts one higher above 0

    // These three fields get non-default values, so the checks at the end show that ReadTextValues
    // leaves them untouched.
    TRDSTxtOptions back;
    back.TextMode = kDynamicTextMode;
    back.TextFileName = "ahora.txt";
    back.SecsPerBlock = 5;
    TrafficRecorder traffic(h);
    h.access->ReadTextValues(back);

    EXPECT_THAT(traffic.Commands(), ElementsAre("PS?\\r", "TEXT?\\r", "DRTS?\\r"));
    EXPECT_EQ(back.PSText, "RADIO");
    EXPECT_EQ(back.RTText, "CANCION");
    EXPECT_EQ(back.DRTS, 2);
    // Only the three device fields change.
    EXPECT_EQ(back.TextMode, kDynamicTextMode);
    EXPECT_EQ(back.TextFileName, "ahora.txt");
    EXPECT_EQ(back.SecsPerBlock, 5);
}

struct DrtsReplyCase {
    const char* reply;
    int32_t drts;
};

class DrtsReplyTest : public TextTransferTest,
                      public ::testing::WithParamInterface<DrtsReplyCase> {};

// read.DRTS starts at 3, so a case that expects 0 shows the field was overwritten and not just
// left alone.
TEST_P(DrtsReplyTest, DeviceCountsOneHigherAboveZero) {
    h.port->values["DRTS"] = GetParam().reply;
    TRDSTxtOptions read;
    read.DRTS = 3;
    h.access->ReadTextValues(read);
    EXPECT_EQ(read.DRTS, GetParam().drts) << "reply " << GetParam().reply;
}

// Replies above 0 are lowered by one ("5" gives 4, "1" gives 0); "0" stays 0, "-2" passes through
// unchanged, and an empty reply is stored as 0.
INSTANTIATE_TEST_SUITE_P(Table, DrtsReplyTest,
                         ::testing::Values(DrtsReplyCase{"5", 4}, DrtsReplyCase{"3", 2},
                                           DrtsReplyCase{"1", 0}, DrtsReplyCase{"0", 0},
                                           DrtsReplyCase{"-2", -2}, DrtsReplyCase{"", 0}));

// With the port closed, ReadTextValues leaves all three fields as they were.
TEST_F(TextTransferTest, ClosedPortReadsNothingAndKeepsTheTexts) {
    h.port->Close();
    TRDSTxtOptions read;
    read.PSText = "RADIO 1";
    read.RTText = "TEXTO";
    read.DRTS = 2;
    h.access->ReadTextValues(read);
    EXPECT_EQ(read.PSText, "RADIO 1");
    EXPECT_EQ(read.RTText, "TEXTO");
    EXPECT_EQ(read.DRTS, 2);
}

// ---- The RDS state panel ----

struct StateCase {
    const char* name;
    std::string text;  // the TEXT value the device reports
    // Expected text of LblRDSStateRT1, at most the first 32 characters; line2 holds the next 32.
    std::string line1;
    std::string line2;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class StatePanelTest : public TextTransferTest, public ::testing::WithParamInterface<StateCase> {};

// Only PS and TEXT are queried; the PS label shows the PS reply as is.
TEST_P(StatePanelTest, SplitsTheDevicesTextOverTwoLinesOf32) {
    const StateCase& c = GetParam();
    h.port->values["PS"] = "VEXA FM";
    h.port->values["TEXT"] = c.text;
    TrafficRecorder traffic(h);

    h.access->RefreshRDSState();

    EXPECT_THAT(traffic.Commands(), ElementsAre("PS?\\r", "TEXT?\\r"));
    EXPECT_EQ(Label("LblRDSStatePS"), QStringLiteral("VEXA FM"));
    EXPECT_EQ(Label("LblRDSStateRT1").toStdString(), c.line1);
    EXPECT_EQ(Label("LblRDSStateRT2").toStdString(), c.line2);
}

// Each is exactly 32 characters, so each fills one panel line.
const std::string k32a = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string k32b = "6789ABCDEFGHIJKLMNOPQRSTUVWXYZ01";

// Forty characters split 32 and 8; "HOLA" leaves line two empty; 67 characters show 64, and the
// final "XYZ" is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, StatePanelTest,
    ::testing::Values(StateCase{"FortyCharacters", k32a + "LA MEJOR", k32a, "LA MEJOR"},
                      StateCase{"Short", "HOLA", "HOLA", ""}, StateCase{"Empty", "", "", ""},
                      StateCase{"BeyondSixtyFourNotShown", k32a + k32b + "XYZ", k32a, k32b},
                      // the value is trimmed, so the split counts from its first letter
                      StateCase{"LeadingSpacesDoNotCount", "    " + k32a + "TAIL", k32a, "TAIL"}),
    [](const auto& info) { return std::string(info.param.name); });

// After one good refresh, the responder answers every command with an empty reply; the second
// refresh must clear all three labels and take at least 2100 ms but less than 2200 ms on the
// harness clock.
TEST_F(TextTransferTest, SilentDeviceEmptiesThePanelAfterTwoReplyWindows) {
    h.port->values["PS"] = "VEXA FM";
    h.port->values["TEXT"] = "LA MEJOR MUSICA";
    h.access->RefreshRDSState();
    // ASSERT, so the clearing checks below start from a filled panel.
    ASSERT_EQ(Label("LblRDSStatePS"), QStringLiteral("VEXA FM"));

    h.port->responder = [](const std::string&) { return std::string(); };
    const TDateTime start = h.clock->Now();
    h.access->RefreshRDSState();

    EXPECT_EQ(Label("LblRDSStatePS"), QString());
    EXPECT_EQ(Label("LblRDSStateRT1"), QString());
    EXPECT_EQ(Label("LblRDSStateRT2"), QString());
    const int64_t took = ElapsedMs(start, h.clock->Now());
    EXPECT_GE(took, 2 * 1000 + 100);
    EXPECT_LT(took, 2 * 1000 + 100 + 100);
}

}  // namespace
