/*
 * Reads and writes the day lists and clock times of the settings file. ParseDays splits the text
 * at commas and hands each item to ParseDayItem, which looks up the day names through DayIndex and
 * walks a range forward, wrapping after Sunday. FormatDays works the other way: it gathers runs of
 * set bits from Monday to Sunday, with no wrap, and writes each run as a range or as single days.
 * ParseClock and FormatClock convert between "HH:MM" and minutes of the day, and WeekdayOfDayCount
 * maps a day count onto the same Monday-first order.
 */
#include "schedule/domain/WeekTime.h"

#include <array>

#include "core/domain/Cp1252.h"

namespace {

// The order matches the Weekday values, so index d is both Weekday d and bit d of a DayMask.
constexpr std::array<std::string_view, kDaysPerWeek> kDayKeys = {"Mon", "Tue", "Wed", "Thu",
                                                                 "Fri", "Sat", "Sun"};
// A run of this many days or more is written as a range.
constexpr int kShortestRange = 3;

// Only spaces and tabs are trimmed; other whitespace stays and makes a name unknown.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Matching ignores case, so "mon" and "MON" both give 0; an empty or unknown name gives nothing.
[[nodiscard]] std::optional<int> DayIndex(std::string_view name) {
    name = TrimBlanks(name);
    for (int d = 0; d < kDaysPerWeek; ++d) {
        if (AsciiEqualsNoCase(name, kDayKeys[static_cast<size_t>(d)])) {
            return d;
        }
    }
    return std::nullopt;
}

// One item of a day list: a day or a range of days, which may wrap past Sunday.
[[nodiscard]] std::optional<DayMask> ParseDayItem(std::string_view item) {
    // With no dash, substr(0, npos) takes the whole item and the last day equals the first; with a
    // second dash ("Mon-Tue-Wed") the second part "Tue-Wed" is not a day name and the item fails.
    const size_t dash = item.find('-');
    const std::optional<int> first = DayIndex(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : DayIndex(item.substr(dash + 1));
    if (!first || !last) {
        return std::nullopt;
    }
    DayMask mask = 0;
    // The walk wraps modulo 7 and stops within seven steps: "Fri-Mon" sets 4, 5, 6, 0 (0x71),
    // "Tue-Mon" sets all seven, "Mon-Mon" sets one.
    for (int d = *first;; d = (d + 1) % kDaysPerWeek) {
        mask = static_cast<DayMask>(mask | (1u << static_cast<unsigned>(d)));
        if (d == *last) {
            break;
        }
    }
    return mask;
}

[[nodiscard]] bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// The remainder of a negative count can be negative, so 7 is added before the second remainder; 5
// shifts day 0 onto Saturday. For example 2 gives (2+7+5)%7 = 0, Monday, and -1 gives 11%7 = 4,
// Friday.
Weekday WeekdayOfDayCount(int64_t dayCount) {
    constexpr int64_t kSaturday = 5;
    const int64_t shifted = (dayCount % kDaysPerWeek + kDaysPerWeek + kSaturday) % kDaysPerWeek;
    return static_cast<Weekday>(shifted);
}

std::string_view DayKey(Weekday day) {
    return kDayKeys[static_cast<size_t>(day)];
}

std::optional<DayMask> ParseDays(std::string_view text) {
    // Only a blank text means every day; "Mon," has an empty last item and fails.
    if (TrimBlanks(text).empty()) {
        return kEveryDay;
    }
    DayMask mask = 0;
    while (true) {
        const size_t comma = text.find(',');
        const std::optional<DayMask> item = ParseDayItem(text.substr(0, comma));
        if (!item) {
            return std::nullopt;
        }
        // Repeated or overlapping items just OR together, so "Mon,Mon-Tue" is 0x03.
        mask = static_cast<DayMask>(mask | *item);
        if (comma == std::string_view::npos) {
            return mask;
        }
        text.remove_prefix(comma + 1);
    }
}

std::string FormatDays(DayMask days) {
    // Bits above Sunday are dropped before the test for every day.
    days &= kEveryDay;
    if (days == kEveryDay || days == 0) {
        return {};
    }
    std::string text;
    int d = 0;
    while (d < kDaysPerWeek) {
        if ((days & (1u << static_cast<unsigned>(d))) == 0) {
            ++d;
            continue;
        }
        int end = d;
        while (end + 1 < kDaysPerWeek && (days & (1u << static_cast<unsigned>(end + 1))) != 0) {
            ++end;
        }
        const auto key = [](int day) { return kDayKeys[static_cast<size_t>(day)]; };
        const auto append = [&text](std::string_view part) {
            if (!text.empty()) {
                text += ',';
            }
            text += part;
        };
        // For 0x27 (Mon, Tue, Wed, Sat) this gives "Mon-Wed,Sat"; runs do not wrap, so Sat, Sun,
        // Mon is written "Mon,Sat,Sun".
        if (end - d + 1 >= kShortestRange) {
            append(std::string(key(d)) + "-" + std::string(key(end)));
        } else {
            for (int k = d; k <= end; ++k) {
                append(key(k));
            }
        }
        d = end + 1;
    }
    return text;
}

std::optional<int> ParseClock(std::string_view text, bool allowEndOfDay) {
    text = TrimBlanks(text);
    const size_t colon = text.find(':');
    // The colon must be at index 1 or 2 with exactly two characters after it: "7:30" and "07:30"
    // pass, while "730", ":30", "123:00" and "07:3" fail.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) {
        return std::nullopt;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (i != colon && !IsDigit(text[i])) {
            return std::nullopt;
        }
    }
    int hours = 0;
    for (size_t i = 0; i < colon; ++i) {
        hours = hours * 10 + (text[i] - '0');
    }
    const int minutes = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    if (minutes > 59) {
        return std::nullopt;
    }
    const int total = hours * 60 + minutes;
    // "24:00" (1440) passes only with allowEndOfDay; "24:01" and "25:00" are past the day and fail
    // either way.
    if (total < kMinutesPerDay || (allowEndOfDay && total == kMinutesPerDay)) {
        return total;
    }
    return std::nullopt;
}

// Expects 0 to 1440 so that hours fit two digits: 450 gives "07:30".
std::string FormatClock(int minuteOfDay) {
    const int hours = minuteOfDay / 60;
    const int minutes = minuteOfDay % 60;
    std::string text(5, ':');
    text[0] = static_cast<char>('0' + hours / 10);
    text[1] = static_cast<char>('0' + hours % 10);
    text[3] = static_cast<char>('0' + minutes / 10);
    text[4] = static_cast<char>('0' + minutes % 10);
    return text;
}
