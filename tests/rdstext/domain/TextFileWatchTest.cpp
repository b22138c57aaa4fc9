// The text file source's "read it once it has stopped changing", fed with what the
// looks would find: no file system, and time in milliseconds.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "rdstext/domain/TextFileWatch.h"

namespace {

using Kind = TextFileNews::Kind;

// A file as the looks find it: its version, how long ago it was written, and what a
// reading gives; counts the readings.
struct FakeFile {
    FileIdentity identity{1, 100, 10, 1'000};
    int64_t msSinceModified = 0;
    std::string line = "SONG";
    bool complete = true;
    bool there = true;
    bool readable = true;
    int reads = 0;

    // Written again: another size and time, same file.
    void Rewrite(std::string text, bool lineEnd) {
        line = std::move(text);
        complete = lineEnd;
        identity.size = static_cast<int64_t>(line.size()) + (lineEnd ? 1 : 0);
        identity.modifiedNs += 1'000'000;
        msSinceModified = 0;
    }

    TextFileFacts Facts() {
        FileResult<FileIdentity> look =
            there ? FileResult<FileIdentity>(identity)
                  : FileResult<FileIdentity>(FileError{FileStep::Find, ENOENT, "now.txt"});
        return {std::move(look), msSinceModified, [this]() -> FileResult<FirstLine> {
                    ++reads;
                    if (!readable) {
                        return FileError{FileStep::Open, EACCES, "now.txt"};
                    }
                    return FirstLine{line, complete, identity};
                }};
    }
};

TDateTime AtMs(int64_t ms) {
    return 45'000.0 + static_cast<double>(ms) / kMsPerDay;
}

TEST(TextFileWatch, AVersionIsReadOnceAndNotAgainWhileItStaysTheSame) {
    TextFileWatch watch;
    FakeFile file;
    EXPECT_EQ(watch.Look(AtMs(0), file.Facts()), (TextFileNews{Kind::Read, "SONG", {}}));
    EXPECT_EQ(watch.Look(AtMs(3000), file.Facts()).kind, Kind::Same);
    EXPECT_EQ(file.reads, 1);
    watch.Forget();
    EXPECT_EQ(watch.Look(AtMs(6000), file.Facts()).kind, Kind::Read) << "forgotten: read again";
}

struct ChangeCase {
    const char* name;
    void (*change)(FakeFile&);
    Kind kind;  // at the first look after the change
};

class TextFileWatchChange : public ::testing::TestWithParam<ChangeCase> {};

// A new version without a line end may be half-written: it is read at once only when
// something says its writer is done with it.
TEST_P(TextFileWatchChange, ANewVersionIsTakenAtOnceOnlyWhenItsWriterIsDone) {
    TextFileWatch watch;
    FakeFile file;
    ASSERT_EQ(watch.Look(AtMs(0), file.Facts()).kind, Kind::Read);
    file.Rewrite("NEW SO", /*lineEnd=*/false);
    GetParam().change(file);
    EXPECT_EQ(watch.Look(AtMs(3000), file.Facts()).kind, GetParam().kind);
    EXPECT_EQ(watch.Settling(), GetParam().kind == Kind::Same);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextFileWatchChange,
    ::testing::Values(
        ChangeCase{"JustWritten", [](FakeFile&) {}, Kind::Same},
        ChangeCase{"LineEnded", [](FakeFile& f) { f.complete = true; }, Kind::Read},
        ChangeCase{"LeftAloneBriefly", [](FakeFile& f) { f.msSinceModified = kFileSettleMs; },
                   Kind::Same},
        ChangeCase{"LeftAlone", [](FakeFile& f) { f.msSinceModified = kFileOpenLineSettleMs; },
                   Kind::Read},
        ChangeCase{"RenamedIntoPlace", [](FakeFile& f) { f.identity.touchedAfterWrite = true; },
                   Kind::Read},
        ChangeCase{"AnotherFileInItsPlace", [](FakeFile& f) { f.identity.inode = 200; },
                   Kind::Read},
        ChangeCase{"AnEmptyFileInItsPlace",
                   [](FakeFile& f) {
                       f.identity.inode = 200;
                       f.identity.size = 0;
                   },
                   Kind::Same}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileWatch, AHalfWrittenLineIsReadOnceItHasStoodStill) {
    TextFileWatch watch;
    FakeFile file;
    file.Rewrite("NEW SO", /*lineEnd=*/false);
    EXPECT_EQ(watch.Look(AtMs(0), file.Facts()).kind, Kind::Same);
    EXPECT_EQ(watch.Look(AtMs(kFileOpenLineSettleMs - 1), file.Facts()).kind, Kind::Same);
    EXPECT_EQ(watch.Look(AtMs(kFileOpenLineSettleMs), file.Facts()),
              (TextFileNews{Kind::Read, "NEW SO", {}}));
    EXPECT_FALSE(watch.Settling());
}

// A playout system that truncates the file, leaves it empty a while, then writes the
// title whole or in pieces without a line end, looked at on every tick (500 ms): what
// is taken is the last title or the whole new one, never the empty text or a piece.
TEST(TextFileWatch, ATruncatingWriterPutsNeitherAnEmptyTextNorAPieceOnTheAir) {
    struct Step {
        int64_t atMs;
        const char* text;  // nullptr: the file is emptied
        bool lineEnd;
    };
    const std::vector<std::vector<Step>> writers = {
        {{0, nullptr, false}, {800, "ARTISTA UNO - CANCION\r\n", true}},
        {{0, nullptr, false},
         {600, "ARTISTA UNO - CA", false},
         {1000, "ARTISTA UNO - CANCION", false}},
        {{0, nullptr, false},
         {500, "ARTISTA", false},
         {900, "ARTISTA UNO - CA", false},
         {1300, "ARTISTA UNO - CANCION", false}}};
    for (const auto& writer : writers) {
        TextFileWatch watch;
        FakeFile file;
        file.Rewrite("OLD TITLE", /*lineEnd=*/true);
        ASSERT_EQ(watch.Look(AtMs(0), file.Facts()).kind, Kind::Read);
        std::vector<std::string> taken;
        size_t next = 0;
        int64_t lastWrite = 0;
        for (int64_t now = 100; now <= 8000; now += 100) {
            if (next < writer.size() && writer[next].atMs + 100 <= now) {
                const Step& s = writer[next++];
                const std::string text = s.text == nullptr ? "" : s.text;
                file.Rewrite(text.substr(0, text.find('\r')), s.lineEnd);
                file.identity.size = static_cast<int64_t>(text.size());
                lastWrite = now;
            }
            file.msSinceModified = now - lastWrite;
            if (now % 500 == 0 || watch.Settling()) {
                const TextFileNews news = watch.Look(AtMs(now), file.Facts());
                if (news.kind == Kind::Read) {
                    taken.push_back(news.line);
                }
            }
        }
        EXPECT_EQ(taken, std::vector<std::string>{"ARTISTA UNO - CANCION"});
    }
}

TEST(TextFileWatch, AFileRewrittenFasterThanItSettlesIsTakenWhenTwoReadingsAgree) {
    TextFileWatch watch;
    FakeFile file;
    int64_t now = 0;
    const auto rewriteAndLook = [&](const std::string& line) {
        file.Rewrite(line, /*lineEnd=*/false);
        now += 100;
        return watch.Look(AtMs(now), file.Facts()).kind;
    };
    // A writer that never stops, with a title that keeps growing: nothing is taken.
    std::string growing;
    while (now < kFileUnsettledMs + 500) {
        growing += 'A';
        ASSERT_EQ(rewriteAndLook(growing), Kind::Same) << now;
    }
    // The same title twice in a row, after the wait: taken.
    EXPECT_EQ(rewriteAndLook("SONG"), Kind::Same);
    EXPECT_EQ(rewriteAndLook("SONG"), Kind::Read);
}

TEST(TextFileWatch, AFileThatGoesAndComesBackIsReadAgain) {
    TextFileWatch watch;
    FakeFile file;
    ASSERT_EQ(watch.Look(AtMs(0), file.Facts()).kind, Kind::Read);
    file.there = false;
    EXPECT_EQ(watch.Look(AtMs(3000), file.Facts()),
              (TextFileNews{Kind::Gone, {}, FileError{FileStep::Find, ENOENT, "now.txt"}}));
    file.there = true;
    EXPECT_EQ(watch.Look(AtMs(6000), file.Facts()).kind, Kind::Read) << "the same version";
}

TEST(TextFileWatch, AVersionThatCannotBeReadIsTriedOnce) {
    TextFileWatch watch;
    FakeFile file;
    file.readable = false;
    const TextFileNews news = watch.Look(AtMs(0), file.Facts());
    EXPECT_EQ(news.kind, Kind::Unreadable);
    EXPECT_EQ(news.error.error, EACCES);
    EXPECT_EQ(watch.Look(AtMs(3000), file.Facts()).kind, Kind::Same);
    EXPECT_EQ(file.reads, 1);
    file.readable = true;
    file.Rewrite("NEXT", /*lineEnd=*/true);
    EXPECT_EQ(watch.Look(AtMs(6000), file.Facts()).kind, Kind::Read) << "the next version";
}

TEST(TextFileWatch, EachProblemIsLoggedOnceUntilAGoodReading) {
    TextFileWatch watch;
    FakeFile file;
    EXPECT_TRUE(watch.NewProblem("Cannot use text file"));
    EXPECT_FALSE(watch.NewProblem("Cannot use text file"));
    EXPECT_TRUE(watch.NewProblem("Exception reading text file"));
    EXPECT_TRUE(watch.NewProblem("Cannot use text file")) << "another problem came between";
    ASSERT_EQ(watch.Look(AtMs(0), file.Facts()).kind, Kind::Read);
    EXPECT_TRUE(watch.NewProblem("Cannot use text file")) << "a good reading came between";
}

}  // namespace
