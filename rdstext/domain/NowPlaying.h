#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "rdstext/domain/TxtOptions.h"

// The pure side of the now-playing inputs (the command to the running program and the
// network input): how a received line becomes the text the pacing scrolls, how a byte
// stream is cut into bounded lines, and the limits that keep a flood harmless.

// A network line longer than this is cut; the rest of it is read and dropped.
constexpr size_t kMaxNetworkLineBytes = 1024;
// At most one network update is applied per interval; the newest one wins.
constexpr int64_t kNetworkUpdateIntervalMs = 1000;
// Refused senders and refused connections are logged at most once per interval.
constexpr int64_t kDropNoteIntervalMs = 60'000;

// The first line of `bytes` (up to the first CR or LF, at most maxBytes of it) as the
// text file's first line becomes the now-playing text: UTF-8 (with a byte order mark,
// or when the line is valid UTF-8) converted to Windows-1252, anything else taken as
// Windows-1252, then upper-cased under Windows-1252. A UTF-8 character cut by the
// bound is dropped. Not yet normalised: the pacing does that, as for the file.
[[nodiscard]] std::string NowPlayingText(std::string_view bytes, size_t maxBytes);

// A line for the log: control bytes (NUL, tab, ...) written as \xNN, the rest as is.
[[nodiscard]] std::string PrintableForLog(std::string_view text);

// Cuts a byte stream into lines ending at CR, LF or CR LF. A line keeps at most
// maxBytes; the rest of it is read and dropped, so memory stays bounded whatever a
// sender does.
class LineAssembler {
public:
    explicit LineAssembler(size_t maxBytes = kMaxNetworkLineBytes) : maxBytes_(maxBytes) {}

    struct Line {
        std::string bytes;  // without the line end
        bool cut = false;   // longer than maxBytes: cut there
    };

    // Feeds received bytes; calls onLine(Line&&) for every line they complete.
    template <typename OnLine>
    void Feed(std::string_view bytes, OnLine&& onLine) {
        for (size_t at = 0; at < bytes.size();) {
            const char c = bytes[at];
            if (afterCr_ && c == '\n') {
                afterCr_ = false;
                ++at;
                continue;
            }
            afterCr_ = false;
            if (c == '\r' || c == '\n') {
                afterCr_ = c == '\r';
                ++at;
                onLine(Take());
                continue;
            }
            const size_t end = bytes.find_first_of(std::string_view("\r\n", 2), at);
            const size_t stop = end == std::string_view::npos ? bytes.size() : end;
            const size_t room = maxBytes_ - std::min(maxBytes_, line_.size());
            const size_t take = std::min(room, stop - at);
            line_.append(bytes.substr(at, take));
            cut_ = cut_ || take < stop - at;
            pending_ = true;
            at = stop;
        }
    }

    // The end of the stream: the line that never got its line end, if any bytes came.
    [[nodiscard]] std::optional<Line> Finish();

    // Bytes of the unfinished line (at most maxBytes).
    [[nodiscard]] size_t Buffered() const { return line_.size(); }

private:
    Line Take();

    size_t maxBytes_;
    std::string line_;
    bool cut_ = false;
    bool pending_ = false;  // bytes of an unfinished line have come
    bool afterCr_ = false;  // an LF right after a CR ends nothing more
};

// At most one update per interval; an update that comes sooner waits, and a newer one
// replaces it (the newest wins). Times are milliseconds of a monotonic clock.
template <typename T>
class NewestWins {
public:
    explicit NewestWins(int64_t intervalMs = kNetworkUpdateIntervalMs) : intervalMs_(intervalMs) {}

    // The update to apply now, or nothing when it has to wait (it is then the pending one).
    [[nodiscard]] std::optional<T> Offer(T item, int64_t nowMs) {
        if (!applied_ || nowMs - lastMs_ >= intervalMs_) {
            pending_.reset();
            applied_ = true;
            lastMs_ = nowMs;
            return item;
        }
        pending_ = std::move(item);
        return std::nullopt;
    }

    // When the waiting update may be applied; nothing when none waits.
    [[nodiscard]] std::optional<int64_t> PendingDueMs() const {
        return pending_ ? std::optional<int64_t>(lastMs_ + intervalMs_) : std::nullopt;
    }

    // The waiting update once it is due.
    [[nodiscard]] std::optional<T> TakeDue(int64_t nowMs) {
        if (!pending_ || nowMs - lastMs_ < intervalMs_) {
            return std::nullopt;
        }
        lastMs_ = nowMs;
        std::optional<T> item = std::move(pending_);
        pending_.reset();
        return item;
    }

    void Reset() {
        pending_.reset();
        applied_ = false;
    }

private:
    int64_t intervalMs_;
    bool applied_ = false;  // an update has been applied, at lastMs_
    int64_t lastMs_ = 0;
    std::optional<T> pending_;
};

// A note that may be written at most once per interval; what happened in between is
// counted, so the next note can say how much was left unsaid.
class OncePerInterval {
public:
    explicit OncePerInterval(int64_t intervalMs = kDropNoteIntervalMs) : intervalMs_(intervalMs) {}

    // True when a note is due now; `unsaid` then holds how many events came since the
    // last note without one of their own.
    [[nodiscard]] bool Due(int64_t nowMs, uint64_t& unsaid) {
        if (noted_ && nowMs - lastMs_ < intervalMs_) {
            ++unsaid_;
            return false;
        }
        noted_ = true;
        lastMs_ = nowMs;
        unsaid = unsaid_;
        unsaid_ = 0;
        return true;
    }

private:
    int64_t intervalMs_;
    bool noted_ = false;
    int64_t lastMs_ = 0;
    uint64_t unsaid_ = 0;
};

// The source of the dynamic text as it stands when a text comes in from outside: that
// text stays on the air until this changes (another RT text accepted, another first line
// in the file, another file, another source chosen). Every line from the network comes
// through the now-playing door itself, so the network source has nothing more to it.
struct ChosenSource {
    enum class Kind { Typed, File, Network };
    Kind kind = Kind::Typed;
    std::string fileName;  // File: the text file
    std::string text;      // Typed: the RT text; File: the file's first line as read last

    bool operator==(const ChosenSource&) const = default;
};

// The chosen source of these settings, with the text file's first line as read last.
[[nodiscard]] ChosenSource ChosenSourceOf(const TRDSTxtOptions& options, std::string_view fileText);

// A port number as the settings and the tab hold it: valid from 1 to 65535.
[[nodiscard]] constexpr bool IsValidPort(int32_t port) {
    return port >= 1 && port <= 65535;
}
