/*
 * Turns the on-air monitor's values, states and alarms into words: Spanish through Tr for the
 * panel, tray and status line, and English for the debug log. Field values arrive as optional
 * strings in the program's terms and are dressed per field. Alarm texts split on kind: reception
 * and block alarms have fixed wording, while every field alarm falls through to one shared form
 * built from its subject and its differing lines.
 */
#include "onair/OnAirTexts.h"

#include <QStringList>

#include "app/Language.h"
#include "station/domain/AfCodes.h"

namespace {

// Wraps a value in guillemets so that an empty or space-padded PS or RT value stays visible inside
// a message.
QString Quoted(const QString& text) {
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// "PS" for one field, "TP/TA/MS/DI" for the flags.
QString AlarmSubject(onair::AlarmKind kind) {
    // Only the field alarms reach this switch, because AlarmText and AlarmLogLine handle the
    // reception and block kinds before calling it. Of those, only Flags lands in default.
    switch (kind) {
        case onair::AlarmKind::Pi:
            return QStringLiteral("PI");
        case onair::AlarmKind::Ps:
            return QStringLiteral("PS");
        case onair::AlarmKind::Rt:
            return QStringLiteral("RT");
        case onair::AlarmKind::Pty:
            return QStringLiteral("PTY");
        default:
            return QStringLiteral("TP/TA/MS/DI");
    }
}

std::string EnglishSubject(onair::AlarmKind kind) {
    return AlarmSubject(kind).toStdString();
}

// Builds one clause per differing line, with the on-air value first and then the written one. For
// example, PS heard as A but written as B gives "PS: «A» en lugar de «B»". A missing value shows
// as "—".
QString Differences(const std::vector<onair::FieldCheck>& lines) {
    QStringList parts;
    for (const onair::FieldCheck& line : lines) {
        parts << Tr("%1: %2 en lugar de %3")
                     .arg(FieldName(line.field), Quoted(FieldValueText(line.field, line.onAir)),
                          Quoted(FieldValueText(line.field, line.expected)));
    }
    return parts.join(QStringLiteral("; "));
}

// The log form keeps the raw values and prints a missing one as an empty quoted string, e.g. PS on
// air "A", written "B". Each clause after the first is preceded by "; ".
std::string EnglishDifferences(const std::vector<onair::FieldCheck>& lines) {
    std::string text;
    for (const onair::FieldCheck& line : lines) {
        text += (text.empty() ? "" : "; ") + FieldName(line.field).toStdString() + " on air \"" +
                line.onAir.value_or("") + "\", written \"" + line.expected.value_or("") + "\"";
    }
    return text;
}

}  // namespace

QString FieldName(onair::AirField field) {
    static const char* const kNames[] = {"PI", "PS", "RT", "PTY", "TP", "TA", "MS", "DI", "AF"};
    // The table is indexed by the field's numeric value, so its nine names must follow the
    // enumerators' order from Pi to Af.
    return QString::fromLatin1(kNames[static_cast<std::size_t>(field)]);
}

QString RdsText(const std::string& bytes) {
    // The RDS character set agrees with ASCII from 0x20 to 0x7D; anything else is
    // shown as it would be read in Latin-1.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString FieldValueText(onair::AirField field, const std::optional<std::string>& value) {
    if (!value) {
        return QStringLiteral("—");
    }
    QString text = QString::fromStdString(*value);
    // Only the fields with caption tables use the number. Each lookup checks it against the
    // table's size, so an out-of-range value such as PTY 40 is shown as its bare text.
    const int number = text.toInt();
    switch (field) {
        case onair::AirField::Pty:
            // PTY keeps its number in front of the caption, e.g. "5" becomes "5 " followed by the
            // translated kPtyItems[5].
            return number >= 0 && number < static_cast<int>(kPtyItems.size())
                       ? text + QStringLiteral(" ") +
                             Tr(std::string(kPtyItems[static_cast<std::size_t>(number)]))
                       : text;
        case onair::AirField::Tp:
        case onair::AirField::Ta:
            // Only the exact string "1" reads "Sí"; "0", an empty string or anything else reads
            // "No".
            return *value == "1" ? Tr("Sí") : Tr("No");
        case onair::AirField::Ms:
            return number >= 0 && number < static_cast<int>(kMsItems.size())
                       ? Tr(std::string(kMsItems[static_cast<std::size_t>(number)]))
                       : text;
        case onair::AirField::Di:
            return number >= 0 && number < static_cast<int>(kDiItems.size())
                       ? Tr(std::string(kDiItems[static_cast<std::size_t>(number)]))
                       : text;
        case onair::AirField::Af:
            // An empty AF list is present but empty, so it reads "ninguna" rather than the "—"
            // used for an absent value.
            return value->empty() ? Tr("ninguna") : text;
        case onair::AirField::Ps:
        case onair::AirField::Rt:
            // PS and RT are re-read from the raw bytes as Latin-1 rather than as UTF-8, so each
            // byte above 0x7F becomes exactly one character.
            return RdsText(*value);
        case onair::AirField::Pi:
            break;
    }
    return text;
}

QString FieldStateText(onair::FieldState state) {
    switch (state) {
        case onair::FieldState::OnAir:
            return Tr("en el aire");
        case onair::FieldState::Pending:
            return Tr("pendiente");
        case onair::FieldState::Different:
            return Tr("distinto");
        case onair::FieldState::Unknown:
            break;
    }
    return QStringLiteral("—");
}

QString AirStateText(onair::AirState state) {
    switch (state) {
        case onair::AirState::Rds:
            return Tr("RDS recibido");
        case onair::AirState::NoRds:
            return Tr("sin RDS");
        case onair::AirState::NoSignal:
            break;
    }
    return Tr("sin señal");
}

QString AlarmText(const onair::AlarmEvent& event) {
    switch (event.kind) {
        case onair::AlarmKind::NoStation:
            return event.raised ? Tr("No se recibe la emisora")
                                : Tr("Se vuelve a recibir la emisora");
        case onair::AlarmKind::NoRds:
            return event.raised ? Tr("No se recibe RDS") : Tr("Se vuelve a recibir RDS");
        case onair::AlarmKind::BlocksMissed:
            // The raised text carries the running count of missed blocks and the last missed one's
            // text; the cleared text gives no count.
            return event.raised ? Tr("Bloques del texto dinámico que no salieron al aire: %1 (el "
                                     "último: %2)")
                                      .arg(event.blocks.missed)
                                      .arg(Quoted(RdsText(event.blocks.lastMissed)))
                                : Tr("Los bloques del texto dinámico vuelven a salir al aire");
        default:
            break;
    }
    // For a raised field alarm, every differing line is listed through Differences. For a cleared
    // one, only the subject is named, not the lines.
    return event.raised ? Tr("%1 distinto en el aire: %2")
                              .arg(AlarmSubject(event.kind), Differences(event.lines))
                        : Tr("%1 en el aire como se escribió").arg(AlarmSubject(event.kind));
}

// Follows AlarmText case by case in English. The block text goes into the log as raw bytes,
// without the RdsText conversion the panel applies.
std::string AlarmLogLine(const onair::AlarmEvent& event) {
    switch (event.kind) {
        case onair::AlarmKind::NoStation:
            return event.raised ? "On air: alarm: the station is not received."
                                : "On air: the station is received again.";
        case onair::AlarmKind::NoRds:
            return event.raised ? "On air: alarm: no RDS received for 10 s."
                                : "On air: RDS received again.";
        case onair::AlarmKind::BlocksMissed:
            return event.raised
                       ? "On air: alarm: " + std::to_string(event.blocks.missed) +
                             " blocks of the dynamic text never reached the air (last: \"" +
                             event.blocks.lastMissed + "\")."
                       : "On air: the blocks of the dynamic text reach the air again.";
        default:
            break;
    }
    return event.raised ? "On air: alarm: " + EnglishSubject(event.kind) +
                              " differs: " + EnglishDifferences(event.lines) + "."
                        : "On air: " + EnglishSubject(event.kind) + " on air as written again.";
}
