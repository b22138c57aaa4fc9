/*
 * Checks, windows and fills the rotation messages, and drives MessageRotation, which decides after
 * each pass of the scroller whether a due message or the main text comes next. The scroller calls
 * PassEnded at the end of every pass and MainTextChanged when the main text changes; Current then
 * tells it what to scroll. The pass counts in passes_ line up index for index with messages_,
 * which is why SetMessages rebuilds both together.
 */
#include "schedule/domain/Messages.h"

#include <algorithm>

#include "core/domain/Timing.h"
#include "rdstext/domain/TextShaping.h"

namespace {

// Only the last two decimal digits are used: 7 gives "07", 123 gives "23".
[[nodiscard]] std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

[[nodiscard]] std::string TimeText(const LocalMoment& now) {
    return TwoDigits(now.minuteOfDay / 60) + "." + TwoDigits(now.minuteOfDay % 60);
}

// Day and month are padded to two digits and the year is written in full: day 5 of month 3 gives
// "05/03/" followed by the year.
[[nodiscard]] std::string DateText(const LocalMoment& now) {
    const CivilDate date = CivilFromDayCount(now.dayCount);
    return TwoDigits(static_cast<int>(date.day)) + "/" + TwoDigits(static_cast<int>(date.month)) +
           "/" + std::to_string(date.year);
}

[[nodiscard]] bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::optional<Fault> MessageFault(const RotationMessage& message) {
    if (auto fault = TextFault(TextField::Message, message.Text, kMaxMessageChars, true)) {
        return fault;
    }
    if (message.Every < kMinEvery || message.Every > kMaxEvery) {
        return MakeFault(FaultKind::EveryOutOfRange, TextField::Message, {}, message.Every,
                         kMaxEvery);
    }
    if ((message.Days & kEveryDay) == 0) {
        return MakeFault(FaultKind::NoDays);
    }
    if (message.From.has_value() != message.To.has_value()) {
        return MakeFault(FaultKind::WindowHalf);
    }
    // Only From is tested here because the check above has already made both halves present or
    // both absent; an equal From and To is refused too.
    if (message.From && *message.To <= *message.From) {
        return MakeFault(FaultKind::WindowBackwards);
    }
    return std::nullopt;
}

bool MessageInWindow(const RotationMessage& message, const LocalMoment& now) {
    if (!message.Enabled || !HasDay(message.Days, now.weekday)) {
        return false;
    }
    if (message.From && message.To) {
        return *message.From <= now.minuteOfDay && now.minuteOfDay < *message.To;
    }
    return true;
}

std::string FillPlaceholders(std::string_view text, const MessageContext& context) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    // The loop stops once the output reaches the limit, but one field can push it past the limit,
    // so the result is cut back below.
    while (i < text.size() && out.size() < kMaxFilledChars) {
        const std::optional<std::string_view> field = FieldAt(text.substr(i));
        if (!field) {
            out += text[i++];
            continue;
        }
        if (*field == kNowPlayingField) {
            out += context.nowPlaying;
        } else if (*field == kTimeField) {
            out += TimeText(context.now);
        } else {
            out += DateText(context.now);
        }
        i += field->size();
    }
    if (out.size() > kMaxFilledChars) {
        out.resize(kMaxFilledChars);
    }
    return out;
}

void MessageRotation::SetMessages(std::vector<RotationMessage> messages) {
    messages_ = std::move(messages);
    passes_.assign(messages_.size(), 0);
    lastShown_.reset();
    current_.reset();
}

bool MessageRotation::Active() const {
    return std::any_of(messages_.begin(), messages_.end(),
                       [](const RotationMessage& m) { return m.Enabled; });
}

void MessageRotation::PassEnded(const MessageContext& context) {
    // A message's pass has just ended: the main text comes back for the next pass, and no pass is
    // counted for the messages.
    if (current_) {
        current_.reset();
        return;
    }
    for (int& passes : passes_) {
        // The cap keeps a message that waits out of its hours from counting without bound; at 10
        // it is due whatever its Every.
        passes = std::min(passes + 1, kMaxEvery);
    }
    const size_t count = messages_.size();
    // The search starts after the message shown last and wraps round, so messages due at the same
    // time take turns; with none shown yet it starts at the first.
    const size_t first = lastShown_ ? *lastShown_ + 1 : 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (first + k) % count;
        const RotationMessage& m = messages_[i];
        if (passes_[i] < m.Every || !MessageInWindow(m, context.now)) {
            continue;
        }
        std::string filled = FillPlaceholders(m.Text, context);
        if (IsBlank(NormalizeText(filled))) {
            continue;  // a field with nothing in it yet: it would go out as blanks
        }
        // Only the message that goes out has its count reset; a skipped one stays due at the next
        // end of a main pass.
        passes_[i] = 0;
        lastShown_ = i;
        current_ = Shown{i, std::move(filled)};
        return;
    }
}

void MessageRotation::MainTextChanged() {
    current_.reset();
}
