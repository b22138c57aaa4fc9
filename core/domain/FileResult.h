#pragma once

#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// How file and folder work reports a failure: one FileError (what failed, the system's
// error number, the path), carried by a FileResult. The log shows it through
// FileErrorText, the windows through the operator's texts of the Qt side
// (SystemReason in app/QtText.h).
//
// Other forms stay where they say why: the settings file's IniFile throws (a load, the
// changes and the save are one step that its callers give up as a whole), std::optional
// is a value that may be absent, and a Phrase is what the operator is told.

// The step of file or folder work that failed.
enum class FileStep {
    Find,        // looking at the path: nothing there (ENOENT), or not the kind of entry
                 // wanted (EISDIR: a folder; EINVAL: not a regular file)
    FindFolder,  // the folder that should hold the path is missing or no folder
    Open,
    Read,
    Write,    // writing, flushing to the disk or closing
    Replace,  // putting the new file in the old one's place
    Remove,
    MakeFolder,
};

struct FileError {
    FileStep step = FileStep::Open;
    int error = 0;  // errno; see FileStep for the numbers that stand for a wrong kind
    std::filesystem::path path;

    bool operator==(const FileError&) const = default;
};

// The value of file work, or what failed. FileResult<> is work that gives nothing back.
template <typename T = std::monostate>
class [[nodiscard]] FileResult {
public:
    // Work that gives nothing back, done.
    FileResult() requires std::is_same_v<T, std::monostate>
    = default;
    // Not explicit: `return value;` and `return FileError{...};` read as what they are.
    FileResult(T value) : state_(std::move(value)) {}
    FileResult(FileError error) : state_(std::move(error)) {}

    [[nodiscard]] bool Ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    [[nodiscard]] const T& Value() const { return std::get<T>(state_); }
    [[nodiscard]] T& Value() { return std::get<T>(state_); }
    const T* operator->() const { return &Value(); }
    // Only when not Ok().
    [[nodiscard]] const FileError& Error() const { return std::get<FileError>(state_); }

private:
    std::variant<T, FileError> state_;
};

// The system's words for an error number, as strerror gives them.
[[nodiscard]] std::string SystemReason(int error);

// A failure as the English log shows it: "Cannot open file: Permission denied"; a file
// of the wrong kind (EINVAL) is "Not a regular file".
[[nodiscard]] std::string FileErrorText(const FileError& failure);
