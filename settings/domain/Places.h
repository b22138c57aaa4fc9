#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/FileResult.h"

// Where the settings file and the debug log live. Three ways to run:
// - portable: the settings file or a ".portable" marker sits beside the executable, and
//   the settings file and Logs/ live there (as every installation before);
// - per user: the XDG base folders, $XDG_CONFIG_HOME/vexa-rds/vexa-rds.ini and
//   $XDG_STATE_HOME/vexa-rds/Logs/;
// - named: `--config FILE`, with Logs/ beside that file.
enum class SettingsMode { Portable, PerUser, Named };

struct SettingsPlaces {
    SettingsMode mode = SettingsMode::Portable;
    std::filesystem::path settingsFile;
    std::filesystem::path logFolder;
};

// A copy that may go back to Windows: new files there follow the Windows installations.
[[nodiscard]] inline bool IsPortable(const SettingsPlaces& places) {
    return places.mode == SettingsMode::Portable;
}

// The marker file that keeps a folder portable before it holds a settings file.
constexpr std::string_view kPortableMarker = ".portable";
// The program's name as the operator sees it: window and box titles, the tray, the
// login entry.
constexpr std::string_view kProgramName = "Vexa RDS";
// The program's folder under the XDG base folders, and its settings file there.
constexpr std::string_view kProgramFolderName = "vexa-rds";
constexpr std::string_view kSettingsFileName = "vexa-rds.ini";

// Reads an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The user's home: $HOME when it is an absolute path, otherwise the password database's.
[[nodiscard]] std::filesystem::path HomeFolder(const EnvironmentLookup& environment);
// $XDG_CONFIG_HOME and $XDG_STATE_HOME when set to an absolute path (a relative or
// empty value is ignored, as the base directory rules say), otherwise ~/.config and
// ~/.local/state.
[[nodiscard]] std::filesystem::path ConfigHome(const EnvironmentLookup& environment);
[[nodiscard]] std::filesystem::path StateHome(const EnvironmentLookup& environment);

// Portable when the executable's settings file or the marker is beside it (any kind of
// entry counts, so a settings file that cannot be read still keeps the folder
// portable); otherwise per user.
[[nodiscard]] SettingsPlaces ResolvePlaces(const std::filesystem::path& executable,
                                           const EnvironmentLookup& environment);
// `--config FILE`: the file made absolute against `workingFolder`, Logs/ beside it.
[[nodiscard]] SettingsPlaces NamedPlaces(const std::filesystem::path& file,
                                         const std::filesystem::path& workingFolder);

// Which copy this is, for the window title and the tray when two encoders are driven
// from one computer: empty for the default settings file (portable or per user); for a
// file named by `--config`, its name without ".ini" ("fm2"), or its whole path when that
// name is the default file's.
[[nodiscard]] std::string CopyName(const SettingsPlaces& places);

// Whether a file named by `--config` can be used: a missing file in an existing folder
// is fine (the first save creates it). Otherwise the failure says what is wrong:
// FileStep::FindFolder for a missing folder (the path is the folder's), FileStep::Find
// with EISDIR for a folder and EINVAL for a special file in its place, FileStep::Read with
// EFBIG for a file over kMaxIniFileBytes, and the step that failed for one that cannot be
// read.
[[nodiscard]] FileResult<> CheckNamedSettingsFile(const std::filesystem::path& file);

// What keeps a save of the settings file from succeeding, or done when nothing is seen to
// stand in the way: no permission, a folder or no file in its place, a full file system.
// A missing folder counts as creatable when its nearest existing parent may be written.
[[nodiscard]] FileResult<> CheckSettingsSave(const std::filesystem::path& file);

// The settings file's identity, whatever the links and spelling of the path: the lock
// and the channel of the one running copy for this file are named after it.
[[nodiscard]] std::string InstanceKey(const std::filesystem::path& settingsFile);

// Creates the folder and any missing parents, each new one private to the user (0700),
// as the base directory rules ask. Done when it exists.
[[nodiscard]] FileResult<> MakePrivateFolders(const std::filesystem::path& folder);
