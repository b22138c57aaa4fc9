/*
 * Turns the messages and the weekly programme schedule into the JSON that the schedule API answers
 * with, and reads a PUT body back into a ScheduleChange. Each output row carries its fields plus a
 * "shown" object of display texts, and the top level adds the programme on the air and the next
 * changes, worked out at nowMs. Input is read row by row through a Fields per row, and ReadList
 * stops at the first row with a problem, naming it with the row's number and a field path.
 * ListsFaultField gives a fault that is found later on the whole lists a field path of the same
 * shape.
 */
#include "web/ScheduleJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>

#include "app/Language.h"
#include "app/QtText.h"
#include "schedule/ScheduleText.h"
#include "web/JsonFields.h"

namespace {

// How many upcoming boundaries next_changes lists.
constexpr size_t kNextChanges = 3;
using Problem = std::pair<QString, QString>;

// --- what GET shows --------------------------------------------------------------------

QJsonArray DaysJson(DayMask days) {
    QJsonArray list;
    // Days are written in Weekday order, so the same mask always gives the same list, whatever
    // order it was read in.
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const auto day = static_cast<Weekday>(d);
        if (HasDay(days, day)) {
            const std::string_view key = DayKey(day);
            list.append(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
        }
    }
    return list;
}

QJsonValue ClockJson(std::optional<int> minute) {
    // An absent time becomes JSON null, and ReadClock reads null back as absent, so a row from a
    // GET can be sent back unchanged.
    return minute ? QJsonValue(QString::fromStdString(FormatClock(*minute))) : QJsonValue();
}

QJsonValue TextJson(const std::optional<std::string>& cp1252) {
    // Programme texts are kept in CP1252 and converted through ToQ; an absent value (left
    // unchanged by the programme) becomes null.
    return cp1252 ? QJsonValue(ToQ(*cp1252)) : QJsonValue();
}

template <typename T>
QJsonValue ValueJson(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonObject MessageJson(const RotationMessage& m) {
    return {{"text", ToQ(m.Text)},
            {"every", m.Every},
            {"days", DaysJson(m.Days)},
            {"from", ClockJson(m.From)},
            {"to", ClockJson(m.To)},
            {"enabled", m.Enabled},
            {"shown", QJsonObject{{"when", MessageWhenText(m)}}}};
}

QJsonObject ProgrammeJson(const ScheduleEntry& e) {
    const ProgrammeValues& v = e.Values;
    return {{"name", QString::fromStdString(e.Name)},
            {"days", DaysJson(e.Days)},
            {"start", ClockJson(e.Start)},
            {"end", ClockJson(e.End)},
            {"ps", TextJson(v.PS)},
            {"rt", TextJson(v.RT)},
            {"pty", ValueJson(v.PTY)},
            {"tp", ValueJson(v.TP)},
            {"ta", ValueJson(v.TA)},
            {"text", TextJson(v.Text)},
            {"shown", QJsonObject{{"days", DaysText(e.Days)},
                                  {"hours", HoursText(e.Start, e.End)},
                                  {"changes", ValuesText(e.Values)}}}};
}

QString IsoTime(int64_t utcMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs);
    // The local time gets its current offset made explicit, so the ISO text carries that offset.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonValue OnAirJson(const Schedule& entries, int64_t nowMs) {
    const ScheduleState state = StateAt(entries, nowMs);
    // The index is also checked against the list, so a state that points past its end gives null
    // instead of an out-of-range read.
    if (!state.onAir || state.onAir->entry >= entries.size()) {
        return QJsonValue();
    }
    return QJsonObject{{"index", static_cast<qint64>(state.onAir->entry)},
                       {"name", QString::fromStdString(entries[state.onAir->entry].Name)},
                       {"until", IsoTime(state.onAir->endMs)}};
}

QJsonArray NextChangesJson(const Schedule& entries, int64_t nowMs) {
    QJsonArray list;
    // Maps a boundary's optional row index to that row's name, or to null when there is none or
    // the index is out of range.
    const auto name = [&entries](const std::optional<size_t>& at) {
        return at && *at < entries.size() ? QJsonValue(QString::fromStdString(entries[*at].Name))
                                          : QJsonValue();
    };
    for (const Boundary& b : NextBoundaries(entries, nowMs, kNextChanges)) {
        list.append(QJsonObject{{"at", IsoTime(b.atMs)},
                                {"starts", name(b.starts)},
                                {"ends", name(b.ends)},
                                {"text", BoundaryText(b, entries)}});
    }
    return list;
}

// --- what PUT takes --------------------------------------------------------------------

bool Given(const QJsonObject& row, const char* name) {
    // Missing and null count alike as not given.
    const QJsonValue value = row.value(QLatin1String(name));
    return !value.isUndefined() && !value.isNull();
}

// A list of day names ("Mon" to "Sun", or ranges as the settings file writes them).
DayMask ReadDays(const QJsonObject& row, Fields& fields, DayMask otherwise) {
    const QJsonValue value = row.value(QStringLiteral("days"));
    if (value.isUndefined()) {
        return otherwise;
    }
    DayMask days = 0;
    const QJsonArray list = value.toArray();
    // A value that is not an array reads as an empty list, so good starts false and the problem is
    // still reported; null counts here, while a missing field takes the default.
    bool good = value.isArray();
    for (const auto& item : list) {
        // Each item must be a non-blank string that ParseDays accepts; any other item adds nothing
        // to the mask but marks the whole list bad.
        const std::optional<DayMask> day = item.isString() && !item.toString().trimmed().isEmpty()
                                               ? ParseDays(item.toString().toStdString())
                                               : std::nullopt;
        good = good && day.has_value();
        days = static_cast<DayMask>(days | day.value_or(0));
    }
    // One problem is reported for the whole list, after all items are read, and the mask of the
    // readable items is still returned.
    if (!good) {
        fields.Problem(Tr("«%1» debe ser una lista de días, de \"Mon\" a \"Sun\".")
                           .arg(QStringLiteral("days")),
                       QStringLiteral("days"));
    }
    return days;
}

// A time of day as the dialogs read it: the minutes, or the dialog's refusal.
std::optional<int> ReadClock(const QJsonObject& row, Fields& fields, const char* name,
                             bool endOfDay) {
    // A missing or null time stays absent, which ClockJson writes back as null.
    if (!Given(row, name)) {
        return std::nullopt;
    }
    const std::optional<QString> text = fields.Text(name);
    if (!text) {
        return std::nullopt;
    }
    const std::string clock = text->trimmed().toStdString();
    // endOfDay is true for the closing field of a span, where the header allows "24:00".
    const std::optional<int> minute = ParseClock(clock, endOfDay);
    if (!minute) {
        fields.Problem(FaultText(MakeFault(FaultKind::BadClock, TextField::Message, clock)),
                       QLatin1String(name));
    }
    return minute;
}

// A programme's start or end: both must be there, as in the dialog.
std::optional<int> ReadSpanClock(const QJsonObject& row, Fields& fields, const char* name,
                                 bool endOfDay) {
    // A programme's start and end may not be left out, unlike a message's window: missing or null
    // is reported as a bad time on that field.
    if (!Given(row, name)) {
        fields.Problem(FaultText(MakeFault(FaultKind::BadClock)), QLatin1String(name));
        return std::nullopt;
    }
    return ReadClock(row, fields, name, endOfDay);
}

// A text a programme may leave out: null, missing or blank. The PS and the RT type
// capitals, as their fields in the dialog do.
std::optional<std::string> ReadValueText(const QJsonObject& row, Fields& fields, const char* name,
                                         bool capitals) {
    if (!Given(row, name)) {
        return std::nullopt;
    }
    const std::optional<QString> text = fields.Text(name);
    // A blank text counts as not given, so it leaves the value unchanged rather than setting an
    // empty one.
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    // PS and RT are upper-cased before conversion back to CP1252, while the free text keeps its
    // case.
    return FromQ(capitals ? text->toUpper() : *text);
}

RotationMessage ReadMessage(const QJsonObject& row, Fields& fields) {
    // The output-only "shown" is listed as known, so a row taken from a GET can be sent back as it
    // is.
    fields.Known({"text", "every", "days", "from", "to", "enabled", "shown"});
    RotationMessage m;
    m.Text = FromQ(fields.Text("text").value_or(QString()));
    m.Every = static_cast<int>(
        std::clamp<int64_t>(fields.Integer("every").value_or(kMinEvery), -1, kMaxEvery + 1));
    // Days left out mean every day.
    m.Days = ReadDays(row, fields, kEveryDay);
    m.From = ReadClock(row, fields, "from", false);
    m.To = ReadClock(row, fields, "to", true);
    // A message is enabled unless the body says otherwise.
    m.Enabled = fields.Flag("enabled").value_or(true);
    return m;
}

ScheduleEntry ReadProgramme(const QJsonObject& row, Fields& fields) {
    fields.Known({"name", "days", "start", "end", "ps", "rt", "pty", "tp", "ta", "text", "shown"});
    ScheduleEntry e;
    // The name is trimmed, and a missing one becomes empty.
    e.Name = fields.Text("name").value_or(QString()).trimmed().toStdString();
    e.Days = ReadDays(row, fields, kEveryDay);
    const std::optional<int> start = ReadSpanClock(row, fields, "start", false);
    const std::optional<int> end = ReadSpanClock(row, fields, "end", true);
    // An unreadable start or end is stored as 0 only to fill the entry: its problem is already
    // recorded, so ReadList refuses the list.
    e.Start = start.value_or(0);
    e.End = end.value_or(0);
    ProgrammeValues& v = e.Values;
    v.PS = ReadValueText(row, fields, "ps", true);
    v.RT = ReadValueText(row, fields, "rt", true);
    v.Text = ReadValueText(row, fields, "text", false);
    // pty, tp and ta stay absent (unchanged) when missing or null.
    if (Given(row, "pty")) {
        if (const std::optional<int64_t> pty = fields.Integer("pty")) {
            // Pinned to -1 or kMaxPty+1 like every, so a value out of range stays out of range for
            // the list check.
            v.PTY = static_cast<int32_t>(std::clamp<int64_t>(*pty, -1, kMaxPty + 1));
        }
    }
    if (Given(row, "tp")) {
        v.TP = fields.Flag("tp");
    }
    if (Given(row, "ta")) {
        v.TA = fields.Flag("ta");
    }
    return e;
}

// Every row of a list, or the first row's problem, named "Mensaje 2: ..." and
// "messages[1].text".
template <typename Row>
std::optional<std::vector<Row>> ReadList(const QJsonObject& body, const char* name,
                                         Row (*read)(const QJsonObject&, Fields&),
                                         const QString& rowLabel, Problem* problem) {
    const QJsonValue value = body.value(QLatin1String(name));
    // Callers only call this for a list present in the body, so this refuses a value that is there
    // but is not an array, null included.
    if (!value.isArray()) {
        *problem = {Tr("«%1» debe ser una lista de objetos.").arg(QLatin1String(name)),
                    QLatin1String(name)};
        return std::nullopt;
    }
    std::vector<Row> rows;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The row's path, such as "programmes[2]", zero-based like the JSON array.
        const QString where = QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i);
        if (!list.at(i).isObject()) {
            *problem = {Tr("«%1» debe ser una lista de objetos.").arg(QLatin1String(name)), where};
            return std::nullopt;
        }
        const QJsonObject row = list.at(i).toObject();
        // Each row gets its own Fields, so a problem in one row cannot carry into the next.
        Fields fields(row);
        rows.push_back(read(row, fields));
        // The label is one-based while the path is not: a problem in row index 1 of "messages"
        // gives "Mensaje 2: ..." with the field "messages[1].text".
        if (fields.Trouble()) {
            *problem = {rowLabel.arg(i + 1).arg(fields.Trouble()->first),
                        where + QLatin1Char('.') + fields.Trouble()->second};
            return std::nullopt;
        }
    }
    return rows;
}

}  // namespace

// Every row is written with its display texts; the on-air and next-change parts are worked out
// from the entries at nowMs, and limits gives the page each list's maximum size.
QJsonObject ScheduleToJson(const ScheduleSettings& settings, bool rtFixed, int64_t nowMs) {
    QJsonArray messages;
    for (const RotationMessage& m : settings.messages) {
        messages.append(MessageJson(m));
    }
    QJsonArray programmes;
    for (const ScheduleEntry& e : settings.entries) {
        programmes.append(ProgrammeJson(e));
    }
    return {{"rt_fixed", rtFixed},
            {"messages", messages},
            {"programmes", programmes},
            {"on_air", OnAirJson(settings.entries, nowMs)},
            {"on_air_text", OnAirLine(settings.entries, nowMs)},
            {"next_changes", NextChangesJson(settings.entries, nowMs)},
            {"limits", QJsonObject{{"messages", static_cast<qint64>(kMaxMessages)},
                                   {"programmes", static_cast<qint64>(kMaxScheduleEntries)}}}};
}

std::optional<ScheduleChange> ScheduleChangeFromJson(const QJsonObject& body, Problem* problem) {
    Fields fields(body);
    // The computed top-level fields are listed as known too, so a whole GET body may come back as
    // a PUT.
    fields.Known(
        {"rt_fixed", "messages", "programmes", "on_air", "on_air_text", "next_changes", "limits"});
    ScheduleChange change;
    // rt_fixed is optional; if it cannot be read, the read stops before either list is looked at.
    change.rtFixed = fields.Flag("rt_fixed");
    if (fields.Trouble()) {
        *problem = *fields.Trouble();
        return std::nullopt;
    }
    // A list absent from the body stays nullopt, which leaves that list as stored; an empty array
    // gives an empty list instead.
    if (body.contains(QStringLiteral("messages"))) {
        change.messages = ReadList<RotationMessage>(body, "messages", &ReadMessage,
                                                    Tr("Mensaje %1: %2"), problem);
        if (!change.messages) {
            return std::nullopt;
        }
    }
    if (body.contains(QStringLiteral("programmes"))) {
        change.entries = ReadList<ScheduleEntry>(body, "programmes", &ReadProgramme,
                                                 Tr("Programa %1: %2"), problem);
        if (!change.entries) {
            return std::nullopt;
        }
    }
    return change;
}

QString ListsFaultField(const ListsFault& fault) {
    // Builds a path such as "programmes[2].start" from a fault on the whole lists, in the same
    // shape as the paths ScheduleChangeFromJson gives.
    const bool messages = fault.where == ListsFault::Where::Messages;
    QString list = messages ? QStringLiteral("messages") : QStringLiteral("programmes");
    // Too many rows is a fault of the list itself, so only the list's name is given.
    if (fault.tooMany) {
        return list;
    }
    // The row's main text field is used when the fault names nothing more precise.
    QString field = messages ? QStringLiteral("text") : QStringLiteral("name");
    // An overlap between programmes is put on the start of the row the fault names.
    if (fault.overlap) {
        field = QStringLiteral("start");
    } else if (fault.fault) {
        switch (fault.fault->kind) {
            case FaultKind::NoDays:
                field = QStringLiteral("days");
                break;
            case FaultKind::EmptySpan:
                field = QStringLiteral("end");
                break;
            case FaultKind::WindowBackwards:
            // A message window that runs backwards or has only one end is put on "from".
            case FaultKind::WindowHalf:
                field = QStringLiteral("from");
                break;
            case FaultKind::EveryOutOfRange:
                field = QStringLiteral("every");
                break;
            case FaultKind::PtyOutOfRange:
                field = QStringLiteral("pty");
                break;
            default: {
                // Any other fault names its field through the fault's TextField value, used as an
                // index into this table in declaration order.
                static const char* const kTextFields[] = {"text", "name", "ps", "rt", "text"};
                field = QLatin1String(kTextFields[static_cast<size_t>(fault.fault->field)]);
            }
        }
    }
    // The index is written as given: for example, index 2 with EmptySpan on the programmes gives
    // "programmes[2].end".
    return QStringLiteral("%1[%2].%3").arg(list).arg(fault.index).arg(field);
}
