#include "settings/domain/DebugLog.h"
#include "core/domain/Cp1252.h"
#include "core/domain/FileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kMsPerDayInt = static_cast<int64_t>(kMsPerDay);
// Day counts of 0001-01-01 and 9999-12-31: the range of a four-digit year.
constexpr double kFirstDay = -693'593.0;
constexpr double kLastDay = 2'958'465.0;
// A whole-millisecond reading comes back from its day count a little short (float error):
// without this slack 10:59:59.999 would show as .998; a reading is never rounded up.
constexpr double kMsSlack = 0.001;

constexpr std::string_view kLogPrefix = "VexaRDS_";
constexpr std::string_view kLogSuffix = ".log";

struct LocalTime {
    int64_t year;
    unsigned month;
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
    unsigned ms;
};

[[nodiscard]] LocalTime Decode(TDateTime now) {
    if (!std::isfinite(now)) {
        now = 0.0;
    }
    now = std::clamp(now, kFirstDay - 1.0, kLastDay + 2.0);
    const double wholeDays = std::floor(now);
    auto days = static_cast<int64_t>(wholeDays);
    const double slack =
        std::max(kMsSlack, (std::nextafter(now, kLastDay + 3.0) - now) * kMsPerDay);
    auto ms = static_cast<int64_t>(std::floor((now - wholeDays) * kMsPerDay + slack));
    if (ms >= kMsPerDayInt) {
        ms -= kMsPerDayInt;
        ++days;
    }
    if (days < static_cast<int64_t>(kFirstDay)) {
        days = static_cast<int64_t>(kFirstDay);
        ms = 0;
    } else if (days > static_cast<int64_t>(kLastDay)) {
        days = static_cast<int64_t>(kLastDay);
        ms = kMsPerDayInt - 1;
    }
    const CivilDate date = CivilFromDayCount(days);
    LocalTime t{};
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    t.hour = static_cast<unsigned>(ms / 3'600'000);
    t.minute = static_cast<unsigned>(ms / 60'000 % 60);
    t.second = static_cast<unsigned>(ms / 1000 % 60);
    t.ms = static_cast<unsigned>(ms % 1000);
    return t;
}

[[nodiscard]] std::string TimeText(const LocalTime& t) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u.%03u", t.hour, t.minute, t.second, t.ms);
    return buffer;
}

// "VexaRDS_*.log" without regard to case, as the Windows wildcard matches it.
[[nodiscard]] bool IsLogFileName(std::string_view name) {
    return name.size() >= kLogPrefix.size() + kLogSuffix.size() &&
           AsciiEqualsNoCase(name.substr(0, kLogPrefix.size()), kLogPrefix) &&
           AsciiEqualsNoCase(name.substr(name.size() - kLogSuffix.size()), kLogSuffix);
}

// Ascending without regard to case; names equal but for case fall back to the bytes,
// so the order never depends on the order the folder lists them in.
[[nodiscard]] bool LessNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// An existing file is opened to append; a missing one is created new. Non-blocking,
// so that a FIFO in the file's place fails instead of hanging the program.
[[nodiscard]] int OpenLogFile(const fs::path& file) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = ::open(file.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) {
        return fd;
    }
    return ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
}

// A byte whose Windows-1252 character a reader of the log can see and tell apart.
[[nodiscard]] bool IsPrintableCp1252(unsigned char b) {
    switch (b) {
        case 0x7F:  // DEL
        case 0x81:  // the five bytes without a character
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
        case 0xA0:  // no-break space, which reads as a space
        case 0xAD:  // soft hyphen, which shows as nothing
            return false;
        default:
            return b >= 0x20;
    }
}

void AppendHexEscape(std::string& out, unsigned char b) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
}

}  // namespace

std::string ShowUnprintable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (IsPrintableCp1252(b) || c == '\r' || c == '\n') {
            shown += c;
        } else {
            AppendHexEscape(shown, b);
        }
    }
    return shown;
}

std::string Utf8ForLog(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(utf8, i, cp);
        const std::optional<char> byte = len == 0 ? std::nullopt : ToCp1252Char(cp);
        if (byte && IsPrintableCp1252(static_cast<unsigned char>(*byte))) {
            shown += *byte;
            i += len;
            continue;
        }
        for (const size_t end = i + std::max<size_t>(len, 1); i < end; ++i) {
            AppendHexEscape(shown, static_cast<unsigned char>(utf8[i]));
        }
    }
    return shown;
}

std::string LogFileName(TDateTime now) {
    const LocalTime t = Decode(now);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u_%02u", static_cast<long long>(t.year),
                  t.month, t.day, t.hour);
    std::string name(kLogPrefix);
    name += buffer;
    name += kLogSuffix;
    return name;
}

std::string FormatLogLine(TDateTime now, std::string_view text) {
    std::string line = TimeText(Decode(now));
    line += ": ";
    line += text;
    line += "\r\n";
    return line;
}

std::string MemoLine(TDateTime now, std::string_view text) {
    std::string line = TimeText(Decode(now));
    line += ": ";
    for (const char c : text) {
        if (c != '\n' && c != '\r') {
            line += c;
        }
    }
    return line;
}

void TrimLogFolder(const fs::path& dir, int maxFiles) {
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (IsLogFileName(name)) {
            names.emplace_back(name);
        }
    }
    const size_t keep = static_cast<size_t>(std::max(maxFiles, 0));
    if (names.size() > keep) {
        const auto last = names.begin() + static_cast<std::ptrdiff_t>(names.size() - keep);
        std::partial_sort(names.begin(), last, names.end(), LessNoCase);
        for (auto it = names.begin(); it != last; ++it) {
            // Flags 0, not AT_REMOVEDIR: a folder with a log file's name is counted but
            // never deleted.
            (void)::unlinkat(::dirfd(folder), it->c_str(), 0);
        }
    }
    ::closedir(folder);
}

FileResult<> AppendLogLine(const fs::path& file, std::string_view bytes,
                           const std::function<void(int ms)>& sleep) {
    int error = 0;
    for (int attempt = 0; attempt < kLogOpenAttempts; ++attempt) {
        const int fd = OpenLogFile(file);
        if (fd >= 0) {
            const bool written = WriteAll(fd, bytes);
            error = written ? 0 : errno;
            if (::close(fd) != 0 && error == 0) {
                error = errno;
            }
            if (error != 0) {
                return FileError{FileStep::Write, error, file};
            }
            return {};
        }
        error = errno;
        if (sleep) {
            sleep(kLogRetryWaitMs);
        }
    }
    return FileError{FileStep::Open, error, file};
}

void CreateLogFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
}

FileResult<> WriteLogFileLine(const fs::path& dir, TDateTime now, std::string_view text,
                              const std::function<void(int ms)>& sleep) {
    CreateLogFolder(dir);
    const fs::path file = dir / LogFileName(now);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
        TrimLogFolder(dir);
    }
    return AppendLogLine(file, FormatLogLine(now, text), sleep);
}
