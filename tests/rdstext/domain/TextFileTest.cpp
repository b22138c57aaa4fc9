/*
 * Tests reading a file's first line as Windows-1252 bytes, upper-casing those bytes, and the file
 * status helpers: modification time as a local day count, file identity, and error reporting. Each
 * case writes its content into a fresh TempDir and reads it back through the real filesystem;
 * large files are made sparse with truncate so they take no disk space. Modification times are set
 * explicitly with utimensat and time zones are switched through ZoneGuard, so the expected values
 * do not depend on the clock or on the machine's zone.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "rdstext/domain/TextFile.h"
#include "rdstext/domain/TextShaping.h"
#include "tests/rdstext/domain/TempDir.h"

namespace {

using ::testing::HasSubstr;

// ---- Upper case under Windows-1252 ----

struct UpperCase {
    // Used as the gtest parameter name, so only letters, digits and underscores.
    std::string name;
    std::string text;  // Windows-1252 bytes
    std::string upper;
};

void PrintTo(const UpperCase& c, std::ostream* os) {
    *os << c.name;
}

class UpperCp1252Test : public ::testing::TestWithParam<UpperCase> {};

TEST_P(UpperCp1252Test, UpperCasesUnderWindows1252) {
    const auto& c = GetParam();
    // Every case keeps its length: each input byte maps to exactly one output byte, and bytes with
    // no capital, NUL included, are left unchanged.
    EXPECT_EQ(UpperCp1252(c.text), c.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpperCp1252Test,
    ::testing::Values(UpperCase{"AccentedSmallBecomesAccentedCapital", "\xE1", "\xC1"},
                      UpperCase{"SpanishLine", "M\xFAsica en vivo", "M\xDASICA EN VIVO"},
                      UpperCase{"SpanishLetters",
                                "\xF1"
                                "and\xFA \xFC",
                                "\xD1"
                                "AND\xDA \xDC"},
                      UpperCase{"OtherAccents", "\xE0\xE7\xF6\xF8\xFE", "\xC0\xC7\xD6\xD8\xDE"},
                      UpperCase{"LettersOutsideLatin1", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
                      // the division sign sits among the small letters but has no capital
                      UpperCase{"WithoutCapitalUnchanged", "\xF7\xDF\xB5", "\xF7\xDF\xB5"},
                      UpperCase{"CapitalsDigitsPunctuationUnchanged", "ABC 123 .-/'\xC1\x8A\x9F",
                                "ABC 123 .-/'\xC1\x8A\x9F"},
                      UpperCase{"NulKept", std::string("a\0b", 3), std::string("A\0B", 3)},
                      UpperCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

// ---- First line of a file ----

struct FirstLineCase {
    std::string name;
    std::string content;
    // Bound in bytes of the file, before any decoding.
    size_t maxBytes;
    std::string line;  // Windows-1252 bytes
};

void PrintTo(const FirstLineCase& c, std::ostream* os) {
    *os << c.name;
}

// A fresh TempDir per parameter, so no case sees another's file.
class FirstLineTest : public ::testing::TestWithParam<FirstLineCase> {
protected:
    TempDir dir_;
};

TEST_P(FirstLineTest, ReadsFirstLineAsWindows1252) {
    const auto& c = GetParam();
    // Each case writes text.txt anew and reads it with the case's bound.
    const auto result = ReadFirstLine(dir_.Write("text.txt", c.content), c.maxBytes);
    // The result converts to bool; on failure the error text is printed.
    ASSERT_TRUE(result) << FileErrorText(result.Error());
    EXPECT_EQ(result->line, c.line);
}

// Text as UTF-16 bytes with its byte order mark, as some Windows playout systems write it,
// or without one, as others do.
std::string Utf16(std::u16string_view text, bool bigEndian = false, bool mark = true) {
    // The byte order mark in the chosen order comes first unless mark is false.
    std::string bytes = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Each 16-bit unit becomes two bytes: 'A' gives "A\0" in little-endian order and "\0A" in
        // big-endian order. Characters above the 16-bit range arrive as two surrogate units and
        // are written one unit at a time.
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

const std::string kMusicaUtf8 = "M\xC3\xBAsica en vivo";
const std::string kMusica1252 = "M\xFAsica en vivo";
// One byte short of the bound, so a two-byte UTF-8 character after it straddles the bound and is
// dropped, as Utf8CutByDefaultBound expects.
const std::string kFullBound(kMaxFirstLineBytes - 1, 'A');

// The bound counts the mark's bytes: Utf16(u"AB") is the 2-byte mark plus 4 bytes, so a bound of 5
// leaves A and half of B, giving "A". Likewise "ABCDEFGH\nI" with bound 4 gives "ABCD", a
// character cut by the bound is dropped rather than turning the line into Windows-1252, and text
// that is not valid UTF-8 and has no mark stays as its own bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstLineTest,
    ::testing::Values(
        FirstLineCase{"Utf8", kMusicaUtf8 + "\nmore", kMaxFirstLineBytes, kMusica1252},
        FirstLineCase{"Utf8WithBom", "\xEF\xBB\xBF" + kMusicaUtf8 + "\nmore", kMaxFirstLineBytes,
                      kMusica1252},
        FirstLineCase{"Windows1252", kMusica1252 + "\r\nm\xE1s", kMaxFirstLineBytes, kMusica1252},
        FirstLineCase{"Windows1252LetterAtEndOfFile", "ABC\xE1", kMaxFirstLineBytes, "ABC\xE1"},
        FirstLineCase{"Utf8EuroSign", "\xE2\x82\xAC 5", kMaxFirstLineBytes, "\x80 5"},
        FirstLineCase{"Utf8WithoutWindows1252Form", "Radio \xE2\x98\x85 Uno", kMaxFirstLineBytes,
                      "Radio ? Uno"},
        FirstLineCase{"BomForcesUtf8",
                      "\xEF\xBB\xBF"
                      "A\xE1"
                      "B",
                      kMaxFirstLineBytes, "A?B"},
        FirstLineCase{"CrLf", "HOLA\r\nMUNDO", kMaxFirstLineBytes, "HOLA"},
        FirstLineCase{"CrOnly", "HOLA\rMUNDO", kMaxFirstLineBytes, "HOLA"},
        FirstLineCase{"LfCr", "HOLA\n\rMUNDO", kMaxFirstLineBytes, "HOLA"},
        FirstLineCase{"NoLineBreak", "HOLA MUNDO", kMaxFirstLineBytes, "HOLA MUNDO"},
        FirstLineCase{"EmptyFile", "", kMaxFirstLineBytes, ""},
        FirstLineCase{"EmptyFirstLine", "\nSEGUNDA", kMaxFirstLineBytes, ""},
        FirstLineCase{"BomOnly", "\xEF\xBB\xBF\r\nSEGUNDA", kMaxFirstLineBytes, ""},
        FirstLineCase{"NulBytesKept", std::string("A\0B\0\nC", 6), kMaxFirstLineBytes,
                      std::string("A\0B\0", 4)},
        FirstLineCase{"CutAtBound", "ABCDEFGH\nI", 4, "ABCD"},
        FirstLineCase{"BoundBeforeLineBreak", "ABCD\nE", 4, "ABCD"},
        FirstLineCase{"ZeroBound", "ABCD", 0, ""},
        // a character cut by the bound does not make the line Windows-1252
        FirstLineCase{"Utf8TwoByteCutByBound", kMusicaUtf8, 2, "M"},
        FirstLineCase{"Utf8ThreeByteCutByBound", "\xE2\x82\xAC\xE2\x82\xAC", 5, "\x80"},
        FirstLineCase{"Utf8FourByteCutByBound", "A\xF0\x9F\x8E\xB5", 4, "A"},
        FirstLineCase{"Utf8CutByDefaultBound", kFullBound + "\xC3\xA9\n", kMaxFirstLineBytes,
                      kFullBound},
        FirstLineCase{"Windows1252CutByBoundStays", "A\xF1o \xE1\xE9", 5, "A\xF1o \xE1"},
        FirstLineCase{"LongLineWithoutBreakCut", std::string(200 * 1024, 'A'), kMaxFirstLineBytes,
                      std::string(kMaxFirstLineBytes, 'A')},
        FirstLineCase{"Utf16LittleEndian", Utf16(u"M\u00FAsica en vivo\r\nm\u00E1s"),
                      kMaxFirstLineBytes, kMusica1252},
        FirstLineCase{"Utf16BigEndian", Utf16(u"M\u00FAsica en vivo\nm\u00E1s", true),
                      kMaxFirstLineBytes, kMusica1252},
        // c with caron is 0D 01 in little-endian UTF-16: a CR byte that ends no line. It has
        // no Windows-1252 form: its base letter stands for it.
        FirstLineCase{"Utf16CharacterHoldingALineBreakByte", Utf16(u"\u010Da\u010D\u20AC\n"),
                      kMaxFirstLineBytes, "cac\x80"},
        FirstLineCase{"Utf16SurrogatePairHasNoWindows1252Form", Utf16(u"A\U0001F3B5B"),
                      kMaxFirstLineBytes, "A?B"},
        FirstLineCase{"Utf16UnitCutByBound", Utf16(u"AB"), 5, "A"},
        FirstLineCase{"Utf16BomOnly", Utf16(u""), kMaxFirstLineBytes, ""},
        FirstLineCase{"Utf16LittleEndianWithoutMark",
                      Utf16(u"NO BOM M\u00FAsica\r\nm\u00E1s", false, false), kMaxFirstLineBytes,
                      "NO BOM M\xFAsica"},
        FirstLineCase{"Utf16BigEndianWithoutMark", Utf16(u"NO BOM\nOTRA", true, false),
                      kMaxFirstLineBytes, "NO BOM"},
        FirstLineCase{"Utf16WithoutMarkAndWithoutLineEnd", Utf16(u"AB", false, false),
                      kMaxFirstLineBytes, "AB"},
        // Mostly not Latin letters: too few zeros to tell, taken as bytes.
        FirstLineCase{"ZerosInTooFewPlacesAreBytes", std::string("AB\0CDEFGH\n", 10),
                      kMaxFirstLineBytes, std::string("AB\0CDEFGH", 9)}),
    [](const auto& info) { return info.param.name; });

// A first line that runs to the end of the file may still be being written.
TEST(FirstLineTest, SaysWhetherTheLineEndedInALineBreak) {
    // A line counts as complete only when a line break follows it; a file that stops without one,
    // or an empty file, does not.
    TempDir dir;
    const struct {
        std::string content;
        bool complete;
    } cases[] = {{"TITULO ESCRITO\n", true}, {"TITULO \r", true}, {"TITULO ", false}, {"", false},
                 {Utf16(u"A\r\n"), true},    {Utf16(u"A"), false}};
    for (const auto& c : cases) {
        const auto result = ReadFirstLine(dir.Write("now.txt", c.content));
        ASSERT_TRUE(result) << FileErrorText(result.Error());
        // The content is printed on failure, raw bytes included.
        EXPECT_EQ(result->complete, c.complete) << c.content;
    }
}

TEST(FirstLineTest, FileLineBecomesNormalisedCapitals) {
    TempDir dir;
    const auto result = ReadFirstLine(dir.Write("now.txt", kMusicaUtf8 + "\nmore\n"));
    ASSERT_TRUE(result) << FileErrorText(result.Error());
    EXPECT_EQ(UpperCp1252(result->line), "M\xDASICA EN VIVO");
    // Upper-casing keeps the accented capital, and NormalizeText then turns it into its plain
    // letter.
    EXPECT_EQ(NormalizeText(UpperCp1252(result->line)), "MUSICA EN VIVO");
}

// A gigabyte file costs only the bound: sparse, so the test needs no disk space.
class HugeFileTest : public ::testing::Test {
protected:
    // truncate extends the file to 1 GiB (1 << 30) with zero bytes without writing them. EXPECT is
    // used because gtest ASSERT macros only work in functions that return void.
    std::filesystem::path MakeHuge(const std::string& start) {
        const auto file = dir_.Write("huge.txt", start);
        EXPECT_EQ(::truncate(file.c_str(), off_t{1} << 30), 0) << std::strerror(errno);
        return file;
    }
    TempDir dir_;
};

TEST_F(HugeFileTest, FirstLineEndsAtLineBreak) {
    const auto result = ReadFirstLine(MakeHuge("RADIO AMERICA\nmore"));
    ASSERT_TRUE(result) << FileErrorText(result.Error());
    EXPECT_EQ(result->line, "RADIO AMERICA");
}

TEST_F(HugeFileTest, LineWithoutBreakStopsAtBound) {
    const auto result = ReadFirstLine(MakeHuge("RADIO"));
    ASSERT_TRUE(result) << FileErrorText(result.Error());
    // The line has no break, so reading stops at exactly the bound.
    ASSERT_EQ(result->line.size(), kMaxFirstLineBytes);
    EXPECT_EQ(result->line.substr(0, 5), "RADIO");
    // Past "RADIO" the extended file is all NUL bytes, and they do not end the line.
    EXPECT_EQ(result->line.find_first_not_of('\0', 5), std::string::npos);
}

TEST(FirstLineErrorTest, MissingFileIsError) {
    TempDir dir;
    const auto result = ReadFirstLine(dir.path() / "missing.txt");
    ASSERT_FALSE(result);
    // The error text carries the system's message for the errno, compared through strerror so it
    // matches the process's own wording.
    EXPECT_THAT(FileErrorText(result.Error()), HasSubstr(std::strerror(ENOENT)));
}

TEST(FirstLineErrorTest, DirectoryIsError) {
    TempDir dir;
    const auto result = ReadFirstLine(dir.path());
    ASSERT_FALSE(result);
    EXPECT_THAT(FileErrorText(result.Error()), HasSubstr(std::strerror(EISDIR)));
}

TEST(FirstLineErrorTest, UnreadableFileIsError) {
    // Root reads a file whatever its permissions, so the test could not fail the read.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads a file whatever its permissions";
    }
    TempDir dir;
    const auto file = dir.Write("locked.txt", "HOLA\n");
    // Mode 0 removes every permission from the file.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    const auto result = ReadFirstLine(file);
    ASSERT_FALSE(result);
    EXPECT_THAT(FileErrorText(result.Error()), HasSubstr(std::strerror(EACCES)));
}

// Opening a FIFO without a writer would wait forever; it must fail at once instead.
TEST(FirstLineErrorTest, FifoIsErrorWithoutBlocking) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const auto result = ReadFirstLine(fifo);
    ASSERT_FALSE(result);
    // A FIFO is reported by its own text rather than an errno message.
    EXPECT_THAT(FileErrorText(result.Error()), HasSubstr("Not a regular file"));
}

// ---- Modification time ----

// Runs a test under a given time zone and puts the process's zone back afterwards.
class ZoneGuard {
public:
    // The old TZ is kept only if it was set, so the destructor can tell unset from set. tzset
    // makes the C time functions read the new value.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // The variable is restored or removed before tzset, so later conversions use the process's
    // original zone.
    ~ZoneGuard() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Not copyable, so the zone is restored exactly once.
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> saved_;
};

void SetModified(const std::filesystem::path& file, time_t seconds, long nanoseconds) {
    // The first entry is the access time, left as it is by UTIME_OMIT; the second sets the
    // modification time to the nanosecond. Flags 0 follows symbolic links.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
    // A failed ASSERT here returns only from this helper; the calling test records the failure and
    // keeps running.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << std::strerror(errno);
}

struct ModifiedCase {
    std::string name;
    const char* zone;
    time_t seconds;  // since 1970-01-01 UTC
    long nanoseconds;
    // Local time as a day count whose fraction is the time of day.
    TDateTime local;
};

void PrintTo(const ModifiedCase& c, std::ostream* os) {
    *os << c.name;
}

class ModificationTimeTest : public ::testing::TestWithParam<ModifiedCase> {};

// 1715947200 s is 19860.5 days after the Unix epoch; the Unix epoch is day 25569 in this count, so
// noon UTC is 45429.5, matching kMay17 plus 12 hours.
constexpr time_t kMay17Noon2024Utc = 1715947200;
// 1705320000 s is 19737.5 days after the Unix epoch: 25569 + 19737 = 45306, plus half a day.
constexpr time_t kJan15Noon2024Utc = 1705320000;
constexpr TDateTime kMay17 = 45429.0;  // 2024-05-17 as a day count
constexpr TDateTime kJan15 = 45306.0;
constexpr TDateTime kHour = 1.0 / 24.0;
// One microsecond as a fraction of a day, used as the comparison tolerance for the floating day
// count.
constexpr TDateTime kMicrosecond = 1.0 / 86'400'000'000.0;

TEST_P(ModificationTimeTest, IsLocalDayCountWithFraction) {
    const auto& c = GetParam();
    // Set before the time is read, so the conversion uses the case's zone.
    const ZoneGuard zone(c.zone);
    TempDir dir;
    const auto file = dir.Write("text.txt", "HOLA");
    SetModified(file, c.seconds, c.nanoseconds);
    const auto modified = FileModificationTime(file);
    ASSERT_TRUE(modified.has_value());
    EXPECT_NEAR(*modified, c.local, kMicrosecond);
}

// In POSIX TZ strings the offset sign is inverted: "<+02>-2" is two hours east, so noon UTC is
// 14:00, and "<-05>5" is five hours west, so 02:00 UTC is 21:00 the day before. The CET rule adds
// two hours in summer and one in winter. -86400 s is one day before the Unix epoch, day 25568.
// 250,000,000 ns adds 0.25 s, that is 0.25 / 86400 of a day.
INSTANTIATE_TEST_SUITE_P(
    Table, ModificationTimeTest,
    ::testing::Values(ModifiedCase{"Utc", "UTC0", kMay17Noon2024Utc, 0, kMay17 + 12 * kHour},
                      ModifiedCase{"SubSecondKept", "UTC0", kMay17Noon2024Utc, 250'000'000,
                                   kMay17 + 12 * kHour + 0.25 / 86400.0},
                      ModifiedCase{"EastOfUtc", "<+02>-2", kMay17Noon2024Utc, 0,
                                   kMay17 + 14 * kHour},
                      ModifiedCase{"WestOfUtcPreviousDay", "<-05>5", kMay17Noon2024Utc - 10 * 3600,
                                   0, kMay17 - 1 + 21 * kHour},
                      ModifiedCase{"SummerTime", "CET-1CEST,M3.5.0,M10.5.0/3", kMay17Noon2024Utc, 0,
                                   kMay17 + 14 * kHour},
                      ModifiedCase{"WinterTime", "CET-1CEST,M3.5.0,M10.5.0/3", kJan15Noon2024Utc, 0,
                                   kJan15 + 13 * kHour},
                      ModifiedCase{"BeforeUnixEpoch", "UTC0", -86400, 0, 25568.0}),
    [](const auto& info) { return info.param.name; });

// Two modification times half a second apart within the same second must give different values, so
// nanoseconds are not dropped.
TEST(ModificationTimeTest, RewriteWithinSameSecondIsNoticed) {
    TempDir dir;
    const auto file = dir.Write("text.txt", "HOLA");
    SetModified(file, kMay17Noon2024Utc, 100'000'000);
    const auto first = FileModificationTime(file);
    SetModified(file, kMay17Noon2024Utc, 600'000'000);
    const auto second = FileModificationTime(file);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
}

// ---- Identity of a file ----

TEST(FileIdentityTest, ChangesWithEveryRewriteAndEveryOtherFileInItsPlace) {
    // Identity follows size, modification time to the nanosecond and inode: the same-length
    // rewrite with the same time compares equal, while another length, a time 1 ns later or
    // another inode each compare different.
    TempDir dir;
    const auto file = dir.Write("now.txt", "PRIMERO\n");
    SetModified(file, kMay17Noon2024Utc, 0);
    const FileResult<FileIdentity> first = LookAtFile(file);
    ASSERT_TRUE(first) << FileErrorText(first.Error());

    // Rewritten in place with content of the same size and the same time: the same.
    dir.Write("now.txt", "SEGUNDO\n");
    SetModified(file, kMay17Noon2024Utc, 0);
    EXPECT_EQ(LookAtFile(file).Value(), first.Value());

    // Another size, another time, another file of the same size and time put in its place.
    dir.Write("now.txt", "TERCERO DE MAS\n");
    SetModified(file, kMay17Noon2024Utc, 0);
    EXPECT_NE(LookAtFile(file).Value(), first.Value());
    dir.Write("now.txt", "PRIMERO\n");
    SetModified(file, kMay17Noon2024Utc, 1);
    EXPECT_NE(LookAtFile(file).Value(), first.Value());
    const auto other = dir.Write("other.txt", "PRIMERO\n");
    SetModified(other, kMay17Noon2024Utc, 0);
    // rename puts the other file's inode under the old name, with the same size and time.
    std::filesystem::rename(other, file);
    const FileResult<FileIdentity> replaced = LookAtFile(file);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->inode, first->inode);
    EXPECT_NE(replaced.Value(), first.Value());
}

// Changing a file's times with utimensat also sets its status-change time to now, so afterwards
// that time lies after the modification time, which the identity reports as touchedAfterWrite.
TEST(FileIdentityTest, KnowsAFileWhoseWriterHasLetGoOfIt) {
    TempDir dir;
    // Written just now: its status changed with its last write.
    const auto written = dir.Write("written.txt", "TITULO");
    const FileResult<FileIdentity> fresh = LookAtFile(written);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->touchedAfterWrite);
    // A file written just now has been modified within the last 60 seconds.
    EXPECT_LT(MsSinceModified(fresh.Value()), 60'000);

    // Written a while ago and renamed into place (or given its rights) since.
    SetModified(written, kMay17Noon2024Utc, 0);
    const FileResult<FileIdentity> settled = LookAtFile(written);
    ASSERT_TRUE(settled);
    EXPECT_TRUE(settled->touchedAfterWrite);
    // The modification time set below lies far in the past, so well over 60 seconds have passed
    // since it.
    EXPECT_GT(MsSinceModified(settled.Value()), 60'000);
}

TEST(FileIdentityTest, NamesWithoutARegularFileSayWhy) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each name gives a Find error with its errno: missing name and empty path ENOENT, directory
    // EISDIR, FIFO EINVAL.
    for (const auto& [path, error] :
         {std::pair{dir.path() / "missing.txt", ENOENT}, std::pair{std::filesystem::path(), ENOENT},
          std::pair{dir.path(), EISDIR}, std::pair{fifo, EINVAL}}) {
        const FileResult<FileIdentity> look = LookAtFile(path);
        ASSERT_FALSE(look) << path;
        // The whole error is compared, so the step, errno and path must all match.
        EXPECT_EQ(look.Error(), (FileError{FileStep::Find, error, path}));
    }
}

TEST(ModificationTimeTest, NoRegularFileGivesNothing) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // FileModificationTime gives nothing for the same names that LookAtFile refuses: missing,
    // empty, directory and FIFO.
    EXPECT_EQ(FileModificationTime(dir.path() / "missing.txt"), std::nullopt);
    EXPECT_EQ(FileModificationTime(""), std::nullopt);
    EXPECT_EQ(FileModificationTime(dir.path()), std::nullopt);
    EXPECT_EQ(FileModificationTime(fifo), std::nullopt);
}

}  // namespace
