#include "rdstext/domain/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>

#include "core/domain/Cp1252.h"

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'a'; c <= 'z'; ++c) {
        table[c] = static_cast<unsigned char>(c - 0x20);
    }
    for (int c = 0xE0; c <= 0xFE; ++c) {
        if (c != 0xF7) {  // the division sign
            table[c] = static_cast<unsigned char>(c - 0x20);
        }
    }
    table[0x9A] = 0x8A;  // š Š
    table[0x9C] = 0x8C;  // œ Œ
    table[0x9E] = 0x8E;  // ž Ž
    table[0xFF] = 0x9F;  // ÿ Ÿ
    return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

constexpr double kSecondsPerDay = kMsPerDay / 1000.0;

// True when tail is the start of a well-formed UTF-8 sequence that lacks bytes.
bool IsCutUtf8Sequence(std::string_view tail) {
    const auto lead = static_cast<unsigned char>(tail[0]);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;    // no overlong forms
        high = lead == 0xED ? 0x9F : high;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;  // nothing above U+10FFFF
    } else {
        return false;
    }
    if (tail.size() >= length) {
        return false;
    }
    for (size_t i = 1; i < tail.size(); ++i) {
        const auto b = static_cast<unsigned char>(tail[i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) {
            return false;
        }
    }
    return true;
}

// The number of bytes at the end of s that form a UTF-8 sequence cut short, or 0.
size_t CutSequenceLength(std::string_view s) {
    for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
        if (IsCutUtf8Sequence(s.substr(s.size() - back))) {
            return back;
        }
    }
    return 0;
}

// Linux writers use UTF-8 and Windows ones Windows-1252; a line that is well-formed
// UTF-8 is almost never meant as Windows-1252.
std::string LineToCp1252(std::string_view line, bool cutAtBound) {
    const bool bom = line.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    std::string_view body = bom ? line.substr(kUtf8Bom.size()) : line;
    if (cutAtBound) {
        body.remove_suffix(CutSequenceLength(body));
    }
    if (bom || IsValidUtf8(body)) {
        return Utf8ToCp1252(body);
    }
    return std::string(line);
}

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

enum class LineEncoding { Bytes, Utf16Le, Utf16Be };

constexpr size_t kSniffedBytes = 256;

// UTF-16 without a byte order mark, as text editors tell it: text in Windows-1252 or
// UTF-8 holds no NUL bytes, while UTF-16 text of mostly Latin letters has a zero byte in
// every other place: the second of each pair in little endian, the first in big endian.
[[nodiscard]] LineEncoding SniffUtf16(std::string_view start) {
    const size_t pairs = std::min(start.size(), kSniffedBytes) / 2;
    // Per byte order: zero bytes where a Latin letter's high byte stands, and whether
    // every pair is a possible code unit of it (a zero on the other side, or a CR or LF
    // without its zero, says it is not).
    size_t highZeros[2] = {0, 0};
    bool possible[2] = {true, true};
    for (size_t i = 0; i < pairs; ++i) {
        const char first = start[2 * i];
        const char second = start[2 * i + 1];
        const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
        highZeros[0] += second == '\0' ? 1 : 0;  // little endian: high byte second
        highZeros[1] += first == '\0' ? 1 : 0;
        possible[0] = possible[0] && first != '\0' && !(isBreak(first) && second != '\0');
        possible[1] = possible[1] && second != '\0' && !(isBreak(second) && first != '\0');
    }
    if (pairs >= 2 && possible[0] && highZeros[0] * 2 >= pairs) {
        return LineEncoding::Utf16Le;
    }
    if (pairs >= 2 && possible[1] && highZeros[1] * 2 >= pairs) {
        return LineEncoding::Utf16Be;
    }
    return LineEncoding::Bytes;
}

struct StartOfText {
    LineEncoding encoding = LineEncoding::Bytes;
    size_t bomSize = 0;
};

[[nodiscard]] StartOfText EncodingOf(std::string_view start) {
    if (start.starts_with(kUtf16LeBom)) {
        return {LineEncoding::Utf16Le, kUtf16LeBom.size()};
    }
    if (start.starts_with(kUtf16BeBom)) {
        return {LineEncoding::Utf16Be, kUtf16BeBom.size()};
    }
    return {SniffUtf16(start), 0};
}

[[nodiscard]] char16_t Utf16Unit(std::string_view bytes, size_t at, LineEncoding encoding) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return encoding == LineEncoding::Utf16Le ? char16_t(first | (second << 8))
                                             : char16_t((first << 8) | second);
}

// Where the first line ends, searching from `from`: the first CR or LF byte, or in
// UTF-16 the first CR or LF code unit (its bytes may be part of other characters).
[[nodiscard]] size_t FindLineEnd(std::string_view bytes, size_t from, StartOfText text) {
    const LineEncoding encoding = text.encoding;
    if (encoding == LineEncoding::Bytes) {
        return bytes.find_first_of(std::string_view("\r\n"), from);
    }
    for (size_t at = std::max<size_t>(from & ~size_t{1}, text.bomSize); at + 1 < bytes.size();
         at += 2) {
        const char16_t unit = Utf16Unit(bytes, at, encoding);
        if (unit == u'\r' || unit == u'\n') {
            return at;
        }
    }
    return std::string::npos;
}

// UTF-16 code units (after the byte order mark) to Windows-1252; unpaired surrogates and
// characters without a Windows-1252 form become their nearest one, a cut last unit is
// dropped.
std::string Utf16ToCp1252(std::string_view bytes, LineEncoding encoding) {
    std::string out;
    out.reserve(bytes.size() / 2);
    size_t at = 0;
    while (at + 1 < bytes.size()) {
        char32_t cp = Utf16Unit(bytes, at, encoding);
        at += 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (at + 1 >= bytes.size()) {
                break;  // the pair was cut at the bound
            }
            const char16_t low = Utf16Unit(bytes, at, encoding);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        out += ToCp1252Nearest(cp);
    }
    return out;
}

[[nodiscard]] FileIdentity IdentityOf(const struct stat& info) {
#ifdef __APPLE__
    const timespec modified = info.st_mtimespec;
    const timespec changed = info.st_ctimespec;
#else
    const timespec modified = info.st_mtim;
    const timespec changed = info.st_ctim;
#endif
    FileIdentity identity;
    identity.touchedAfterWrite =
        changed.tv_sec > modified.tv_sec ||
        (changed.tv_sec == modified.tv_sec && changed.tv_nsec > modified.tv_nsec);
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.size = static_cast<int64_t>(info.st_size);
    identity.modifiedNs = static_cast<int64_t>(modified.tv_sec) * 1'000'000'000 + modified.tv_nsec;
    return identity;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string UpperCp1252(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    }
    return text;
}

std::optional<TDateTime> FileModificationTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
#ifdef __APPLE__
    const timespec modified = info.st_mtimespec;
#else
    const timespec modified = info.st_mtim;
#endif
    std::tm local{};
    if (::localtime_r(&modified.tv_sec, &local) == nullptr) {
        return std::nullopt;
    }
    const int64_t day =
        DayCountFromCivil(int64_t{local.tm_year} + 1900, static_cast<unsigned>(local.tm_mon + 1),
                          static_cast<unsigned>(local.tm_mday));
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                           static_cast<double>(modified.tv_nsec) / 1e9;
    return static_cast<double>(day) + seconds / kSecondsPerDay;
}

FileResult<FileIdentity> LookAtFile(const std::filesystem::path& path) {
    struct stat info {};
    if (path.empty()) {
        return FileError{FileStep::Find, ENOENT, path};
    }
    if (::stat(path.c_str(), &info) != 0) {
        return FileError{FileStep::Find, errno, path};
    }
    if (S_ISDIR(info.st_mode)) {
        return FileError{FileStep::Find, EISDIR, path};
    }
    if (!S_ISREG(info.st_mode)) {
        return FileError{FileStep::Find, EINVAL, path};
    }
    return IdentityOf(info);
}

int64_t MsSinceModified(const FileIdentity& identity) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return (nowNs - identity.modifiedNs) / 1'000'000;
}

FileResult<FirstLine> ReadFirstLine(const std::filesystem::path& path, size_t maxBytes) {
    // Non-blocking, so that a FIFO named as the file cannot stall the program.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        return FileError{FileStep::Open, errno, path};
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return FileError{FileStep::Read, errno, path};
    }
    if (S_ISDIR(info.st_mode)) {
        return FileError{FileStep::Read, EISDIR, path};
    }
    if (!S_ISREG(info.st_mode)) {
        return FileError{FileStep::Read, EINVAL, path};
    }

    std::string bytes;
    size_t lineEnd = std::string::npos;
    StartOfText text;
    while (bytes.size() < maxBytes && lineEnd == std::string::npos) {
        const size_t start = bytes.size();
        const size_t wanted = std::min(maxBytes - start, kMaxFirstLineBytes);
        bytes.resize(start + wanted);
        const ssize_t got = ::read(file.get(), bytes.data() + start, wanted);
        if (got < 0) {
            const int error = errno;
            bytes.resize(start);
            if (error == EINTR) {
                continue;
            }
            return FileError{FileStep::Read, error, path};
        }
        bytes.resize(start + static_cast<size_t>(got));
        if (got == 0) {
            break;
        }
        if (start == 0) {
            text = EncodingOf(bytes);
        }
        lineEnd = FindLineEnd(bytes, start, text);
    }

    const bool cutAtBound = lineEnd == std::string::npos && bytes.size() >= maxBytes;
    std::string_view line(bytes);
    if (lineEnd != std::string::npos) {
        line = line.substr(0, lineEnd);
    }
    if (::fstat(file.get(), &info) != 0) {
        return FileError{FileStep::Read, errno, path};
    }
    FirstLine result;
    result.complete = lineEnd != std::string::npos;
    result.identity = IdentityOf(info);
    result.line = text.encoding == LineEncoding::Bytes
                      ? LineToCp1252(line, cutAtBound)
                      : Utf16ToCp1252(line.substr(text.bomSize), text.encoding);
    return result;
}
