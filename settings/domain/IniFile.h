#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A failure to read or write the settings file; what() is an English message. The
// settings file reports its failures as exceptions, not as a FileResult: its callers
// load it, change it and save it as one step that they give up as a whole at the first
// failure, and they log what() after their own fixed text.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings file must be readable again: a file larger than this is refused rather
// than read into memory, and a save that would produce one is refused too.
constexpr std::uintmax_t kMaxIniFileBytes = 64u * 1024u * 1024u;

// A save refused because the program could not read the file it would write.
class IniTooLargeError : public IniError {
public:
    IniTooLargeError(const std::string& message, std::uintmax_t bytes)
        : IniError(message), bytes_(bytes) {}
    [[nodiscard]] std::uintmax_t Bytes() const { return bytes_; }

private:
    std::uintmax_t bytes_;
};

// How the file's text is encoded. Windows installations write Windows-1252; people who
// edit the file by hand on Linux write UTF-8.
enum class IniEncoding { Cp1252, Utf8 };

// A Windows-style INI file held in memory: sections and keys match without regard to
// (ASCII) case; values are the file's bytes, with surrounding blanks removed. Writing
// changes a value in place (in the writer's spelling of the key) or adds it after the
// last key of its section, and a new section after the last section, before any
// comments that end the file. Every other line stays as it was, in its place: comments,
// blank lines, lines that are neither a section nor a key. Files are written with CR LF
// line ends, as Windows installations expect; NUL bytes read and write as spaces.
//
// A repeated key reads as its first value, like Windows; writing it leaves one line at
// the place of the first. A repeated section header is read as one section with the keys
// of both. Memory is the file's size plus a few bytes for each key of the sections
// looked at; a save streams the text to the disk.
//
// Encoding: a file that is valid UTF-8 and not plain ASCII is UTF-8, any other file
// Windows-1252; an empty or plain ASCII file, and a missing one, takes the encoding
// given at construction. ReadText and WriteText speak UTF-8 and convert; a value that
// Windows-1252 cannot hold turns the whole file into UTF-8 (SwitchedToUtf8()).
class IniFile {
public:
    explicit IniFile(IniEncoding newFileEncoding = IniEncoding::Cp1252);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Replaces the content with the file's. A missing file gives an empty content;
    // anything else that stops the reading (a folder in its place, no permission, a
    // file too large) throws IniError.
    void Load(const std::filesystem::path& path);
    // Replaces the content with these file bytes. Throws IniError for UTF-16 text, which
    // would be destroyed by an 8-bit save.
    void LoadFromBytes(std::string_view bytes);

    // Writes the content through ReplaceFile, so that a crash at any moment leaves
    // either the old file or the new one. Throws IniTooLargeError when the file would be
    // larger than kMaxIniFileBytes (the old file stays), and IniError("Unable to write to
    // <path>") when it cannot write, also when the existing file is read-only, for every
    // user (root included).
    void Save(const std::filesystem::path& path) const;
    // The bytes Save writes.
    [[nodiscard]] std::string ToBytes() const;
    // The number of bytes Save writes, without building them.
    [[nodiscard]] std::uintmax_t SavedSize() const;

    [[nodiscard]] IniEncoding Encoding() const;
    // True once a WriteText has turned this Windows-1252 content into UTF-8.
    [[nodiscard]] bool SwitchedToUtf8() const;

    // The value after "=" with surrounding blanks removed, as the file's bytes; nullopt
    // when the key is missing.
    [[nodiscard]] std::optional<std::string> ReadValue(std::string_view section,
                                                       std::string_view key) const;
    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const;
    // The value as UTF-8 text, decoded by the file's encoding.
    [[nodiscard]] std::optional<std::string> ReadText(std::string_view section,
                                                      std::string_view key) const;
    // Decimal with an optional sign, or hexadecimal after "0x"/"0X" up to 0xFFFFFFFF
    // (taken as the 32-bit pattern, so 0xFFFFFFFF is -1); anything else, an empty
    // value or a missing key gives the default.
    [[nodiscard]] int32_t ReadInteger(std::string_view section, std::string_view key,
                                      int32_t defaultValue) const;
    // An integer by the rules above: 0 is false, any other number true.
    [[nodiscard]] bool ReadBool(std::string_view section, std::string_view key,
                                bool defaultValue) const;

    // Writes the bytes as they are. Line breaks and NUL bytes in the value are written
    // as spaces, so a value can never add lines (or keys) of its own to the file. A
    // section or key name that could not be read back as such throws
    // std::invalid_argument.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Writes UTF-8 text in the file's encoding; see the class comment.
    void WriteText(std::string_view section, std::string_view key, std::string_view utf8);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // The sections of the file as their headers spell them, in file order; a header
    // repeated (in any case) is listed at each place, so that a caller can tell.
    [[nodiscard]] std::vector<std::string> SectionNames() const;
    // The keys of a section as their lines spell them, in file order, repeats included.
    [[nodiscard]] std::vector<std::string> KeyNames(std::string_view section) const;
    // Removes every line of the key; nothing when it is missing.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes the section: its header and every line up to the next header (comments
    // and blank lines under it included). Writing to it later adds it anew at the end.
    void EraseSection(std::string_view section);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Parses an integer setting by the rules of IniFile::ReadInteger.
[[nodiscard]] std::optional<int32_t> ParseIniInteger(std::string_view text);
