#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What can be wrong with a message or a programme of the schedule, as data: the tab
// words it for the operator in the window's language, the settings file's loader for
// the log in English.

// The texts a message or a programme carries.
enum class TextField { Message, Name, PS, RT, MainText };

enum class FaultKind {
    Empty,               // a text that must be there is empty
    TooLong,             // `count` characters, more than `limit`
    SendsBlanks,         // nothing the encoder can show: it would go out as blanks
    UnknownPlaceholder,  // `detail` is "{...}" and names no field
    NoDays,              // no day of the week chosen
    BadClock,            // `detail` is no time of day (HH:MM)
    EmptySpan,           // a programme that ends when it starts
    WindowBackwards,     // a message's hours end at or before they start
    WindowHalf,          // one of a message's two hours given alone
    EveryOutOfRange,     // passes between showings outside 1 to 10 (`count`)
    PtyOutOfRange,       // a programme type outside 0 to 31 (`count`)
    BadValue,            // the settings file's `detail` cannot be read (key=value)
};

struct Fault {
    FaultKind kind = FaultKind::Empty;
    TextField field = TextField::Message;
    std::string detail;
    int64_t count = 0;
    int64_t limit = 0;

    bool operator==(const Fault&) const = default;
};

[[nodiscard]] inline Fault MakeFault(FaultKind kind, TextField field = TextField::Message,
                                     std::string detail = {}, int64_t count = 0,
                                     int64_t limit = 0) {
    return Fault{kind, field, std::move(detail), count, limit};
}

// The longest texts a message or a programme may hold, in characters: a message or a
// main text may run over several PS blocks; the PS and RT are the encoder's fields.
constexpr size_t kMaxMessageChars = 200;
constexpr size_t kMaxNameChars = 40;
constexpr size_t kMaxPsChars = 8;
constexpr size_t kMaxRtChars = 64;

// The fields a message or a main text may hold, in any case; they are filled when the
// text goes out.
constexpr std::string_view kNowPlayingField = "{nowplaying}";
constexpr std::string_view kTimeField = "{time}";
constexpr std::string_view kDateField = "{date}";

// The field that opens the text, in any case ("{NowPlaying}"), or nothing.
[[nodiscard]] std::optional<std::string_view> FieldAt(std::string_view text);
// The first "{...}" of the text that names no field, or nothing.
[[nodiscard]] std::optional<std::string> UnknownPlaceholder(std::string_view text);
// Whether the text holds a field that is filled when it goes out.
[[nodiscard]] bool HasPlaceholder(std::string_view text);

// The checks of a text for the encoder (Windows-1252 bytes, as typed): not empty, at
// most `limit` characters, and something the encoder can show; with `placeholders`, the
// fields above are allowed (and a text of fields alone may go out, once filled).
[[nodiscard]] std::optional<Fault> TextFault(TextField field, std::string_view text, size_t limit,
                                             bool placeholders);

// The fault in English, for the log.
[[nodiscard]] std::string FaultLogText(const Fault& fault);
