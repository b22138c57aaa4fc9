/*
 * Tests the now-playing text path: a received byte line is shaped into upper-case Windows-1252
 * text within a byte bound, a byte stream is cut into bounded lines, and updates and log notes are
 * limited per interval. Every clock value is passed in by the test as milliseconds, so the timing
 * tests never sleep and their traces are exact. Table cases run through value-parameterised suites
 * named after each case; the rest are single tests.
 */
#include "rdstext/domain/NowPlaying.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rdstext/domain/TextFile.h"

namespace {

using ::testing::ElementsAre;

// ---- A received line becomes the text as the text file's first line does ----

struct Shaping {
    // Used as the gtest parameter name, so it may hold only letters, digits and underscores.
    std::string name;
    std::string bytes;
    // Bound in input bytes, applied before decoding: in InvalidUtf8CutStaysWindows1252 the six
    // bytes are cut to four, and those four, not being UTF-8, are read as Windows-1252 and
    // upper-cased.
    size_t maxBytes;
    std::string text;  // Windows-1252, upper case
};

// Lets gtest print only the case name on failure instead of the raw bytes of the struct.
void PrintTo(const Shaping& c, std::ostream* os) {
    *os << c.name;
}

class NowPlayingTextTest : public ::testing::TestWithParam<Shaping> {};

TEST_P(NowPlayingTextTest, ShapesLikeTheTextFilesFirstLine) {
    const Shaping& c = GetParam();
    EXPECT_EQ(NowPlayingText(c.bytes, c.maxBytes), c.text);
}

// The last argument names each case by its name field, so a failure reads as
// Table/NowPlayingTextTest.ShapesLikeTheTextFilesFirstLine/CutAtTheBound.
INSTANTIATE_TEST_SUITE_P(
    Table, NowPlayingTextTest,
    ::testing::Values(
        Shaping{"Utf8UpperCased", "M\xC3\xBAsica en vivo", 1024, "M\xDASICA EN VIVO"},
        Shaping{"Windows1252WhenNotUtf8", "M\xFAsica en vivo", 1024, "M\xDASICA EN VIVO"},
        Shaping{"ByteOrderMarkDropped", "\xEF\xBB\xBFHola", 1024, "HOLA"},
        Shaping{"FirstLineOnlyLf", "ARTISTA - TEMA\nresto", 1024, "ARTISTA - TEMA"},
        Shaping{"FirstLineOnlyCr", "ARTISTA\rresto", 1024, "ARTISTA"},
        Shaping{"NulBytesKeptForTheNormalisation", std::string("A\0B", 3), 1024,
                std::string("A\0B", 3)},
        Shaping{"UnicodeWithoutWindows1252FormIsQuestionMark", "\xE2\x98\x83 snow", 1024, "? SNOW"},
        Shaping{"CutAtTheBound", "abcdefgh", 4, "ABCD"},
        // "é" in UTF-8 is two bytes; the bound falls between them.
        Shaping{"CharacterSplitByTheBoundDropped", "abc\xC3\xA9", 4, "ABC"},
        Shaping{"InvalidUtf8CutStaysWindows1252", "ab\xE9x\xE9z", 4, "AB\xC9X"},
        Shaping{"Empty", "", 1024, ""}, Shaping{"LineEndOnly", "\r\n", 1024, ""}),
    [](const auto& info) { return info.param.name; });

// A 1 MiB line checks that both bound constants cut the text to exactly that many bytes, with the
// letters upper-cased.
TEST(NowPlayingTextTest, MebibyteLineIsCutToTheBound) {
    const std::string line(1 << 20, 'x');
    EXPECT_EQ(NowPlayingText(line, kMaxNetworkLineBytes), std::string(kMaxNetworkLineBytes, 'X'));
    EXPECT_EQ(NowPlayingText(line, kMaxFirstLineBytes).size(), kMaxFirstLineBytes);
}

TEST(PrintableForLogTest, ControlBytesAreWrittenAsHex) {
    // The NUL, tab and 0x7F bytes become \x escapes while the byte above 0x7F is left as is; the
    // explicit length 7 keeps the NUL inside the string.
    EXPECT_EQ(PrintableForLog(std::string("A\0B\tC\x7F\xC1", 7)), "A\\x00B\\x09C\\x7F\xC1");
}

// ---- A byte stream cut into bounded lines ----

class LineAssemblerTest : public ::testing::Test {
protected:
    // Appends "<cut>" to each line the assembler reports as cut, so one string comparison checks
    // both the bytes and the flag.
    void Feed(std::string_view bytes) {
        assembler.Feed(bytes, [this](LineAssembler::Line&& line) {
            lines.push_back(line.bytes + (line.cut ? "<cut>" : ""));
        });
    }

    // Lines are bounded to 8 bytes.
    LineAssembler assembler{8};
    std::vector<std::string> lines;
};

TEST_F(LineAssemblerTest, LinesEndAtCrLfOrCrLfAndEmptyLinesCount) {
    // CR LF, LF and CR each end one line, and the second LF of "\n\n" yields an empty line; "fin"
    // has no end, so it stays buffered until Finish.
    Feed("uno\r\ndos\ntres\rcuatro\n\nfin");
    EXPECT_THAT(lines, ElementsAre("uno", "dos", "tres", "cuatro", ""));
    const auto last = assembler.Finish();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->bytes, "fin");
    // Finish gives the last line only once.
    EXPECT_FALSE(assembler.Finish().has_value()) << "nothing more after the end";
}

TEST_F(LineAssemblerTest, LineSplitAcrossReadsAndCrLfSplitToo) {
    Feed("ab");
    // The CR ending this read and the LF starting the next count as one line end, not as an extra
    // empty line.
    Feed("cd\r");
    Feed("\nef\n");
    EXPECT_THAT(lines, ElementsAre("abcd", "ef"));
}

TEST_F(LineAssemblerTest, LongLineIsCutAndItsRestDroppedUpToItsEnd) {
    // Ten bytes exceed the bound of 8: the first 8 are kept and flagged cut, and every following
    // byte is dropped up to the next line end.
    Feed("0123456789");
    Feed(std::string(100'000, 'z'));
    // The 100,000 bytes without a line end never raise the buffer above the bound.
    EXPECT_LE(assembler.Buffered(), 8u) << "memory stays bounded without a line end";
    Feed("zz\nnext\n");
    EXPECT_THAT(lines, ElementsAre("01234567<cut>", "next"));
}

TEST_F(LineAssemblerTest, StreamWithoutLineEndGivesItsCutLineAtTheEnd) {
    // 1 MiB without a line end gives no line until Finish, which returns the first 8 bytes flagged
    // as cut.
    Feed(std::string(1 << 20, 'q'));
    EXPECT_TRUE(lines.empty());
    const auto last = assembler.Finish();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->bytes, std::string(8, 'q'));
    EXPECT_TRUE(last->cut);
}

TEST_F(LineAssemblerTest, NothingAfterTheLastLineEndGivesNoLastLine) {
    Feed("uno\r\n");
    EXPECT_FALSE(assembler.Finish().has_value());
}

// ---- One update a second, the newest winning ----

TEST(NewestWinsTest, FirstGoesAtOnceLaterOnesWaitAndTheNewestWins) {
    // Trace with a 1000 ms interval: a at 0 goes at once; b at 100 and c at 900 wait, c replacing
    // b, due at 0 + 1000; d at 1500 counts from c's 1000, so it is due at 2000; e at 3000 is more
    // than an interval after 2000 and goes at once.
    NewestWins<std::string> limit(1000);
    EXPECT_EQ(limit.Offer("a", 0), "a");
    EXPECT_FALSE(limit.PendingDueMs().has_value());
    EXPECT_FALSE(limit.Offer("b", 100).has_value());
    EXPECT_FALSE(limit.Offer("c", 900).has_value());
    EXPECT_EQ(limit.PendingDueMs(), 1000);
    EXPECT_FALSE(limit.TakeDue(999).has_value());
    EXPECT_EQ(limit.TakeDue(1000), "c");
    EXPECT_FALSE(limit.TakeDue(5000).has_value()) << "b was replaced, not queued";
    // The next interval counts from the update applied last.
    EXPECT_FALSE(limit.Offer("d", 1500).has_value());
    EXPECT_EQ(limit.TakeDue(2000), "d");
    EXPECT_EQ(limit.Offer("e", 3000), "e");
}

TEST(NewestWinsTest, FloodAppliesAtMostOnePerInterval) {
    NewestWins<int> limit(1000);
    int applied = 0;
    int last = -1;
    // 10,000 a second for 10 seconds, with the due one taken as a timer would.
    for (int i = 0; i < 100'000; ++i) {
        // i / 10 gives ten offers per millisecond, so 100,000 offers span 10,000 ms.
        const int64_t now = i / 10;
        if (auto due = limit.TakeDue(now)) {
            ++applied;
            last = *due;
        }
        if (auto at = limit.Offer(i, now)) {
            ++applied;
            last = *at;
        }
    }
    // After the flood, one late TakeDue delivers the pending newest value.
    if (auto due = limit.TakeDue(20'000)) {
        ++applied;
        last = *due;
    }
    // One update per 1000 ms over 10,000 ms is at most 10, plus the one taken at 20,000.
    EXPECT_LE(applied, 11);
    EXPECT_EQ(last, 99'999) << "the newest wins in the end";
}

TEST(OncePerIntervalTest, OneNoteAMinuteSayingHowManyWereLeftUnsaid) {
    OncePerInterval note(60'000);
    // Starts at 99 to show that Due overwrites it with the count of calls refused since the last
    // true answer.
    uint64_t unsaid = 99;
    EXPECT_TRUE(note.Due(0, unsaid));
    EXPECT_EQ(unsaid, 0u);
    for (int i = 1; i <= 500; ++i) {
        // 500 calls from 100 to 50,000 ms fall inside the 60,000 ms interval and are refused; the
        // next true answer reports all 500.
        EXPECT_FALSE(note.Due(i * 100, unsaid));
    }
    EXPECT_TRUE(note.Due(60'000, unsaid));
    EXPECT_EQ(unsaid, 500u);
}

TEST(IsValidPortTest, OneTo65535) {
    // Valid ports are 1 to 65535; 70000 and -1 show that ints outside that range are refused.
    EXPECT_FALSE(IsValidPort(0));
    EXPECT_TRUE(IsValidPort(1));
    EXPECT_TRUE(IsValidPort(65535));
    EXPECT_FALSE(IsValidPort(70000));
    EXPECT_FALSE(IsValidPort(-1));
}

}  // namespace
