/*
 * Checks the debug log from the clock reading to the disk. A day count since 1899-12-30 names an
 * hourly file and stamps each line. Writing a line appends to that hour's file and starts a new
 * file when the hour changes, which then trims the folder to 360 older log files. Failed opens are
 * retried through an injected sleep function, which the tests record instead of waiting. Other
 * tests cover how received bytes and paths are made printable for the log.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "settings/domain/DebugLog.h"
#include "tests/settings/domain/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The day count the clock gives for a local date and a time of day in whole
// milliseconds, computed the way a clock reading is: whole days plus a fraction.
TDateTime At(int y, unsigned m, unsigned d, int64_t msOfDay) {
    // Day zero is 1899-12-30, so 0.0 reads as midnight on that date, as one case below expects.
    const auto days = sys_days{year{y} / month{m} / day{d}} - sys_days{1899y / December / 30};
    // The time of day is added as a fraction of 86,400,000 ms. For example, 12:00 adds 0.5.
    return static_cast<double>(days.count()) + static_cast<double>(msOfDay) / 86'400'000.0;
}

// For example, Ms(9, 59, 7, 45) = ((9 * 60 + 59) * 60 + 7) * 1000 + 45 = 35,947,045.
constexpr int64_t Ms(int h, int n, int s, int ms) {
    return ((h * 60LL + n) * 60 + s) * 1000 + ms;
}

// An independent integer reference: 35,947,045 ms gives "09:59:07.045".
std::string TimeText(int64_t msOfDay) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", int(msOfDay / 3'600'000),
                  int(msOfDay / 60'000 % 60), int(msOfDay / 1000 % 60), int(msOfDay % 1000));
    return buffer;
}

// --- Names and lines --------------------------------------------------------------

struct StampCase {
    TDateTime now;
    std::string file;
    std::string time;
};

// gtest uses this to print a case's parameter in a failing test's output.
void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.file << " " << c.time;
}

class LogStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(LogStampTest, FileNameAndLineTimeComeFromTheSameReading) {
    EXPECT_EQ(LogFileName(GetParam().now), GetParam().file);
    EXPECT_EQ(FormatLogLine(GetParam().now, "x"), GetParam().time + ": x\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogStampTest,
    ::testing::Values(
        StampCase{At(2008, 3, 14, Ms(9, 0, 0, 0)), "VexaRDS_2008-03-14_09.log", "09:00:00.000"},
        StampCase{At(2008, 3, 14, Ms(9, 59, 7, 45)), "VexaRDS_2008-03-14_09.log", "09:59:07.045"},
        // the last millisecond of an hour stays in that hour
        StampCase{At(2025, 6, 1, Ms(10, 59, 59, 999)), "VexaRDS_2025-06-01_10.log", "10:59:59.999"},
        StampCase{At(2024, 2, 29, Ms(23, 59, 59, 999)), "VexaRDS_2024-02-29_23.log",
                  "23:59:59.999"},
        StampCase{At(2000, 1, 1, 0), "VexaRDS_2000-01-01_00.log", "00:00:00.000"},
        StampCase{0.0, "VexaRDS_1899-12-30_00.log", "00:00:00.000"},
        StampCase{At(9999, 12, 31, Ms(23, 59, 59, 999)), "VexaRDS_9999-12-31_23.log",
                  "23:59:59.999"}));

TEST(LogStampTest, EveryMillisecondOfTheDayComesBackExactly) {
    // Day counts carry float error; a reading of whole milliseconds must never show the
    // millisecond before (a line of 10:59:59.999 logged as .998, or one of 11:00:00.000
    // put into the file of hour 10).
    for (const auto& [y, m, d] : {std::tuple{2008, 3u, 14u}, std::tuple{2038, 1u, 19u},
                                  std::tuple{2079, 6u, 6u}, std::tuple{2150, 12u, 31u}}) {
        int wrong = 0;
        // The step is 997 ms through most of each hour and 1 ms in its last two seconds, so every
        // millisecond just before an hour change is checked.
        for (int64_t ms = 0; ms < 86'400'000; ms += (ms % 3'600'000 > 3'598'000) ? 1 : 997) {
            const std::string line = FormatLogLine(At(y, m, d, ms), "");
            wrong += line != TimeText(ms) + ": \r\n";
            // Two digits plus the terminating NUL.
            char hour[4];
            std::snprintf(hour, sizeof hour, "%02d", int(ms / 3'600'000));
            // "VexaRDS_2008-03-14_" is 19 characters long, so the two characters at offset 19 are
            // the hour.
            wrong += LogFileName(At(y, m, d, ms)).substr(19, 2) != hour;
        }
        EXPECT_EQ(wrong, 0) << y << "-" << m << "-" << d;
    }
}

TEST(LogStampTest, AReadingBetweenMillisecondsIsNeverRoundedUp) {
    // Adds 0.6 ms past 10:59:59.999. Truncation keeps both the file and the line in hour 10, where
    // rounding would move them to 11:00.
    const TDateTime justBeforeEleven = At(2025, 6, 1, Ms(10, 59, 59, 999)) + 0.6 / 86'400'000.0;
    EXPECT_EQ(LogFileName(justBeforeEleven), "VexaRDS_2025-06-01_10.log");
    EXPECT_EQ(FormatLogLine(justBeforeEleven, ""), "10:59:59.999: \r\n");
}

// FormatLogLine writes the text as given, including an embedded CR LF and 8-bit bytes, and ends
// the line with CR LF. MemoLine removes every CR and LF and adds no line end.
TEST(LogLineTest, TextIsWrittenUnchangedAndTheMemoDropsLineBreaks) {
    const TDateTime now = At(2025, 6, 1, Ms(8, 5, 3, 7));
    EXPECT_EQ(FormatLogLine(now, " > PS=RADIO\\r"), "08:05:03.007:  > PS=RADIO\\r\r\n");
    EXPECT_EQ(FormatLogLine(now, "two\r\nlines"), "08:05:03.007: two\r\nlines\r\n");
    EXPECT_EQ(FormatLogLine(now, "Canci\xF3n"), "08:05:03.007: Canci\xF3n\r\n");
    EXPECT_EQ(FormatLogLine(now, ""), "08:05:03.007: \r\n");
    EXPECT_EQ(MemoLine(now, "two\r\nlines\n\rand\rmore"), "08:05:03.007: twolinesandmore");
    EXPECT_EQ(MemoLine(now, ""), "08:05:03.007: ");
}

// --- Trimming ---------------------------------------------------------------------

class LogFolderTest : public ::testing::Test {
protected:
    TempDir temp_;
    // Each test gets its own temporary folder with an empty Logs folder inside.
    fs::path dir_ = temp_ / "Logs";

    void SetUp() override { fs::create_directory(dir_); }

    // Files of consecutive hours, oldest first, starting at 2025-01-01 00:00.
    std::vector<std::string> MakeHourlyFiles(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            // Each file is one hour, i / 24.0 of a day, later. The extra 1e-6 day, about 86 ms,
            // keeps each reading inside its hour despite float error.
            names.push_back(LogFileName(At(2025, 1, 1, 0) + i / 24.0 + 1e-6));
            WriteBytes(dir_ / names.back(), "line\r\n");
        }
        return names;
    }

    // Sorted so they can be compared with the creation order, which is also name order.
    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// From 365 files the five oldest, hours 00 to 04, are deleted, and the rest are kept in order.
TEST_F(LogFolderTest, TrimmingDeletesTheOldestUntil360Remain) {
    std::vector<std::string> names = MakeHourlyFiles(365);
    TrimLogFolder(dir_);
    const std::vector<std::string> kept(names.begin() + 5, names.end());
    EXPECT_EQ(Entries(), kept);
}

TEST_F(LogFolderTest, TrimmingAt360DeletesNothing) {
    const std::vector<std::string> names = MakeHourlyFiles(360);
    TrimLogFolder(dir_);
    EXPECT_EQ(Entries(), names);
}

// There are 359 hourly files plus two more matching names, 361 in all, so exactly one is deleted.
// That is the lower-case name, which sorts first without regard to case. The four other names do
// not match and are not counted. That leaves 359 + 1 + 4 = 364 entries.
TEST_F(LogFolderTest, NamesWithOtherTextTakePartAndOtherFilesAreLeftAlone) {
    MakeHourlyFiles(359);
    // Sort first without regard to case: "vexards_1999" < "VexaRDS_2025...".
    WriteBytes(dir_ / "vexards_1999-old.LOG", "");
    WriteBytes(dir_ / "VexaRDS_backup.log", "");  // sorts after the dates: kept
    for (const char* other :
         {"VexaRDS.log", "VexaRDS_2000-01-01_00.txt", "notes.log", "XVexaRDS_2000-01-01_00.log"}) {
        WriteBytes(dir_ / other, "");
    }
    TrimLogFolder(dir_);
    const std::vector<std::string> entries = Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "vexards_1999-old.LOG"), 0);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "VexaRDS_backup.log"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "VexaRDS_2025-01-01_00.log"), 1);
    EXPECT_EQ(entries.size(), 360u + 4u);
}

// The count stays at 361, so a failed deletion is not made up for by deleting the next name.
TEST_F(LogFolderTest, AFolderWithALogNameCountsButIsNeverDeleted) {
    const std::vector<std::string> names = MakeHourlyFiles(360);
    fs::create_directory(dir_ / "VexaRDS_0000.log");
    WriteBytes(dir_ / "VexaRDS_0000.log" / "keep.txt", "x");
    TrimLogFolder(dir_);  // 361 entries: the folder sorts first, its deletion fails
    EXPECT_TRUE(fs::exists(dir_ / "VexaRDS_0000.log" / "keep.txt"));
    EXPECT_EQ(Entries().size(), 361u);
}

TEST_F(LogFolderTest, AMissingFolderIsNoFailure) {
    EXPECT_NO_THROW(TrimLogFolder(temp_ / "none"));
}

// --- Writing lines ----------------------------------------------------------------

struct SleepRecorder {
    // Collects each pause a write asks for instead of sleeping.
    std::vector<int> waits;
    std::function<void(int)> fn() {
        return [this](int ms) { waits.push_back(ms); };
    }
};

// Lines in the same hour share a file, and the next hour starts a new one.
TEST_F(LogFolderTest, LinesOfOneHourShareAFileAndTheNextHourStartsANewOne) {
    SleepRecorder sleep;
    const fs::path logs = temp_ / "new" / "Logs";  // created with its parents
    ASSERT_TRUE(WriteLogFileLine(logs, At(2008, 3, 14, Ms(9, 0, 0, 1)), "first", sleep.fn()));
    ASSERT_TRUE(
        WriteLogFileLine(logs, At(2008, 3, 14, Ms(9, 59, 59, 999)), "second\r\nx", sleep.fn()));
    ASSERT_TRUE(WriteLogFileLine(logs, At(2008, 3, 14, Ms(10, 0, 0, 0)), "third", sleep.fn()));
    // The clock put back an hour: appended to the file of that hour.
    ASSERT_TRUE(WriteLogFileLine(logs, At(2008, 3, 14, Ms(9, 30, 0, 0)), "again", sleep.fn()));

    EXPECT_EQ(ReadBytes(logs / "VexaRDS_2008-03-14_09.log"),
              "09:00:00.001: first\r\n09:59:59.999: second\r\nx\r\n09:30:00.000: again\r\n");
    EXPECT_EQ(ReadBytes(logs / "VexaRDS_2008-03-14_10.log"), "10:00:00.000: third\r\n");
    // A successful write never pauses.
    EXPECT_TRUE(sleep.waits.empty());
}

// The new hour's file makes 366 entries. Trimming leaves the 360 newest old files, from hour 05
// on, plus the new one.
TEST_F(LogFolderTest, StartingANewHourTrimsToLeave360OldFilesPlusTheNewOne) {
    MakeHourlyFiles(365);
    SleepRecorder sleep;
    const TDateTime later = At(2026, 1, 1, Ms(12, 0, 0, 0));
    ASSERT_TRUE(WriteLogFileLine(dir_, later, "new hour", sleep.fn()));
    const std::vector<std::string> entries = Entries();
    EXPECT_EQ(entries.size(), 361u);
    EXPECT_EQ(entries.front(), "VexaRDS_2025-01-01_05.log");
    EXPECT_EQ(entries.back(), "VexaRDS_2026-01-01_12.log");
}

TEST_F(LogFolderTest, AnotherLineOfAnExistingHourDoesNotTrim) {
    const std::vector<std::string> names = MakeHourlyFiles(365);
    SleepRecorder sleep;
    // Hour 03 already has a file, so nothing is trimmed and all 365 remain.
    ASSERT_TRUE(WriteLogFileLine(dir_, At(2025, 1, 1, Ms(3, 0, 0, 0)), "late", sleep.fn()));
    EXPECT_EQ(Entries().size(), 365u);
}

TEST_F(LogFolderTest, AFileThatCannotBeOpenedIsTriedFourTimesWith5MsPauses) {
    SleepRecorder sleep;
    const TDateTime now = At(2025, 6, 1, Ms(10, 0, 0, 0));
    fs::create_directory(dir_ / LogFileName(now));  // a folder in the file's place
    EXPECT_FALSE(WriteLogFileLine(dir_, now, "lost", sleep.fn()));
    // Each of the four failed tries is followed by a 5 ms pause.
    EXPECT_EQ(sleep.waits, (std::vector<int>{5, 5, 5, 5}));
}

TEST_F(LogFolderTest, AFolderThatCannotBeCreatedLosesTheLineQuietly) {
    WriteBytes(temp_ / "plain", "x");
    SleepRecorder sleep;
    // A folder cannot be made under a plain file, so the write fails after the same four pauses.
    EXPECT_FALSE(WriteLogFileLine(temp_ / "plain" / "Logs", At(2025, 6, 1, 0), "lost", sleep.fn()));
    EXPECT_EQ(sleep.waits.size(), 4u);
}

TEST_F(LogFolderTest, AReadOnlyFolderLosesTheLineQuietly) {
    ::chmod(dir_.c_str(), 0555);
    // Root can write into a 0555 folder, so the write runs without root rights. The test is
    // skipped when that is not possible. A null sleep function is accepted here.
    const std::optional<int> result = RunUnprivileged(
        [&] { return WriteLogFileLine(dir_, At(2025, 6, 1, 0), "lost", nullptr) ? 1 : 0; });
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 0);
    EXPECT_TRUE(Entries().empty());
}

// Appending leaves the earlier line in place and writes 8-bit bytes unchanged.
TEST_F(LogFolderTest, AppendingKeepsWhatTheFileHeldAndWritesTheBytesAsTheyAre) {
    const fs::path file = dir_ / "VexaRDS_2025-06-01_10.log";
    WriteBytes(file, "10:00:00.000: earlier\r\n");
    ASSERT_TRUE(AppendLogLine(file, "10:00:01.000: Canci\xF3n \x80\r\n", nullptr));
    EXPECT_EQ(ReadBytes(file), "10:00:00.000: earlier\r\n10:00:01.000: Canci\xF3n \x80\r\n");
}

// --- Showing what came in -----------------------------------------------------------

struct ShownCase {
    std::string text;
    std::string shown;
};

// Cases are printed through Printable, so control bytes appear readable in a failure message.
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << '"' << Printable(c.text) << '"';
}

class ShowUnprintableTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShowUnprintableTest, BytesWithoutAPrintableWindows1252FormShowAsHex) {
    EXPECT_EQ(ShowUnprintable(GetParam().text), GetParam().shown);
}

// Escapes that are already text stay as they are. Control bytes, tab included, become \xNN in
// upper-case hex, while a real CR LF pair still passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, ShowUnprintableTest,
    ::testing::Values(
        ShownCase{"PS?\\r\\nRADIO 1\\r\\n", "PS?\\r\\nRADIO 1\\r\\n"},  // already shown
        ShownCase{std::string("\0\x01\x1B[2J\x7F", 7), "\\x00\\x01\\x1B[2J\\x7F"},
        ShownCase{"tab\there", "tab\\x09here"},
        // letters, the euro sign, quotes: printable Windows-1252 stays as it is
        ShownCase{"CANCI\xD3N \x80 \x93ok\x94 \xFF", "CANCI\xD3N \x80 \x93ok\x94 \xFF"},
        // the five unassigned bytes, the no-break space and the soft hyphen
        ShownCase{"\x81\x8D\x8F\x90\x9D\xA0\xAD", "\\x81\\x8D\\x8F\\x90\\x9D\\xA0\\xAD"},
        // a text's own line breaks still break the line
        ShownCase{"uno\r\ndos", "uno\r\ndos"}, ShownCase{"", ""}));

// UTF-8 that has a Windows-1252 form is written in that form. Anything else, including invalid
// UTF-8 and a NUL byte, is shown byte by byte as \xNN.
TEST(Utf8ForLogTest, PathsShowInWindows1252OrAsTheirBytes) {
    EXPECT_EQ(Utf8ForLog("/srv/M\xC3\xBAsica/ahora.txt"), "/srv/M\xFAsica/ahora.txt");
    EXPECT_EQ(Utf8ForLog("/tmp/\xD0\x9C\xD1\x83"), "/tmp/\\xD0\\x9C\\xD1\\x83");  // Cyrillic
    EXPECT_EQ(Utf8ForLog("\xE2\x82\xAC"), "\x80");                                // the euro sign
    EXPECT_EQ(Utf8ForLog("bad \xFF byte"), "bad \\xFF byte");  // not UTF-8 at all
    EXPECT_EQ(Utf8ForLog(std::string("a\0b", 3)), "a\\x00b");
}

}  // namespace
