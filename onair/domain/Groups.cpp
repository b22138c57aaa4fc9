/*
 * Turns decoded RDS groups into the AirPicture a receiver shows. Apply takes the PI from block 1
 * and the group type, version, TP and PTY from block 2, then hands types 0, 2 and 4A to their own
 * handlers. Every value except the clock time passes through a Confirmed holder and reaches the
 * picture only after two alike receptions in a row. PS and RadioText are first gathered segment by
 * segment in SegmentedText, and alternative frequencies in AfList. A confirmed change of PI wipes
 * the station's fields but keeps the new PI, and Apply reports whether anything shown changed.
 */
#include "onair/domain/Groups.h"

#include <algorithm>

namespace onair {

namespace {

constexpr int kPsSegments = 4;
// At 4 characters a segment (2A) this allows 64 characters of RadioText; at 2 (2B) it allows 32.
constexpr int kRtSegments = 16;
constexpr char kEndOfText = '\r';
// AF codes (method A): 1..204 a VHF frequency, 205 filler, 224..249 "n frequencies
// follow", 250 an LF/MF frequency follows.
constexpr uint8_t kAfLastVhf = 204;
constexpr uint8_t kAfCountBase = 224;
constexpr uint8_t kAfCountLast = 249;
constexpr uint8_t kAfLfMfFollows = 250;
constexpr int kAfTenthsOffset = 875;
constexpr int kGroupType0 = 0;
constexpr int kGroupType2 = 2;
constexpr int kGroupType4 = 4;

// The group type is the top four bits of block 2, so 0x2000 gives type 2; the version flag is bit
// 11.
int GroupType(uint16_t b) {
    return b >> 12;
}
bool VersionB(uint16_t b) {
    return ((b >> 11) & 1U) != 0;
}

// The high byte comes first, so 0x4142 yields 'A' then 'B'.
void PutChars(char* out, uint16_t block) {
    out[0] = static_cast<char>(block >> 8);
    out[1] = static_cast<char>(block & 0xFF);
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Modified Julian Day to calendar date (the conversion of the RDS standard's annex on
// clock time).
void DateFromMjd(int mjd, ClockTime& ct) {
    // Traced for MJD 15079: y1 = 0, m1 = 4, day = 123 - 122 = 1, k = 0, giving year 1900, month 3.
    // The formula counts January and February as months 14 and 15 of the year before, and k moves
    // them into the next year as months 1 and 2.
    const int y1 = static_cast<int>((mjd - 15078.2) / 365.25);
    const int m1 = static_cast<int>((mjd - 14956.1 - static_cast<int>(y1 * 365.25)) / 30.6001);
    ct.day = mjd - 14956 - static_cast<int>(y1 * 365.25) - static_cast<int>(m1 * 30.6001);
    const int k = (m1 == 14 || m1 == 15) ? 1 : 0;
    ct.year = y1 + k + 1900;
    ct.month = m1 - 1 - k * 12;
}

}  // namespace

// Index 5 gives "2B", and index 30 gives "15A".
std::string GroupTypeName(std::size_t index) {
    return std::to_string(index / 2) + ((index % 2) != 0 ? "B" : "A");
}

// The text starts as blanks, so any characters not yet overwritten read as spaces.
SegmentedText::SegmentedText(std::size_t segments, std::size_t width, bool endsAtReturn)
    : segments_(segments),
      width_(width),
      endsAtReturn_(endsAtReturn),
      text_(segments * width, ' '),
      received_(segments, false) {}

void SegmentedText::Clear() {
    std::fill(text_.begin(), text_.end(), ' ');
    std::fill(received_.begin(), received_.end(), false);
}

// An address past the last segment is ignored. The caller must supply width_ characters. When a
// text completes, only the received marks are reset, and the old characters stay until new
// segments overwrite them.
std::optional<std::string> SegmentedText::Offer(std::size_t address, const char* characters) {
    if (address >= segments_) {
        return std::nullopt;
    }
    std::copy(characters, characters + width_,
              text_.begin() + static_cast<std::ptrdiff_t>(address * width_));
    received_[address] = true;
    std::optional<std::string> whole = Whole();
    if (whole) {
        std::fill(received_.begin(), received_.end(), false);
    }
    return whole;
}

// Walks the segments in order, so any missing segment before the end mark means no whole text.
// With an RT carriage return at offset 1 of segment 2 (4 wide), only segments 0 to 2 are needed,
// and 9 characters are returned.
std::optional<std::string> SegmentedText::Whole() const {
    for (std::size_t s = 0; s < segments_; ++s) {
        if (!received_[s]) {
            return std::nullopt;
        }
        if (endsAtReturn_) {
            const auto begin = text_.begin() + static_cast<std::ptrdiff_t>(s * width_);
            const auto end =
                std::find(begin, begin + static_cast<std::ptrdiff_t>(width_), kEndOfText);
            if (end != begin + static_cast<std::ptrdiff_t>(width_)) {
                return std::string(text_.begin(), end);
            }
        }
    }
    return text_;
}

// Each VHF code and each LF/MF frequency counts toward the expected total, while 250 itself,
// filler and unknown codes do not. A repeated frequency counts again but is stored once.
void AfList::Add(uint8_t code) {
    if (nextIsLfMf_) {
        nextIsLfMf_ = false;  // an LF/MF frequency counts, but is not for an FM list
        ++received_;
        return;
    }
    if (code >= 1 && code <= kAfLastVhf) {
        ++received_;
        const int tenths = code + kAfTenthsOffset;
        if (std::find(list_.begin(), list_.end(), tenths) == list_.end()) {
            list_.push_back(tenths);
        }
    } else if (code == kAfLfMfFollows) {
        nextIsLfMf_ = true;
    }
}

// A count code starts a fresh list: 227 expects 3 frequencies, and its partner byte is the first
// of them. Pairs that arrive before any count code are dropped. Once enough codes have arrived,
// the list is returned sorted and collecting stops until the next count code.
std::optional<std::vector<int>> AfList::Offer(uint8_t first, uint8_t second) {
    if (first >= kAfCountBase && first <= kAfCountLast) {
        collecting_ = true;
        expected_ = static_cast<std::size_t>(first - kAfCountBase);
        received_ = 0;
        nextIsLfMf_ = false;
        list_.clear();
        Add(second);
    } else if (collecting_) {
        Add(first);
        Add(second);
    }
    if (!collecting_ || received_ < expected_) {
        return std::nullopt;
    }
    collecting_ = false;
    std::vector<int> whole = list_;
    std::sort(whole.begin(), whole.end());
    return whole;
}

// PS has no end mark; both RadioText buffers end at a carriage return.
GroupDecoder::GroupDecoder()
    : psText_(kPsSegments, 2, false),
      rtText_(kRtSegments, 4, true),
      rtTextB_(kRtSegments, 2, true) {}

// Unlike ClearStation, this also forgets the PI, the type counts and the group total.
void GroupDecoder::Clear() {
    ClearStation();
    pi_.Clear();
    picture_ = {};
    typeCounts_ = {};
    groups_ = 0;
}

void GroupDecoder::ClearStation() {
    pty_.Clear();
    tp_.Clear();
    ta_.Clear();
    ms_.Clear();
    di_.Clear();
    ps_.Clear();
    rt_.Clear();
    af_.Clear();
    psText_.Clear();
    rtText_.Clear();
    rtTextB_.Clear();
    rtFlag_.reset();
    rtVersionB_.reset();
    diBits_ = {};
    diReceived_ = {};
    afList_ = AfList();
    // The PI is kept because ApplyPi calls this on a PI change just before it shows the new PI.
    const std::optional<uint16_t> pi = picture_.pi;
    picture_ = {};
    picture_.pi = pi;
}

template <typename T>
bool GroupDecoder::Show(Confirmed<T>& confirmed, const T& value, std::optional<T>& field) {
    if (!confirmed.Offer(value)) {
        return false;
    }
    field = confirmed.Shown();
    return true;
}

bool GroupDecoder::Apply(const RdsGroup& group) {
    bool changed = false;
    // Block 1: programme identification; block 3 repeats it in version B groups.
    if (group.Has(0)) {
        // The call is written before "|| changed" so that it always runs and is never
        // short-circuited; the other handlers follow the same pattern.
        changed = ApplyPi(group.Block(0)) || changed;
    }
    // Without block 2 the type is unknown, so only the PI can be used.
    if (!group.Has(1)) {
        return changed;
    }
    const uint16_t b = group.Block(1);
    // Block 3 repeats the PI only in version B groups, and only when it was received as C'.
    if (group.cPrime && group.Has(2) && VersionB(b)) {
        changed = ApplyPi(group.Block(2)) || changed;
    }
    if (group.Has(0) || (group.cPrime && group.Has(2))) {
        ++groups_;
    }
    // For example, a 2B group increments index 5.
    ++typeCounts_[static_cast<std::size_t>(GroupType(b)) * 2 + (VersionB(b) ? 1U : 0U)];
    changed = ApplyBlockB(b) || changed;
    switch (GroupType(b)) {
        case kGroupType0:
            changed = ApplyBasicTuning(group) || changed;
            break;
        case kGroupType2:
            changed = ApplyRadioText(group) || changed;
            break;
        case kGroupType4:
            // Only 4A carries the clock; 4B is counted but otherwise ignored.
            changed = (!VersionB(b) && ApplyClockTime(group)) || changed;
            break;
        default:
            break;
    }
    return changed;
}

bool GroupDecoder::ApplyPi(uint16_t pi) {
    // Captured before Offer so a confirmed PI can be compared with the one already shown. The
    // first PI ever confirmed has nothing to compare with and clears nothing.
    const std::optional<uint16_t> before = picture_.pi;
    if (!pi_.Offer(pi)) {
        return false;
    }
    // Another programme: what was shown belongs to the one before.
    if (before && *before != pi) {
        ClearStation();
    }
    picture_.pi = pi;
    return true;
}

// Block 2, every group: traffic programme (TP) and programme type (PTY).
bool GroupDecoder::ApplyBlockB(uint16_t b) {
    // TP is bit 10 and PTY is bits 5 to 9, which gives 0 to 31.
    bool changed = Show(tp_, ((b >> 10) & 1U) != 0, picture_.tp);
    changed = Show(pty_, static_cast<int>((b >> 5) & 0x1F), picture_.pty) || changed;
    return changed;
}

// Groups 0A and 0B: TA, music/speech, one DI bit and two PS characters a group; in 0A,
// two alternative frequency codes in block 3.
bool GroupDecoder::ApplyBasicTuning(const RdsGroup& group) {
    const uint16_t b = group.Block(1);
    bool changed = Show(ta_, ((b >> 4) & 1U) != 0, picture_.ta);
    changed = Show(ms_, ((b >> 3) & 1U) != 0, picture_.ms) || changed;
    // The two low bits address both the DI bit and the PS segment.
    const std::size_t segment = b & 3U;
    // The DI segment address counts down from d3 (address 0) to d0 (address 3).
    diBits_[3 - segment] = ((b >> 2) & 1U) != 0;
    diReceived_[3 - segment] = true;
    // DI is assembled only after all four addresses have been seen since the last assembly. For
    // example, only d0 set gives 1, which is kDiStereo.
    if (std::all_of(diReceived_.begin(), diReceived_.end(), [](bool r) { return r; })) {
        uint8_t di = 0;
        for (std::size_t bit = 0; bit < diBits_.size(); ++bit) {
            di = static_cast<uint8_t>(di | (diBits_[bit].value_or(false) ? 1U << bit : 0U));
        }
        diReceived_ = {};
        changed = Show(di_, di, picture_.di) || changed;
    }
    if (group.Has(3)) {
        char chars[2];
        PutChars(chars, group.Block(3));
        if (std::optional<std::string> ps = psText_.Offer(segment, chars)) {
            changed = Show(ps_, *ps, picture_.ps) || changed;
        }
    }
    // Only 0A carries AF codes in block 3; in 0B that block repeats the PI.
    if (!VersionB(b) && group.Has(2)) {
        const uint16_t c = group.Block(2);
        if (std::optional<std::vector<int>> af =
                afList_.Offer(static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c & 0xFF))) {
            changed = Show(af_, *af, picture_.af) || changed;
        }
    }
    return changed;
}

// Groups 2A (four characters in blocks 3 and 4) and 2B (two in block 4); a new A/B
// flag means a new text, so the one being gathered is dropped.
bool GroupDecoder::ApplyRadioText(const RdsGroup& group) {
    const uint16_t b = group.Block(1);
    const bool versionB = VersionB(b);
    const bool flag = ((b >> 4) & 1U) != 0;
    // The first group always matches this test because both fields start empty. A switch between
    // 2A and 2B also restarts the text.
    if (rtFlag_ != flag || rtVersionB_ != versionB) {
        rtText_.Clear();
        rtTextB_.Clear();
        rtFlag_ = flag;
        rtVersionB_ = versionB;
    }
    const std::size_t address = b & 0xFU;
    std::optional<std::string> whole;
    if (!versionB && group.Has(2) && group.Has(3)) {
        char chars[4];
        PutChars(chars, group.Block(2));
        PutChars(chars + 2, group.Block(3));
        whole = rtText_.Offer(address, chars);
    } else if (versionB && group.Has(3)) {
        char chars[2];
        PutChars(chars, group.Block(3));
        whole = rtTextB_.Offer(address, chars);
    }
    // Trailing blanks are trimmed before confirmation, so a padded text and an unpadded one
    // compare equal.
    if (!whole || !rt_.Offer(TrimEnd(*whole))) {
        return false;
    }
    picture_.rt = rt_.Shown();
    picture_.rtAb = flag;
    return true;
}

// Group 4A: the Modified Julian Day, UTC hour and minute, and the local offset.
bool GroupDecoder::ApplyClockTime(const RdsGroup& group) {
    if (!group.Has(2) || !group.Has(3)) {
        return false;
    }
    const uint16_t b = group.Block(1);
    const uint16_t c = group.Block(2);
    const uint16_t d = group.Block(3);
    // The MJD has 17 bits: two from block 2 and fifteen from the top of block 3. The hour takes
    // block 3's bit 0 and block 4's top four bits.
    const int mjd = static_cast<int>(((b & 3U) << 15) | (c >> 1));
    ClockTime ct;
    ct.hour = static_cast<int>(((c & 1U) << 4) | (d >> 12));
    ct.minute = static_cast<int>((d >> 6) & 0x3F);
    const int offset = static_cast<int>(d & 0x1F);
    ct.offsetHalfHours = ((d >> 5) & 1U) != 0 ? -offset : offset;
    // A clock that cannot be (a wrong block, or an encoder without a clock sending 0).
    constexpr int kFirstSensibleMjd = 15079;  // 1900-03-01
    constexpr int kMaxOffset = 24;
    // An offset beyond 24 half hours, that is beyond 12 hours either way, is rejected.
    if (mjd < kFirstSensibleMjd || ct.hour > 23 || ct.minute > 59 || offset > kMaxOffset) {
        return false;
    }
    DateFromMjd(mjd, ct);
    // The clock bypasses Confirmed: one plausible reception is shown at once, and only a repeat of
    // the same time reports no change.
    if (picture_.ct == ct) {
        return false;
    }
    picture_.ct = ct;
    return true;
}

}  // namespace onair
