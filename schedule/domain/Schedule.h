#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "schedule/domain/Checks.h"
#include "schedule/domain/WeekTime.h"

// The weekly programme schedule: programmes on days of the week between two times of
// the station's wall clock, each setting some of the encoder's values while it runs.
// Outside every programme the tabs' own settings apply.

// What a programme sets while it runs; a value left out stays as the tabs have it.
// Texts are Windows-1252 bytes as typed, like the text tab's.
struct ProgrammeValues {
    std::optional<std::string> PS;  // the PS in static mode
    std::optional<std::string> RT;  // the RT; in dynamic mode it stays while PS scrolls
    std::optional<int32_t> PTY;     // 0 to 31
    std::optional<bool> TP;
    std::optional<bool> TA;
    std::optional<std::string> Text;  // the main text in dynamic mode; fields allowed

    bool operator==(const ProgrammeValues&) const = default;
};

struct ScheduleEntry {
    std::string Name;  // UTF-8: the log, the status line and the tab show it
    DayMask Days = kEveryDay;
    int Start = 0;  // minute of the day, 0 to 1439
    int End = 60;   // 0 to 1440; at or before Start it falls on the next day
    ProgrammeValues Values;

    bool operator==(const ScheduleEntry&) const = default;
};

using Schedule = std::vector<ScheduleEntry>;

constexpr size_t kMaxScheduleEntries = 200;
constexpr int32_t kMaxPty = 31;

// How long a programme runs on the wall clock, in minutes; across midnight when it ends
// at or before its start time. 0 for one that ends when it starts.
[[nodiscard]] int SpanMinutes(const ScheduleEntry& entry);

// The checks of one programme on its own: a name, days, a span, texts the encoder can
// show, a PTY of the list.
[[nodiscard]] std::optional<Fault> EntryFault(const ScheduleEntry& entry);

// Where two programmes share the wall clock: the other programme, and the day and times
// (minutes of that day, `to` up to 1440) of the first shared stretch.
struct Overlap {
    size_t other = 0;
    Weekday day = Weekday::Mon;
    int from = 0;
    int to = 0;

    bool operator==(const Overlap&) const = default;
};
// The first programme of `entries` (but the one at `skip`, the entry's own place when it
// is being edited) that shares time with `entry` in the week.
[[nodiscard]] std::optional<Overlap> FindOverlap(const Schedule& entries,
                                                 const ScheduleEntry& entry,
                                                 std::optional<size_t> skip = std::nullopt);

// One run of a programme, as instants: from the first moment the wall clock shows its
// start to the first moment it shows its end. So a start in the hour skipped in spring
// comes at the end of the skip, and the hour repeated in autumn is run once.
struct Occurrence {
    size_t entry = 0;
    int64_t dayCount = 0;  // the local day it starts
    int64_t startMs = 0;
    int64_t endMs = 0;

    bool operator==(const Occurrence&) const = default;
};

// The run in force at an instant, if any.
[[nodiscard]] std::optional<Occurrence> OccurrenceAt(const Schedule& entries, int64_t utcMs);

// A moment when what applies changes: a programme starts, one ends, or both at once.
struct Boundary {
    int64_t atMs = 0;
    std::optional<size_t> starts;
    std::optional<size_t> ends;

    bool operator==(const Boundary&) const = default;
};
// The next `count` boundaries after the instant, in time order, within the coming week.
[[nodiscard]] std::vector<Boundary> NextBoundaries(const Schedule& entries, int64_t utcMs,
                                                   size_t count);

// What applies at an instant and how long that holds: the run on air (or none), from
// the boundary that began it (or the distant past) to the next one (or the distant future).
struct ScheduleState {
    std::optional<Occurrence> onAir;
    int64_t from = std::numeric_limits<int64_t>::min();
    int64_t until = std::numeric_limits<int64_t>::max();

    bool operator==(const ScheduleState&) const = default;
};
[[nodiscard]] ScheduleState StateAt(const Schedule& entries, int64_t utcMs);

// Follows the clock tick by tick: what applies is worked out again only when the clock
// leaves the stretch it was worked out for (a boundary passed, or the clock set back
// before its start), so a tick costs a comparison. Clock jumps of more than a minute
// between two looks are reported: the program logs them, and what applies after the
// jump is applied once, whatever boundaries it leapt over.
class ScheduleRunner {
public:
    static constexpr int64_t kClockStepMs = 60'000;

    void SetEntries(Schedule entries);
    [[nodiscard]] const Schedule& Entries() const { return entries_; }

    struct Look {
        bool recomputed = false;           // what applies was worked out again
        std::optional<int64_t> clockStep;  // the jump, when the clock moved by more than a minute
    };
    Look LookAt(int64_t utcMs);
    [[nodiscard]] const ScheduleState& State() const { return state_; }
    // The programme on air after the last look, if any.
    [[nodiscard]] const ScheduleEntry* OnAir() const;

private:
    Schedule entries_;
    ScheduleState state_;
    bool known_ = false;
    std::optional<int64_t> lastLook_;
};

// --- the encoder's side of a change -------------------------------------------------

// Which of the programme values go to the encoder: in static mode PS, RT, PTY, TP and
// TA; in dynamic mode the program scrolls the PS and sends the RT itself, so PTY, TP
// and TA only.
// `from` is the programme on the air until now, `to` the one from now (null: none);
// `base` holds the tabs' values for the fields a programme overrides, taken when it
// began, and `tabs` the tabs' values now. What comes back is what to send: `to`'s
// values where they differ from what the encoder holds, and the base values of what
// `from` set and `to` does not. With `full`, everything `to` sets and everything the
// base holds is sent, whatever the encoder is thought to hold (a restart, a device that
// came back, a tab that wrote its own values over the programme's).
[[nodiscard]] ProgrammeValues PlanWrites(const ProgrammeValues* from, const ProgrammeValues* to,
                                         const ProgrammeValues& base, const ProgrammeValues& tabs,
                                         bool staticMode, bool full);
// The base once `to` is on the air: the earlier base, and the tabs' values for the
// fields it covers afresh. A field once covered stays in the base after the programme
// ends, so that a device that missed the values given back (silent at that moment, or
// replaced) gets them again when it comes back, and the tabs never take a programme's
// value left on the device for their own.
[[nodiscard]] ProgrammeValues NextBase(const ProgrammeValues& base, const ProgrammeValues* to,
                                       const ProgrammeValues& tabs, bool staticMode);
