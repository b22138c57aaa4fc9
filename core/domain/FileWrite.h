#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "core/domain/FileResult.h"

// Writes all the bytes to the descriptor, going on after partial writes and signals.
// False on any other failure, with errno telling why: a step inside other file work,
// which turns it into that work's FileError.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

// Where a file's bytes go a piece at a time.
using ByteSink = std::function<void(std::string_view bytes)>;

// How ReplaceFile treats the file it replaces.
struct ReplaceOptions {
    // The new file's permissions; without them it takes the old file's (owner too), and
    // a file that did not exist gets 0666 less the umask.
    std::optional<mode_t> mode;
};

// The one way to write a file that must never be found half-written (the settings file,
// the login start entry, ...): the bytes go to a temporary file beside it, which is
// flushed to the disk and renamed over it, and the folder is flushed too, so that a
// crash at any moment leaves either the old file or the new one. A path that is a
// symbolic link is written through, and the link stays. Temporary files that earlier
// writes killed part-way left beside it are removed.
//
// Refused: a folder or a special file in its place (FileStep::Find, EISDIR or EINVAL),
// and a file nobody may write, root included (FileStep::Write, EACCES), as the operator
// sees it on Windows. A folder that refuses new files while the file itself may be
// written gets the file written in place: not crash-safe, but nothing is lost: the new
// text goes past the old end before it moves to the front, and a failure at any step
// (a full disk) leaves the old bytes as they were.
[[nodiscard]] FileResult<> ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                                       const ReplaceOptions& options = {});
// The same for a content too large to be held twice: `emit` hands it to the sink in
// pieces, and it reaches the disk a chunk at a time.
[[nodiscard]] FileResult<> ReplaceFileWith(const std::filesystem::path& path,
                                           const std::function<void(const ByteSink&)>& emit,
                                           const ReplaceOptions& options = {});
