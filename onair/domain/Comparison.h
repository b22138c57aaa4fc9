#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "onair/domain/Groups.h"

// What the program wrote to the encoder against what the air carries. The air takes
// its time: a receiver shows a name only after two whole rounds of it, a long radio
// text after several seconds, so a field written a moment ago is "pending", not wrong.

namespace onair {

// The fields compared, in the order the panel lists them.
enum class AirField : uint8_t { Pi, Ps, Rt, Pty, Tp, Ta, Ms, Di, Af };
inline constexpr std::size_t kAirFields = 9;

enum class FieldState : uint8_t {
    Unknown,    // nothing written or read yet, or nothing received to compare with
    OnAir,      // the air carries what was written
    Pending,    // written less than the field's allowed time ago
    Different,  // the air carries something else, for longer than the allowed time
};

// How long the air may take to carry a written value of the field, in seconds.
[[nodiscard]] double AllowedSeconds(AirField field);

// One line of the comparison (PS and RT compare without the blanks around them). Values
// are in the program's terms: PI as 4 hexadecimal
// digits, PTY as its number, TP and TA as "1" or "0", MS as the list index ("0" music,
// "1" speech), DI as the list index ("0" mono, "1" stereo), AF as "87.6 98.5" (sorted).
struct FieldCheck {
    AirField field = AirField::Pi;
    std::optional<std::string> expected;  // nothing written or read yet
    std::optional<std::string> onAir;     // nothing received yet
    FieldState state = FieldState::Unknown;

    bool operator==(const FieldCheck&) const = default;
};

// In dynamic mode: the PS blocks written, and whether each reached the air.
struct BlockTally {
    uint64_t sent = 0;
    uint64_t onAir = 0;
    uint64_t missed = 0;
    std::string lastMissed;

    bool operator==(const BlockTally&) const = default;
};

// The air's values in the same terms as the comparison.
[[nodiscard]] std::array<std::optional<std::string>, kAirFields> AirValues(const AirPicture& p);

class AirComparison {
public:
    // A command the program sent to the encoder ("PS=VEXA RDS", "AF3=005"...), at `now`
    // (seconds on a steady clock). Other commands are ignored.
    void NoteCommand(std::string_view command, double now);
    // A value the program read back from the encoder ("PS?" and its value): the
    // encoder holds it, so the air should carry it too.
    void NoteRead(std::string_view query, std::string_view value, double now);
    // In dynamic mode every PS written is a block of the scrolled text.
    void SetDynamicMode(bool dynamic);

    // Compares with what is received. `receiving` false (no RDS, no signal): every
    // line is Unknown, and blocks are not counted as missed.
    [[nodiscard]] std::vector<FieldCheck> Check(const AirPicture& picture, bool receiving,
                                                double now);
    [[nodiscard]] const BlockTally& Blocks() const { return tally_; }

private:
    struct Expected {
        std::string value;
        double since = 0.0;
    };
    struct Block {
        std::string text;
        double written = 0.0;
        bool seen = false;
    };

    void Expect(AirField field, std::string value, double now);
    void Apply(std::string_view name, std::string_view value, bool written, double now);
    void ExpectAf(double now);
    void FollowBlocks(const std::optional<std::string>& ps, bool receiving, double now);
    void MarkShown(const std::string& ps);
    void JudgeOverdue(bool receiving, double now);
    void ApplyNumber(std::string_view name, std::string_view value, double now);

    std::array<std::optional<Expected>, kAirFields> expected_;
    std::array<int, 9> afCodes_{};
    bool dynamic_ = false;
    std::deque<Block> blocks_;
    BlockTally tally_;
    // Since when the air has been received without a break: a value written before
    // has its allowed time again from then.
    std::optional<double> receivingSince_;
};

}  // namespace onair
