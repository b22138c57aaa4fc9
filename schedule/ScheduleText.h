#pragma once

#include <QString>

#include "schedule/domain/Messages.h"
#include "schedule/domain/Schedule.h"

// The schedule and the messages in the window's language: the tab's tables, its next
// changes, the refusals of its dialogs, and what `vexa-rds --schedule` prints.

// "lunes" ... "domingo".
[[nodiscard]] QString DayName(Weekday day);
// "lun" ... "dom".
[[nodiscard]] QString DayShortName(Weekday day);
// "todos los días", "lun–vie", "lun, mié, vie", "lun–vie, dom".
[[nodiscard]] QString DaysText(DayMask days);
// "07:00–10:00"; "todo el día" without hours.
[[nodiscard]] QString HoursText(std::optional<int> from, std::optional<int> to);

// What a programme sets: "PS MANANA · PTY Noticias · TA sí"; "—" when nothing.
[[nodiscard]] QString ValuesText(const ProgrammeValues& values);
// When a message goes out: "cada 2 pasadas · lun–vie · 07:00–10:00".
[[nodiscard]] QString MessageWhenText(const RotationMessage& message);

// A refusal of the tab's checks, as a sentence.
[[nodiscard]] QString FaultText(const Fault& fault);
// Two programmes that share time, as a sentence naming both.
[[nodiscard]] QString OverlapText(const Overlap& overlap, const QString& name,
                                  const QString& otherName);

// A coming change: "lunes 07:00, MANANA", "lunes 10:00, fin de MANANA".
[[nodiscard]] QString BoundaryText(const Boundary& boundary, const Schedule& entries);
// The "Próximo cambio: ..." line of a coming change.
[[nodiscard]] QString NextChangeLine(const Boundary& boundary, const Schedule& entries);
