#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/domain/FileResult.h"
#include "core/domain/Timing.h"

// The pure file work behind the text file source: the first line of a file as
// Windows-1252 bytes, the file's modification time, and upper case under Windows-1252.

// Only the first line is used; a broken file (a gigabyte, no line breaks) costs no more
// than this to read.
constexpr size_t kMaxFirstLineBytes = 64 * 1024;
static_assert(kMaxFirstLineBytes >= 4096, "a first line must be able to hold a long text");

// Upper case under Windows-1252: a-z, the accented small letters (á becomes Á), š, œ,
// ž and ÿ. ß, µ and ÷ have no capital there and stay.
[[nodiscard]] std::string UpperCp1252(std::string text);

// The modification time as a local day count with its sub-second part, the way the
// program stamps local time; std::nullopt when the path names no regular file or
// cannot be examined.
[[nodiscard]] std::optional<TDateTime> FileModificationTime(const std::filesystem::path& path);

// One version of one file: which file (device and inode) and what its content looked
// like (size and modification time). Another file put in its place, a rewrite, or a
// file that went away and came back all differ from what was read before.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;  // since 1970-01-01 UTC
    // Not part of the identity: the file's status changed after its last write (it was
    // renamed into place, or its rights were set), so its writer is done with it.
    bool touchedAfterWrite = false;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};

// The identity of the regular file at a path (symbolic links followed), or why there is
// none: FileStep::Find with ENOENT, EISDIR, or EINVAL for a FIFO or another special file.
[[nodiscard]] FileResult<FileIdentity> LookAtFile(const std::filesystem::path& path);

// Milliseconds since the file was last written, by the system clock that stamped it;
// negative when its time lies in the future (another machine's clock, a hand-set time).
[[nodiscard]] int64_t MsSinceModified(const FileIdentity& identity);

struct FirstLine {
    std::string line;       // Windows-1252 bytes without the line break; may hold NUL bytes
    bool complete = false;  // the line ended in a line break (it is not still being written)
    FileIdentity identity;  // of the file read, taken after the reading

    bool operator==(const FirstLine&) const = default;
};

// The characters before the first CR or LF, reading at most maxBytes (the line is cut
// there). UTF-16 with a byte order mark (either byte order), or without one when every
// other byte of its start is zero as in Latin text, is decoded as such; UTF-8
// (with a byte order mark, which is dropped, or when the line is valid UTF-8) is
// converted to Windows-1252; characters without a Windows-1252 form become their nearest one (ł →
// l, else '?'); anything else is taken as Windows-1252. An empty file gives an empty line; a
// directory, a special file (FileStep::Read, EINVAL) or an unreadable file gives an error.
[[nodiscard]] FileResult<FirstLine> ReadFirstLine(const std::filesystem::path& path,
                                                  size_t maxBytes = kMaxFirstLineBytes);
