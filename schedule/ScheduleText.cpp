/*
 * Turns schedule data (days, hours, programme values, rotation messages, check faults, overlaps
 * and coming boundaries) into display sentences, each passed through Tr so it follows the current
 * text language. Small local helpers word a field, an on/off flag or a PTY code, and the public
 * functions build on one another: DaysText uses DayShortName, MessageWhenText uses DaysText and
 * HoursText, and NextChangeLine wraps BoundaryText. Nothing is kept between calls. Day names come
 * from fixed tables indexed by the weekday's integer value.
 */
#include "schedule/ScheduleText.h"

#include <QStringList>
#include <array>

#include "app/Language.h"
#include "app/QtText.h"
#include "schedule/domain/LocalTime.h"
#include "station/domain/AfCodes.h"

namespace {

// Indexed by the Weekday value cast to size_t, so the order of these names must match the order of
// Weekday's enumerators.
constexpr std::array<const char*, kDaysPerWeek> kDayNames = {
    "lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
constexpr std::array<const char*, kDaysPerWeek> kDayShortNames = {"lun", "mar", "mié", "jue",
                                                                  "vie", "sáb", "dom"};
// A run of at least three consecutive days collapses to "first–last"; a shorter run is listed day
// by day.
constexpr int kShortestRange = 3;
const QString kDash = QStringLiteral("\u2013");
const QString kDot = QStringLiteral(" \u00B7 ");

QString Clock(int minute) {
    return QString::fromStdString(FormatClock(minute));
}

// The field a fault is about, as the subject of its sentence.
QString FieldNoun(TextField field) {
    switch (field) {
        case TextField::Message:
            return Tr("El mensaje");
        case TextField::Name:
            return Tr("El nombre");
        case TextField::PS:
            return Tr("El PS");
        case TextField::RT:
            return Tr("El RT");
        case TextField::MainText:
            return Tr("El texto principal");
    }
    return {};
}

// Message and Name get their own prompt; every other field falls back to "<noun> está vacío."
// built from FieldNoun.
QString EmptyText(TextField field) {
    switch (field) {
        case TextField::Message:
            return Tr("Escriba el texto del mensaje.");
        case TextField::Name:
            return Tr("Escriba el nombre del programa.");
        default:
            return Tr("%1 está vacío.").arg(FieldNoun(field));
    }
}

// A code inside kPtyItems shows as its translated name; any other value, negatives included, shows
// as the bare number, so -1 gives "-1".
QString PtyName(int32_t pty) {
    if (pty >= 0 && pty < static_cast<int32_t>(kPtyItems.size())) {
        return Tr(std::string(kPtyItems[static_cast<size_t>(pty)]));
    }
    return QString::number(pty);
}

QString OnOff(bool on) {
    return on ? Tr("activado") : Tr("desactivado");
}

}  // namespace

QString DayName(Weekday day) {
    return Tr(kDayNames[static_cast<size_t>(day)]);
}

QString DayShortName(Weekday day) {
    return Tr(kDayShortNames[static_cast<size_t>(day)]);
}

QString DaysText(DayMask days) {
    days &= kEveryDay;
    if (days == kEveryDay) {
        return Tr("todos los días");
    }
    QStringList parts;
    int d = 0;
    while (d < kDaysPerWeek) {
        if (!HasDay(days, static_cast<Weekday>(d))) {
            ++d;
            continue;
        }
        // The run grows while the next day is set and stops at the last weekday without wrapping.
        // With Monday, Saturday and Sunday set, Monday is a run of 1, then Saturday and Sunday
        // form a run of 2; both are below kShortestRange, so the result is "lun, sáb, dom". Monday
        // to Friday is a run of 5, which gives "lun–vie".
        int end = d;
        while (end + 1 < kDaysPerWeek && HasDay(days, static_cast<Weekday>(end + 1))) {
            ++end;
        }
        if (end - d + 1 >= kShortestRange) {
            parts << DayShortName(static_cast<Weekday>(d)) + kDash +
                         DayShortName(static_cast<Weekday>(end));
        } else {
            for (int k = d; k <= end; ++k) {
                parts << DayShortName(static_cast<Weekday>(k));
            }
        }
        // Scanning resumes after the run, so each day is emitted once.
        d = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// Either hour missing counts as no window, so a lone From or a lone To also reads as all day.
QString HoursText(std::optional<int> from, std::optional<int> to) {
    if (!from || !to) {
        return Tr("todo el día");
    }
    return Clock(*from) + kDash + Clock(*to);
}

// Only the values the programme sets appear, always in the order PS, RT, PTY, TP, TA, text, joined
// with " · ". With none set, the result is an em dash.
QString ValuesText(const ProgrammeValues& v) {
    QStringList parts;
    if (v.PS) {
        parts << QStringLiteral("PS ") + ToQ(*v.PS);
    }
    if (v.RT) {
        parts << QStringLiteral("RT ") + ToQ(*v.RT);
    }
    if (v.PTY) {
        parts << QStringLiteral("PTY ") + PtyName(*v.PTY);
    }
    if (v.TP) {
        parts << QStringLiteral("TP ") + OnOff(*v.TP);
    }
    if (v.TA) {
        parts << QStringLiteral("TA ") + OnOff(*v.TA);
    }
    if (v.Text) {
        parts << Tr("texto %1").arg(ToQ(*v.Text));
    }
    return parts.isEmpty() ? QStringLiteral("\u2014") : parts.join(kDot);
}

QString MessageWhenText(const RotationMessage& m) {
    // Every equal to 1 reads in the singular; any other value uses the plural with its number, so
    // 3 gives "cada 3 pasadas".
    const QString every = m.Every == 1 ? Tr("cada pasada") : Tr("cada %1 pasadas").arg(m.Every);
    return every + kDot + DaysText(m.Days) + kDot + HoursText(m.From, m.To);
}

// Each FaultKind maps to one sentence, and the field noun, count, limit or detail fill its
// placeholders where that kind uses them. A value outside the switch yields an empty string.
QString FaultText(const Fault& fault) {
    switch (fault.kind) {
        case FaultKind::Empty:
            return EmptyText(fault.field);
        case FaultKind::TooLong:
            return Tr("%1 tiene %2 caracteres; el máximo es %3.")
                .arg(FieldNoun(fault.field))
                .arg(fault.count)
                .arg(fault.limit);
        case FaultKind::SendsBlanks:
            return Tr("%1 no tiene ningún carácter que el codificador pueda mostrar (letras "
                      "sin tilde, cifras, espacio y ' - . /): saldría en blanco.")
                .arg(FieldNoun(fault.field));
        case FaultKind::UnknownPlaceholder:
            return Tr("%1 contiene «%2», que no es un campo conocido: use {nowplaying}, "
                      "{time} o {date}.")
                .arg(FieldNoun(fault.field), ToQ(fault.detail));
        case FaultKind::NoDays:
            return Tr("Elija al menos un día de la semana.");
        case FaultKind::BadClock:
            return Tr("«%1» no es una hora válida: escriba HH:MM, de 00:00 a 23:59.")
                .arg(QString::fromStdString(fault.detail));
        case FaultKind::EmptySpan:
            return Tr("El programa termina a la misma hora a la que empieza.");
        case FaultKind::WindowBackwards:
            return Tr("El horario del mensaje termina antes de empezar.");
        case FaultKind::WindowHalf:
            return Tr("Indique las dos horas del horario del mensaje, o ninguna.");
        case FaultKind::EveryOutOfRange:
            return Tr("El mensaje sale cada 1 a 10 pasadas del texto principal.");
        case FaultKind::PtyOutOfRange:
            return Tr("El PTY debe estar entre 0 y 31.");
        case FaultKind::BadValue:
            return Tr("No se puede leer «%1».").arg(ToQ(fault.detail));
    }
    return {};
}

QString OverlapText(const Overlap& overlap, const QString& name, const QString& otherName) {
    return Tr("«%1» coincide con «%2» el %3 de %4 a %5: los programas no pueden solaparse.")
        .arg(name, otherName, DayName(overlap.day), Clock(overlap.from), Clock(overlap.to));
}

// The boundary instant is converted to local weekday and clock first. A start names the programme
// that begins; otherwise an end names the one that finishes. An index past the schedule's end is
// ignored, so only the time is shown. A start at Monday 07:00 for an entry named MANANA gives
// "lunes 07:00, MANANA".
QString BoundaryText(const Boundary& boundary, const Schedule& entries) {
    const LocalMoment at = ToLocal(boundary.atMs);
    QString when = DayName(at.weekday) + QLatin1Char(' ') + Clock(at.minuteOfDay);
    // Starts are checked before ends, so a boundary that both ends one programme and starts
    // another names only the starting one.
    if (boundary.starts && *boundary.starts < entries.size()) {
        return Tr("%1, %2").arg(when, QString::fromStdString(entries[*boundary.starts].Name));
    }
    if (boundary.ends && *boundary.ends < entries.size()) {
        return Tr("%1, fin de %2").arg(when, QString::fromStdString(entries[*boundary.ends].Name));
    }
    return when;
}

QString NextChangeLine(const Boundary& boundary, const Schedule& entries) {
    return Tr("Próximo cambio: %1").arg(BoundaryText(boundary, entries));
}
