#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Days of the week and times of day as the settings file writes them: "Mon-Fri",
// "Sat,Sun", "07:30".

constexpr int kDaysPerWeek = 7;
constexpr int kMinutesPerDay = 24 * 60;

// Monday is 0, Sunday 6.
enum class Weekday : uint8_t { Mon, Tue, Wed, Thu, Fri, Sat, Sun };

// A set of weekdays: bit d stands for Weekday d.
using DayMask = uint8_t;
constexpr DayMask kEveryDay = 0x7F;

[[nodiscard]] constexpr DayMask DayBit(Weekday day) {
    return static_cast<DayMask>(1u << static_cast<unsigned>(day));
}
[[nodiscard]] constexpr bool HasDay(DayMask days, Weekday day) {
    return (days & DayBit(day)) != 0;
}

// The weekday of a day count (0 is 1899-12-30, a Saturday).
[[nodiscard]] Weekday WeekdayOfDayCount(int64_t dayCount);

// "Mon", "Tue", ... as the settings file writes them.
[[nodiscard]] std::string_view DayKey(Weekday day);

// Day names ("Mon", any case) and ranges ("Mon-Fri", "Fri-Mon" across the weekend)
// separated by commas, blanks allowed around them; an empty text is every day. Nothing
// for anything else (an unknown name, an empty item).
[[nodiscard]] std::optional<DayMask> ParseDays(std::string_view text);
// The shortest form ParseDays reads back: "" for every day, runs of three or more days
// as ranges ("Mon-Fri", "Mon-Wed,Sat"). A mask without days gives "".
[[nodiscard]] std::string FormatDays(DayMask days);

// "H:MM" or "HH:MM", 00:00 to 23:59, as minutes of the day; with `allowEndOfDay`, "24:00"
// too (1440), for the end of a span that reaches midnight. Nothing for anything else.
[[nodiscard]] std::optional<int> ParseClock(std::string_view text, bool allowEndOfDay = false);
// "HH:MM"; 1440 is "24:00".
[[nodiscard]] std::string FormatClock(int minuteOfDay);
