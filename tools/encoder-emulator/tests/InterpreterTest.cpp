/*
 * Tests the command interpreter through Feed, mostly one CR-ended line at a time on a fresh
 * interpreter, comparing the replies, the exchange kind and the change flags. A query answers with
 * its own echo and then the value, each ended by CR LF. A setting answers kOkReply, and a rejected
 * line answers kErrorReply and leaves the state equal to a default EncoderState. The framing tests
 * cover line feeds, input split across calls, several commands in one call, empty and over-long
 * lines, and random bytes. The last tests drive SAVE through an injected saver and send the state
 * file text there and back.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/encoder-emulator/CommandInterpreter.h"
#include "tools/encoder-emulator/EncoderState.h"
#include "tools/encoder-emulator/TrafficLog.h"

namespace emu {
namespace {

// The default TEXT value, kTextLength blanks, as a fresh encoder reports it.
const std::string kBlankText(kTextLength, ' ');

// The reply to one complete command line.
std::string Ask(CommandInterpreter& encoder, const std::string& line) {
    // Adds the CR that ends a command. When the line gives no exchange, the EXPECT records it and
    // an empty reply is returned, so the caller's comparison fails instead of reading past the
    // end.
    const auto exchanges = encoder.Feed(line + "\r");
    EXPECT_EQ(exchanges.size(), 1u) << line;
    return exchanges.empty() ? std::string() : exchanges.front().reply;
}

// For example, "PI?" with "FFFF" gives "PI?\r\nFFFF\r\n".
std::string QueryReply(const std::string& echo, const std::string& value) {
    return echo + "\r\n" + value + "\r\n";
}

struct DefaultCase {
    std::string query;
    std::string value;
};

void PrintTo(const DefaultCase& c, std::ostream* os) {
    *os << c.query;
}

class DefaultValueTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultValueTest, FreshEncoderReportsItsDefault) {
    CommandInterpreter encoder;
    EXPECT_EQ(Ask(encoder, GetParam().query), QueryReply(GetParam().query, GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultValueTest,
                         ::testing::Values(DefaultCase{"PS?", "VEXA RDS"},
                                           DefaultCase{"TEXT?", kBlankText},
                                           DefaultCase{"DRTS?", "0"}, DefaultCase{"PI?", "FFFF"},
                                           DefaultCase{"DI?", "1"}, DefaultCase{"PTY?", "0"},
                                           DefaultCase{"MS?", "0"}, DefaultCase{"TP?", "0"},
                                           DefaultCase{"TA?", "0"}, DefaultCase{"AF1?", "000"},
                                           DefaultCase{"AF9?", "000"}));

struct SettingCase {
    std::string setting;
    std::string query;
    std::string value;  // what the query then reports
};

// A setting may hold raw bytes such as 0xD1, so its name in the test output is escaped.
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << EscapeBytes(c.setting);
}

class SettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingTest, AcceptedSettingIsReportedBack) {
    const auto& c = GetParam();
    CommandInterpreter encoder;
    EXPECT_EQ(Ask(encoder, c.setting), kOkReply);
    EXPECT_EQ(Ask(encoder, c.query), QueryReply(c.query, c.value));
}

// PS is padded with blanks or cut to eight characters: "RADIO 1" gains one blank, "ABCDEFGHIJ"
// loses "IJ", and an empty PS becomes eight blanks. TEXT is padded or cut the same way to 64
// characters, so "HELLO WORLD" (11 characters) gains 53 blanks. PI comes back in upper-case hex
// padded to four digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingTest,
    ::testing::Values(
        SettingCase{"PS=RADIO 1", "PS?", "RADIO 1 "},
        SettingCase{"PS=ABCDEFGHIJ", "PS?", "ABCDEFGH"}, SettingCase{"PS=", "PS?", "        "},
        // an argument may hold '=' or end in '?': it is still a setting
        SettingCase{"PS=A=B", "PS?", "A=B     "}, SettingCase{"PS=WHO?", "PS?", "WHO?    "},
        SettingCase{"PS=\xD1\xC7", "PS?", "\xD1\xC7      "},
        SettingCase{"TEXT=HELLO WORLD", "TEXT?", "HELLO WORLD" + std::string(53, ' ')},
        SettingCase{"TEXT=" + std::string(70, 'X'), "TEXT?", std::string(64, 'X')},
        // the device reports one more than it was given, except for 0
        SettingCase{"DRTS=0", "DRTS?", "0"}, SettingCase{"DRTS=1", "DRTS?", "2"},
        SettingCase{"DRTS=4", "DRTS?", "5"}, SettingCase{"PI=00A1", "PI?", "00A1"},
        SettingCase{"PI=12ab", "PI?", "12AB"}, SettingCase{"PI=0", "PI?", "0000"},
        SettingCase{"DI=0", "DI?", "0"}, SettingCase{"PTY=31", "PTY?", "31"},
        SettingCase{"MS=1", "MS?", "1"}, SettingCase{"TP=1", "TP?", "1"},
        SettingCase{"TA=1", "TA?", "1"}, SettingCase{"AF1=001", "AF1?", "001"},
        SettingCase{"AF9=204", "AF9?", "204"},
        // codes above the FM band are stored as given (RDS uses them as fillers)
        SettingCase{"AF5=205", "AF5?", "205"}));

class RejectedTest : public ::testing::TestWithParam<std::string> {};

// Exactly one exchange, marked Rejected and carrying the error reply. The state must still equal
// the defaults, so a rejected line never applies in part.
TEST_P(RejectedTest, AnsweredWithErrorAndStateUntouched) {
    CommandInterpreter encoder;
    const auto exchanges = encoder.Feed(GetParam() + "\r");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].kind, CommandKind::Rejected);
    EXPECT_EQ(exchanges[0].reply, kErrorReply);
    EXPECT_EQ(encoder.State(), EncoderState{});
}

// Covers lower-case and unknown names, text after '?', a leading blank, values out of range (PI
// over four hex digits, DRTS 5, DI 16, PTY 32, MS and TP 2), malformed numbers (a sign, blanks, a
// 0x prefix, a 20-digit overflow), AF codes that are not three digits, and AF indexes outside 1 to
// 9.
INSTANTIATE_TEST_SUITE_P(Table, RejectedTest,
                         ::testing::Values("BAD", "PS", "ps=LOWER", "ps?", "=", "=X", "?", "PS?X",
                                           "PI??", "XYZ?", "SAVE=1", "SAVE?", " PI?", "PI=10000",
                                           "PI=12XY", "PI=", "PI=-1", "PI=0x12", "PI=123456789",
                                           "DRTS=5", "DRTS=-0", "DRTS= 1", "DRTS=1 ",
                                           "DRTS=99999999999999999999", "DI=16", "PTY=32", "MS=2",
                                           "TP=2", "TA=x", "TP=", "AF1=1", "AF1=0001", "AF1=256",
                                           "AF1=-01", "AF0=000", "AF10=000"));

TEST(InterpreterFraming, LineFeedsAreIgnoredAnywhere) {
    CommandInterpreter encoder;
    // The LFs inside the command are dropped, so "P\nI?" reads as "PI?", and the LF after the CR
    // starts no new command.
    const auto exchanges = encoder.Feed("\nP\nI?\r\n");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].command, "PI?");
    EXPECT_EQ(exchanges[0].reply, QueryReply("PI?", "FFFF"));
}

TEST(InterpreterFraming, CommandSplitAcrossReadsCompletesAtItsCr) {
    CommandInterpreter encoder;
    const std::string input = "PS=AB\rPS?\r";
    std::vector<std::string> replies;
    // One byte per call shows that a partial line is kept between calls and answered only at its
    // CR.
    for (const char c : input) {
        for (const auto& ex : encoder.Feed(std::string(1, c))) {
            replies.push_back(ex.reply);
        }
    }
    EXPECT_EQ(replies,
              (std::vector<std::string>{std::string(kOkReply), QueryReply("PS?", "AB      ")}));
}

TEST(InterpreterFraming, SeveralCommandsInOneReadAreAnsweredInOrder) {
    CommandInterpreter encoder;
    const auto exchanges = encoder.Feed("PI=1234\rPI?\rDI?\r");
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_EQ(exchanges[0].reply, kOkReply);
    EXPECT_EQ(exchanges[1].reply, QueryReply("PI?", "1234"));
    EXPECT_EQ(exchanges[2].reply, QueryReply("DI?", "1"));
}

TEST(InterpreterFraming, EmptyLinesAreNotCommands) {
    CommandInterpreter encoder;
    EXPECT_TRUE(encoder.Feed("\r\r\n\r\n\n\r").empty());
}

TEST(InterpreterFraming, OverlongLineIsRejectedWholeAndTheNextCommandWorks) {
    CommandInterpreter encoder;
    // Three times the limit: the command kept is cut to kMaxLineLength, and the whole line gets an
    // error instead of being taken as a PS setting of its first part.
    const std::string overlong = "PS=" + std::string(3 * kMaxLineLength, 'A');
    const auto exchanges = encoder.Feed(overlong + "\rPS?\r");
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].reply, kErrorReply);
    EXPECT_EQ(exchanges[0].command.size(), kMaxLineLength);
    // the part kept must not have been taken as a setting
    EXPECT_EQ(exchanges[1].reply, QueryReply("PS?", "VEXA RDS"));
}

TEST(InterpreterFraming, RandomBytesNeverBreakTheInterpreter) {
    // The fixed seed makes the run repeatable. Chunks of up to 9000 bytes, across 200 rounds, mix
    // over-long lines with short ones.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> chunk(1, 9000);
    CommandInterpreter encoder;
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(chunk(rng)), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(byte(rng));
        }
        // Whatever the input, every exchange keeps its command within the limit and has a reply.
        for (const auto& ex : encoder.Feed(bytes)) {
            ASSERT_LE(ex.command.size(), kMaxLineLength);
            ASSERT_FALSE(ex.reply.empty());
        }
    }
    // The leading CR ends whatever partial line the random bytes left behind. That line may give
    // an exchange of its own, which is why at least two are expected and only the last is checked.
    const auto last = encoder.Feed("\rPI=ABCD\rPI?\r");
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last.back().reply, QueryReply("PI?", "ABCD"));
}

TEST(InterpreterSave, SaveHandsTheCurrentStateToTheSaver) {
    std::vector<EncoderState> saved;
    // The saver gets the state as it is at SAVE and returns whether it stored it; a false return
    // becomes the error reply.
    CommandInterpreter encoder({}, [&saved](const EncoderState& s) {
        saved.push_back(s);
        return true;
    });
    EXPECT_EQ(Ask(encoder, "PS=SAVED"), kOkReply);
    EXPECT_EQ(Ask(encoder, "SAVE"), kOkReply);
    ASSERT_EQ(saved.size(), 1u);
    // The saved PS is the padded form, so the saver sees the stored state and not the raw
    // argument.
    EXPECT_EQ(saved[0].ps, "SAVED   ");
}

TEST(InterpreterSave, FailedSaveIsAnError) {
    CommandInterpreter encoder({}, [](const EncoderState&) { return false; });
    EXPECT_EQ(Ask(encoder, "SAVE"), kErrorReply);
}

// With no saver, SAVE still answers OK.
TEST(InterpreterSave, WithoutSaverSaveSucceeds) {
    CommandInterpreter encoder;
    EXPECT_EQ(Ask(encoder, "SAVE"), kOkReply);
}

struct ChangeCase {
    std::string setting;
    bool psChanged;
    bool textChanged;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.setting;
}

class ReceiverChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ReceiverChangeTest, ReportsOnlyRealChangesOfPsAndText) {
    CommandInterpreter encoder;
    const auto exchanges = encoder.Feed(GetParam().setting + "\r");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].psChanged, GetParam().psChanged);
    EXPECT_EQ(exchanges[0].textChanged, GetParam().textChanged);
}

// "PS=VEXA RDS" equals the default and "TEXT=" gives the blanks TEXT already holds, so neither
// counts as a change. "PS=" does, from "VEXA RDS" to eight blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverChangeTest,
    ::testing::Values(ChangeCase{"PS=NEW", true, false}, ChangeCase{"PS=VEXA RDS", false, false},
                      ChangeCase{"TEXT=NEWS", false, true}, ChangeCase{"TEXT=", false, false},
                      ChangeCase{"PI=1234", false, false}, ChangeCase{"PS=", true, false}));

TEST(StateFile, EveryFieldSurvivesARoundTrip) {
    EncoderState s;
    s.ps = "RADIO 1 ";
    s.text = "A TEXT" + std::string(58, ' ');
    s.drts = 3;
    s.pi = 0x00A1;
    s.di = 0;
    s.pty = 31;
    s.ms = 1;
    s.tp = true;
    s.ta = true;
    for (int i = 0; i < kAfCount; ++i) {
        s.af[i] = 200 + i;
    }
    EncoderState loaded;
    // StateFileText and LoadStateFileText undo each other: no problems are reported and every
    // field matches.
    EXPECT_TRUE(LoadStateFileText(StateFileText(s), loaded).empty());
    EXPECT_EQ(loaded, s);
}

TEST(StateFile, BadLinesAreReportedAndTheRestApplied) {
    EncoderState loaded;
    const auto problems = LoadStateFileText(
        "# comment\r\nPS=CRLF\r\n\nPI=XYZ\nNONSENSE\nDI=0\nTEXT=NO TRAILING BLANKS", loaded);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("line 4"), std::string::npos);
    EXPECT_NE(problems[1].find("line 5"), std::string::npos);
    EXPECT_EQ(loaded.ps, "CRLF    ");
    EXPECT_EQ(loaded.pi, 0xFFFF);
    EXPECT_EQ(loaded.di, 0);
    EXPECT_EQ(loaded.text.size(), kTextLength);
}

}  // namespace
}  // namespace emu
