/*
 * Works out where the settings file and the log folder live, and checks the file system before the
 * program commits to a path. ResolvePlaces picks portable or per-user places from what sits beside
 * the executable and from the XDG variables, falling back through HomeFolder; NamedPlaces handles
 * a file given on the command line. CheckNamedSettingsFile and CheckSettingsSave probe with stat,
 * access and open and report the first obstacle as a FileError naming the step; RoomIn is the last
 * check of a save. InstanceKey hashes the resolved path into a 16-character name, and
 * MakePrivateFolders creates missing folders from the top down.
 */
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

// Only a value starting with '/' counts, so an unset, empty or relative variable such as "config"
// gives nullopt and the caller falls back.
std::optional<fs::path> AbsoluteVariable(const EnvironmentLookup& environment, const char* name) {
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty() || value->front() != '/') {
        return std::nullopt;
    }
    return fs::path(*value);
}

bool EntryExists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as an entry; an error
    // such as a parent without search permission counts as absent.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

[[nodiscard]] fs::path FolderOf(const fs::path& file) {
    // A bare name such as "fm2.ini" has no parent path, so the current folder stands for it.
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// ENOSPC when the file system has no block left for this user.
FileResult<> RoomIn(const fs::path& folder) {
    struct statvfs fsInfo {};
    // A failing statvfs is not treated as an obstacle: the check passes and the save itself
    // reports any real failure.
    if (::statvfs(folder.c_str(), &fsInfo) != 0) {
        return {};
    }
    // Root may also use the blocks reserved for it (f_bfree); other users only have f_bavail.
    const auto free = ::geteuid() == 0 ? fsInfo.f_bfree : fsInfo.f_bavail;
    if (free == 0) {
        return FileError{FileStep::Write, ENOSPC, folder};
    }
    return {};
}

// An existing file a save would replace: it reads it first, and refuses a file nobody
// may write, root included.
FileResult<> CheckExistingSettingsFile(const fs::path& file, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return FileError{FileStep::Find, EISDIR, file};
    }
    if (!S_ISREG(st.st_mode)) {
        return FileError{FileStep::Find, EINVAL, file};
    }
    // The save reads the file before replacing it, so both permissions are needed; errno is the
    // one left by the access call that failed.
    if (::access(file.c_str(), R_OK) != 0 || ::access(file.c_str(), W_OK) != 0) {
        return FileError{FileStep::Open, errno, file};
    }
    // access grants root write permission even without any write bit, so the mode is checked
    // directly: a file with mode 0444 is refused for every user.
    if ((st.st_mode & 0222) == 0) {
        return FileError{FileStep::Write, EACCES, file};
    }
    return RoomIn(FolderOf(file));
}

}  // namespace

fs::path HomeFolder(const EnvironmentLookup& environment) {
    if (std::optional<fs::path> home = AbsoluteVariable(environment, "HOME")) {
        return *home;
    }
    // Used only when $HOME is unusable; a password entry without an absolute home leaves the root
    // folder.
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
    // For /opt/x/vexa-rds, either /opt/x/vexa-rds.ini or /opt/x/.portable keeps the copy portable,
    // with its log in /opt/x/Logs.
    if (EntryExists(beside) || EntryExists(executable.parent_path() / kPortableMarker)) {
        return {SettingsMode::Portable, beside, LogFolderPath(executable)};
    }
    // With HOME=/home/u and no XDG variables this gives /home/u/.config/vexa-rds/vexa-rds.ini and
    // /home/u/.local/state/vexa-rds/Logs.
    return {SettingsMode::PerUser, ConfigHome(environment) / kProgramFolderName / kSettingsFileName,
            StateHome(environment) / kProgramFolderName / "Logs"};
}

SettingsPlaces NamedPlaces(const fs::path& file, const fs::path& workingFolder) {
    // Normalised without touching the disk: "../fm2.ini" from /home/u/a gives /home/u/fm2.ini,
    // with Logs in /home/u/Logs.
    const fs::path absolute = (file.is_absolute() ? file : workingFolder / file).lexically_normal();
    return {SettingsMode::Named, absolute, absolute.parent_path() / "Logs"};
}

std::string CopyName(const SettingsPlaces& places) {
    if (places.mode != SettingsMode::Named) {
        return {};
    }
    const fs::path& file = places.settingsFile;
    // A named file sharing the default file's name would otherwise look like the default copy.
    if (file.filename() == kSettingsFileName) {
        return file.string();
    }
    const fs::path extension = file.extension();
    // Only these two spellings are stripped: "fm2.ini" gives "fm2", while "fm2.Ini" and "fm2.cfg"
    // stay whole.
    return (extension == ".ini" || extension == ".INI" ? file.stem() : file.filename()).string();
}

FileResult<> CheckNamedSettingsFile(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Saved at once, because the stat of the folder below overwrites errno.
        const int error = errno;
        const fs::path parent = FolderOf(file);
        if (error != ENOENT) {
            // ENOTDIR means some part of the path is not a folder, so the failure is reported
            // against the folder.
            if (error == ENOTDIR) {
                return FileError{FileStep::FindFolder, error, parent};
            }
            return FileError{FileStep::Find, error, file};
        }
        struct stat folder {};
        // A missing file is accepted only when its parent exists and is a folder.
        if (::stat(parent.c_str(), &folder) != 0) {
            return FileError{FileStep::FindFolder, errno, parent};
        }
        if (!S_ISDIR(folder.st_mode)) {
            return FileError{FileStep::FindFolder, ENOTDIR, parent};
        }
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return FileError{FileStep::Find, EISDIR, file};
    }
    if (!S_ISREG(st.st_mode)) {
        return FileError{FileStep::Find, EINVAL, file};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxIniFileBytes) {
        return FileError{FileStep::Read, EFBIG, file};
    }
    // Opened and closed at once only to prove the file can be read; O_NONBLOCK keeps the open from
    // waiting.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return FileError{FileStep::Open, errno, file};
    }
    ::close(fd);
    return {};
}

FileResult<> CheckSettingsSave(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        return CheckExistingSettingsFile(file, st);
    }
    // Any failure other than a missing file, such as EACCES on a parent, is reported against the
    // file itself.
    if (errno != ENOENT) {
        return FileError{FileStep::Find, errno, file};
    }
    // The file and maybe its folders are to be made: the nearest existing folder decides.
    fs::path folder = FolderOf(file);
    // Walks up to the nearest existing entry: with only /home/u present, a save to
    // /home/u/.config/vexa-rds/vexa-rds.ini tests .../vexa-rds, then .config, then /home/u. Any
    // error but ENOENT, or reaching the top, stops it.
    while (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || !folder.has_parent_path() || folder.parent_path() == folder) {
            return FileError{FileStep::FindFolder, errno, folder};
        }
        folder = folder.parent_path();
    }
    if (!S_ISDIR(st.st_mode)) {
        return FileError{FileStep::FindFolder, ENOTDIR, folder};
    }
    // Creating an entry in a folder needs both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return FileError{FileStep::MakeFolder, errno, folder};
    }
    return RoomIn(folder);
}

std::string InstanceKey(const fs::path& settingsFile) {
    std::error_code ec;
    // Resolving links in the existing part of the path makes two spellings of one file give one
    // key; on an error the lexical form is used.
    fs::path identity = fs::weakly_canonical(fs::absolute(settingsFile, ec), ec);
    if (ec) {
        identity = settingsFile.lexically_normal();
    }
    // FNV-1a: short, stable names for the runtime folder's lock and socket.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : identity.string()) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    // Sixteen hexadecimal digits plus the terminating NUL; the zero padding keeps every key 16
    // characters long.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

FileResult<> MakePrivateFolders(const fs::path& folder) {
    struct stat st {};
    // An existing folder is accepted as it is, its mode left unchanged.
    if (::stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            return FileError{FileStep::MakeFolder, ENOTDIR, folder};
        }
        return {};
    }
    if (errno != ENOENT) {
        return FileError{FileStep::MakeFolder, errno, folder};
    }
    // Parents are made first; the recursion ends at a path without a parent or at the root, whose
    // parent is itself.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        if (FileResult<> parent = MakePrivateFolders(folder.parent_path()); !parent) {
            return parent;
        }
    }
    // EEXIST is accepted because another process may make the folder between the stat and the
    // mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return FileError{FileStep::MakeFolder, errno, folder};
    }
    return {};
}
