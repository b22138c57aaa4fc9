/*
 * Turns each monitoring update into alarm edges. AirAlarms keeps one on/off flag per AlarmKind,
 * and Set emits an event only when a flag flips. Update runs Reception, Fields and Blocks in that
 * order, which fixes the order of one update's events. Two timers and two block counters carry
 * state from one call to the next.
 */
#include "onair/domain/Alarms.h"

#include <algorithm>

namespace onair {

namespace {

std::size_t Index(AlarmKind kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace

// AF maps to no alarm, so Fields never counts AF lines, since nullopt matches none of its kinds.
std::optional<AlarmKind> AlarmFor(AirField field) {
    switch (field) {
        case AirField::Pi:
            return AlarmKind::Pi;
        case AirField::Ps:
            return AlarmKind::Ps;
        case AirField::Rt:
            return AlarmKind::Rt;
        case AirField::Pty:
            return AlarmKind::Pty;
        case AirField::Tp:
        case AirField::Ta:
        case AirField::Ms:
        case AirField::Di:
            return AlarmKind::Flags;
        case AirField::Af:
            break;
    }
    return std::nullopt;
}

void AirAlarms::Set(AlarmKind kind, bool on, AlarmEvent event, std::vector<AlarmEvent>& events) {
    bool& active = active_[Index(kind)];
    // A repeated raise or clear is swallowed, so a raised field alarm whose differing lines change
    // emits no second event.
    if (active == on) {
        return;
    }
    active = on;
    event.kind = kind;
    event.raised = on;
    events.push_back(std::move(event));
}

void AirAlarms::Reception(const AlarmInput& input, double now, std::vector<AlarmEvent>& events) {
    if (input.stationHeard) {
        unheardSince_.reset();
    } else if (!unheardSince_) {
        // The timer starts at the first unheard update. If the station goes unheard from 100 s,
        // NoStation rises on the first update at or after 105 s.
        unheardSince_ = now;
    }
    Set(AlarmKind::NoStation, unheardSince_ && now - *unheardSince_ >= kNoStationSeconds, {},
        events);
    // The RDS alarm waits for a station to listen to, and counts from when it was heard.
    if (!input.stationHeard) {
        watchedSince_.reset();
        // While nothing is heard, NoRds keeps its flag; only its timer restarts.
        return;
    }
    if (!watchedSince_) {
        watchedSince_ = now;
    }
    // A group from before the station was heard cannot hold off the alarm. Watched since 50 with
    // the last group at 40, the count runs from 50 and the alarm rises at 60.
    const double since = std::max(*watchedSince_, input.lastGroup.value_or(*watchedSince_));
    Set(AlarmKind::NoRds, now - since >= kNoRdsSeconds, {}, events);
}

void AirAlarms::Fields(const AlarmInput& input, std::vector<AlarmEvent>& events) {
    for (const AlarmKind kind :
         {AlarmKind::Pi, AlarmKind::Ps, AlarmKind::Rt, AlarmKind::Pty, AlarmKind::Flags}) {
        AlarmEvent event;
        bool onAir = false;
        bool notYet = false;  // pending, or nothing to judge by
        for (const FieldCheck& line : input.checks) {
            if (AlarmFor(line.field) != kind || !line.expected) {
                continue;
            }
            if (line.state == FieldState::Different) {
                event.lines.push_back(line);
            }
            onAir = onAir || line.state == FieldState::OnAir;
            notYet =
                notYet || line.state == FieldState::Pending || line.state == FieldState::Unknown;
        }
        // Raised by a difference; cleared once every line of it is on the air again.
        if (!event.lines.empty()) {
            Set(kind, true, std::move(event), events);
        } else if (onAir && !notYet) {
            Set(kind, false, {}, events);
        }
    }
}

void AirAlarms::Blocks(const AlarmInput& input, std::vector<AlarmEvent>& events) {
    const BlockTally& b = input.blocks;
    AlarmEvent event;
    event.blocks = b;
    // Raised by the first block that misses; further misses only add to the count the
    // panel shows, until a block reaches the air again.
    if (b.missed > missedSeen_) {
        Set(AlarmKind::BlocksMissed, true, event, events);
    } else if (b.onAir > onAirSeen_) {
        Set(AlarmKind::BlocksMissed, false, event, events);
    }
    // The counters are stored on every update, so each comparison sees only the growth since the
    // previous one. When both counts grew, the raise wins.
    missedSeen_ = b.missed;
    onAirSeen_ = b.onAir;
}

std::vector<AlarmEvent> AirAlarms::Update(const AlarmInput& input, double now) {
    std::vector<AlarmEvent> events;
    if (!input.monitoring) {
        active_ = {};
        unheardSince_.reset();
        watchedSince_.reset();
        // Taking the current counts while monitoring is off keeps blocks missed during the pause
        // from raising the alarm on resume.
        missedSeen_ = input.blocks.missed;
        onAirSeen_ = input.blocks.onAir;
        return events;
    }
    Reception(input, now, events);
    Fields(input, events);
    Blocks(input, events);
    return events;
}

}  // namespace onair
