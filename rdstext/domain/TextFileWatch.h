#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/domain/FileResult.h"
#include "core/domain/Timing.h"
#include "rdstext/domain/TextFile.h"

// The text file is looked at this often.
constexpr int64_t kFileCheckIntervalMs = 3000;
// A changed text file is read once it has not been written for this long, or once it
// looked the same at two looks this far apart: a writer that truncates the file and then
// writes the title in pieces is never caught half-way. While a change settles the file is
// looked at on every tick of the main timer.
constexpr int64_t kFileSettleMs = 300;
// A file rewritten faster than it settles is read anyway after this long, and its line
// is taken once two readings in a row agree.
constexpr int64_t kFileUnsettledMs = kFileCheckIntervalMs;
// A first line without its line end may be a title written in pieces (writers pause up
// to about half a second between them): it settles only after this long, unless the
// file was renamed into place.
constexpr int64_t kFileOpenLineSettleMs = 1000;
// An empty file is most often one truncated to be written again: the last title stays
// until the file has been empty this long (or an empty file was renamed into place).
constexpr int64_t kFileEmptySettleMs = kFileUnsettledMs;

// What one look at the text file's path found.
struct TextFileFacts {
    FileResult<FileIdentity> look;  // what is at the path now (LookAtFile)
    int64_t msSinceModified = 0;    // since its last write (MsSinceModified), when it is there
    // Reads the first line (ReadFirstLine); called only for a version not read before.
    std::function<FileResult<FirstLine>()> read;
};

// What a look comes to.
struct TextFileNews {
    enum class Kind {
        Same,        // the version read before, or a change that has not settled yet
        Gone,        // nothing to read at the path (`error`): the text is empty
        Unreadable,  // a new version that could not be read (`error`)
        Read,        // a new version, read whole: `line` is the text from now on
    };
    Kind kind = Kind::Same;
    std::string line;  // Read: the first line, Windows-1252 bytes
    FileError error;   // Gone, Unreadable

    bool operator==(const TextFileNews&) const = default;
};

// The text file source's memory of the file: the version its text was read from, and a
// changed version that is not read until it has stopped changing (its writer may be
// half-way through it). One Look at each check of the file.
class TextFileWatch {
public:
    [[nodiscard]] TextFileNews Look(TDateTime now, const TextFileFacts& facts);
    // The next look reads whatever version it finds.
    void Forget() { read_.reset(); }
    // A changed version is waiting to settle: it wants a look at every tick.
    [[nodiscard]] bool Settling() const { return settling_.has_value(); }
    // True when `line` is not the problem logged last, which it then becomes: each
    // problem is logged once, until a good reading or another problem.
    [[nodiscard]] bool NewProblem(const std::string& line);

private:
    TextFileNews LookAtChange(TDateTime now, const TextFileFacts& facts, bool replaced);
    void StopSettling();

    std::optional<FileIdentity> read_;      // the version the text was read from
    std::optional<FileIdentity> settling_;  // a changed version, waited for
    std::optional<FileIdentity> lastSeen_;  // at the last look, read or not
    TDateTime settlingSince_ = 0;           // when settling_ was first seen
    TDateTime changingSince_ = 0;           // when the file began to change without settling
    std::optional<std::string> lineSeen_;   // the last line read while it kept changing
    std::string problem_;                   // the problem logged last
};
