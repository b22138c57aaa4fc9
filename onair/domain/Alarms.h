#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "onair/domain/Comparison.h"

// The on-air monitor's alarms: each is reported once when it is raised and once when it
// clears, never again in between.

namespace onair {

enum class AlarmKind : uint8_t {
    NoStation,  // no carrier, no signal, or the receiver or command is gone
    NoRds,      // a signal, but no valid group for a while
    Pi,
    Ps,
    Rt,
    Pty,
    Flags,         // TP, TA, MS or DI
    BlocksMissed,  // dynamic mode: a block of the scrolled text never reached the air
};
inline constexpr std::size_t kAlarmKinds = 8;

// Seconds before the two reception alarms are raised.
inline constexpr double kNoStationSeconds = 5.0;
inline constexpr double kNoRdsSeconds = 10.0;

// Which alarm a field's difference raises (none for the alternative frequencies).
[[nodiscard]] std::optional<AlarmKind> AlarmFor(AirField field);

struct AlarmEvent {
    AlarmKind kind = AlarmKind::NoRds;
    bool raised = true;
    // For a field: the lines that differ (raised) or that are right again (cleared).
    std::vector<FieldCheck> lines;
    BlockTally blocks;  // for BlocksMissed

    bool operator==(const AlarmEvent&) const = default;
};

struct AlarmInput {
    bool monitoring = false;          // a source is chosen; off clears every alarm quietly
    bool stationHeard = false;        // the source delivers a signal (carrier, MPX)
    std::optional<double> lastGroup;  // when the last valid group came, on the same clock
    std::vector<FieldCheck> checks;
    BlockTally blocks;
};

class AirAlarms {
public:
    // What changed since the last update, at `now` (seconds, steady clock).
    [[nodiscard]] std::vector<AlarmEvent> Update(const AlarmInput& input, double now);
    [[nodiscard]] bool Active(AlarmKind kind) const {
        return active_[static_cast<std::size_t>(kind)];
    }

private:
    void Set(AlarmKind kind, bool on, AlarmEvent event, std::vector<AlarmEvent>& events);
    void Reception(const AlarmInput& input, double now, std::vector<AlarmEvent>& events);
    void Fields(const AlarmInput& input, std::vector<AlarmEvent>& events);
    void Blocks(const AlarmInput& input, std::vector<AlarmEvent>& events);

    std::array<bool, kAlarmKinds> active_{};
    std::optional<double> unheardSince_;
    std::optional<double> watchedSince_;
    uint64_t missedSeen_ = 0;
    uint64_t onAirSeen_ = 0;
};

}  // namespace onair
