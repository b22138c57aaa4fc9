#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A failure to read or write the settings file; what() is an English message.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files larger than this are refused rather than read into memory.
constexpr std::uintmax_t kMaxIniFileBytes = 64u * 1024u * 1024u;

// A Windows-style INI file held in memory: sections and keys match without regard to
// (ASCII) case, values are Windows-1252 bytes kept exactly as stored, and writing
// changes a value in place or appends it, keeping every other line's order and the
// comments. Files are written with CR LF line ends, as Windows installations expect.
//
// Kept on saving: sections, keys, comments, their order. Not kept: blank lines (one
// blank line separates sections), lines that are neither a section, a key nor a
// comment, and a repeated section header (its keys join the first section of that
// name). A repeated key reads as its first value, like Windows; writing it leaves
// one line at the place of the first.
class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Replaces the content with the file's. A missing file gives an empty content;
    // anything else that stops the reading (a folder in its place, no permission, a
    // file too large) throws IniError.
    void Load(const std::filesystem::path& path);
    // Replaces the content with these file bytes. NUL bytes read as spaces. Throws
    // IniError for UTF-16 text, which would be destroyed by an 8-bit save.
    void LoadFromBytes(std::string_view bytes);

    // Writes the content so that a crash at any moment leaves either the old file or
    // the new one: a temporary file beside it, flushed to disk, renamed over it.
    // Throws IniError("Unable to write to <path>") when it cannot, also when the
    // existing file is read-only, for every user (root included).
    void Save(const std::filesystem::path& path) const;
    // The bytes Save writes.
    [[nodiscard]] std::string ToBytes() const;

    // The value after "=" with surrounding blanks removed; nullopt when the key is missing.
    [[nodiscard]] std::optional<std::string> ReadValue(std::string_view section,
                                                       std::string_view key) const;
    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const;
    // Decimal with an optional sign, or hexadecimal after "0x"/"0X" up to 0xFFFFFFFF
    // (taken as the 32-bit pattern, so 0xFFFFFFFF is -1); anything else, an empty
    // value or a missing key gives the default.
    [[nodiscard]] int32_t ReadInteger(std::string_view section, std::string_view key,
                                      int32_t defaultValue) const;
    // An integer by the rules above: 0 is false, any other number true.
    [[nodiscard]] bool ReadBool(std::string_view section, std::string_view key,
                                bool defaultValue) const;

    // Line breaks and NUL bytes in the value are written as spaces, so a value can
    // never add lines (or keys) of its own to the file. A section or key name that
    // could not be read back as such throws std::invalid_argument.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Parses an integer setting by the rules of IniFile::ReadInteger.
[[nodiscard]] std::optional<int32_t> ParseIniInteger(std::string_view text);
