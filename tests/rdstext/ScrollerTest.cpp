// One step of the dynamic text: TEXT= when the text changed, then the block due.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rdstext/domain/Dotted.h"
#include "tests/support/Harness.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// With CharsPerBlock 2 in formatted mode the steps below cycle through block indexes 0, 1 and 2,
// then start again at 0.
const std::string kSun = "EL SOL DE LA MANANA";  // three formatted blocks

// Builds the expected TEXT= command: the text padded with spaces to 64 characters and ended by the
// two characters backslash and r. kSun has 19 characters, so it gets 45 spaces. The text must not
// be longer than 64 characters.
std::string TextCommandFor(const std::string& text) {
    return "TEXT=" + text + std::string(64 - text.size(), ' ') + "\\r";
}

// Builds the expected PS= command from what Dotted gives for the pattern, ended like
// TextCommandFor.
std::string PsCommand(const char* dotted) {
    return "PS=" + Dotted(dotted) + "\\r";
}

class ScrollerTest : public ::testing::Test {
protected:
    // The port is opened first because a step on a closed port sends nothing and changes nothing,
    // as the last tests show. Mode 0 is the formatted builder, per the ScrollModeTest table.
    ScrollerTest() {
        h.port->Open();
        h.access->TxtOptions().TextScrollMode = 0;
        h.access->TxtOptions().CharsPerBlock = 2;
    }

    FormHarness h{kDebugIni};
};

TEST_F(ScrollerTest, ChangedTextGoesOutOnceThenOneBlockPerStepRoundAndRound) {
    // The recorder is made after setup, so it sees only the step under test.
    TrafficRecorder traffic(h);
    // true marks the text as changed, so TEXT= goes out before the first block.
    h.access->SendScrollText(kSun, true);

    ASSERT_THAT(traffic.Commands(), ElementsAre(TextCommandFor(kSun), PsCommand("·EL·SOL·")));
    // The harness clock is virtual, so these waits of at least 300 ms cost no real time.
    EXPECT_GE(traffic.MsBetween(0, 1), 300);
    // The step also waits at least 300 ms after the block before it returns.
    EXPECT_GE(ElapsedMs(traffic.seen[1].at, h.clock->Now()), 300);
    // The index already points at the block the next step will send.
    EXPECT_EQ(h.access->BlockIndex(), 1);
    EXPECT_EQ(h.access->LastBlockTime(), h.clock->Now()) << "stamped when the block has gone";

    // Each row is the block the next step sends and the index it leaves. After block 2 the index
    // wraps to 0, and block 0 leaves 1, as at the start.
    const struct {
        const char* block;
        int32_t next;
    } steps[] = {{"·DE·LA··", 2}, {"·MANANA·", 0}, {"·EL·SOL·", 1}};
    for (const auto& step : steps) {
        // Clearing keeps each step's check to its own command.
        traffic.Clear();
        h.clock->Advance(10'000);
        // false means the text is unchanged, so only one PS= goes out.
        h.access->SendScrollText(kSun, false);
        EXPECT_THAT(traffic.Commands(), ElementsAre(PsCommand(step.block)));
        EXPECT_EQ(h.access->BlockIndex(), step.next);
        EXPECT_EQ(h.access->LastBlockTime(), h.clock->Now());
    }
}

TEST_F(ScrollerTest, TextOfOneBlockLeavesLastBlockTimeAtZero) {
    // A non-zero stamp is set beforehand to show that the step resets it.
    h.access->LastBlockTime() = 46'000.25;
    TrafficRecorder traffic(h);

    h.access->SendScrollText("ABCDEFGH", true);

    // The eight characters fit in one block, which goes out as the text itself.
    EXPECT_THAT(traffic.Commands(), ElementsAre(TextCommandFor("ABCDEFGH"), "PS=ABCDEFGH\\r"));
    EXPECT_EQ(h.access->LastBlockTime(), 0.0);
    EXPECT_EQ(h.access->BlockIndex(), 0);
}

struct ModeCase {
    const char* name;
    uint8_t setting;
    const char* firstBlock;
    const char* logLine;
};

// gtest prints each case by its name instead of by its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollModeTest : public ScrollerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScrollModeTest, TheSettingChoosesTheBuilderAndTheLogLine) {
    // The setting is applied after the fixture's mode 0, so each case overrides it.
    h.access->TxtOptions().TextScrollMode = GetParam().setting;
    TrafficRecorder traffic(h);
    h.access->SendScrollText(kSun, true);
    // back() is the first block, because TEXT= comes before it.
    EXPECT_EQ(traffic.Commands().back(), PsCommand(GetParam().firstBlock));
    EXPECT_THAT(h.ReadLogs(), HasSubstr(GetParam().logLine));
}

// Settings 1 and 2 give the same first block but log different lines. 7, outside 0 to 2, is
// handled like 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollModeTest,
    ::testing::Values(ModeCase{"Formatted", 0, "·EL·SOL·", "Sending text as formatted blocks."},
                      ModeCase{"Unformatted", 1, "EL·SOL·D", "Sending text as unformatted blocks."},
                      ModeCase{"Characters", 2, "EL·SOL·D",
                               "Sending text as scrolling characters."},
                      ModeCase{"AnyOtherValueIsCharacters", 7, "EL·SOL·D",
                               "Sending text as scrolling characters."}),
    [](const auto& info) { return std::string(info.param.name); });

// The block index left by one mode, then the formatted mode with its three blocks.
struct IndexCase {
    int32_t indexBefore;
    const char* block;
    int32_t indexAfter;
};

class BlockIndexTest : public ScrollerTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(BlockIndexTest, IndexPastTheBlocksStartsAgainAtBlockZero) {
    // The index is set straight away, as another mode or block size could leave it.
    h.access->BlockIndex() = GetParam().indexBefore;
    TrafficRecorder traffic(h);
    h.access->SendScrollText(kSun, false);
    EXPECT_THAT(traffic.Commands(), ElementsAre(PsCommand(GetParam().block)));
    EXPECT_EQ(h.access->BlockIndex(), GetParam().indexAfter);
}

// 9 and 3 lie past the three blocks (0 to 2), so block 0 goes out and the index becomes 1. 2 is
// still valid, so the last block goes out and the index wraps to 0.
INSTANTIATE_TEST_SUITE_P(Table, BlockIndexTest,
                         ::testing::Values(IndexCase{9, "·EL·SOL·", 1}, IndexCase{3, "·EL·SOL·", 1},
                                           IndexCase{2, "·MANANA·", 0}));

// The scroll mode or the block size changed while the text stayed: the block index
// left by the old blocks is past the new ones.
struct BlocksChangeCase {
    const char* name;
    uint8_t modeBefore;
    int32_t charsBefore;
    int32_t lastIndexBefore;  // the last block of the old blocks
    uint8_t modeAfter;
    int32_t charsAfter;
    const char* firstBlockAfter;
};

void PrintTo(const BlocksChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class BlocksChangeTest : public ScrollerTest,
                         public ::testing::WithParamInterface<BlocksChangeCase> {};

TEST_P(BlocksChangeTest, UnderTheSameTextBlockZeroGoesNext) {
    const BlocksChangeCase& c = GetParam();
    h.access->TxtOptions().TextScrollMode = c.modeBefore;
    h.access->TxtOptions().CharsPerBlock = c.charsBefore;
    h.access->SendScrollText(kSun, true);
    // The loop steps until the old blocks' last index. It never ends if lastIndexBefore cannot be
    // reached under the old settings.
    while (h.access->BlockIndex() != c.lastIndexBefore) {
        h.access->SendScrollText(kSun, false);
    }
    // Only the settings change. The text stays, so the next step takes no TEXT= path that could
    // reset the index.
    h.access->TxtOptions().TextScrollMode = c.modeAfter;
    h.access->TxtOptions().CharsPerBlock = c.charsAfter;
    TrafficRecorder traffic(h);

    h.access->SendScrollText(kSun, false);

    EXPECT_THAT(traffic.Commands(), ElementsAre(PsCommand(c.firstBlockAfter)));
    EXPECT_EQ(h.access->BlockIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BlocksChangeTest,
                         ::testing::Values(
                             // Ten blocks of two characters' step, then the three formatted blocks.
                             BlocksChangeCase{"ScrollModeChanged", 2, 2, 9, 0, 2, "·EL·SOL·"},
                             // Twenty blocks of one character's step, then three of eight.
                             BlocksChangeCase{"CharsPerBlockRaised", 2, 1, 19, 2, 8, "EL·SOL·D"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollerTest, ClosedPortSendsNothingAndChangesNothing) {
    h.port->Close();
    // Non-default values show that the refused step leaves them alone.
    h.access->BlockIndex() = 2;
    h.access->LastBlockTime() = 46'000.25;

    h.access->SendScrollText(kSun, true);

    // The check is on the port's own written bytes, not on the recorder.
    EXPECT_THAT(h.port->written, IsEmpty());
    EXPECT_EQ(h.access->BlockIndex(), 2);
    EXPECT_EQ(h.access->LastBlockTime(), 46'000.25);
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Error sending text: COM port closed."));
}

TEST_F(ScrollerTest, PortClosedDuringTheStepRefusesTheRestAndTheStepEnds) {
    // The operator disconnects while the step waits after TEXT=.
    TrafficRecorder traffic(h);
    // The zero-delay timer fires only when events are processed, which happens during the wait
    // after TEXT=. Parenting it to the form drops it if the form goes first.
    QTimer::singleShot(0, h.form.get(), [this] { h.port->Close(); });

    h.access->SendScrollText(kSun, true);

    EXPECT_THAT(traffic.Commands(), ElementsAre(TextCommandFor(kSun)));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Error writing on COM port: COM port closed."));
    // The refused block still advances the index and stamps the block time.
    EXPECT_EQ(h.access->BlockIndex(), 1);
    EXPECT_GT(h.access->LastBlockTime(), 0.0);
}

}  // namespace
