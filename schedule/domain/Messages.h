#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/domain/Checks.h"
#include "schedule/domain/LocalTime.h"
#include "schedule/domain/WeekTime.h"

// Messages between passes of the main text in dynamic mode: the slogan, the phone
// number for requests, the website. Each goes out after every N passes of the main
// text, on its days and within its hours, through the same scroll mode and seconds per
// block as the main text.

struct RotationMessage {
    std::string
        Text;       // Windows-1252 as typed; {nowplaying}, {time}, {date} filled when it goes out
    int Every = 1;  // passes of the main text between two showings, 1 to 10
    DayMask Days = kEveryDay;
    std::optional<int> From;  // minutes of the day: shown from (inclusive) ...
    std::optional<int> To;    // ... to (exclusive, up to 1440); both or neither
    bool Enabled = true;

    bool operator==(const RotationMessage&) const = default;
};

constexpr size_t kMaxMessages = 20;
constexpr int kMinEvery = 1;
constexpr int kMaxEvery = 10;

// The checks of one message: a text the encoder can show (fields allowed), a number of
// passes from 1 to 10, days, and hours that end after they start.
[[nodiscard]] std::optional<Fault> MessageFault(const RotationMessage& message);

// Whether the message may go out at that moment of the wall clock (switched on, its day,
// its hours).
[[nodiscard]] bool MessageInWindow(const RotationMessage& message, const LocalMoment& now);

// What the fields are filled with: the now-playing text (Windows-1252) and the wall clock.
struct MessageContext {
    std::string nowPlaying;
    LocalMoment now;
};

// The text with {nowplaying} as the now-playing text, {time} as HH.MM and {date} as
// DD/MM/YYYY (the encoder's alphabet has no colon). The result is at most
// kMaxFilledChars long.
constexpr size_t kMaxFilledChars = 1024;
[[nodiscard]] std::string FillPlaceholders(std::string_view text, const MessageContext& context);

// Which text the scroller is on: the main text, or a message between two of its passes.
//
// Each pass of the main text that ends counts one pass for every message; then the next
// message due, looking round the list from the one after the message shown last, goes
// out: one whose count has reached its Every, that is switched on, on its day and in its
// hours, and whose filled text is not blank. Its count starts again. After its own pass
// the main text comes back. So with A every pass and B every two, the passes go
// main, A, main, B, main, A...; a message out of its hours waits with its count kept.
// A change of the main text (a new now-playing line, a programme's own text) takes
// over at once, also from a message being scrolled.
class MessageRotation {
public:
    // A new list: every count starts from nought and the main text is on.
    void SetMessages(std::vector<RotationMessage> messages);
    [[nodiscard]] const std::vector<RotationMessage>& Messages() const { return messages_; }
    // Whether any message is switched on: only then does the rotation change anything.
    [[nodiscard]] bool Active() const;

    // The message being scrolled and its filled text; nothing while the main text is on.
    struct Shown {
        size_t index = 0;
        std::string text;
    };
    [[nodiscard]] const std::optional<Shown>& Current() const { return current_; }

    // The pass of what was being scrolled has ended (its last block went out).
    void PassEnded(const MessageContext& context);
    // The main text changed: it takes over.
    void MainTextChanged();

private:
    std::vector<RotationMessage> messages_;
    std::vector<int> passes_;  // passes of the main text since each message went out
    std::optional<size_t> lastShown_;
    std::optional<Shown> current_;
};
