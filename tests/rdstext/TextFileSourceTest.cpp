// The text file source in virtual time with real files: when the file is looked at,
// when it is read, what its first line becomes, and what survives a broken file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "rdstext/domain/TextFile.h"
#include "tests/support/Harness.h"
#include "tests/support/OnAir.h"
#include "tests/support/Traffic.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kDetected = "Now text file detected, reading content.";

class TextFileSourceTest : public ::testing::Test {
protected:
    TextFileSourceTest() { h.access->TxtOptions().TextFileName = file.string(); }

    // Virtual time `ms` after the test began; half milliseconds keep clear of rounding.
    void At(double ms) { h.clock->SetNow(base + ms / kMsPerDay); }

    static void Write(const fs::path& path, const std::string& bytes, fs::file_time_type time) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        fs::last_write_time(path, time);
    }

    [[nodiscard]] size_t Count(const std::string& line) const {
        const std::string log = h.ReadLogs();
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++n;
        }
        return n;
    }

    FormHarness h{kDebugIni};
    fs::path file = h.Path(QStringLiteral("ahora.txt")).toStdString();
    TDateTime base = h.clock->Now();
    fs::file_time_type t0 = fs::file_time_type::clock::now() - std::chrono::hours(2);
};

// ---- What the first line becomes, in the program and on the device ----

struct LineCase {
    const char* name;
    std::string bytes;
    std::string line;  // what ReadTextFile returns, Windows-1252
    std::string sent;  // the text of TEXT= (the RT text when the line is blank)
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstLineTest : public TextFileSourceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(FirstLineTest, FirstLineIsUpperCasedAndReachesTheDeviceFolded) {
    const LineCase& c = GetParam();
    Write(file, c.bytes, t0);
    h.port->Open();
    TRDSTxtOptions& o = h.access->TxtOptions();
    o.TextMode = kDynamicTextMode;
    o.ReadFromFile = true;
    o.RTText = "RT POR DEFECTO";
    TrafficRecorder traffic(h);

    h.access->DynamicTextStep();

    EXPECT_EQ(h.access->FileText(), c.line);
    ASSERT_FALSE(traffic.seen.empty());
    EXPECT_EQ(traffic.seen.front().command,
              "TEXT=" + c.sent + std::string(64 - c.sent.size(), ' ') + "\\r");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstLineTest,
    ::testing::Values(
        LineCase{"Windows1252", "M\xFAsica en vivo\r\nsegunda l\xEDnea\r\n", "M\xDASICA EN VIVO",
                 "MUSICA EN VIVO"},
        LineCase{"Utf8", "M\xC3\xBAsica en vivo\nsegunda l\xC3\xADnea\n", "M\xDASICA EN VIVO",
                 "MUSICA EN VIVO"},
        LineCase{"Utf8WithBom", "\xEF\xBB\xBFM\xC3\xBAsica en vivo\n", "M\xDASICA EN VIVO",
                 "MUSICA EN VIVO"},
        LineCase{"CarriageReturnOnly", "uno\rdos\r", "UNO", "UNO"},
        LineCase{"NulBytesBecomeSpaces", std::string("RADIO\0\0 1\n", 11),
                 std::string("RADIO\0\0 1", 9), "RADIO   1"},
        LineCase{"EmptyFileGivesTheRtText", "", "", "RT POR DEFECTO"},
        LineCase{"BlankFirstLineGivesTheRtText", "   \nsegunda\n", "   ", "RT POR DEFECTO"},
        // as some Windows playout systems write it: UTF-16 with a byte order mark
        LineCase{"Utf16WithBom", std::string("\xFF\xFEM\0\xFA\0s\0i\0c\0a\0\r\0\n\0x\0", 20),
                 "M\xDASICA", "MUSICA"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- When the file is looked at and read ----

TEST_F(TextFileSourceTest, LooksAtTheFileOnlyWhenMoreThanThreeSecondsHavePassed) {
    Write(file, "primero\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "PRIMERO");
    Write(file, "segundo\n", t0 + std::chrono::seconds(5));

    At(1000.5);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
    At(3000.5);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO") << "3000 ms is not more than 3 s";
    At(3001.5);
    EXPECT_EQ(h.access->ReadTextFile(), "SEGUNDO");
    EXPECT_EQ(h.access->LastFileCheck(), h.clock->Now());

    Write(file, "tercero\n", t0 + std::chrono::seconds(10));
    At(6001.5);
    EXPECT_EQ(h.access->ReadTextFile(), "SEGUNDO") << "three seconds count from the last look";
    At(6002.5);
    EXPECT_EQ(h.access->ReadTextFile(), "TERCERO");
    EXPECT_EQ(Count(kDetected), 3u);
}

TEST_F(TextFileSourceTest, ModificationTimeAloneDecidesWhetherTheFileIsRead) {
    Write(file, "primero\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "PRIMERO");

    // Same content, new time: read and logged again.
    Write(file, "primero\n", t0 + std::chrono::seconds(5));
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
    EXPECT_EQ(Count(kDetected), 2u);

    // New content, same time: not read.
    Write(file, "segundo\n", t0 + std::chrono::seconds(5));
    At(7000);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
    EXPECT_EQ(Count(kDetected), 2u);
}

// A file is known by its identity (device, inode, size, time), not by its time alone.
TEST_F(TextFileSourceTest, DeletedFileEmptiesTheTextAndComesBackWhateverItsTime) {
    Write(file, "primero\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "PRIMERO");

    fs::remove(file);
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    EXPECT_EQ(h.access->FileText(), "");

    Write(file, "primero\n", t0);
    At(7000);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO") << "the same time as the one last read";
    EXPECT_EQ(Count(kDetected), 2u);
}

TEST_F(TextFileSourceTest, AnotherFileIsReadEvenWithTheTimeOfTheLastRead) {
    Write(file, "primero\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "PRIMERO");

    const fs::path sameTime = h.Path(QStringLiteral("igual.txt")).toStdString();
    Write(sameTime, "igual\n", t0);
    h.access->TxtOptions().TextFileName = sameTime.string();
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "IGUAL");

    // Back to the first file, unchanged: it is another file than the one last read.
    h.access->TxtOptions().TextFileName = file.string();
    At(7000);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
}

// As root no file permission stops a read, so the unreadable file here is the kernel's
// view of this process's memory: a regular file whose first byte cannot be read. The
// watched name is a symbolic link, pointed at it and back.
TEST_F(TextFileSourceTest, UnreadableFileKeepsTheLastGoodTextUntilItsTimeChangesAgain) {
    const fs::path good = h.Path(QStringLiteral("bueno.txt")).toStdString();
    Write(good, "primero\n", t0);
    fs::create_symlink(good, file);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "PRIMERO");

    fs::remove(file);
    fs::create_symlink("/proc/self/mem", file);
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
    EXPECT_EQ(h.access->FileText(), "PRIMERO");
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Exception reading text file: Cannot read file"));

    // The failed reading took the time: the same unreadable file is not tried again.
    At(7000);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
    EXPECT_EQ(Count("Exception reading text file"), 1u);

    const fs::path next = h.Path(QStringLiteral("siguiente.txt")).toStdString();
    Write(next, "segundo\n", t0 + std::chrono::seconds(5));
    fs::remove(file);
    fs::create_symlink(next, file);
    At(10500);
    EXPECT_EQ(h.access->ReadTextFile(), "SEGUNDO");
}

// Names that are no regular file count as a missing file: no error, empty text.
struct NotAFileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
    *os << c.name;
}

class NotAFileTest : public TextFileSourceTest,
                     public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, CountsAsNoFile) {
    Write(file, "primero\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "PRIMERO");
    fs::remove(file);
    GetParam().make(file);

    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    EXPECT_THAT(h.ReadLogs(), Not(HasSubstr("Exception reading text file")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotAFileTest,
    ::testing::Values(
        NotAFileCase{"Directory", [](const fs::path& p) { fs::create_directory(p); }},
        // opening a FIFO without a writer would block
        NotAFileCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        NotAFileCase{"Missing", [](const fs::path&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileSourceTest, EmptyFileNameCountsAsNoFile) {
    h.access->TxtOptions().TextFileName.clear();
    h.access->FileText() = "VIEJO";
    At(0);
    EXPECT_EQ(h.access->ReadTextFile(), "");
}

TEST_F(TextFileSourceTest, HugeFileWithoutLineBreakCostsNoMoreThanTheBound) {
    Write(file, "", t0);
    ASSERT_EQ(::truncate(file.c_str(), off_t{1} << 30), 0);  // 1 GiB, sparse
    fs::last_write_time(file, t0);
    const fs::path line = h.Path(QStringLiteral("linea.txt")).toStdString();
    Write(line, std::string(1 << 20, 'a'), t0 + std::chrono::seconds(1));

    At(0);
    EXPECT_LE(h.access->ReadTextFile().size(), kMaxFirstLineBytes);

    h.access->TxtOptions().TextFileName = line.string();
    At(3500);
    const std::string text = h.access->ReadTextFile();
    EXPECT_EQ(text.size(), kMaxFirstLineBytes);
    EXPECT_EQ(text.substr(0, 8), "AAAAAAAA");
}

// ---- Writers of the file, as real programs write it ----

// Writes the file as a program of its own would, at this moment of real time.
void WriteNow(const fs::path& path, const std::string& bytes, std::ios::openmode mode) {
    std::ofstream out(path, std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr const char* kTitle = "TITULO ESCRITO EN SITIO";

std::string TextCommandFor(const std::string& text) {
    return "TEXT=" + text + std::string(64 - text.size(), ' ') + "\\r";
}

// The main timer on a present device in dynamic mode, reading the file; the writer acts
// between the ticks, at its own moments.
class NowPlayingWriterTest : public TextFileSourceTest {
protected:
    NowPlayingWriterTest() {
        TRDSTxtOptions& o = AnsweringInDynamicMode(h);
        o.ReadFromFile = true;
        o.RTText = "RT POR DEFECTO";
        o.SecsPerBlock = 2;
    }

    struct Step {
        int64_t at;  // virtual milliseconds since the start
        std::function<void()> act;
    };

    [[nodiscard]] int64_t Elapsed() const { return ElapsedMs(base, h.clock->Now()); }

    // Ticks every 500 ms for `ms`; before each tick that will look at the file,
    // `beforeCheck` is told.
    void Run(int64_t ms, std::vector<Step> steps,
             const std::function<void()>& beforeCheck = nullptr) {
        size_t next = 0;
        int64_t nextTick = Elapsed();
        while (Elapsed() < ms) {
            for (; next < steps.size() && steps[next].at <= Elapsed(); ++next) {
                steps[next].act();
            }
            if (Elapsed() >= nextTick) {
                if (beforeCheck && ElapsedMs(h.access->LastFileCheck(), h.clock->Now()) > 3000) {
                    beforeCheck();
                }
                h.access->Tick();
                while (nextTick <= Elapsed()) {
                    nextTick += 500;
                }
            } else {
                const int64_t until =
                    next < steps.size() ? std::min(steps[next].at, nextTick) : nextTick;
                h.clock->Advance(std::max<int64_t>(until - Elapsed(), 1));
            }
        }
    }

    [[nodiscard]] std::vector<std::string> TextCommands() const {
        std::vector<std::string> texts;
        for (const std::string& c : traffic.Settings()) {
            if (c.rfind("TEXT=", 0) == 0) {
                texts.push_back(c);
            }
        }
        return texts;
    }

    TrafficRecorder traffic{h};
};

// Truncated, then the title in two pieces, again and again, as shell scripts and many
// playout systems write it. The pieces are further apart than such writers leave them,
// and the writer's period is not the timer's, so that the looks at the file fall on an
// empty file and on half a title.
TEST_F(NowPlayingWriterTest, AFileRewrittenInPlaceGoesOnAirOnlyWhole) {
    Write(file, std::string(kTitle) + "\n", t0);
    std::vector<Step> writer;
    for (int64_t at = 0; at < 60'000; at += 750) {
        writer.push_back({at + 200, [this] { WriteNow(file, "", std::ios::trunc); }});
        writer.push_back({at + 300, [this] { WriteNow(file, "TITULO ", std::ios::app); }});
        writer.push_back(
            {at + 600, [this] { WriteNow(file, "ESCRITO EN SITIO\n", std::ios::app); }});
    }
    int looksWhileWritten = 0;
    Run(60'000, writer, [&] {
        std::ifstream in(file, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), {}};
        looksWhileWritten += now != std::string(kTitle) + "\n" ? 1 : 0;
    });

    EXPECT_GE(looksWhileWritten, 3) << "the test must look at the file while it is written";
    EXPECT_THAT(TextCommands(), ::testing::ElementsAre(TextCommandFor(kTitle)))
        << "the title went out once and the scrolling never started again";
    EXPECT_GE(traffic.Settings().size(), 20u) << "the blocks went on";
}

TEST_F(TextFileSourceTest, AFileThatStaysEmptyGivesTheRtTextOnceItHasStayedEmpty) {
    Write(file, std::string(kTitle) + "\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), kTitle);

    WriteNow(file, "", std::ios::trunc);
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), kTitle) << "an empty file may be one being written";
    At(4000);
    EXPECT_EQ(h.access->ReadTextFile(), kTitle) << "empty for a moment: the title stays";
    At(3500 + kFileEmptySettleMs);
    EXPECT_EQ(h.access->ReadTextFile(), "");
}

struct RenameCase {
    const char* name;
    std::string content;
    std::chrono::milliseconds writtenAgo;  // before the rename
    double readAtMs;                       // the look that takes the new title
};

void PrintTo(const RenameCase& c, std::ostream* os) {
    *os << c.name;
}

class RenameWriterTest : public TextFileSourceTest,
                         public ::testing::WithParamInterface<RenameCase> {};

// The safe way to replace a file: write another one beside it and rename it over.
TEST_P(RenameWriterTest, TheNewTitleIsTakenAtTheFirstLook) {
    const RenameCase& c = GetParam();
    Write(file, "viejo\n", t0);
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "VIEJO");

    const fs::path temp = h.Path(QStringLiteral(".ahora.txt.tmp")).toStdString();
    WriteNow(temp, c.content, std::ios::trunc);
    if (c.writtenAgo.count() > 0) {
        fs::last_write_time(temp, fs::file_time_type::clock::now() - c.writtenAgo);
    }
    fs::rename(temp, file);

    At(3500);
    const std::string atCheck = h.access->ReadTextFile();
    At(4000);
    const std::string oneTickLater = h.access->ReadTextFile();
    EXPECT_EQ(c.readAtMs == 3500 ? atCheck : oneTickLater, "NUEVO TITULO");
    EXPECT_EQ(oneTickLater, "NUEVO TITULO");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenameWriterTest,
    ::testing::Values(RenameCase{"EndingInALineBreak", "nuevo titulo\n", {}, 3500},
                      RenameCase{"WrittenAMomentBefore", "nuevo titulo", std::chrono::seconds(1),
                                 3500},
                      RenameCase{"JustWrittenWithoutALineBreak", "nuevo titulo", {}, 3500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileSourceTest, AFileWhoseFolderWasMovedAwayAndBackIsReadAgain) {
    const fs::path folder = h.Path(QStringLiteral("radio")).toStdString();
    fs::create_directory(folder);
    const fs::path inFolder = folder / "ahora.txt";
    Write(inFolder, "en vivo\n", t0);
    h.access->TxtOptions().TextFileName = inFolder.string();
    At(0);
    ASSERT_EQ(h.access->ReadTextFile(), "EN VIVO");

    const fs::path away = h.Path(QStringLiteral("radio-fuera")).toStdString();
    fs::rename(folder, away);
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    fs::rename(away, folder);  // the same file, the same time
    At(7000);
    EXPECT_EQ(h.access->ReadTextFile(), "EN VIVO");
}

// Each problem with the file is logged with the path and the reason, once while it lasts.
TEST_F(TextFileSourceTest, ProblemsWithTheFileAreLoggedOncePerChangeWithPathAndReason) {
    const std::string missing =
        "Cannot use text file \"" + file.string() + "\": " + std::strerror(ENOENT) + ".";
    At(0);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    At(3500);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    EXPECT_EQ(Count(missing), 1u);

    Write(file, "primero\n", t0);
    At(7000);
    EXPECT_EQ(h.access->ReadTextFile(), "PRIMERO");
    fs::remove(file);
    At(10500);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    EXPECT_EQ(Count(missing), 2u) << "gone again: a new problem";

    fs::create_directory(file);
    At(14000);
    EXPECT_EQ(h.access->ReadTextFile(), "");
    EXPECT_EQ(Count("Cannot use text file \"" + file.string() + "\": " + std::strerror(EISDIR)),
              1u);

    fs::remove(file);
    fs::create_symlink("/proc/self/mem", file);
    At(17500);
    h.access->ReadTextFile();
    EXPECT_THAT(h.ReadLogs(), HasSubstr("(file \"" + file.string() + "\")"));
}

}  // namespace
