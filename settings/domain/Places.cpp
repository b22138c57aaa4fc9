#include "settings/domain/Places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> AbsoluteVariable(const EnvironmentLookup& environment, const char* name) {
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty() || value->front() != '/') {
        return std::nullopt;
    }
    return fs::path(*value);
}

bool EntryExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// ENOSPC when the file system has no block left for this user, else 0.
int NoRoomIn(const fs::path& folder) {
    struct statvfs fsInfo {};
    if (::statvfs(folder.c_str(), &fsInfo) != 0) {
        return 0;
    }
    const auto free = ::geteuid() == 0 ? fsInfo.f_bfree : fsInfo.f_bavail;
    return free == 0 ? ENOSPC : 0;
}

}  // namespace

fs::path HomeFolder(const EnvironmentLookup& environment) {
    if (std::optional<fs::path> home = AbsoluteVariable(environment, "HOME")) {
        return *home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return fs::path(entry->pw_dir);
    }
    return fs::path("/");
}

fs::path ConfigHome(const EnvironmentLookup& environment) {
    return AbsoluteVariable(environment, "XDG_CONFIG_HOME")
        .value_or(HomeFolder(environment) / ".config");
}

fs::path StateHome(const EnvironmentLookup& environment) {
    return AbsoluteVariable(environment, "XDG_STATE_HOME")
        .value_or(HomeFolder(environment) / ".local" / "state");
}

SettingsPlaces ResolvePlaces(const fs::path& executable, const EnvironmentLookup& environment) {
    const fs::path beside = SettingsFilePath(executable);
    if (EntryExists(beside) || EntryExists(executable.parent_path() / kPortableMarker)) {
        return {SettingsMode::Portable, beside, LogFolderPath(executable)};
    }
    return {SettingsMode::PerUser, ConfigHome(environment) / kProgramFolderName / kSettingsFileName,
            StateHome(environment) / kProgramFolderName / "Logs"};
}

SettingsPlaces NamedPlaces(const fs::path& file, const fs::path& workingFolder) {
    const fs::path absolute = (file.is_absolute() ? file : workingFolder / file).lexically_normal();
    return {SettingsMode::Named, absolute, absolute.parent_path() / "Logs"};
}

SettingsFileCheck CheckNamedSettingsFile(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            return {error == ENOTDIR ? SettingsFileProblem::FolderMissing
                                     : SettingsFileProblem::Unreadable,
                    error};
        }
        struct stat folder {};
        const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
        if (::stat(parent.c_str(), &folder) != 0) {
            return {SettingsFileProblem::FolderMissing, errno};
        }
        if (!S_ISDIR(folder.st_mode)) {
            return {SettingsFileProblem::FolderMissing, ENOTDIR};
        }
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return {SettingsFileProblem::IsFolder, EISDIR};
    }
    if (!S_ISREG(st.st_mode)) {
        return {SettingsFileProblem::NotAFile, 0};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxIniFileBytes) {
        return {SettingsFileProblem::TooLarge, EFBIG};
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {SettingsFileProblem::Unreadable, errno};
    }
    ::close(fd);
    return {};
}

int SettingsSaveBlocker(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return EISDIR;
        }
        if (!S_ISREG(st.st_mode)) {
            return EINVAL;
        }
        // A save reads the file first, and refuses a file nobody may write, root included.
        if (::access(file.c_str(), R_OK) != 0 || ::access(file.c_str(), W_OK) != 0) {
            return errno;
        }
        if ((st.st_mode & 0222) == 0) {
            return EACCES;
        }
        return NoRoomIn(file.has_parent_path() ? file.parent_path() : fs::path("."));
    }
    if (errno != ENOENT) {
        return errno;
    }
    // The file and maybe its folders are to be made: the nearest existing folder decides.
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    while (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || !folder.has_parent_path() || folder.parent_path() == folder) {
            return errno;
        }
        folder = folder.parent_path();
    }
    if (!S_ISDIR(st.st_mode)) {
        return ENOTDIR;
    }
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? NoRoomIn(folder) : errno;
}

std::string InstanceKey(const fs::path& settingsFile) {
    std::error_code ec;
    fs::path identity = fs::weakly_canonical(fs::absolute(settingsFile, ec), ec);
    if (ec) {
        identity = settingsFile.lexically_normal();
    }
    // FNV-1a: short, stable names for the runtime folder's lock and socket.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : identity.string()) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

int MakePrivateFolders(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT) {
        return errno;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (const int error = MakePrivateFolders(folder.parent_path()); error != 0) {
            return error;
        }
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}
