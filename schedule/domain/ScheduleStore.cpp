/*
 * Reads and writes the rotation messages, the programme schedule and the record of the programme
 * on air in an IniFile. Messages and programmes live in numbered sections of two families; loading
 * sorts each family by number, reads each section through SectionReader, and drops a section with
 * a fault, an overlap or one past the limit, adding a line to `problems` for each. Storing writes
 * the lists back as sections numbered from 1 without gaps and removes the family's other sections.
 * The on-air record holds the programme's name, its start instant and the base values to give
 * back.
 */
#include "schedule/domain/ScheduleStore.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/domain/Cp1252.h"

namespace {

// Six digits is more than either family's limit needs; a longer number is reported as odd rather
// than parsed.
constexpr size_t kMaxNumberDigits = 6;

// The keys a section may hold; UnknownKeys compares them without regard to case.
const std::vector<std::string_view> kMessageKeys = {"Text", "Every", "Days",
                                                    "From", "To",    "Enabled"};
const std::vector<std::string_view> kEntryKeys = {"Name", "Days", "Start", "End", "PS",
                                                  "RT",   "PTY",  "TP",    "TA",  "Text"};

// Section names appear in the log lines as "[name]".
[[nodiscard]] std::string Bracketed(std::string_view section) {
    std::string text;
    text.reserve(section.size() + 2);
    text.append(1, '[').append(section).append(1, ']');
    return text;
}

// The number of a section "<prefix><digits>", as the program writes it (no leading
// zero, from 1); nothing when the name is not of the family at all, and -1 when it is
// but its number is written oddly.
[[nodiscard]] std::optional<int64_t> SectionNumber(std::string_view name, std::string_view prefix) {
    // The name must be longer than the prefix, so the digits below are never empty and front() has
    // a character; the prefix matches in any case.
    if (name.size() <= prefix.size() || !AsciiEqualsNoCase(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(prefix.size());
    // A tail with anything but digits is another name, outside the family: "<prefix>1a" is left
    // alone both here and in EraseBeyond.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // "<prefix>0", "<prefix>07" and numbers of seven digits or more give -1, which
    // NumberedSections reports and EraseBeyond removes.
    if (digits.front() == '0' || digits.size() > kMaxNumberDigits) {
        return -1;
    }
    int64_t number = 0;
    // At most six digits reach here, so the value fits in int64_t.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

// The family's sections in the order of their numbers, each once; what is odd about
// them goes to `problems`.
[[nodiscard]] std::vector<std::string> NumberedSections(const IniFile& ini, std::string_view prefix,
                                                        std::vector<std::string>& problems) {
    // The map orders the sections by number and allows gaps: numbers 1, 3 and 7 load in that
    // order.
    std::map<int64_t, std::string> byNumber;
    for (const std::string& name : ini.SectionNames()) {
        const std::optional<int64_t> number = SectionNumber(name, prefix);
        if (!number) {
            continue;
        }
        if (*number < 0) {
            problems.push_back(Bracketed(name) + " skipped: not a number the program writes (" +
                               std::string(prefix) + "1, " + std::string(prefix) + "2...).");
            continue;
        }
        // On a repeated number the first name seen is kept and the later one is only reported.
        if (!byNumber.emplace(*number, name).second) {
            problems.push_back(Bracketed(name) +
                               " appears more than once: read as one section, its first "
                               "values first.");
        }
    }
    std::vector<std::string> names;
    names.reserve(byNumber.size());
    for (auto& [number, name] : byNumber) {
        names.push_back(std::move(name));
    }
    return names;
}

// Reads one section's values, keeping the first that cannot be read.
class SectionReader {
public:
    SectionReader(const IniFile& ini, std::string section)
        : ini_(ini), section_(std::move(section)) {}

    // The first failure of any read; later reads go on but leave it as it is, and ReadEntry and
    // the loaders set it directly while it is still empty.
    std::optional<Fault> fault;

    // A text in Windows-1252; nothing when missing or empty.
    std::optional<std::string> Text(std::string_view key) const {
        // An empty value counts as missing; a present one is converted from UTF-8 to Windows-1252.
        const std::optional<std::string> text = ini_.ReadText(section_, key);
        if (!text || text->empty()) {
            return std::nullopt;
        }
        return Utf8ToCp1252(*text);
    }
    std::optional<std::string> Utf8(std::string_view key) const {
        // Unlike Text, an empty value comes back as an empty string and nothing is converted.
        return ini_.ReadText(section_, key);
    }
    std::optional<int32_t> Integer(std::string_view key) {
        const std::optional<std::string> value = Present(key);
        if (!value) {
            return std::nullopt;
        }
        // A missing or empty value gives nothing without a fault; only a value ParseIniInteger
        // rejects records one.
        const std::optional<int32_t> number = ParseIniInteger(*value);
        if (!number) {
            Fail(MakeFault(FaultKind::BadValue, TextField::Message, Assignment(key, *value)));
        }
        return number;
    }
    std::optional<bool> Flag(std::string_view key) {
        const std::optional<std::string> value = Present(key);
        if (!value) {
            return std::nullopt;
        }
        // Only "0" and "1" are read; any other value, "true" or "2", records a fault and gives
        // nothing.
        if (*value != "0" && *value != "1") {
            Fail(MakeFault(FaultKind::BadValue, TextField::Message, Assignment(key, *value)));
            return std::nullopt;
        }
        return *value == "1";
    }
    DayMask Days() {
        const std::optional<std::string> value = ini_.ReadValue(section_, "Days");
        // A value ParseDays rejects records a fault and the mask falls back to every day, so the
        // section is dropped by its fault rather than loaded with no days.
        const std::optional<DayMask> days = ParseDays(value.value_or(""));
        if (!days) {
            Fail(MakeFault(FaultKind::BadValue, TextField::Message, Assignment("Days", *value)));
        }
        return days.value_or(kEveryDay);
    }
    std::optional<int> Clock(std::string_view key, bool endOfDay) {
        const std::optional<std::string> value = Present(key);
        if (!value) {
            return std::nullopt;
        }
        // The callers pass endOfDay as true for To and End, the keys whose minutes run up to 1440.
        const std::optional<int> minute = ParseClock(*value, endOfDay);
        if (!minute) {
            Fail(MakeFault(FaultKind::BadClock, TextField::Message, *value));
        }
        return minute;
    }
    // Keys the program does not know; the number of them.
    size_t UnknownKeys(const std::vector<std::string_view>& known) const {
        size_t unknown = 0;
        // Every key the section holds is matched against the list without regard to case.
        for (const std::string& key : ini_.KeyNames(section_)) {
            const bool isKnown = std::any_of(known.begin(), known.end(), [&](std::string_view k) {
                return AsciiEqualsNoCase(k, key);
            });
            unknown += isKnown ? 0 : 1;
        }
        return unknown;
    }

private:
    // The value, or nothing when missing or empty.
    std::optional<std::string> Present(std::string_view key) const {
        std::optional<std::string> value = ini_.ReadValue(section_, key);
        // An empty value counts as missing, so a message written with no From and To reads back
        // with neither.
        if (value && value->empty()) {
            return std::nullopt;
        }
        return value;
    }
    static std::string Assignment(std::string_view key, std::string_view value) {
        // Long values are cut to 40 characters in the log text: a 50-character value shows its
        // first 40 followed by "...".
        constexpr size_t kShownChars = 40;
        std::string shown(value.substr(0, kShownChars));
        if (value.size() > kShownChars) {
            shown += "...";
        }
        return std::string(key) + "=" + shown;
    }
    void Fail(Fault f) {
        // Only the first fault is kept, so the log names the earliest bad key in read order.
        if (!fault) {
            fault = std::move(f);
        }
    }

    const IniFile& ini_;
    std::string section_;
};

[[nodiscard]] RotationMessage ReadMessage(SectionReader& r) {
    // Missing keys keep the struct's defaults for Every and the hours, and Enabled defaults to on.
    RotationMessage m;
    m.Text = r.Text("Text").value_or("");
    m.Every = r.Integer("Every").value_or(m.Every);
    m.Days = r.Days();
    m.From = r.Clock("From", false);
    m.To = r.Clock("To", true);
    m.Enabled = r.Flag("Enabled").value_or(true);
    return m;
}

[[nodiscard]] ScheduleEntry ReadEntry(SectionReader& r) {
    ScheduleEntry e;
    e.Name = r.Utf8("Name").value_or("");
    e.Days = r.Days();
    const std::optional<int> start = r.Clock("Start", false);
    const std::optional<int> end = r.Clock("End", true);
    // Start and End are both required; when one is missing and no earlier fault is held, the fault
    // names Start if Start is missing and End otherwise, and the 0 values stored below never load
    // since the section is skipped.
    if (!r.fault && (!start || !end)) {
        r.fault = MakeFault(FaultKind::BadValue, TextField::Name, start ? "End=" : "Start=");
    }
    e.Start = start.value_or(0);
    e.End = end.value_or(0);
    ProgrammeValues& v = e.Values;
    v.PS = r.Text("PS");
    v.RT = r.Text("RT");
    v.PTY = r.Integer("PTY");
    v.TP = r.Flag("TP");
    v.TA = r.Flag("TA");
    v.Text = r.Text("Text");
    return e;
}

void NoteUnknownKeys(const SectionReader& r, const std::string& section,
                     const std::vector<std::string_view>& known,
                     std::vector<std::string>& problems) {
    // Unknown keys are only reported; the section still loads.
    if (const size_t unknown = r.UnknownKeys(known); unknown > 0) {
        problems.push_back(Bracketed(section) + ": " + std::to_string(unknown) +
                           " keys the program does not know, ignored.");
    }
}

// Each skipped section's line ends with its reason and a full stop.
[[nodiscard]] std::string Skipped(const std::string& section, const std::string& why) {
    return Bracketed(section) + " skipped: " + why + ".";
}

// The stretch's times go through FormatClock; `to` may be 1440, the day's end.
[[nodiscard]] std::string OverlapText(const Overlap& o, const std::string& other) {
    return "it overlaps " + Bracketed(other) + " on " + std::string(DayKey(o.day)) + " from " +
           FormatClock(o.from) + " to " + FormatClock(o.to);
}

void LoadMessages(const IniFile& ini, ScheduleSettings& settings,
                  std::vector<std::string>& problems) {
    for (const std::string& section : NumberedSections(ini, kMessageSectionPrefix, problems)) {
        // Sections past the limit are still walked so that each gets its own line in `problems`;
        // sections skipped for faults do not count toward the limit.
        if (settings.messages.size() >= kMaxMessages) {
            problems.push_back(Skipped(section, "the program holds at most " +
                                                    std::to_string(kMaxMessages) + " messages"));
            continue;
        }
        SectionReader r(ini, section);
        RotationMessage m = ReadMessage(r);
        NoteUnknownKeys(r, section, kMessageKeys, problems);
        // A read fault comes first; MessageFault runs only on a message read without one.
        if (!r.fault) {
            r.fault = MessageFault(m);
        }
        if (r.fault) {
            problems.push_back(Skipped(section, FaultLogText(*r.fault)));
            continue;
        }
        settings.messages.push_back(std::move(m));
    }
}

void LoadEntries(const IniFile& ini, ScheduleSettings& settings,
                 std::vector<std::string>& problems) {
    // `loaded` stays index for index with settings.entries, so an Overlap's `other` names the
    // section of the programme already kept.
    std::vector<std::string> loaded;  // the sections of the entries kept
    for (const std::string& section : NumberedSections(ini, kScheduleSectionPrefix, problems)) {
        if (settings.entries.size() >= kMaxScheduleEntries) {
            problems.push_back(Skipped(section, "the program holds at most " +
                                                    std::to_string(kMaxScheduleEntries) +
                                                    " programmes"));
            continue;
        }
        SectionReader r(ini, section);
        ScheduleEntry e = ReadEntry(r);
        NoteUnknownKeys(r, section, kEntryKeys, problems);
        if (!r.fault) {
            r.fault = EntryFault(e);
        }
        if (r.fault) {
            problems.push_back(Skipped(section, FaultLogText(*r.fault)));
            continue;
        }
        // Overlaps are checked only against programmes already kept: of two that clash, the one
        // with the lower section number stays.
        if (const std::optional<Overlap> o = FindOverlap(settings.entries, e)) {
            problems.push_back(Skipped(section, OverlapText(*o, loaded[o->other])));
            continue;
        }
        settings.entries.push_back(std::move(e));
        loaded.push_back(section);
    }
}

void WriteOptionalText(IniFile& ini, const std::string& section, std::string_view key,
                       const std::optional<std::string>& text) {
    // A value the programme leaves out deletes the key, so a value from an earlier store is not
    // read back on the next load.
    if (text) {
        ini.WriteText(section, key, Cp1252ToUtf8(*text));
    } else {
        ini.DeleteKey(section, key);
    }
}

void WriteMessage(IniFile& ini, const std::string& section, const RotationMessage& m) {
    ini.WriteText(section, "Text", Cp1252ToUtf8(m.Text));
    ini.WriteInteger(section, "Every", m.Every);
    ini.WriteString(section, "Days", FormatDays(m.Days));
    // Absent hours are written as empty values, which Present reads as missing.
    ini.WriteString(section, "From", m.From ? FormatClock(*m.From) : std::string());
    ini.WriteString(section, "To", m.To ? FormatClock(*m.To) : std::string());
    ini.WriteBool(section, "Enabled", m.Enabled);
}

void WriteEntry(IniFile& ini, const std::string& section, const ScheduleEntry& e) {
    // The name is already UTF-8 and goes out as it is; the texts are Windows-1252 and are
    // converted.
    ini.WriteText(section, "Name", e.Name);
    ini.WriteString(section, "Days", FormatDays(e.Days));
    ini.WriteString(section, "Start", FormatClock(e.Start));
    ini.WriteString(section, "End", FormatClock(e.End));
    const ProgrammeValues& v = e.Values;
    WriteOptionalText(ini, section, "PS", v.PS);
    WriteOptionalText(ini, section, "RT", v.RT);
    if (v.PTY) {
        ini.WriteInteger(section, "PTY", *v.PTY);
    } else {
        ini.DeleteKey(section, "PTY");
    }
    for (const auto& [key, flag] : {std::pair{"TP", v.TP}, std::pair{"TA", v.TA}}) {
        if (flag) {
            ini.WriteBool(section, key, *flag);
        } else {
            ini.DeleteKey(section, key);
        }
    }
    WriteOptionalText(ini, section, "Text", v.Text);
}

// Removes the family's sections that are not among the first `kept` numbers.
void EraseBeyond(IniFile& ini, std::string_view prefix, size_t kept) {
    for (const std::string& name : ini.SectionNames()) {
        const std::optional<int64_t> number = SectionNumber(name, prefix);
        // Numbers beyond the list and odd ones (-1) are removed; names outside the family, for
        // which SectionNumber gives nothing, stay.
        if (number && (*number < 1 || *number > static_cast<int64_t>(kept))) {
            ini.EraseSection(name);
        }
    }
}

[[nodiscard]] std::string SectionName(std::string_view prefix, size_t number) {
    return std::string(prefix) + std::to_string(number);
}

}  // namespace

ScheduleSettings LoadScheduleSettings(const IniFile& ini, std::vector<std::string>& problems) {
    ScheduleSettings settings;
    // Messages load first, so their problems are listed before the programmes'.
    LoadMessages(ini, settings, problems);
    LoadEntries(ini, settings, problems);
    return settings;
}

void StoreScheduleSettings(IniFile& ini, const ScheduleSettings& settings) {
    // Sections are rewritten from 1 without gaps, whatever numbers they were loaded from;
    // EraseBeyond then removes the rest, odd names included.
    for (size_t i = 0; i < settings.messages.size(); ++i) {
        WriteMessage(ini, SectionName(kMessageSectionPrefix, i + 1), settings.messages[i]);
    }
    for (size_t i = 0; i < settings.entries.size(); ++i) {
        WriteEntry(ini, SectionName(kScheduleSectionPrefix, i + 1), settings.entries[i]);
    }
    EraseBeyond(ini, kMessageSectionPrefix, settings.messages.size());
    EraseBeyond(ini, kScheduleSectionPrefix, settings.entries.size());
}

std::optional<OnAirRecord> LoadOnAir(const IniFile& ini) {
    const std::optional<std::string> name = ini.ReadText(kScheduleOnAirSection, "Entry");
    const std::optional<std::string> start = ini.ReadValue(kScheduleOnAirSection, "Start");
    // Without both a name and a start there is no record.
    if (!name || !start) {
        return std::nullopt;
    }
    OnAirRecord record;
    record.name = *name;
    // The start is the decimal millisecond count StoreOnAir writes.
    std::from_chars(start->data(), start->data() + start->size(), record.startMs);
    // The tabs' texts may be empty: read as they are.
    const auto text = [&ini](std::string_view key) -> std::optional<std::string> {
        const std::optional<std::string> value = ini.ReadText(kScheduleOnAirSection, key);
        // Unlike SectionReader::Text, an empty text stays an empty string, so an empty base text
        // reads back as empty, not as absent.
        return value ? std::optional(Utf8ToCp1252(*value)) : std::nullopt;
    };
    SectionReader r(ini, std::string(kScheduleOnAirSection));
    record.base.PS = text("PS");
    record.base.RT = text("RT");
    // A PTY, TP or TA that cannot be read comes back as absent.
    record.base.PTY = r.Integer("PTY");
    record.base.TP = r.Flag("TP");
    record.base.TA = r.Flag("TA");
    return record;
}

void StoreOnAir(IniFile& ini, const std::optional<OnAirRecord>& record) {
    // The section is cleared first, so a field left out of the record does not survive from an
    // earlier one, and no record leaves no section.
    ini.EraseSection(kScheduleOnAirSection);
    if (!record) {
        return;
    }
    const std::string s(kScheduleOnAirSection);
    ini.WriteText(s, "Entry", record->name);
    // The instant is stored as decimal milliseconds, which LoadOnAir parses back.
    ini.WriteString(s, "Start", std::to_string(record->startMs));
    const ProgrammeValues& b = record->base;
    for (const auto& [key, text] : {std::pair{"PS", &b.PS}, std::pair{"RT", &b.RT}}) {
        // An empty text is still written, and LoadOnAir reads it back as empty.
        if (*text) {
            ini.WriteText(s, key, Cp1252ToUtf8(**text));
        }
    }
    if (b.PTY) {
        ini.WriteInteger(s, "PTY", *b.PTY);
    }
    if (b.TP) {
        ini.WriteBool(s, "TP", *b.TP);
    }
    if (b.TA) {
        ini.WriteBool(s, "TA", *b.TA);
    }
}
