/*
 * Prints a settings file's schedule as a text report for the command line. RunScheduleCommand
 * loads the file, reads the schedule settings and the text options from it, and writes a heading
 * with the file name and the local day and time. The heading is followed by the programme list,
 * what is on the air with the coming boundaries, and the rotation messages. A file that cannot be
 * loaded ends the command with status 1 before anything reaches out.
 */
#include "schedule/ScheduleCommand.h"

#include <QTextStream>

#include "app/Language.h"
#include "app/QtText.h"
#include "schedule/ScheduleText.h"
#include "schedule/domain/LocalTime.h"
#include "schedule/domain/ScheduleStore.h"
#include "settings/domain/SettingsStore.h"

namespace {

// At most this many coming boundaries are asked of NextBoundaries and listed.
constexpr size_t kNextChangesShown = 5;

// An empty schedule prints one line and returns before the numbered list; entries are numbered
// from 1.
void PrintEntries(const Schedule& entries, QTextStream& out) {
    out << Tr("Programas:") << '\n';
    if (entries.empty()) {
        out << QStringLiteral("  ") << Tr("ninguno: rigen los valores de las otras pestañas.")
            << '\n';
        return;
    }
    int number = 0;
    for (const ScheduleEntry& e : entries) {
        out << QStringLiteral("  %1. %2 \u00B7 %3 \u00B7 %4 \u00B7 %5\n")
                   .arg(++number)
                   .arg(QString::fromStdString(e.Name), DaysText(e.Days), HoursText(e.Start, e.End),
                        ValuesText(e.Values));
    }
}

void PrintOnAir(const Schedule& entries, int64_t nowMs, QTextStream& out) {
    const ScheduleState state = StateAt(entries, nowMs);
    // The on-air line looks the entry up by its index in entries. With nothing on the air, the "no
    // programme" line is printed only when entries exist, since PrintEntries has already said the
    // schedule is empty.
    if (state.onAir) {
        out << Tr("Ahora: %1, hasta las %2")
                   .arg(
                       QString::fromStdString(entries[state.onAir->entry].Name),
                       QString::fromStdString(FormatClock(ToLocal(state.onAir->endMs).minuteOfDay)))
            << '\n';
    } else if (!entries.empty()) {
        out << Tr("Ahora: ningún programa; rigen los valores de las otras pestañas.") << '\n';
    }
    const std::vector<Boundary> next = NextBoundaries(entries, nowMs, kNextChangesShown);
    // The "Próximos cambios" heading appears only when at least one boundary is returned.
    if (next.empty()) {
        return;
    }
    out << Tr("Próximos cambios:") << '\n';
    for (const Boundary& b : next) {
        out << QStringLiteral("  ") << BoundaryText(b, entries) << '\n';
    }
}

void PrintMessages(const ScheduleSettings& s, bool rtFixed, QTextStream& out) {
    out << Tr("Mensajes:") << '\n';
    if (s.messages.empty()) {
        out << QStringLiteral("  ") << Tr("ninguno.") << '\n';
        return;
    }
    int number = 0;
    for (const RotationMessage& m : s.messages) {
        out << QStringLiteral("  %1. %2 \u00B7 %3%4\n")
                   .arg(++number)
                   .arg(ToQ(m.Text), MessageWhenText(m),
                        m.Enabled ? QString() : QStringLiteral(" \u00B7 ") + Tr("desactivado"));
    }
    // Reached only when there are messages, because the empty case returned above.
    out << QStringLiteral("  ")
        << (rtFixed ? Tr("RT fijo: el RT muestra el texto principal.")
                    : Tr("El RT sigue al mensaje que se muestra."))
        << '\n';
}

}  // namespace

int RunScheduleCommand(const std::filesystem::path& settingsFile, int64_t nowMs, QTextStream& out,
                       QTextStream& err) {
    IniFile ini;
    // The exception's text is read as local 8-bit, and err is flushed before status 1 is returned.
    try {
        ini.Load(settingsFile);
    } catch (const std::exception& e) {
        err << QStringLiteral("vexa-rds: ") << QString::fromLocal8Bit(e.what()) << '\n';
        err.flush();
        return 1;
    }
    std::vector<std::string> problems;
    const ScheduleSettings s = LoadScheduleSettings(ini, problems);
    // Each problem found while loading the schedule sections is reported on its own line, but the
    // report still goes out with status 0.
    for (const std::string& problem : problems) {
        err << QStringLiteral("vexa-rds: ") << QString::fromStdString(problem) << '\n';
    }
    TRDSTxtOptions text;
    // Only RTFixed is used from the text options, in the messages section.
    LoadTxtOptions(ini, text);

    const LocalMoment now = ToLocal(nowMs);
    out << Tr("Programación de %1 (ahora: %2 %3)")
               .arg(QString::fromStdString(settingsFile.string()), DayName(now.weekday),
                    QString::fromStdString(FormatClock(now.minuteOfDay)))
        << "\n\n";
    PrintEntries(s.entries, out);
    PrintOnAir(s.entries, nowMs, out);
    out << '\n';
    PrintMessages(s, text.RTFixed, out);
    out.flush();
    err.flush();
    return 0;
}
