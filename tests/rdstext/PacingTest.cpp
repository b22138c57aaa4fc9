// The dynamic text on the main timer: which text, when the next block is due, and what
// goes with it. Runs in virtual time through the timer's tick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rdstext/domain/Dotted.h"
#include "tests/support/Harness.h"
#include "tests/support/OnAir.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The typed text every PacingTest fixture starts with. Its formatted blocks are "·EL·SOL·",
// "·DE·LA··" and "·MANANA·".
const std::string kSun = "EL SOL DE LA MANANA";

// Pads the text to 64 bytes. The text must be at most 64 bytes, which holds for every text passed
// here.
std::string TextCommandFor(const std::string& text) {
    return "TEXT=" + text + std::string(64 - text.size(), ' ') + "\\r";
}

std::string Ps(const char* dotted) {
    return "PS=" + Dotted(dotted) + "\\r";
}

class PacingTest : public ::testing::Test {
protected:
    // Dynamic mode, 10 s per block, scroll mode 0 and 2 characters per step. WhichTextsScrollTest
    // overrides the last two per case.
    PacingTest() {
        TRDSTxtOptions& o = AnsweringInDynamicMode(h);
        o.RTText = kSun;
        o.SecsPerBlock = 10;
        o.TextScrollMode = 0;
        o.CharsPerBlock = 2;
    }

    // Ticks every 500 ms of virtual time for `ms`; the ticks' own waits count too.
    void RunFor(int64_t ms) {
        // The end is fixed in virtual time, so clock advances made inside Tick shorten the run
        // rather than lengthen it.
        const TDateTime end = h.clock->Now() + static_cast<double>(ms) / kMsPerDay;
        while (h.clock->Now() < end) {
            h.access->Tick();
            h.clock->Advance(500);
        }
    }

    // Ticks until a PS block has gone out (at most `limitMs`).
    void RunUntilNextBlock(int64_t limitMs = 20'000) {
        const size_t blocks = Blocks().size();
        const TDateTime end = h.clock->Now() + static_cast<double>(limitMs) / kMsPerDay;
        while (Blocks().size() == blocks && h.clock->Now() < end) {
            h.access->Tick();
            h.clock->Advance(500);
        }
    }

    // Indices into traffic.seen rather than copies, so tests can look at the command just before
    // or after a block and measure the gap with MsBetween.
    [[nodiscard]] std::vector<size_t> BlockIndices() const {
        std::vector<size_t> at;
        for (size_t i = 0; i < traffic.seen.size(); ++i) {
            if (traffic.seen[i].command.rfind("PS=", 0) == 0) {
                at.push_back(i);
            }
        }
        return at;
    }

    [[nodiscard]] std::vector<std::string> Blocks() const {
        std::vector<std::string> blocks;
        for (const size_t i : BlockIndices()) {
            blocks.push_back(traffic.seen[i].command);
        }
        return blocks;
    }

    // Counts TEXT commands among the settings, which shows how often the whole text was sent
    // rather than only a block.
    [[nodiscard]] size_t TextCommands() const {
        size_t n = 0;
        for (const std::string& c : traffic.Settings()) {
            n += c.rfind("TEXT=", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    void WriteFile(const std::string& content, std::filesystem::file_time_type time) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << content;
        }
        std::filesystem::last_write_time(file, time);
    }

    FormHarness h{kDebugIni};
    TrafficRecorder traffic{h};
    std::filesystem::path file = h.Path(QStringLiteral("ahora.txt")).toStdString();
};

TEST_F(PacingTest, FirstTickSendsTextFirstBlockAndSaveThenShowsTheDevice) {
    // A single tick must send the text, its first block and SAVE, then read back PS and TEXT.
    h.access->Tick();

    EXPECT_THAT(traffic.Commands(),
                ElementsAre(TextCommandFor(kSun), Ps("·EL·SOL·"), "SAVE\\r", "PS?\\r", "TEXT?\\r"));
    // Indices 2 and 3 are SAVE and the PS? query. At least 1 s must pass between them.
    EXPECT_GE(traffic.MsBetween(2, 3), 1000) << "pause after SAVE";
    EXPECT_EQ(h.access->LastSentText(), kSun);
    // The tick has finished its work and does not leave the timer marked busy.
    EXPECT_FALSE(h.access->TimerBusy());
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Time to send next block."));
}

TEST_F(PacingTest, LongTextScrollsEveryLittleOverSecsPerBlockWithSaveAfterEachBlock) {
    // 40 s at 10 s per block gives at least four blocks. kSun has three blocks, so the fourth is
    // the first one again.
    RunFor(40'000);

    const std::vector<std::string> blocks = Blocks();
    ASSERT_GE(blocks.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(blocks.begin(), blocks.begin() + 4),
                ElementsAre(Ps("·EL·SOL·"), Ps("·DE·LA··"), Ps("·MANANA·"), Ps("·EL·SOL·")));
    // Scrolling only moves through blocks. The text itself goes out once.
    EXPECT_EQ(TextCommands(), 1u);
    const std::vector<size_t> at = BlockIndices();
    for (size_t k = 0; k < at.size(); ++k) {
        ASSERT_LT(at[k] + 1, traffic.seen.size());
        EXPECT_EQ(traffic.seen[at[k] + 1].command, "SAVE\\r") << "after block " << k;
        if (k > 0) {
            const int64_t gap = traffic.MsBetween(at[k - 1], at[k]);
            EXPECT_GT(gap, 10'000) << "block " << k;
            // Each gap lies strictly between 10 s and 12 s, and every PS is followed immediately
            // by SAVE.
            EXPECT_LT(gap, 10'000 + 2'000) << "block " << k;
        }
    }
}

class SavingEveryBlock : public PacingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SavingEveryBlock, SendsSaveAfterEachBlockOnlyWhenChosen) {
    h.access->TxtOptions().SaveEveryBlock = GetParam();

    RunFor(40'000);

    const std::vector<size_t> at = BlockIndices();
    ASSERT_GE(at.size(), 4u);
    size_t saves = 0;
    for (const SeenCommand& seen : traffic.seen) {
        saves += seen.command == "SAVE\\r" ? 1 : 0;
    }
    // With the option on there is one SAVE per block, including the first tick's. With it off
    // there are none at all.
    EXPECT_EQ(saves, GetParam() ? at.size() : 0u);
    // Without the saves the blocks keep their pace.
    for (size_t k = 1; k < at.size(); ++k) {
        // The upper bound of under 12 s per gap must hold whether or not SAVE is sent.
        EXPECT_LT(traffic.MsBetween(at[k - 1], at[k]), 10'000 + 2'000) << "block " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(States, SavingEveryBlock, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

// What goes out in 25 s with blocks every 10 s: a text of one block once, a longer one
// block after block. In the character mode a short text scrolls unless it is shorter
// than the step.
struct ScrollCase {
    const char* name;
    uint8_t mode;
    int32_t charsPerBlock;
    std::string text;
    std::vector<const char*> blocks;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class WhichTextsScrollTest : public PacingTest, public ::testing::WithParamInterface<ScrollCase> {};

// 25 s at 10 s per block gives block times near 0, 10 and 20 s, so a scrolling text shows at most
// three blocks.
TEST_P(WhichTextsScrollTest, OneBlockTextGoesOnceLongerTextsScroll) {
    const ScrollCase& c = GetParam();
    h.access->TxtOptions().TextScrollMode = c.mode;
    h.access->TxtOptions().CharsPerBlock = c.charsPerBlock;
    h.access->TxtOptions().RTText = c.text;

    RunFor(25'000);

    std::vector<std::string> expected;
    for (const char* block : c.blocks) {
        expected.push_back(Ps(block));
    }
    EXPECT_THAT(Blocks(), ElementsAreArray(expected));
    EXPECT_EQ(TextCommands(), 1u);
    if (c.blocks.size() == 1) {
        // A one-block text leaves no next block due, shown by a LastBlockTime of 0.
        EXPECT_EQ(h.access->LastBlockTime(), 0.0);
    }
}

// In character mode 2 with step 2 the text shifts two places per block. A text shorter than its
// step goes once, padded. Unformatted mode 1 fills the 8 places straight across word boundaries.
INSTANTIATE_TEST_SUITE_P(
    Table, WhichTextsScrollTest,
    ::testing::Values(
        ScrollCase{"FormattedOneBlock", 0, 2, "ABCDEFGH", {"ABCDEFGH"}},
        ScrollCase{"UnformattedOneBlock", 1, 2, "ABCDEFGH", {"ABCDEFGH"}},
        ScrollCase{
            "CharactersEightScrolls", 2, 2, "ABCDEFGH", {"ABCDEFGH", "CDEFGH··", "EFGH····"}},
        ScrollCase{"CharactersShorterThanStep", 2, 8, "ABCDEFG", {"ABCDEFG·"}},
        ScrollCase{"FormattedLong", 0, 2, kSun, {"·EL·SOL·", "·DE·LA··", "·MANANA·"}},
        ScrollCase{"UnformattedLong", 1, 2, kSun, {"EL·SOL·D", "E·LA·MAN", "ANA·····"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PacingTest, TextChangedDuringAScrollGoesOutAtTheNextDueTimeFromBlockZero) {
    // The first block goes out, and the text changes 3 s into its interval.
    h.access->Tick();
    RunFor(3'000);
    h.access->TxtOptions().RTText = "HOLA MUNDO";

    RunUntilNextBlock();

    const std::vector<size_t> at = BlockIndices();
    ASSERT_EQ(at.size(), 2u);
    // The new TEXT comes right before its first block.
    EXPECT_EQ(traffic.seen[at[1] - 1].command, TextCommandFor("HOLA MUNDO"));
    EXPECT_EQ(traffic.seen[at[1]].command, Ps("··HOLA··"));
    EXPECT_GT(traffic.MsBetween(at[0], at[1]), 10'000) << "the running block keeps its time";
    // The new text restarts at its block zero, so after one block the index is 1.
    EXPECT_EQ(h.access->BlockIndex(), 1);
}

// A power cycle between two polls: the text goes out while the device hears nothing.
// Once it answers again it does not hold the text, so the text goes out again with the
// next block, and the scrolling goes on where it was instead of starting over.
TEST_F(PacingTest, TextTheDeviceMissedGoesOutAgainWithTheNextBlock) {
    bool deaf = false;
    const auto recording = h.port->responder;
    // Wraps the recording responder. While deaf, it restores the device values saved before the
    // command and returns no reply, so the device ignores everything sent to it.
    h.port->responder = [&](const std::string& command) {
        const auto kept = h.port->values;
        const std::string reply = recording(command);
        if (!deaf) {
            return reply;
        }
        h.port->values = kept;
        return std::string();
    };
    const std::string song = "HOLA MUNDO DESDE LA RADIO";
    h.access->Tick();
    RunFor(3'000);
    h.access->TxtOptions().RTText = song;
    // The text change goes out while the device hears nothing, and the test then checks that the
    // device does not hold it.
    deaf = true;
    RunUntilNextBlock();
    ASSERT_EQ(TextCommands(), 2u);
    EXPECT_NE(h.port->values["TEXT"].rfind(song, 0), 0u) << "the device missed it";
    // Remembered so the test can show that scrolling goes on rather than restarting.
    const int32_t next = h.access->BlockIndex();
    deaf = false;
    // Clearing the recorder leaves only what is sent after the device answers again.
    traffic.Clear();

    RunUntilNextBlock();

    // (The first synchronisation after the silence turns the device's scrolling off.)
    std::vector<std::string> settings;
    for (const std::string& c : traffic.Settings()) {
        if (c.rfind("TEXT=", 0) == 0 || c.rfind("PS=", 0) == 0) {
            settings.push_back(c);
        }
    }
    ASSERT_GE(settings.size(), 2u);
    // The first TEXT or PS setting after recovery is the missed text, followed by a block.
    EXPECT_EQ(settings[0], TextCommandFor(song));
    EXPECT_EQ(settings[1].rfind("PS=", 0), 0u);
    EXPECT_EQ(h.port->values["TEXT"].rfind(song, 0), 0u) << "on the air now";
    EXPECT_EQ(h.access->BlockIndex(), next + 1) << "the scrolling went on";
    EXPECT_THAT(h.ReadLogs(), HasSubstr("The device does not hold the text, sending it again."));

    traffic.Clear();
    RunUntilNextBlock();
    // A further block without TEXT shows the text is resent once, and only while the device lacks
    // it.
    EXPECT_EQ(TextCommands(), 0u) << "once held, the text is not sent again";
}

TEST_F(PacingTest, TextChangedAfterAOneBlockTextGoesOutAtTheNextTick) {
    h.access->TxtOptions().RTText = "ABCDEFGH";
    h.access->Tick();
    // The 500 ms advance keeps the first tick's sends separate from the next tick's.
    h.clock->Advance(500);
    h.access->TxtOptions().RTText = "HOLA";
    traffic.Clear();

    h.access->Tick();

    // A one-block text has no block pending, so the changed text goes out on the very next tick
    // instead of waiting 10 s.
    EXPECT_THAT(traffic.Settings(), ElementsAre(TextCommandFor("HOLA"), Ps("··HOLA··"), "SAVE\\r"));
}

TEST_F(PacingTest, TextThatNormalisesToTheSameDoesNotRestart) {
    h.access->Tick();
    // The lowercase spelling with an accented byte normalises to kSun, so it is not treated as a
    // change.
    h.access->TxtOptions().RTText =
        "El sol de la ma\xF1"
        "ana";

    RunUntilNextBlock();

    // The second block follows the first with no new TEXT, so the scroll did not restart.
    EXPECT_THAT(Blocks(), ElementsAre(Ps("·EL·SOL·"), Ps("·DE·LA··")));
    EXPECT_EQ(TextCommands(), 1u);
}

TEST_F(PacingTest, BackInDynamicModeTheSameTextGoesOnWithItsNextBlock) {
    h.access->Tick();
    // Outside dynamic mode no blocks are paced, even over 30 s.
    h.access->TxtOptions().TextMode = kStaticTextMode;
    RunFor(30'000);
    ASSERT_EQ(Blocks().size(), 1u) << "no pacing outside dynamic mode";

    h.access->TxtOptions().TextMode = kDynamicTextMode;
    // The next tick resumes with the following block of the same text and does not send TEXT
    // again.
    h.access->Tick();

    EXPECT_THAT(Blocks(), ElementsAre(Ps("·EL·SOL·"), Ps("·DE·LA··")));
    EXPECT_EQ(TextCommands(), 1u);
}

TEST_F(PacingTest, FileTextGoingBlankBringsTheRtTextBackAsAChangedText) {
    const auto t0 = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Only the first line is used. It is upper-cased and its accents are dropped, as the expected
    // TEXT shows.
    WriteFile("Radio Am\xE9rica 98.5 la mejor m\xFAsica\r\nsegunda l\xEDnea\r\n", t0);
    h.access->TxtOptions().ReadFromFile = true;
    h.access->TxtOptions().TextFileName = file.string();

    h.access->Tick();
    ASSERT_THAT(traffic.Settings(),
                ElementsAre(TextCommandFor("RADIO AMERICA 98.5 LA MEJOR MUSICA"), Ps("·RADIO··"),
                            "SAVE\\r"));
    // A first line of spaces counts as blank. Moving the time 5 s later marks the file as changed.
    WriteFile("   \r\nsegunda\r\n", t0 + std::chrono::seconds(5));
    traffic.Clear();

    RunUntilNextBlock();

    // The typed text returns as a changed text: TEXT is sent again and the blocks start from its
    // first block.
    EXPECT_THAT(traffic.Settings(), ElementsAre(TextCommandFor(kSun), Ps("·EL·SOL·"), "SAVE\\r"));
    EXPECT_EQ(h.access->LastSentText(), kSun);
}

TEST_F(PacingTest, NothingIsSentWhenBothFileLineAndRtAreEmpty) {
    h.access->TxtOptions().RTText = "";
    h.access->TxtOptions().ReadFromFile = true;
    // The file does not exist and RTText is empty, so there is no text to send.
    h.access->TxtOptions().TextFileName = file.string();  // no such file

    RunFor(30'000);

    EXPECT_THAT(traffic.Settings(), IsEmpty());
    // With nothing to send, the pacing never even reaches the point of logging a due block.
    EXPECT_THAT(h.ReadLogs(), Not(HasSubstr("Time to send next block.")));
}

}  // namespace
