#include "core/domain/FileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kTempNameAttempts = 100;
constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kWriteChunkBytes = 256 * 1024;
constexpr size_t kCopyChunkBytes = 64 * 1024;

// Collects the bytes in chunks and writes each to the descriptor: a large file costs a
// chunk of memory, not a copy of it.
class ChunkWriter {
public:
    explicit ChunkWriter(int fd) : fd_(fd) { buffer_.reserve(kWriteChunkBytes); }
    void operator()(std::string_view bytes) {
        written_ += bytes.size();
        if (buffer_.empty() && bytes.size() >= kWriteChunkBytes) {
            ok_ = ok_ && WriteAll(fd_, bytes);
            return;
        }
        buffer_.append(bytes);
        if (buffer_.size() >= kWriteChunkBytes) {
            Flush();
        }
    }
    [[nodiscard]] bool Finish() {
        Flush();
        return ok_;
    }
    [[nodiscard]] uintmax_t Written() const { return written_; }

private:
    void Flush() {
        ok_ = ok_ && WriteAll(fd_, buffer_);
        buffer_.clear();
    }
    int fd_;
    std::string buffer_;
    uintmax_t written_ = 0;
    bool ok_ = true;
};

[[nodiscard]] fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

[[nodiscard]] std::string TempPrefixFor(const fs::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += kTempInfix;
    return prefix;
}

[[nodiscard]] fs::path TempPathFor(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name = TempPrefixFor(target);
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter++);
    return FolderOf(target) / name;
}

// The process that wrote a temporary file "<prefix><pid>-<n>", when the name is one.
[[nodiscard]] std::optional<pid_t> TempFileWriter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1))) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc{} || end != name.data() + dash || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// Temporary files of writes that were killed part-way: their writer no longer runs.
void RemoveStaleTempFiles(const fs::path& target) {
    DIR* dir = ::opendir(FolderOf(target).c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = TempPrefixFor(target);
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<pid_t> writer = TempFileWriter(entry->d_name, prefix);
        if (!writer || *writer == self || ::kill(*writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Writing through a symbolic link goes into the file it names, keeping the link.
[[nodiscard]] fs::path WriteTarget(const fs::path& path) {
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);
    if (ec) {
        target = path;
    }
    return target;
}

// Root passes every permission check, so a file without any write bit counts as
// read-only for everybody, as it does for the operator on Windows.
[[nodiscard]] bool IsWritableFile(const fs::path& path, const struct stat& st) {
    return ::access(path.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

// A new temporary file beside `target`, under a name nobody else uses; -1 when none could
// be made, with errno telling why.
[[nodiscard]] int CreateTempFile(const fs::path& target, fs::path& temp) {
    int fd = -1;
    for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
        temp = TempPathFor(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    return fd;
}

// Writes what `emit` gives to `fd`, flushes it to the disk and closes it; the errno of
// the first failure, 0 when done.
[[nodiscard]] int WriteAndClose(int fd, const std::function<void(const ByteSink&)>& emit) {
    ChunkWriter writer(fd);
    emit([&writer](std::string_view bytes) { writer(bytes); });
    int error = 0;
    if (!writer.Finish() || ::fsync(fd) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// The whole content of an open file from its start; nullopt on a read failure.
[[nodiscard]] std::optional<std::string> ReadWhole(int fd) {
    std::string bytes;
    std::string chunk(kCopyChunkBytes, '\0');
    for (;;) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<size_t>(n));
    }
}

// Copies `size` bytes at `from` to the file's start; `from` lies after them, so a copy
// front to back never reads a byte it has already overwritten.
[[nodiscard]] bool MoveToFront(int fd, uintmax_t from, uintmax_t size) {
    std::string chunk(kCopyChunkBytes, '\0');
    for (uintmax_t done = 0; done < size;) {
        const auto want = static_cast<size_t>(std::min<uintmax_t>(chunk.size(), size - done));
        const ssize_t n = ::pread(fd, chunk.data(), want, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return false;
        }
        for (ssize_t put = 0; put < n;) {
            const ssize_t w = ::pwrite(fd, chunk.data() + put, static_cast<size_t>(n - put),
                                       static_cast<off_t>(done + static_cast<uintmax_t>(put)));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w < 0) {
                return false;
            }
            put += w;
        }
        done += static_cast<uintmax_t>(n);
    }
    return true;
}

// Puts the old bytes back as they were, after a rewrite that failed half-way.
void Restore(int fd, std::string_view old) {
    for (size_t put = 0; put < old.size();) {
        const ssize_t w = ::pwrite(fd, old.data() + put, old.size() - put, static_cast<off_t>(put));
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            break;
        }
        put += static_cast<size_t>(w);
    }
    // Best effort: the write above is what matters, and nothing more can be done here.
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(old.size()));
    ::fsync(fd);
}

// Where the folder refuses new files: the file itself, written over. It must never hold
// less than the old text: the new text goes past the old end first, taking the room it
// needs while the old bytes stay untouched (a full disk then costs nothing but the
// attempt), and only then moves to the front. Any failure puts the old bytes back.
[[nodiscard]] FileResult<> WriteInPlace(const fs::path& path, const fs::path& target,
                                        const std::function<void(const ByteSink&)>& emit) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return FileError{FileStep::Open, errno, path};
    }
    const std::optional<std::string> old = ReadWhole(fd);
    if (!old) {
        const int error = errno;
        ::close(fd);
        return FileError{FileStep::Open, error, path};
    }
    int error = 0;
    ChunkWriter writer(fd);
    if (::lseek(fd, static_cast<off_t>(old->size()), SEEK_SET) < 0) {
        error = errno;
    } else {
        emit([&writer](std::string_view bytes) { writer(bytes); });
        if (!writer.Finish() || ::fsync(fd) != 0 ||
            !MoveToFront(fd, old->size(), writer.Written()) ||
            ::ftruncate(fd, static_cast<off_t>(writer.Written())) != 0 || ::fsync(fd) != 0) {
            error = errno != 0 ? errno : EIO;
        }
    }
    if (error != 0) {
        Restore(fd, *old);
        ::close(fd);
        return FileError{FileStep::Write, error, path};
    }
    if (::close(fd) != 0) {
        return FileError{FileStep::Write, errno, path};
    }
    return {};
}

// The old file's place is taken only by a file the new one may replace.
[[nodiscard]] FileResult<> CheckReplaceable(const fs::path& path, const fs::path& target,
                                            const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return FileError{FileStep::Find, EISDIR, path};
    }
    if (!S_ISREG(st.st_mode)) {
        return FileError{FileStep::Find, EINVAL, path};
    }
    if (!IsWritableFile(target, st)) {
        return FileError{FileStep::Write, EACCES, path};
    }
    return {};
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

FileResult<> ReplaceFile(const fs::path& path, std::string_view bytes,
                         const ReplaceOptions& options) {
    return ReplaceFileWith(
        path, [bytes](const ByteSink& sink) { sink(bytes); }, options);
}

FileResult<> ReplaceFileWith(const fs::path& path, const std::function<void(const ByteSink&)>& emit,
                             const ReplaceOptions& options) {
    const fs::path target = WriteTarget(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (FileResult<> replaceable = CheckReplaceable(path, target, st); !replaceable) {
            return replaceable;
        }
    }
    RemoveStaleTempFiles(target);

    fs::path temp;
    const int fd = CreateTempFile(target, temp);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            return WriteInPlace(path, target, emit);
        }
        return FileError{FileStep::Write, error, path};
    }
    if (options.mode) {
        (void)::fchmod(fd, *options.mode);
    } else if (exists) {
        // The new file takes the place of the old one: same owner, same permissions.
        // Only root may give a file away: another user's new file keeps its own owner.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            errno = 0;
        }
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    if (const int error = WriteAndClose(fd, emit); error != 0) {
        ::unlink(temp.c_str());
        return FileError{FileStep::Write, error, path};
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return FileError{FileStep::Replace, error, path};
    }
    SyncFolder(FolderOf(target));
    return {};
}
