#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/FileResult.h"

// The start at login: an entry in the XDG autostart folder. The entry itself is the
// setting; nothing else records it.

// One argument as the desktop entry's Exec key needs it (quoted when it holds anything
// but plain characters; "%" doubled), before the key's own backslash escaping.
[[nodiscard]] std::string QuoteExecArgument(std::string_view argument);
// The Exec value for the arguments, escaped for a desktop entry file.
[[nodiscard]] std::string ExecLine(const std::vector<std::string>& arguments);

struct AutostartEntry {
    std::string name;     // "Vexa RDS", with the settings file when it is not the usual one
    std::string comment;  // one line
    std::string icon;     // the application id
    std::vector<std::string> command;  // program path first
};
// The text of the entry file.
[[nodiscard]] std::string AutostartEntryText(const AutostartEntry& entry);

// The entry file for a settings file: "<app id>.desktop" for the per-user settings,
// "<app id>-<instance key>.desktop" for any other, so that each encoder has its own.
[[nodiscard]] std::filesystem::path AutostartEntryPath(const std::filesystem::path& autostartFolder,
                                                       std::string_view appId,
                                                       std::string_view instanceKey,
                                                       bool usualSettingsFile);

// Whether the entry file starts the program: it exists, and the desktop has not turned
// it off (Hidden=true, or X-GNOME-Autostart-enabled=false, as session settings write).
[[nodiscard]] bool AutostartEnabled(const std::filesystem::path& entryFile);
// Writes the entry (through ReplaceFile, readable by all) or removes it; removing a
// missing entry is done.
[[nodiscard]] FileResult<> WriteAutostartEntry(const std::filesystem::path& entryFile,
                                               const AutostartEntry& entry);
[[nodiscard]] FileResult<> RemoveAutostartEntry(const std::filesystem::path& entryFile);
