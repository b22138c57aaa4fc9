#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "schedule/domain/ScheduleStore.h"

// The messages and the weekly schedule as GET and PUT /api/v1/schedule carry them.
//
// A message:   {"text", "every" (1 to 10), "days": ["Mon", ...], "from", "to" ("HH:MM"
//               or null for all day), "enabled"}
// A programme: {"name", "days", "start", "end" ("HH:MM"; "24:00" is midnight at the
//               end), "ps", "rt", "pty", "tp", "ta", "text" (each null = unchanged)}
// Each row also carries "shown": the row as the tab shows it, in the caller's language;
// a PUT may send it back and it is ignored, like the other fields the program works out
// ("on_air", "next_changes", "limits").

// What a PUT asks for; a list left out stays as it is.
struct ScheduleChange {
    std::optional<std::vector<RotationMessage>> messages;
    std::optional<Schedule> entries;
    std::optional<bool> rtFixed;
};

// The lists, "RT fijo", the programme on the air at `nowMs` and the next three changes;
// the texts in the language in use (TextLanguageScope).
[[nodiscard]] QJsonObject ScheduleToJson(const ScheduleSettings& settings, bool rtFixed,
                                         int64_t nowMs);

// The change a PUT's body asks for, read field by field for the types they must have (a
// time that is no time of day is refused here, as the tab's dialogs refuse it); the rest
// of the checks are the tab's, on the whole lists (FindListsFault). Nothing, and the
// first problem as its text and the field ("programmes[2].start"), when it cannot be read.
[[nodiscard]] std::optional<ScheduleChange> ScheduleChangeFromJson(
    const QJsonObject& body, std::pair<QString, QString>* problem);

// The field of a list's fault, as a ScheduleChangeFromJson problem names it.
[[nodiscard]] QString ListsFaultField(const ListsFault& fault);
