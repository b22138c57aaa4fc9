#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/domain/Messages.h"
#include "schedule/domain/Schedule.h"
#include "settings/domain/IniFile.h"

// The messages and the schedule in the settings file, one section each, numbered from 1:
//
//   [Message1]   Text, Every (1 to 10), Days ("Mon,Tue" or "Mon-Fri", empty = every
//                day), From and To (HH:MM, empty = all day), Enabled
//   [Schedule1]  Name, Days, Start, End (HH:MM), and what it sets: PS, RT, PTY, TP, TA,
//                Text (each left out, or empty, = unchanged)
//
// Texts go through the file's encoding like the text tab's (Windows-1252 in memory).
// A file without these sections has no messages and no schedule.

constexpr std::string_view kMessageSectionPrefix = "Message";
constexpr std::string_view kScheduleSectionPrefix = "Schedule";
// What the program put on the air and what it covered, so that a restart can give the
// encoder the tabs' values back once the programme is over.
constexpr std::string_view kScheduleOnAirSection = "Schedule On Air";

struct ScheduleSettings {
    std::vector<RotationMessage> messages;
    Schedule entries;

    bool operator==(const ScheduleSettings&) const = default;
};

// Reads the numbered sections in the order of their numbers (gaps allowed). A section
// that cannot be used (a value that cannot be read, a fault of MessageFault or
// EntryFault, a programme that overlaps one read before it, one beyond the most the
// program holds, a number written oddly) is left out, with one line in `problems`
// naming it and why; the rest load. A header repeated is read as one section, as the
// file's rules say, and noted; keys the program does not know are ignored, and noted
// once per section.
[[nodiscard]] ScheduleSettings LoadScheduleSettings(const IniFile& ini,
                                                    std::vector<std::string>& problems);

// Writes the lists as [Message1].. and [Schedule1].., in place where the sections are,
// and removes the numbered sections beyond them (and any left out when the file was
// read), so that what was removed in the tab stays removed.
void StoreScheduleSettings(IniFile& ini, const ScheduleSettings& settings);

// The programme the program last put on the air: its name and start, and the tabs'
// values of the fields it covers. Nothing when none is on the air.
struct OnAirRecord {
    std::string name;
    int64_t startMs = 0;
    ProgrammeValues base;

    bool operator==(const OnAirRecord&) const = default;
};
[[nodiscard]] std::optional<OnAirRecord> LoadOnAir(const IniFile& ini);
// Writes the record, or removes the section when there is none.
void StoreOnAir(IniFile& ini, const std::optional<OnAirRecord>& record);
