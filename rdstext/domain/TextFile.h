#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "device/domain/Timing.h"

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

struct FirstLineResult {
    bool ok = false;
    std::string line;   // Windows-1252 bytes without the line break; may hold NUL bytes
    std::string error;  // English, when !ok: "Cannot open file: Permission denied"
};

// The bytes before the first CR or LF, reading at most maxBytes (the line is cut
// there). UTF-8 (with a byte order mark, or when the line is valid UTF-8) is converted
// to Windows-1252, characters without a Windows-1252 form becoming '?'; anything else
// is taken as Windows-1252. An empty file gives an empty line; a directory, a special
// file or an unreadable file gives an error.
[[nodiscard]] FirstLineResult ReadFirstLine(const std::filesystem::path& path,
                                            size_t maxBytes = kMaxFirstLineBytes);
