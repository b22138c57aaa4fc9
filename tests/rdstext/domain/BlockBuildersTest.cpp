/*
 * Checks the three PS block builders, which cut a text into eight-character blocks: formatted
 * (word wrap with centring), unformatted (plain padding) and character scroll (a sliding window).
 * Each is checked against tables written in the dotted notation, which Dotted turns into plain
 * strings before comparing. A lazy-access test then requires PsBlockCount and PsBlockAt to match
 * slices of the full string from BuildBlocks, for every scroll mode, over fixed and seeded random
 * texts. The remaining tests check that the block count saturates for a text longer than
 * INT32_MAX, and how stored setting numbers map to ScrollMode.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "rdstext/domain/TextShaping.h"
#include "tests/rdstext/domain/Dotted.h"

namespace {

// The PS field's width: eight characters on the air.
constexpr size_t kPs = 8;

// Text and expected block string, both written with · for a space and " / " between
// blocks.
struct BlocksCase {
    std::string name;
    std::string text;
    std::string blocks;
};

void PrintTo(const BlocksCase& c, std::ostream* os) {
    *os << c.name;
}

struct CharBlocksCase {
    std::string name;
    std::string text;
    // How far the window moves per block; values below 1 act as 1, as the last table shows.
    int32_t charsPerBlock;
    std::string blocks;
};

void PrintTo(const CharBlocksCase& c, std::ostream* os) {
    *os << c.name;
}

// Names each instantiated case after its name field; it works for both case structs because both
// have that field.
const auto kCaseName = [](const auto& info) { return info.param.name; };

class FormattedBlocksTest : public ::testing::TestWithParam<BlocksCase> {};

TEST_P(FormattedBlocksTest, WrapsAndCentresWords) {
    const auto& c = GetParam();
    EXPECT_EQ(BuildFormattedBlocks(Dotted(c.text)), Dotted(c.blocks));
}

// Words are joined with single spaces while they fit in eight characters ("ABC·DEFG" fits,
// "ABCD·EFGH" does not). Each block is then centred with the odd spare space on the right, so HOLA
// gives "··HOLA··" and MUNDO gives "·MUNDO··". A word longer than eight gives 8-character pieces,
// and the last piece is the word's final eight letters; twenty letters give 0–7, 8–15, then 12–19.
INSTANTIATE_TEST_SUITE_P(
    Table, FormattedBlocksTest,
    ::testing::Values(
        BlocksCase{"Slogan", "RADIO·AMERICA·98.5·LA·MEJOR·MUSICA",
                   "·RADIO·· / AMERICA· / 98.5·LA· / ·MEJOR·· / ·MUSICA·"},
        BlocksCase{"HolaMundo", "HOLA·MUNDO", "··HOLA·· / ·MUNDO··"},
        BlocksCase{"ShortWordsJoined", "EL·SOL·DE·LA·MANANA", "·EL·SOL· / ·DE·LA·· / ·MANANA·"},
        BlocksCase{"ElevenLetterWordRepeatsItsMiddle", "TRANSMISION·EN·VIVO",
                   "TRANSMIS / NSMISION / EN·VIVO·"},
        BlocksCase{"TwentyLetterTailCutAgain", "INTERNACIONALIZACION",
                   "INTERNAC / IONALIZA / LIZACION"},
        BlocksCase{"GroupTakesFurtherWords", "A·B·C·D·E·F·G·H·I·J",
                   "A·B·C·D· / E·F·G·H· / ··I·J···"},
        BlocksCase{"ExactlyEight", "ABCDEFGH", "ABCDEFGH"}, BlocksCase{"Empty", "", "········"},
        BlocksCase{"NineLetters", "ABCDEFGHI", "ABCDEFGH / BCDEFGHI"},
        BlocksCase{"SixteenLetters", "ABCDEFGHIJKLMNOP", "ABCDEFGH / IJKLMNOP"},
        BlocksCase{"SeventeenLetters", "ABCDEFGHIJKLMNOPQ", "ABCDEFGH / IJKLMNOP / JKLMNOPQ"},
        BlocksCase{"TwentyFourLetters", "ABCDEFGHIJKLMNOPQRSTUVWX",
                   "ABCDEFGH / IJKLMNOP / QRSTUVWX"},
        BlocksCase{"PiecesOfLongWordNeverJoin", "A·ABCDEFGHI·B",
                   "···A···· / ABCDEFGH / BCDEFGHI / ···B····"},
        BlocksCase{"OneSpace", "·", "········"},
        BlocksCase{"SpacesOnly", "·················", "········"},
        BlocksCase{"LeadingAndTrailingSpacesVanish", "··HOLA·MUNDO···", "··HOLA·· / ·MUNDO··"},
        BlocksCase{"RunsOfSpacesJoinAsOne", "A····B", "··A·B···"},
        BlocksCase{"JoinedToExactlyEight", "ABC·DEFG", "ABC·DEFG"},
        BlocksCase{"NineWithSpaceNotJoined", "ABCD·EFGH", "··ABCD·· / ··EFGH··"}),
    kCaseName);

class UnformattedBlocksTest : public ::testing::TestWithParam<BlocksCase> {};

TEST_P(UnformattedBlocksTest, PadsTextToWholeBlocks) {
    const auto& c = GetParam();
    EXPECT_EQ(BuildUnformattedBlocks(Dotted(c.text)), Dotted(c.blocks));
}

// The text keeps its leading spaces, is padded with spaces to a multiple of eight and is cut every
// eight characters; an empty text gives one blank block, and nine spaces give two.
INSTANTIATE_TEST_SUITE_P(
    Table, UnformattedBlocksTest,
    ::testing::Values(
        BlocksCase{"HolaMundo", "HOLA·MUNDO", "HOLA·MUN / DO······"},
        BlocksCase{"ShortWords", "EL·SOL·DE·LA·MANANA", "EL·SOL·D / E·LA·MAN / ANA·····"},
        BlocksCase{"LongWord", "TRANSMISION·EN·VIVO", "TRANSMIS / ION·EN·V / IVO·····"},
        BlocksCase{"TwentyLetters", "INTERNACIONALIZACION", "INTERNAC / IONALIZA / CION····"},
        BlocksCase{"SingleLetters", "A·B·C·D·E·F·G·H·I·J", "A·B·C·D· / E·F·G·H· / I·J·····"},
        BlocksCase{"ExactlyEight", "ABCDEFGH", "ABCDEFGH"}, BlocksCase{"Empty", "", "········"},
        BlocksCase{"OneSpace", "·", "········"}, BlocksCase{"EightSpaces", "········", "········"},
        BlocksCase{"NineSpaces", "·········", "········ / ········"},
        BlocksCase{"LeadingSpacesKept", "··HOLA·MUNDO", "··HOLA·M / UNDO····"}),
    kCaseName);

class CharBlocksTest : public ::testing::TestWithParam<CharBlocksCase> {};

// Windows start at 0, step, 2·step and so on while the start is not past the text's end, and each
// is padded to eight. For "HOLA·MUNDO" (10 characters) with step 3 they start at 0, 3, 6 and 9, so
// four blocks; with step 2 a window starts at 10, which is why that case ends with a blank block.
TEST_P(CharBlocksTest, SlidesWindowByCharsPerBlock) {
    const auto& c = GetParam();
    EXPECT_EQ(BuildCharBlocks(Dotted(c.text), c.charsPerBlock), Dotted(c.blocks));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharBlocksTest,
    ::testing::Values(
        CharBlocksCase{"HolaMundo", "HOLA·MUNDO", 3, "HOLA·MUN / A·MUNDO· / UNDO···· / O·······"},
        CharBlocksCase{"ShortWords", "EL·SOL·DE·LA·MANANA", 3,
                       "EL·SOL·D / SOL·DE·L / ·DE·LA·M / ·LA·MANA / ·MANANA· / NANA···· / "
                       "A·······"},
        CharBlocksCase{"LongWord", "TRANSMISION·EN·VIVO", 3,
                       "TRANSMIS / NSMISION / ISION·EN / ON·EN·VI / EN·VIVO· / VIVO···· / "
                       "O·······"},
        CharBlocksCase{"TwentyLetters", "INTERNACIONALIZACION", 3,
                       "INTERNAC / ERNACION / ACIONALI / ONALIZAC / LIZACION / ACION··· / "
                       "ON······"},
        CharBlocksCase{"SingleLetters", "A·B·C·D·E·F·G·H·I·J", 3,
                       "A·B·C·D· / ·C·D·E·F / D·E·F·G· / ·F·G·H·I / G·H·I·J· / ·I·J···· / "
                       "J·······"},
        CharBlocksCase{"ExactlyEight", "ABCDEFGH", 3, "ABCDEFGH / DEFGH··· / GH······"},
        CharBlocksCase{"Empty", "", 3, "········"},
        CharBlocksCase{"LengthMultipleOfStepEndsBlank", "HOLA·MUNDO", 2,
                       "HOLA·MUN / LA·MUNDO / ·MUNDO·· / UNDO···· / DO······ / ········"},
        CharBlocksCase{"OneSpaceStepThree", "·", 3, "········"},
        CharBlocksCase{"NineSpacesStepThree", "·········", 3,
                       "········ / ········ / ········ / ········"},
        CharBlocksCase{"LeadingSpacesKept", "··HOLA·MUNDO", 3,
                       "··HOLA·M / OLA·MUND / ·MUNDO·· / NDO····· / ········"},
        CharBlocksCase{"StepOne", "ABC", 1, "ABC····· / BC······ / C······· / ········"},
        // a step below 1 would never move the window: it counts as 1
        CharBlocksCase{"StepZeroCountsAsOne", "ABC", 0,
                       "ABC····· / BC······ / C······· / ········"},
        CharBlocksCase{"NegativeStepCountsAsOne", "AB", -5, "AB······ / B······· / ········"},
        CharBlocksCase{"MostNegativeStepCountsAsOne", "A", std::numeric_limits<int32_t>::min(),
                       "A······· / ········"},
        CharBlocksCase{"StepLongerThanText", "HOLA·MUNDO", 11, "HOLA·MUN"},
        CharBlocksCase{"HugeStep", "HOLA·MUNDO", std::numeric_limits<int32_t>::max(), "HOLA·MUN"},
        CharBlocksCase{"StepEight", "ABCDEFGHIJ", 8, "ABCDEFGH / IJ······"}),
    kCaseName);

// The lazy access must give exactly the blocks of the full block string, for the
// texts of the tables and for generated ones with long words and runs of spaces.
struct LazyCase {
    ScrollMode mode;
    int32_t charsPerBlock;
};

void PrintTo(const LazyCase& c, std::ostream* os) {
    *os << "mode " << static_cast<int>(c.mode) << ", chars per block " << c.charsPerBlock;
}

// The fixed texts plus 200 generated ones; the fixed seed makes the generated set the same on
// every run.
std::vector<std::string> TextsForLazyAccess() {
    std::vector<std::string> texts = {
        "",
        " ",
        "        ",
        "         ",
        "HOLA MUNDO",
        "  HOLA MUNDO   ",
        "EL SOL DE LA MANANA",
        "TRANSMISION EN VIVO",
        "INTERNACIONALIZACION",
        "A B C D E F G H I J",
        "ABCDEFGH",
        "ABCDEFGHI",
        "ABCDEFGHIJKLMNOP",
        "ABCDEFGHIJKLMNOPQ",
        "RADIO AMERICA 98.5 LA MEJOR MUSICA",
        std::string(100, 'W'),
    };
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int> wordLength(1, 30);
    std::uniform_int_distribution<int> spaces(0, 4);
    std::uniform_int_distribution<int> letter('A', 'Z');
    for (int n = 0; n < 200; ++n) {
        std::string text(static_cast<size_t>(spaces(random)), ' ');
        // n % 12 gives 0 to 11 words, so some texts are only spaces or empty.
        const int words = n % 12;
        for (int w = 0; w < words; ++w) {
            // short words more often than long ones, so that groups form
            const int length = (w % 3 == 0) ? wordLength(random) : 1 + wordLength(random) % 4;
            for (int i = 0; i < length; ++i) {
                text += static_cast<char>(letter(random));
            }
            // Each word is followed by 1 to 5 spaces.
            text.append(static_cast<size_t>(1 + spaces(random)), ' ');
        }
        // Even n trims trailing spaces; for an all-spaces text, find_last_not_of gives npos, and
        // npos + 1 is 0, so the text becomes empty.
        if (n % 2 == 0) {
            text.erase(text.find_last_not_of(' ') + 1);
        }
        texts.push_back(text);
    }
    return texts;
}

class LazyBlocksTest : public ::testing::TestWithParam<LazyCase> {};

// For each text, the full string must be non-empty and a whole number of blocks. Every in-range
// PsBlockAt must return the matching eight-character slice and report the same count.
TEST_P(LazyBlocksTest, EachBlockEqualsSliceOfFullBlockString) {
    const auto [mode, charsPerBlock] = GetParam();
    for (const std::string& text : TextsForLazyAccess()) {
        SCOPED_TRACE("text \"" + text + "\"");
        const std::string full = BuildBlocks(mode, text, charsPerBlock);
        ASSERT_FALSE(full.empty());
        ASSERT_EQ(full.size() % kPs, 0u);
        const int32_t count = PsBlockCount(mode, text, charsPerBlock);
        ASSERT_EQ(static_cast<size_t>(count), full.size() / kPs);
        for (int32_t k = 0; k < count; ++k) {
            const PsBlock block = PsBlockAt(mode, text, charsPerBlock, k);
            EXPECT_EQ(block.count, count) << "block " << k;
            ASSERT_TRUE(block.block.has_value()) << "block " << k;
            EXPECT_EQ(*block.block, full.substr(static_cast<size_t>(k) * kPs, kPs))
                << "block " << k;
        }
        // Just past the end and negative indexes must give no block, yet still report the full
        // count.
        for (const int32_t missing : {count, count + 1, -1, std::numeric_limits<int32_t>::min()}) {
            const PsBlock block = PsBlockAt(mode, text, charsPerBlock, missing);
            EXPECT_EQ(block.count, count) << "block " << missing;
            EXPECT_EQ(block.block, std::nullopt) << "block " << missing;
        }
    }
}

// Characters mode covers a step below 1, step 1, a step of exactly eight and one over eight.
INSTANTIATE_TEST_SUITE_P(
    Modes, LazyBlocksTest,
    ::testing::Values(LazyCase{ScrollMode::Formatted, 2}, LazyCase{ScrollMode::Unformatted, 2},
                      LazyCase{ScrollMode::Characters, 0}, LazyCase{ScrollMode::Characters, 1},
                      LazyCase{ScrollMode::Characters, 2}, LazyCase{ScrollMode::Characters, 3},
                      LazyCase{ScrollMode::Characters, 8}, LazyCase{ScrollMode::Characters, 9}));

// The mapping is read-only and anonymous with MAP_NORESERVE, and only the view's length, 3·2^30,
// matters here. With step 1 the window starts run from 0 to the length, more than INT32_MAX, so
// the count must be INT32_MAX from both calls. The test is skipped if the mapping fails.
TEST(LazyBlocksTest, CountSaturatesForHugeTextInsteadOfWrapping) {
    // 3 GiB of address space that is never touched: only the length matters here.
    constexpr size_t kSize = size_t{3} << 30;
    void* memory =
        ::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        GTEST_SKIP() << "no 3 GiB of address space";
    }
    const std::string_view huge(static_cast<const char*>(memory), kSize);
    EXPECT_EQ(PsBlockCount(ScrollMode::Characters, huge, 1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PsBlockAt(ScrollMode::Characters, huge, 1, 5).count,
              std::numeric_limits<int32_t>::max());
    ::munmap(memory, kSize);
}

// 0, 1 and 2 map to the three modes; the out-of-range 255 and -1 map to Characters as well.
TEST(ScrollModeTest, StoredSettingMapsToMode) {
    EXPECT_EQ(ScrollModeFromSetting(0), ScrollMode::Formatted);
    EXPECT_EQ(ScrollModeFromSetting(1), ScrollMode::Unformatted);
    EXPECT_EQ(ScrollModeFromSetting(2), ScrollMode::Characters);
    EXPECT_EQ(ScrollModeFromSetting(255), ScrollMode::Characters);
    EXPECT_EQ(ScrollModeFromSetting(-1), ScrollMode::Characters);
}

}  // namespace
