#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "onair/domain/BlockSync.h"

// From groups to what a receiver shows. A value is shown only once it was received
// whole and twice alike in a row, as receivers do: one wrongly corrected block then
// never reaches the screen.

namespace onair {

// Clock time and date (group 4A): UTC and the station's offset to local time.
struct ClockTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;             // UTC
    int minute = 0;           // UTC
    int offsetHalfHours = 0;  // local time = UTC + offset, -24..24 half hours

    bool operator==(const ClockTime&) const = default;
};

// Decoder identification bits (block B of 0A/0B).
inline constexpr uint8_t kDiStereo = 1;          // d0
inline constexpr uint8_t kDiArtificialHead = 2;  // d1
inline constexpr uint8_t kDiCompressed = 4;      // d2
inline constexpr uint8_t kDiDynamicPty = 8;      // d3

// Everything shown; a field not (yet) received whole and twice alike is empty. Texts
// are the bytes of the RDS character set as received.
struct AirPicture {
    std::optional<uint16_t> pi;
    std::optional<int> pty;
    std::optional<bool> tp;
    std::optional<bool> ta;
    std::optional<bool> ms;  // true: music
    std::optional<uint8_t> di;
    std::optional<std::string> ps;       // 8 characters
    std::optional<std::string> rt;       // up to the end mark, without trailing blanks
    std::optional<bool> rtAb;            // the A/B flag of the shown text
    std::optional<std::vector<int>> af;  // alternative frequencies in tenths of a MHz
    std::optional<ClockTime> ct;

    bool operator==(const AirPicture&) const = default;
};

// How many groups of each type arrived: index type * 2 + version (0A, 0B, 1A, ... 15B).
using GroupTypeCounts = std::array<uint64_t, 32>;

[[nodiscard]] std::string GroupTypeName(std::size_t index);  // "0A", "15B"

// A value shown once two receptions in a row agree.
template <typename T>
class Confirmed {
public:
    // True when the shown value changed.
    bool Offer(const T& value) {
        const bool agree = last_ && *last_ == value;
        last_ = value;
        if (agree && shown_ != value) {
            shown_ = value;
            return true;
        }
        return false;
    }
    [[nodiscard]] const std::optional<T>& Shown() const { return shown_; }
    void Clear() {
        last_.reset();
        shown_.reset();
    }

private:
    std::optional<T> last_;
    std::optional<T> shown_;
};

// Text sent in numbered segments (PS: 4 of 2 characters; RT: 16 of 4 or of 2). A text is
// whole once every segment up to the end mark (carriage return) or the last one has
// arrived since the previous whole text.
class SegmentedText {
public:
    SegmentedText(std::size_t segments, std::size_t width, bool endsAtReturn);
    // The whole text, when this segment completes one.
    std::optional<std::string> Offer(std::size_t address, const char* characters);
    void Clear();

private:
    [[nodiscard]] std::optional<std::string> Whole() const;

    std::size_t segments_;
    std::size_t width_;
    bool endsAtReturn_;
    std::string text_;
    std::vector<bool> received_;
};

// The list of alternative frequencies, method A: a count code (224 + n), then the
// frequencies two by two in block C of 0A groups.
class AfList {
public:
    std::optional<std::vector<int>> Offer(uint8_t first, uint8_t second);

private:
    void Add(uint8_t code);

    bool collecting_ = false;
    std::size_t expected_ = 0;
    std::size_t received_ = 0;
    bool nextIsLfMf_ = false;
    std::vector<int> list_;
};

class GroupDecoder {
public:
    GroupDecoder();

    // Takes one group; true when the picture changed.
    bool Apply(const RdsGroup& group);

    [[nodiscard]] const AirPicture& Picture() const { return picture_; }
    [[nodiscard]] const GroupTypeCounts& TypeCounts() const { return typeCounts_; }
    // Groups whose type was known (block B received) and whose PI arrived.
    [[nodiscard]] uint64_t Groups() const { return groups_; }
    void Clear();

private:
    bool ApplyPi(uint16_t pi);
    bool ApplyBlockB(uint16_t b);
    bool ApplyBasicTuning(const RdsGroup& group);
    bool ApplyRadioText(const RdsGroup& group);
    bool ApplyClockTime(const RdsGroup& group);
    void ClearStation();
    template <typename T>
    bool Show(Confirmed<T>& confirmed, const T& value, std::optional<T>& field);

    AirPicture picture_;
    Confirmed<uint16_t> pi_;
    Confirmed<int> pty_;
    Confirmed<bool> tp_;
    Confirmed<bool> ta_;
    Confirmed<bool> ms_;
    Confirmed<uint8_t> di_;
    Confirmed<std::string> ps_;
    Confirmed<std::string> rt_;
    Confirmed<std::vector<int>> af_;
    SegmentedText psText_;
    SegmentedText rtText_;   // 2A
    SegmentedText rtTextB_;  // 2B
    std::optional<bool> rtFlag_;
    std::optional<bool> rtVersionB_;
    std::array<std::optional<bool>, 4> diBits_{};
    std::array<bool, 4> diReceived_{};
    AfList afList_;
    GroupTypeCounts typeCounts_{};
    uint64_t groups_ = 0;
};

}  // namespace onair
