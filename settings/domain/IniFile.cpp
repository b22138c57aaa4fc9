#include "settings/domain/IniFile.h"
#include "settings/domain/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <vector>

// No conversion: values stay the file's 8-bit bytes. Debian's header hides the template
// bodies behind SI_IMPLEMENTATION; compiled here, nothing is left to link.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace fs = std::filesystem;

namespace {

constexpr int kTempNameAttempts = 100;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

[[nodiscard]] bool IsBlankChar(char c) {
    return c == ' ' || c == '\t';
}
[[nodiscard]] bool IsCommentChar(char c) {
    return c == ';' || c == '#';
}

[[nodiscard]] std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

[[nodiscard]] IniError ReadError(const fs::path& path, std::string_view reason) {
    return IniError("Unable to read " + path.string() + ": " + std::string(reason));
}

[[nodiscard]] IniError WriteError(const fs::path& path) {
    return IniError("Unable to write to " + path.string());
}

// The library parses C strings (a NUL would end the file: it reads as a space) and takes
// the lines after an unclosed "[" into the section name (such a line is blanked, ignored).
[[nodiscard]] std::string ParseableText(std::string_view bytes) {
    std::string text(bytes);
    size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            if (text[end] == '\0') {
                text[end] = ' ';
            }
            ++end;
        }
        size_t first = pos;
        while (first < end && IsBlankChar(text[first])) {
            ++first;
        }
        if (first < end && text[first] == '[' &&
            std::string_view(text).substr(first, end - first).find(']') == std::string::npos) {
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(first),
                      text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        }
        pos = end + 1;
    }
    return text;
}

// A UTF-16 signature followed by the NUL bytes that every UTF-16 INI file holds (its
// "=" and line ends are 16-bit); an 8-bit file may well start with the bytes of "þÿ".
[[nodiscard]] bool IsUtf16(std::string_view bytes) {
    const std::string_view signature = bytes.substr(0, 2);
    return (signature == "\xFF\xFE" || signature == "\xFE\xFF") &&
           bytes.find('\0') != std::string_view::npos;
}

// A value must stay on its own line, or it could write other keys into the file.
[[nodiscard]] std::string SingleLine(std::string_view value) {
    std::string text(value);
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return text;
}

void CheckName(std::string_view name, std::string_view forbidden) {
    if (name.find_first_of(forbidden) != std::string_view::npos) {
        throw std::invalid_argument("Invalid INI section or key name: " + std::string(name));
    }
}

// Comment lines after the last section or key. The INI library keeps a comment only
// together with the entry that follows it, so these would be lost on saving.
[[nodiscard]] std::vector<std::string> TrailingComments(std::string_view text) {
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
    }
    std::vector<std::string_view> tail;
    bool inFileComment = true;  // the library keeps the comment block opening the file
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) {
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        }

        if (inFileComment && !line.empty() && IsCommentChar(line.front())) {
            continue;
        }
        inFileComment = false;
        size_t first = 0;
        while (first < line.size() && IsBlankChar(line[first])) {
            ++first;
        }
        if (first == line.size()) {
            tail.push_back({});
        } else if (IsCommentChar(line[first])) {
            tail.push_back(line);
        } else {
            tail.clear();
        }
    }
    auto first = tail.begin();
    while (first != tail.end() && first->empty()) {
        ++first;
    }
    auto last = tail.end();
    while (last != first && (last - 1)->empty()) {
        --last;
    }
    return {first, last};
}

// Root passes every permission check, so a file without any write bit counts as
// read-only for everybody, as it does for the operator on Windows.
[[nodiscard]] bool IsWritableFile(const fs::path& path, const struct stat& st) {
    return ::access(path.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

// Used only when the folder refuses new files but the file itself may be written:
// not crash-safe, but the operator's settings still get saved.
[[nodiscard]] bool WriteInPlace(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    const bool ok = WriteAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
                    ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

[[nodiscard]] fs::path TempPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    return folder / name;
}

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        uint64_t value = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (ec != std::errc{} || end != digits.data() + digits.size() || value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct IniFile::Impl {
    CSimpleIniA ini{/*utf8*/ false, /*multiKey*/ true, /*multiLine*/ false};
    std::vector<std::string> trailingComments;
    bool hasFileComment = false;  // the library keeps comment lines opening the file apart

    Impl() { ini.SetSpaces(false); }
};

IniFile::IniFile() : impl_(std::make_unique<Impl>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::LoadFromBytes(std::string_view bytes) {
    if (IsUtf16(bytes)) {
        throw IniError("UTF-16 text is not supported");
    }
    auto fresh = std::make_unique<Impl>();
    const std::string text = ParseableText(bytes);
    if (fresh->ini.LoadData(text) < 0) {
        throw IniError("Out of memory");
    }
    // "[]" opens the nameless section of the keys above the first header; left empty,
    // it would save as nothing but blank lines at the top of the file.
    if (fresh->ini.GetSectionSize("") == 0) {
        fresh->ini.Delete("", nullptr);
    }
    fresh->trailingComments = TrailingComments(text);
    const std::string_view body =
        std::string_view(text).substr(text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0);
    fresh->hasFileComment = !body.empty() && IsCommentChar(body.front());
    impl_ = std::move(fresh);
}

void IniFile::Load(const fs::path& path) {
    // Non-blocking so that a FIFO in the file's place cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            impl_ = std::make_unique<Impl>();
            return;
        }
        throw ReadError(path, ErrnoText(error));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw ReadError(path, ErrnoText(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        throw ReadError(path, S_ISDIR(st.st_mode) ? "it is a folder" : "not a regular file");
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxIniFileBytes) {
        throw ReadError(path, "the file is too large");
    }

    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ReadError(path, ErrnoText(errno));
        }
        if (n == 0) {
            break;
        }
        if (bytes.size() + static_cast<size_t>(n) > kMaxIniFileBytes) {
            throw ReadError(path, "the file is too large");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    try {
        LoadFromBytes(bytes);
    } catch (const IniError& e) {
        throw ReadError(path, e.what());
    }
}

std::string IniFile::ToBytes() const {
    std::string body;
    // A UTF-8 signature found on loading is written back, so the file keeps its kind.
    if (impl_->ini.Save(body, impl_->ini.IsUnicode()) < 0) {
        throw IniError("Out of memory");
    }
    // A blank line first, so that a key starting with the bytes of a UTF-8 signature, or
    // the comment of the first section, does not read back as the file's own.
    const bool isUnicode = impl_->ini.IsUnicode();
    const size_t start = (isUnicode && body.starts_with(kUtf8Bom)) ? kUtf8Bom.size() : 0;
    const std::string_view first = std::string_view(body).substr(start);
    if ((!isUnicode && first.starts_with(kUtf8Bom)) ||
        (!impl_->hasFileComment && !first.empty() && IsCommentChar(first.front()))) {
        body.insert(body.begin() + static_cast<std::ptrdiff_t>(start), '\n');
    }
    if (!impl_->trailingComments.empty()) {
        if (!body.empty()) {
            body += '\n';
        }
        for (const std::string& line : impl_->trailingComments) {
            body += line;
            body += '\n';
        }
    }
    std::string crlf;
    crlf.reserve(body.size() + body.size() / 16);
    for (const char c : body) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

void IniFile::Save(const fs::path& path) const {
    const std::string bytes = ToBytes();

    // Save through a symbolic link into the file it names, keeping the link.
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);
    if (ec) {
        target = path;
    }

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || !IsWritableFile(target, st))) {
        throw WriteError(path);
    }

    fs::path temp;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
        temp = TempPathFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        openError = errno;
        if (fd < 0 && openError != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        if (exists && (openError == EACCES || openError == EPERM) && WriteInPlace(target, bytes)) {
            return;
        }
        throw WriteError(path);
    }

    if (exists) {
        // The new file takes the place of the old one: same owner, same permissions.
        (void)::fchown(fd, st.st_uid, st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw WriteError(path);
    }
    SyncFolder(target.has_parent_path() ? target.parent_path() : fs::path("."));
}

std::optional<std::string> IniFile::ReadValue(std::string_view section,
                                              std::string_view key) const {
    const std::string s(section);
    const std::string k(key);
    const char* value = impl_->ini.GetValue(s.c_str(), k.c_str(), nullptr);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    std::optional<std::string> value = ReadValue(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
    const std::optional<std::string> value = ReadValue(section, key);
    if (!value) {
        return defaultValue;
    }
    return ParseIniInteger(*value).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::optional<std::string> value = ReadValue(section, key);
    if (!value) {
        return defaultValue;
    }
    const std::optional<int32_t> number = ParseIniInteger(*value);
    return number ? *number != 0 : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckName(section, std::string_view("]\r\n\0", 4));
    CheckName(key, std::string_view("=\r\n\0", 4));
    // Such a key would read back as a comment, a section or another key.
    if (key.empty() || key.front() == '[' || IsCommentChar(key.front()) ||
        IsBlankChar(key.front()) || IsBlankChar(key.back())) {
        throw std::invalid_argument("Invalid INI key name: " + std::string(key));
    }
    const std::string s(section);
    const std::string k(key);
    const std::string v = SingleLine(value);
    if (impl_->ini.SetValue(s.c_str(), k.c_str(), v.c_str(), nullptr, /*forceReplace*/ true) < 0) {
        throw IniError("Out of memory");
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}
