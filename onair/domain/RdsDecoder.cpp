/*
 * Turns raw sample bytes into decoded RDS and the reception state a monitor shows. Feed cuts the
 * bytes into whole samples and keeps a sample split across calls in `partial`. Samples converts
 * each piece of at most kPieceSamples to float MPX, either directly or through the FM demodulator
 * for I/Q. Mpx updates a smoothed power and pushes the MPX into the MPX demodulator. Its bit
 * callback feeds BlockSync, whose group callback reaches GroupDecoder through OnGroup. After each
 * piece, Record files the new block, error and group counts under the current second of signal
 * time, which is the sample count over the input rate.
 */
#include "onair/domain/RdsDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <utility>
#include <vector>

#include "onair/domain/Demodulator.h"

namespace onair {

namespace {

// Samples handed on at a time: a change is stamped with the end of its piece, a few
// milliseconds at most.
constexpr std::size_t kPieceSamples = 2048;
// Below this the MPX is silence (a 16-bit file of zeros, a receiver with no output).
constexpr double kSilenceDb = -70.0;
// Time constant of the exponential smoothing of MPX power in Mpx; the same smoothing holds
// whatever the piece size.
constexpr double kLevelSeconds = 0.2;
// A float MPX sample beyond this is no signal of ours; kept within it, the filters stay
// finite whatever a file holds.
constexpr float kMaxMpx = 16.0F;
// -32768 maps to exactly -1.0 and 32767 to just under +1.0.
constexpr float kS16Scale = 1.0F / 32768.0F;
// Subtracting and dividing by this maps byte 0 to -1.0 and byte 255 to +1.0, with nothing landing
// on zero.
constexpr float kU8Zero = 127.5F;

std::size_t BytesPerSample(SampleFormat format) {
    switch (format) {
        case SampleFormat::MpxS16:
        case SampleFormat::IqU8:
            return 2;
        case SampleFormat::MpxF32:
            return 4;
    }
    return 2;
}

// Assembles little-endian whatever the host's byte order; going through uint16_t gives two's
// complement, so bytes 0x00, 0x80 give -32768 and then -1.0.
float S16At(const uint8_t* p) {
    const auto value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    return static_cast<float>(value) * kS16Scale;
}

// Little-endian whatever the host order; NaN and infinities become 0, and any other value is
// clamped to ±kMaxMpx.
float F32At(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    const auto value = std::bit_cast<float>(bits);
    return std::isfinite(value) ? std::clamp(value, -kMaxMpx, kMaxMpx) : 0.0F;
}

}  // namespace

// The name must match exactly, case included; any other text gives nullopt.
std::optional<SampleFormat> SampleFormatFromName(std::string_view name) {
    for (const SampleFormat f : {SampleFormat::MpxS16, SampleFormat::MpxF32, SampleFormat::IqU8}) {
        if (SampleFormatName(f) == name) {
            return f;
        }
    }
    return std::nullopt;
}

std::string_view SampleFormatName(SampleFormat format) {
    switch (format) {
        case SampleFormat::MpxS16:
            return "mpx-s16";
        case SampleFormat::MpxF32:
            return "mpx-f32";
        case SampleFormat::IqU8:
            return "iq-u8";
    }
    return "";
}

// Both MPX formats share one range and I/Q has its own; both bounds are inclusive.
bool RateFits(SampleFormat format, double rate) {
    if (format == SampleFormat::IqU8) {
        return rate >= kMinIqRate && rate <= kMaxIqRate;
    }
    return rate >= kMinMpxRate && rate <= kMaxMpxRate;
}

// Null before the first Add, for a second after the newest, or for one 600 or more seconds older
// than it. With newest 1000, second 400 gives null and 401 gives slot 401.
const SecondCounts* ReceptionHistory::At(uint64_t second) const {
    if (!newest_ || second > *newest_ || *newest_ - second >= kSeconds) {
        return nullptr;
    }
    return &ring_[second % kSeconds];
}

void ReceptionHistory::Add(uint64_t second, const SecondCounts& counts) {
    // A second earlier than the newest is counted into the newest.
    if (newest_ && second < *newest_) {
        second = *newest_;  // the signal's time does not run back
    }
    if (!newest_) {
        ring_[second % kSeconds] = {};
        newest_ = second;
    } else if (second > *newest_) {
        // The seconds skipped (no signal fed) start empty.
        const uint64_t gap = std::min<uint64_t>(second - *newest_, kSeconds);
        // The gap is capped at kSeconds, so even a jump of thousands of seconds clears each slot
        // at most once. Example: newest 10 and second 13 clear slots 11, 12 and 13.
        for (uint64_t s = second + 1 - gap; s <= second; ++s) {
            ring_[s % kSeconds] = {};
        }
        newest_ = second;
    }
    SecondCounts& slot = ring_[second % kSeconds];
    slot.blocks += counts.blocks;
    slot.errors += counts.errors;
    slot.groups += counts.groups;
}

// Sums `seconds` + 1 entries, now included. `back <= now` stops the subtraction from wrapping
// early in the signal: with now 5 and seconds 10, only seconds 0 to 5 are summed.
SecondCounts ReceptionHistory::Last(uint64_t now, std::size_t seconds) const {
    SecondCounts sum;
    for (uint64_t back = 0; back <= seconds && back <= now; ++back) {
        if (const SecondCounts* c = At(now - back)) {
            sum.blocks += c->blocks;
            sum.errors += c->errors;
            sum.groups += c->groups;
        }
    }
    return sum;
}

// Index kSeconds - 1 is `now` and index 0 is now - 599; seconds before time zero or no longer held
// stay zero.
std::array<SecondCounts, ReceptionHistory::kSeconds> ReceptionHistory::Window(uint64_t now) const {
    std::array<SecondCounts, kSeconds> window{};
    for (std::size_t i = 0; i < kSeconds; ++i) {
        const uint64_t back = kSeconds - 1 - i;
        if (back <= now) {
            if (const SecondCounts* c = At(now - back)) {
                window[i] = *c;
            }
        }
    }
    return window;
}

// The sync callback and the demodulator callback capture `this`, so the Impl must stay at one
// address; RdsDecoder holds it through a unique_ptr.
struct RdsDecoder::Impl {
    Impl(SampleFormat f, double r)
        : format(f), rate(r), sync([this](const RdsGroup& g) { OnGroup(g); }) {
        Build();
    }

    // For I/Q the FM demodulator outputs MPX at its own rate, and that rate, not the input rate,
    // drives the MPX demodulator and the power smoothing. Only the demodulators are replaced;
    // sync, groups and history survive.
    void Build() {
        double mpxRate = rate;
        fm.reset();
        if (format == SampleFormat::IqU8) {
            fm = std::make_unique<FmDemodulator>(rate);
            mpxRate = fm->MpxRate();
        }
        mpxSampleRate = mpxRate;
        demod = std::make_unique<MpxDemodulator>(
            mpxRate, [this](bool bit, float reliability) { sync.PushBit(bit, reliability); });
    }

    // lastGroup moves only when the group count grew. The sink is called only when Apply reports a
    // change and a sink is set, stamped with the end of the current piece.
    void OnGroup(const RdsGroup& group) {
        const uint64_t before = groups.Groups();
        const bool changed = groups.Apply(group);
        if (groups.Groups() != before) {
            lastGroup = pieceEnd;
        }
        if (changed && sink) {
            sink(groups.Picture(), pieceEnd);
        }
    }

    void Feed(std::span<const uint8_t> bytes);
    void Samples(const uint8_t* bytes, std::size_t count);
    void Mpx(const float* samples, std::size_t count);
    void Record();

    SampleFormat format;
    double rate;
    double mpxSampleRate = 0.0;
    BlockSync sync;
    GroupDecoder groups;
    std::unique_ptr<FmDemodulator> fm;
    std::unique_ptr<MpxDemodulator> demod;
    ChangeSink sink;
    std::vector<uint8_t> partial;
    std::vector<float> mpx;
    std::vector<std::complex<float>> iq;
    uint64_t samples = 0;
    double pieceEnd = 0.0;
    double mpxPower = 0.0;
    std::optional<double> lastGroup;
    ReceptionHistory history;
    BlockCounts recordedBlocks;
    uint64_t recordedGroups = 0;
};

// First completes a sample split by the previous call, or keeps waiting if still short. Example
// with F32: 3 bytes pending, 10 arrive; 1 byte completes a sample, 8 make two more, and 1 is kept.
void RdsDecoder::Impl::Feed(std::span<const uint8_t> bytes) {
    const std::size_t width = BytesPerSample(format);
    if (!partial.empty()) {
        const std::size_t need = std::min(width - partial.size(), bytes.size());
        partial.insert(partial.end(), bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(need));
        bytes = bytes.subspan(need);
        if (partial.size() < width) {
            return;
        }
        Samples(partial.data(), 1);
        partial.clear();
    }
    while (bytes.size() >= width) {
        const std::size_t count = std::min(bytes.size() / width, kPieceSamples);
        Samples(bytes.data(), count);
        bytes = bytes.subspan(count * width);
    }
    partial.assign(bytes.begin(), bytes.end());
}

void RdsDecoder::Impl::Samples(const uint8_t* bytes, std::size_t count) {
    samples += count;
    // Set before decoding, so every group and change found in this piece carries the piece's end
    // time; at rate 228000, the 228000th sample gives 1.0 s.
    pieceEnd = static_cast<double>(samples) / rate;
    switch (format) {
        case SampleFormat::MpxS16:
        case SampleFormat::MpxF32:
            mpx.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                mpx[i] =
                    format == SampleFormat::MpxS16 ? S16At(bytes + 2 * i) : F32At(bytes + 4 * i);
            }
            break;
        case SampleFormat::IqU8:
            iq.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                iq[i] = {(static_cast<float>(bytes[2 * i]) - kU8Zero) / kU8Zero,
                         (static_cast<float>(bytes[2 * i + 1]) - kU8Zero) / kU8Zero};
            }
            // Emptied so it holds only this piece's output; its size, not `count`, goes on to Mpx.
            mpx.clear();
            fm->Process(iq.data(), count, mpx);
            break;
    }
    Mpx(mpx.data(), mpx.size());
    Record();
}

void RdsDecoder::Impl::Mpx(const float* samples, std::size_t count) {
    // An empty piece, possible after FM demodulation, would divide by zero below.
    if (count == 0) {
        return;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    // Exponential weight for a piece of `count` samples. Example: 2048 samples at 256000 Hz give
    // 2048 / 51200 = 0.04, so share ≈ 0.039.
    const double share =
        1.0 - std::exp(-static_cast<double>(count) / (kLevelSeconds * mpxSampleRate));
    mpxPower += share * (sum / static_cast<double>(count) - mpxPower);
    demod->Process(samples, count);
}

// BlockSync and GroupDecoder keep running totals, so each piece records only the difference since
// the last call, filed under the whole second of pieceEnd.
void RdsDecoder::Impl::Record() {
    const BlockCounts& now = sync.Counts();
    SecondCounts delta;
    delta.blocks = static_cast<uint32_t>(now.blocks - recordedBlocks.blocks);
    delta.errors = static_cast<uint32_t>(now.Errors() - recordedBlocks.Errors());
    delta.groups = static_cast<uint32_t>(groups.Groups() - recordedGroups);
    recordedBlocks = now;
    recordedGroups = groups.Groups();
    history.Add(static_cast<uint64_t>(pieceEnd), delta);
}

RdsDecoder::RdsDecoder(SampleFormat format, double rate)
    : impl_(std::make_unique<Impl>(format, rate)) {}

RdsDecoder::~RdsDecoder() = default;

void RdsDecoder::SetChangeSink(ChangeSink sink) {
    impl_->sink = std::move(sink);
}

void RdsDecoder::Feed(std::span<const uint8_t> bytes) {
    impl_->Feed(bytes);
}

// Drops the split sample, the sync state and the power, then rebuilds the demodulators. Groups,
// history and the sample count stay, so signal time runs on.
void RdsDecoder::Restart() {
    impl_->partial.clear();
    impl_->sync.Reset();
    impl_->mpxPower = 0.0;
    impl_->Build();
}

const AirPicture& RdsDecoder::Picture() const {
    return impl_->groups.Picture();
}

uint64_t RdsDecoder::Groups() const {
    return impl_->groups.Groups();
}

const GroupTypeCounts& RdsDecoder::TypeCounts() const {
    return impl_->groups.TypeCounts();
}

const BlockCounts& RdsDecoder::Blocks() const {
    return impl_->sync.Counts();
}

double RdsDecoder::Seconds() const {
    return impl_->pieceEnd;
}

Reception RdsDecoder::GetReception() const {
    Reception r;
    // The 1e-12 floor keeps the log finite on silence, giving -120 dB.
    const double mpxDb = 10.0 * std::log10(impl_->mpxPower + 1e-12);
    const bool carrier = !impl_->fm || impl_->fm->CarrierPresent();
    r.levelDb = impl_->fm ? impl_->fm->LevelDb() : mpxDb;
    r.pilot = impl_->demod->PilotLocked();
    r.synchronised = impl_->sync.Synchronised();
    r.lastGroupSeconds = impl_->lastGroup;
    // No carrier (I/Q only) or MPX below -70 dB means NoSignal. Otherwise a group within 2 s means
    // Rds: at pieceEnd 10.0, a last group at 8.5 gives Rds and one at 7.9 gives NoRds.
    if (!carrier || mpxDb < kSilenceDb) {
        r.state = AirState::NoSignal;
    } else if (impl_->lastGroup && impl_->pieceEnd - *impl_->lastGroup <= kNoRdsAfterSeconds) {
        r.state = AirState::Rds;
    } else {
        r.state = AirState::NoRds;
    }
    return r;
}

const ReceptionHistory& RdsDecoder::History() const {
    return impl_->history;
}

}  // namespace onair
