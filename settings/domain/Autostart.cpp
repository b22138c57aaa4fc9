/*
 * Builds, reads back and removes the desktop entry that starts the program at login. Each command
 * argument is first quoted for the Exec key by QuoteExecArgument and joined by ExecLine, and only
 * then passed through EscapeValue, so the Exec quoting sits inside the file's own backslash
 * escaping. AutostartEntryText assembles the text that WriteAutostartEntry hands to ReplaceFile
 * after making the folder private. AutostartEnabled reads an entry back, looking only at keys
 * under the [Desktop Entry] group.
 */
#include "settings/domain/Autostart.h"

#include <unistd.h>
#include <cerrno>
#include <fstream>

#include "core/domain/FileWrite.h"
#include "core/domain/Trim.h"
#include "settings/domain/Places.h"

namespace fs = std::filesystem;

namespace {

// Characters the Exec key reserves: an argument holding one of them is quoted.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters escaped with a backslash inside a quoted argument.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";
// An entry file over 64 KiB is treated as not enabled and is never read.
constexpr std::uintmax_t kMaxEntryBytes = 64 * 1024;

// The escapes of every string value of a desktop entry file.
std::string EscapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 1);
    if (value.starts_with(' ')) {
        // A leading space would be lost to the key's own trimming.
        out += "\\s";
        value.remove_prefix(1);
    }
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
    // An empty argument is not plain, so it is written as "" rather than vanishing from the line.
    // For example, `my file` becomes `"my file"`, `a"b` becomes `"a\"b"`, and `50%` stays unquoted
    // as `50%%`.
    const bool plain =
        !argument.empty() && argument.find_first_of(kReserved) == std::string_view::npos;
    std::string out;
    if (!plain) {
        out += '"';
    }
    for (const char c : argument) {
        // The percent sign is doubled whether or not the argument is quoted, so the key never
        // reads it as a field code.
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (!plain && kEscapedInQuotes.find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    if (!plain) {
        out += '"';
    }
    return out;
}

std::string ExecLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        line += QuoteExecArgument(argument);
    }
    // Running this over the whole line doubles the backslashes added by quoting, so the file holds
    // `"a\\"b"` for the argument `a"b`.
    return EscapeValue(line);
}

std::string AutostartEntryText(const AutostartEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + EscapeValue(entry.name) + "\n";
    text += "Comment=" + EscapeValue(entry.comment) + "\n";
    text += "Icon=" + EscapeValue(entry.icon) + "\n";
    // An empty command writes no TryExec and an empty Exec value.
    if (!entry.command.empty()) {
        // A removed program leaves its entry behind: the desktop then skips it.
        text += "TryExec=" + EscapeValue(entry.command.front()) + "\n";
    }
    text += "Exec=" + ExecLine(entry.command) + "\n";
    text += "Terminal=false\nX-GNOME-Autostart-enabled=true\n";
    return text;
}

fs::path AutostartEntryPath(const fs::path& autostartFolder, std::string_view appId,
                            std::string_view instanceKey, bool usualSettingsFile) {
    std::string name(appId);
    if (!usualSettingsFile) {
        name += '-';
        name += instanceKey;
    }
    return autostartFolder / (name + ".desktop");
}

bool AutostartEnabled(const fs::path& entryFile) {
    std::error_code ec;
    // A missing file, any filesystem error or an oversized file all count as not enabled.
    if (!fs::is_regular_file(entryFile, ec) || fs::file_size(entryFile, ec) > kMaxEntryBytes ||
        ec) {
        return false;
    }
    std::ifstream in(entryFile, std::ios::binary);
    if (!in) {
        return false;
    }
    // Keys before any group header, or under another group, are ignored; a later [Desktop Entry]
    // header turns reading back on.
    bool inMainGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        if (text.starts_with('[')) {
            inMainGroup = text == "[Desktop Entry]";
            continue;
        }
        const size_t equals = text.find('=');
        if (!inMainGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        // Values are compared exactly after trimming, so "True" does not turn the entry off. A
        // file with neither key reads as enabled.
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return false;
        }
    }
    return true;
}

FileResult<> WriteAutostartEntry(const fs::path& entryFile, const AutostartEntry& entry) {
    if (FileResult<> folder = MakePrivateFolders(entryFile.parent_path()); !folder) {
        return folder;
    }
    // Readable by the session that starts it, whatever the umask.
    constexpr mode_t kEntryMode = 0644;
    return ReplaceFile(entryFile, AutostartEntryText(entry), {kEntryMode});
}

FileResult<> RemoveAutostartEntry(const fs::path& entryFile) {
    // Any unlink failure other than a missing file is returned with its errno.
    if (::unlink(entryFile.c_str()) != 0 && errno != ENOENT) {
        return FileError{FileStep::Remove, errno, entryFile};
    }
    return {};
}
