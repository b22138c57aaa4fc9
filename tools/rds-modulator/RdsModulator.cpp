/*
 * Builds RDS groups from a station's settings, turns them into 104-bit streams with polynomial
 * check words, and synthesises from them a composite MPX signal and FM-modulated 8-bit I/Q.
 * GroupSource walks a repeating pattern of group kinds and keeps separate counters for PS, RT and
 * AF, so each one advances only when its own group is sent. MpxModulator pulls groups through its
 * feed only when a sample needs bits that are not yet coded. It differentially codes those bits
 * and sums precomputed biphase pulses around each sample's bit time, holding only a sliding window
 * of symbols. IqModulator integrates MPX into a carrier phase, and the free helpers turn float
 * samples into little-endian bytes or add seeded noise.
 */
#include "tools/rds-modulator/RdsModulator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace rdsmod {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBitRate = 1187.5;
constexpr double kPilotHz = 19000.0;
constexpr int kGroupBits = 104;
constexpr int kInfoBits = 16;
constexpr int kCheckBits = 10;
// g(x) = x^10 + x^8 + x^7 + x^5 + x^4 + x^3 + 1 without its x^10 term, for the shift
// register.
constexpr uint16_t kFeedback = 0x1B9;
// Offset words A, B, C, C', D.
constexpr uint16_t kOffsetA = 0x0FC;
constexpr uint16_t kOffsetB = 0x198;
constexpr uint16_t kOffsetC = 0x168;
constexpr uint16_t kOffsetCPrime = 0x350;
constexpr uint16_t kOffsetD = 0x1B4;

constexpr uint8_t kAfCountBase = 224;
constexpr uint8_t kAfFiller = 205;
constexpr int kAfTenthsOffset = 875;

// The biphase symbol spans this many bits each side of its centre, sampled this finely.
constexpr int kSpan = 2;
constexpr int kShapeSteps = 256;

// Divides information·x^10 by g(x) in a 10-bit shift register fed most significant bit first, then
// adds the block's offset word. For example, information 1 leaves the register at 0 until the last
// bit, which gives 0x1B9, so the result is 0x1B9 ^ offset.
uint16_t CheckWord(uint16_t information, uint16_t offset) {
    uint16_t reg = 0;
    for (int i = kInfoBits - 1; i >= 0; --i) {
        const bool in = ((information >> i) & 1U) != 0;
        const bool top = ((reg >> (kCheckBits - 1)) & 1U) != 0;
        // The mask keeps the register at 10 bits after the shift.
        reg = static_cast<uint16_t>((reg << 1) & 0x3FF);
        if (in != top) {
            reg ^= kFeedback;
        }
    }
    return static_cast<uint16_t>(reg ^ offset);
}

// Impulse response of the data shaping, cos(pi f td / 4) up to 2/td, at u bits from
// its centre (up to a constant factor).
double Shaping(double u) {
    const double denominator = 1.0 - 64.0 * u * u;
    // At u = ±1/8 both cos(4πu) and the denominator are zero; π/4 is the limit there, so the curve
    // stays continuous instead of dividing by zero.
    if (std::fabs(denominator) < 1e-9) {
        return kPi / 4.0;
    }
    return std::cos(4.0 * kPi * u) / denominator;
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

uint16_t Pair(char a, char b) {
    // Casting through uint8_t stops a char with its top bit set from sign-extending into the upper
    // byte.
    return static_cast<uint16_t>((static_cast<uint8_t>(a) << 8) | static_cast<uint8_t>(b));
}

}  // namespace

GroupSource::GroupSource(Station station, std::vector<GroupKind> pattern)
    : station_(std::move(station)), pattern_(std::move(pattern)) {
    // An empty pattern is replaced here, so the modulo in Next never divides by zero.
    if (pattern_.empty()) {
        pattern_ = {GroupKind::Ps, GroupKind::Ps, GroupKind::Rt,
                    GroupKind::Ps, GroupKind::Ps, GroupKind::Rt};
    }
}

void GroupSource::SetStation(const Station& station) {
    station_ = station;
}

uint16_t GroupSource::BlockB(int type, uint16_t low) const {
    // Group type goes in bits 15–12, the version bit in 11, TP in 10, PTY masked to 5 bits in 9–5,
    // and the caller's 5 low bits below them.
    return static_cast<uint16_t>((type << 12) | ((station_.versionB ? 1 : 0) << 11) |
                                 ((station_.tp ? 1 : 0) << 10) | ((station_.pty & 0x1F) << 5) |
                                 low);
}

std::pair<uint8_t, uint8_t> GroupSource::NextAfPair() {
    const std::vector<int>& af = station_.afTenths;
    std::vector<uint8_t> codes;
    // The list starts with a count code equal to 224 plus the number of frequencies, and each
    // frequency is sent as tenths minus 875 (876 becomes 1). An odd total is padded with the
    // filler, so two frequencies give three codes, padded to four: two pairs that alternate
    // between calls.
    codes.push_back(static_cast<uint8_t>(kAfCountBase + af.size()));
    for (const int tenths : af) {
        codes.push_back(static_cast<uint8_t>(tenths - kAfTenthsOffset));
    }
    if (codes.size() % 2 != 0) {
        codes.push_back(kAfFiller);
    }
    const std::size_t pairs = codes.size() / 2;
    // afPair_ persists across station changes; the modulo keeps the index in range when the list's
    // length changes.
    const std::size_t p = afPair_++ % pairs;
    return {codes[2 * p], codes[2 * p + 1]};
}

Group GroupSource::PsGroup() {
    // The four segments each carry two PS characters and one DI bit, d3 first: with di = 1, only
    // segment 3 sends a 1.
    const auto segment = static_cast<uint16_t>(psSegment_++ % 4);
    const std::string ps = Padded(station_.ps, 8);
    const bool diBit = ((station_.di >> (3 - segment)) & 1U) != 0;
    const auto low =
        static_cast<uint16_t>(((station_.ta ? 1 : 0) << 4) | ((station_.music ? 1 : 0) << 3) |
                              ((diBit ? 1 : 0) << 2) | segment);
    uint16_t c = station_.pi;
    // Version A carries an AF pair in block C; version B repeats the PI there.
    if (!station_.versionB) {
        const auto [first, second] = NextAfPair();
        c = static_cast<uint16_t>((first << 8) | second);
    }
    return {station_.pi, BlockB(0, low), c, Pair(ps[2 * segment], ps[2 * segment + 1])};
}

Group GroupSource::RtGroup() {
    // A version A group carries 4 RT characters and a version B group 2, in up to 16 segments. A
    // shorter text gets a carriage return and is then padded with spaces to whole segments. For
    // example, "HELLO" in version A becomes 6 characters padded to 8, so segments 0 and 1
    // alternate. Next never calls this with an empty text.
    const std::size_t width = station_.versionB ? 2 : 4;
    const std::size_t full = 16 * width;
    std::string text = station_.rt.substr(0, full);
    if (text.size() < full) {
        text += '\r';
    }
    const std::size_t segments = (text.size() + width - 1) / width;
    text = Padded(text, segments * width);
    // The counter carries on across text changes; the modulo brings it back inside the new segment
    // count.
    const std::size_t segment = rtSegment_++ % segments;
    const auto low = static_cast<uint16_t>(((station_.rtAb ? 1 : 0) << 4) | segment);
    const std::size_t at = segment * width;
    if (station_.versionB) {
        return {station_.pi, BlockB(2, low), station_.pi, Pair(text[at], text[at + 1])};
    }
    return {station_.pi, BlockB(2, low), Pair(text[at], text[at + 1]),
            Pair(text[at + 2], text[at + 3])};
}

Group GroupSource::ClockGroup() const {
    // The Modified Julian Day is split: its top 2 bits go in block B and its low 15 bits in C,
    // beside the hour's top bit. D holds the hour's low 4 bits, the minute, a sign bit, and the
    // offset's magnitude in half hours, so −3 is sent as sign 1 and magnitude 3.
    const ClockTime ct = station_.ct.value_or(ClockTime{});
    const int offset = std::abs(ct.offsetHalfHours);
    const auto b = static_cast<uint16_t>((4 << 12) | ((station_.tp ? 1 : 0) << 10) |
                                         ((station_.pty & 0x1F) << 5) | ((ct.mjd >> 15) & 3));
    const auto c = static_cast<uint16_t>(((ct.mjd & 0x7FFF) << 1) | ((ct.hour >> 4) & 1));
    const auto d = static_cast<uint16_t>(((ct.hour & 0xF) << 12) | ((ct.minute & 0x3F) << 6) |
                                         ((ct.offsetHalfHours < 0 ? 1 : 0) << 5) | (offset & 0x1F));
    return {station_.pi, b, c, d};
}

Group GroupSource::Next() {
    // An RT slot with no text or a clock slot with no time falls back to a PS group, so every slot
    // still yields a group.
    const GroupKind kind = pattern_[step_++ % pattern_.size()];
    if (kind == GroupKind::Rt && !station_.rt.empty()) {
        return RtGroup();
    }
    if (kind == GroupKind::Clock && station_.ct) {
        return ClockGroup();
    }
    return PsGroup();
}

std::vector<uint8_t> GroupBits(const Group& group) {
    // Block B's version bit selects C' rather than C for the third block. Each block yields 16
    // information bits then 10 check bits, most significant first: 4 × 26 = 104.
    const bool versionB = ((group[1] >> 11) & 1U) != 0;
    const std::array<uint16_t, 4> offsets = {kOffsetA, kOffsetB,
                                             versionB ? kOffsetCPrime : kOffsetC, kOffsetD};
    std::vector<uint8_t> bits;
    bits.reserve(kGroupBits);
    for (std::size_t b = 0; b < 4; ++b) {
        const uint16_t check = CheckWord(group[b], offsets[b]);
        for (int i = kInfoBits - 1; i >= 0; --i) {
            bits.push_back(static_cast<uint8_t>((group[b] >> i) & 1U));
        }
        for (int i = kCheckBits - 1; i >= 0; --i) {
            bits.push_back(static_cast<uint8_t>((check >> i) & 1U));
        }
    }
    return bits;
}

MpxModulator::MpxModulator(MpxSettings settings, GroupFeed feed)
    : settings_(settings), feed_(std::move(feed)) {
    // A biphase symbol: a positive impulse a quarter bit before the centre and a
    // negative one a quarter bit after, through the data shaping filter.
    const int steps = 2 * kSpan * kShapeSteps + 1;
    // The table holds 2·2·256+1 = 1025 entries from −2 to +2 bits, with index 512 at the symbol's
    // centre. After filling, it is scaled so that its largest magnitude is 1.
    shape_.resize(static_cast<std::size_t>(steps));
    double peak = 0.0;
    std::vector<double> raw(shape_.size());
    for (int i = 0; i < steps; ++i) {
        const double u = static_cast<double>(i - kSpan * kShapeSteps) / kShapeSteps;
        raw[static_cast<std::size_t>(i)] = Shaping(u + 0.25) - Shaping(u - 0.25);
        peak = std::max(peak, std::fabs(raw[static_cast<std::size_t>(i)]));
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        shape_[i] = static_cast<float>(raw[i] / peak);
    }
}

void MpxModulator::EnsureBits(int64_t last) {
    // Whole groups of 104 symbols are appended until index `last` exists. lastSymbol_ carries over
    // between groups, so the differential coding never restarts.
    while (firstSymbol_ + static_cast<int64_t>(symbols_.size()) <= last) {
        for (const uint8_t bit : GroupBits(feed_())) {
            // Differential coding: a data 1 reverses the symbol's polarity.
            lastSymbol_ = static_cast<int8_t>(bit != 0 ? -lastSymbol_ : lastSymbol_);
            symbols_.push_back(lastSymbol_);
        }
        // This count of groups pulled from the feed is what GroupsStarted reports.
        ++groups_;
    }
}

double MpxModulator::Baseband(double bits) {
    // Bit k's symbol is centred at x = k + 0.5, so only symbols within kSpan bits of x contribute.
    // For example, x = 10.3 gives first = floor(7.8) = 7 and last = ceil(11.8) = 12.
    const double x = bits - settings_.bitOffset;
    const auto first = static_cast<int64_t>(std::floor(x - 0.5 - kSpan));
    const auto last = static_cast<int64_t>(std::ceil(x - 0.5 + kSpan));
    // Before the data's start there are no symbols, and the output is silent.
    if (last < 0) {
        return 0.0;
    }
    EnsureBits(last);
    // Keep a few bits behind the current one, not the whole transmission.
    constexpr std::size_t kKeep = 4096;
    // Once more than 8192 symbols are held and the window has moved over 4096 past the oldest, the
    // oldest 4096 are dropped. Times must therefore not go back past the kept symbols, or k −
    // firstSymbol_ would go negative.
    if (symbols_.size() > 2 * kKeep && first - firstSymbol_ > static_cast<int64_t>(kKeep)) {
        symbols_.erase(symbols_.begin(), symbols_.begin() + static_cast<std::ptrdiff_t>(kKeep));
        firstSymbol_ += static_cast<int64_t>(kKeep);
    }
    double sum = 0.0;
    for (int64_t k = std::max<int64_t>(first, 0); k <= last; ++k) {
        const double u = x - static_cast<double>(k) - 0.5;
        const double position = (u + kSpan) * kShapeSteps;
        if (position < 0.0 || position >= static_cast<double>(shape_.size() - 1)) {
            continue;
        }
        // Linear interpolation between table entries: position 300.25 mixes entries 300 and 301
        // with f = 0.25.
        const auto i = static_cast<std::size_t>(position);
        const double f = position - static_cast<double>(i);
        const double s = shape_[i] + f * (shape_[i + 1] - shape_[i]);
        sum += s * symbols_[static_cast<std::size_t>(k - firstSymbol_)];
    }
    return sum;
}

void MpxModulator::Render(float* out, std::size_t count) {
    const double rate = settings_.sampleRate;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(sample_) / rate;
        // Phases are kept in cycles and wrapped below 1, which keeps precision over long runs. The
        // subcarrier uses three times the pilot phase, so 57 kHz stays locked to the 19 kHz pilot.
        double value = settings_.pilotLevel * std::cos(2.0 * kPi * phase19_);
        // While RDS is off, Baseband is not called and no groups are pulled. On resuming,
        // EnsureBits pulls at once every group for the skipped span.
        if (rdsOn_) {
            value += settings_.rdsLevel * Baseband(t * kBitRate) *
                     std::cos(2.0 * kPi * 3.0 * phase19_ + settings_.rdsPhase);
        }
        if (settings_.programmeLevel > 0.0) {
            value += settings_.programmeLevel * (0.6 * std::sin(2.0 * kPi * phaseTone1_) +
                                                 0.4 * std::sin(2.0 * kPi * phaseTone2_));
        }
        out[n] = static_cast<float>(settings_.invert ? -value : value);
        phase19_ += kPilotHz / rate;
        phase19_ -= std::floor(phase19_);
        phaseTone1_ += 400.0 / rate;
        phaseTone1_ -= std::floor(phaseTone1_);
        phaseTone2_ += 1300.0 / rate;
        phaseTone2_ -= std::floor(phaseTone2_);
        ++sample_;
    }
}

std::vector<float> MpxModulator::Render(std::size_t count) {
    std::vector<float> out(count);
    Render(out.data(), count);
    return out;
}

double MpxModulator::GroupStartSeconds(uint64_t index) const {
    // Group i begins at bit bitOffset + 104·i. With no offset, group 1 starts at 104 / 1187.5 ≈
    // 0.0876 s.
    return (settings_.bitOffset + static_cast<double>(index) * kGroupBits) / kBitRate;
}

IqModulator::IqModulator(IqSettings settings) : settings_(settings), random_(settings.seed) {}

void IqModulator::Render(const float* mpx, std::size_t count, std::vector<uint8_t>& out) {
    const double rate = settings_.sampleRate;
    // Maps −1..1 onto 0..255 around 127.5 and clamps anything outside: 0 gives 128, 1 gives 255
    // and −1 gives 0.
    const auto toByte = [](double v) {
        return static_cast<uint8_t>(std::clamp(std::lround(127.5 + 127.5 * v), 0L, 255L));
    };
    out.reserve(out.size() + 2 * count);
    for (std::size_t n = 0; n < count; ++n) {
        // With the default 75 kHz deviation, an MPX value of 1.0 shifts the frequency by 75 kHz.
        // remainder keeps the phase within ±π.
        phase_ += 2.0 * kPi * (settings_.deviationHz * mpx[n] + settings_.carrierOffsetHz) / rate;
        phase_ = std::remainder(phase_, 2.0 * kPi);
        std::complex<double> x = std::polar(settings_.amplitude, phase_) + settings_.dc;
        if (settings_.noiseRms > 0.0) {
            x += std::complex<double>(settings_.noiseRms * normal_(random_),
                                      settings_.noiseRms * normal_(random_));
        }
        out.push_back(toByte(x.real()));
        out.push_back(toByte(x.imag()));
    }
}

std::vector<uint8_t> ToS16(const std::vector<float>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (const float s : samples) {
        // Scales to ±32767 and clamps, then writes the low byte first. For example, −1.0 becomes
        // 0x8001, which is written as 0x01, 0x80.
        const auto v = static_cast<int16_t>(std::clamp(std::lround(s * 32767.0), -32768L, 32767L));
        const auto u = static_cast<uint16_t>(v);
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

std::vector<uint8_t> ToF32(const std::vector<float>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 4);
    for (const float s : samples) {
        // The float's bit pattern is written low byte first, whatever the host's byte order.
        const auto u = std::bit_cast<uint32_t>(s);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
        }
    }
    return bytes;
}

void AddNoise(std::vector<float>& samples, double rms, uint32_t seed) {
    // A fresh generator on each call means the same seed always adds the same noise.
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, rms);
    for (float& s : samples) {
        s = static_cast<float>(s + normal(random));
    }
}

}  // namespace rdsmod
