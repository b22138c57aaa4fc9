/*
 * Works out when the weekly programmes run on the station's wall clock and what that means for the
 * encoder. ForEachOccurrence turns each programme's days and times into runs as instants, one
 * local day at a time through LocalDay; OccurrenceAt, NextBoundaries and StateAt scan a window of
 * days around the instant with it. ScheduleRunner keeps the StateAt result until the clock leaves
 * its stretch. Overlaps are found apart from this, in minutes of a week with no time zone
 * involved. PlanWrites and NextBase decide which values to send when one run gives way to another
 * and which tab values to keep for giving back.
 */
#include "schedule/domain/Schedule.h"

#include <algorithm>
#include <type_traits>

#include "schedule/domain/LocalTime.h"

namespace {

// 10080 minutes; SharedStretch shifts one run by this to compare it with the week before or after.
constexpr int kMinutesPerWeek = kDaysPerWeek * kMinutesPerDay;
// A run that began yesterday may still be on; one that starts a week ahead is the last
// the boundaries look for.
constexpr int64_t kDaysLookedBack = 1;
// A span is at most 1440 minutes (Start 0, End 1440), so a run ends by the close of the day after
// its start and one day back finds any run still on; eight days ahead reaches past a full week of
// boundaries.
constexpr int64_t kDaysLookedAhead = kDaysPerWeek + 1;

// Every run of the programmes starting on the local days [firstDay, lastDay].
template <typename Visit>
void ForEachOccurrence(const Schedule& entries, int64_t firstDay, int64_t lastDay,
                       const Visit& visit) {
    // Runs come out ordered by start day, then by place in the list; the callers that keep the
    // first match rely on this order.
    for (int64_t day = firstDay; day <= lastDay; ++day) {
        const Weekday weekday = WeekdayOfDayCount(day);
        const LocalDay local(day);
        for (size_t i = 0; i < entries.size(); ++i) {
            const ScheduleEntry& e = entries[i];
            const int span = SpanMinutes(e);
            if (!HasDay(e.Days, weekday) || span <= 0) {
                continue;
            }
            const int64_t start = local.FirstInstantAt(e.Start);
            // e.Start + span is at most 2879, inside the 0 to 2880 range LocalDay takes: Start
            // 1380 and End 60 give span 120 and an end minute of 1500, on the next day.
            const int64_t stop = local.FirstInstantAt(e.Start + span);
            // A run inside the hour skipped in spring does not happen that day.
            if (stop > start) {
                visit(Occurrence{i, day, start, stop});
            }
        }
    }
}

// The first stretch two weekly runs share: [a, a + aSpan) and [b, b + bSpan) in minutes
// of the week, either of which may reach past Sunday midnight into the next week.
[[nodiscard]] std::optional<std::pair<int, int>> SharedStretch(int a, int aSpan, int b, int bSpan) {
    // Trying b a week earlier and a week later catches stretches across Sunday midnight: a at
    // minute 10020 for 120 minutes and b at minute 30 for 60 meet with b shifted forward, from
    // 10110 to 10140.
    for (const int shift : {-kMinutesPerWeek, 0, kMinutesPerWeek}) {
        const int from = std::max(a, b + shift);
        const int to = std::min(a + aSpan, b + bSpan + shift);
        if (from < to) {
            return std::pair{from, to};
        }
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<Overlap> OverlapOf(const ScheduleEntry& a, const ScheduleEntry& b,
                                               size_t other) {
    const int aSpan = SpanMinutes(a);
    const int bSpan = SpanMinutes(b);
    if (aSpan <= 0 || bSpan <= 0) {
        return std::nullopt;
    }
    for (int da = 0; da < kDaysPerWeek; ++da) {
        if (!HasDay(a.Days, static_cast<Weekday>(da))) {
            continue;
        }
        for (int db = 0; db < kDaysPerWeek; ++db) {
            if (!HasDay(b.Days, static_cast<Weekday>(db))) {
                continue;
            }
            const auto shared = SharedStretch(da * kMinutesPerDay + a.Start, aSpan,
                                              db * kMinutesPerDay + b.Start, bSpan);
            if (shared) {
                // After a shift the stretch may start past 10080, so the day is reduced modulo
                // seven, and `to` is cut at that day's midnight: in the example day 7 reduces to
                // 0, b's own day, from 30 to 60.
                const int day = shared->first / kMinutesPerDay;
                const int dayStart = day * kMinutesPerDay;
                return Overlap{other, static_cast<Weekday>(day % kDaysPerWeek),
                               shared->first - dayStart,
                               std::min(shared->second - dayStart, kMinutesPerDay)};
            }
        }
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<Fault> TextValueFault(TextField field,
                                                  const std::optional<std::string>& text,
                                                  size_t limit, bool placeholders) {
    // A value the programme leaves out has nothing to check.
    return text ? TextFault(field, *text, limit, placeholders) : std::nullopt;
}

}  // namespace

int SpanMinutes(const ScheduleEntry& entry) {
    const int span = entry.End - entry.Start;
    // End after Start is a run within the day; otherwise it runs past midnight: Start 1380, End 60
    // gives -1320 + 1440 = 120, and End equal to Start gives 0.
    if (span > 0) {
        return span;
    }
    return (span + kMinutesPerDay) % kMinutesPerDay;
}

std::optional<Fault> EntryFault(const ScheduleEntry& entry) {
    // The checks run in a fixed order and only the first fault found comes back.
    if (entry.Name.empty()) {
        return MakeFault(FaultKind::Empty, TextField::Name);
    }
    if (entry.Name.size() > kMaxNameChars) {
        return Fault{FaultKind::TooLong,
                     TextField::Name,
                     {},
                     static_cast<int64_t>(entry.Name.size()),
                     static_cast<int64_t>(kMaxNameChars)};
    }
    if ((entry.Days & kEveryDay) == 0) {
        return MakeFault(FaultKind::NoDays);
    }
    if (SpanMinutes(entry) == 0) {
        return MakeFault(FaultKind::EmptySpan);
    }
    const ProgrammeValues& v = entry.Values;
    if (v.PTY && (*v.PTY < 0 || *v.PTY > kMaxPty)) {
        return Fault{FaultKind::PtyOutOfRange, TextField::Name, {}, *v.PTY, kMaxPty};
    }
    if (auto fault = TextValueFault(TextField::PS, v.PS, kMaxPsChars, false)) {
        return fault;
    }
    if (auto fault = TextValueFault(TextField::RT, v.RT, kMaxRtChars, false)) {
        return fault;
    }
    // The main text has the message length limit and, unlike PS and RT, may hold fields.
    return TextValueFault(TextField::MainText, v.Text, kMaxMessageChars, true);
}

std::optional<Overlap> FindOverlap(const Schedule& entries, const ScheduleEntry& entry,
                                   std::optional<size_t> skip) {
    // The programme with the lowest index that shares time is the one reported.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (skip && *skip == i) {
            continue;
        }
        if (std::optional<Overlap> overlap = OverlapOf(entry, entries[i], i)) {
            return overlap;
        }
    }
    return std::nullopt;
}

std::optional<Occurrence> OccurrenceAt(const Schedule& entries, int64_t utcMs) {
    // Only runs starting yesterday or today can hold the instant, since a run ends by the close of
    // the day after its start; the first match in day-then-list order is kept.
    const int64_t today = ToLocal(utcMs).dayCount;
    std::optional<Occurrence> found;
    ForEachOccurrence(entries, today - kDaysLookedBack, today, [&](const Occurrence& o) {
        if (!found && o.startMs <= utcMs && utcMs < o.endMs) {
            found = o;
        }
    });
    return found;
}

std::vector<Boundary> NextBoundaries(const Schedule& entries, int64_t utcMs, size_t count) {
    std::vector<Boundary> all;
    const int64_t today = ToLocal(utcMs).dayCount;
    ForEachOccurrence(entries, today - kDaysLookedBack, today + kDaysLookedAhead,
                      [&](const Occurrence& o) {
                          // A run that started yesterday and is still on gives only its end.
                          if (o.startMs > utcMs) {
                              all.push_back(Boundary{o.startMs, o.entry, std::nullopt});
                          }
                          if (o.endMs > utcMs) {
                              all.push_back(Boundary{o.endMs, std::nullopt, o.entry});
                          }
                      });
    // stable_sort keeps boundaries at the same instant in day-then-list order, so the merge below
    // keeps the first start and the first end at each instant.
    std::stable_sort(all.begin(), all.end(),
                     [](const Boundary& a, const Boundary& b) { return a.atMs < b.atMs; });
    // One programme ending as the next starts is one change.
    std::vector<Boundary> merged;
    for (const Boundary& b : all) {
        if (!merged.empty() && merged.back().atMs == b.atMs) {
            Boundary& last = merged.back();
            last.starts = last.starts ? last.starts : b.starts;
            last.ends = last.ends ? last.ends : b.ends;
            continue;
        }
        // The limit is checked only before a new instant, so boundaries at the same instant as the
        // last kept one still merge into it; a count of 0 gives an empty list.
        if (merged.size() == count) {
            break;
        }
        merged.push_back(b);
    }
    return merged;
}

// One pass over the runs from a week back to a week ahead: the one on air, the last
// boundary at or before the instant and the first after it.
ScheduleState StateAt(const Schedule& entries, int64_t utcMs) {
    ScheduleState state;
    const int64_t today = ToLocal(utcMs).dayCount;
    // With no boundary in the scanned days, from and until keep the int64 limits, so LookAt keeps
    // the state until SetEntries clears known_.
    ForEachOccurrence(entries, today - kDaysLookedAhead, today + kDaysLookedAhead,
                      [&](const Occurrence& o) {
                          if (!state.onAir && o.startMs <= utcMs && utcMs < o.endMs) {
                              state.onAir = o;
                          }
                          // A boundary at or before the instant can only raise `from` and one
                          // after it can only lower `until`, so the stretch is the gap between the
                          // nearest two.
                          for (const int64_t at : {o.startMs, o.endMs}) {
                              if (at <= utcMs) {
                                  state.from = std::max(state.from, at);
                              } else {
                                  state.until = std::min(state.until, at);
                              }
                          }
                      });
    return state;
}

void ScheduleRunner::SetEntries(Schedule entries) {
    entries_ = std::move(entries);
    // The kept state refers to the old list, so OnAir gives nothing and the next LookAt works the
    // state out again.
    known_ = false;
}

ScheduleRunner::Look ScheduleRunner::LookAt(int64_t utcMs) {
    Look look;
    // A step counts forwards or back once it exceeds one minute: 60,001 ms is reported, 60,000 is
    // not.
    if (lastLook_ && (utcMs - *lastLook_ > kClockStepMs || *lastLook_ - utcMs > kClockStepMs)) {
        look.clockStep = utcMs - *lastLook_;
    }
    lastLook_ = utcMs;
    // state_.from is at or before the instant the state was worked out for and state_.until is
    // after it, so any instant in [from, until) has the same answer.
    if (!known_ || utcMs < state_.from || utcMs >= state_.until) {
        state_ = StateAt(entries_, utcMs);
        known_ = true;
        look.recomputed = true;
    }
    return look;
}

const ScheduleEntry* ScheduleRunner::OnAir() const {
    if (!known_ || !state_.onAir || state_.onAir->entry >= entries_.size()) {
        return nullptr;
    }
    return &entries_[state_.onAir->entry];
}

namespace {

// The fields that go to the encoder, each as a member of ProgrammeValues.
template <typename Visit>
void ForEachDeviceField(bool staticMode, const Visit& visit) {
    // PS and RT reach the encoder from here only in static mode; in dynamic mode the program sends
    // them itself.
    if (staticMode) {
        visit(&ProgrammeValues::PS);
        visit(&ProgrammeValues::RT);
    }
    visit(&ProgrammeValues::PTY);
    visit(&ProgrammeValues::TP);
    visit(&ProgrammeValues::TA);
}

}  // namespace

ProgrammeValues PlanWrites(const ProgrammeValues* from, const ProgrammeValues* to,
                           const ProgrammeValues& base, const ProgrammeValues& tabs,
                           bool staticMode, bool full) {
    ProgrammeValues writes;
    ForEachDeviceField(staticMode, [&](auto field) {
        using Value = std::remove_cvref_t<decltype(base.*field)>;
        // baseValue is the tabs' value kept in the base when a programme began covering the field,
        // or the tabs' value now when the base never took it.
        const Value& baseValue = (base.*field) ? (base.*field) : (tabs.*field);
        const bool fromSets = from != nullptr && (from->*field);
        // What the encoder holds now, as far as the program knows.
        const Value& held = fromSets ? (from->*field) : baseValue;
        Value target = (to != nullptr && (to->*field)) ? (to->*field) : Value{};
        // When `to` leaves the field out, the base value goes back only if `from` had set the
        // field or the base holds it; otherwise nothing is written for that field, even with
        // `full`.
        if (!target && (fromSets || (base.*field))) {
            target = baseValue;
        }
        // Example: `from` sets PTY 10, `to` is null and the base holds PTY 5: held is 10 and
        // target 5, so PTY 5 is written. Had `to` set PTY 10, nothing would go out unless `full`
        // is set.
        if (target && (full || target != held)) {
            writes.*field = target;
        }
    });
    return writes;
}

ProgrammeValues NextBase(const ProgrammeValues& base, const ProgrammeValues* to,
                         const ProgrammeValues& tabs, bool staticMode) {
    ProgrammeValues next = base;
    if (to == nullptr) {
        return next;
    }
    ForEachDeviceField(staticMode, [&](auto field) {
        // Only fields that `to` sets and the base lacks take the tabs' value now; a field already
        // in the base keeps its earlier value.
        if ((to->*field) && !(next.*field)) {
            next.*field = tabs.*field;
        }
    });
    return next;
}
