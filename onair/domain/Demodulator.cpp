#include "onair/domain/Demodulator.h"

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace onair {

namespace {

using cfloat = std::complex<float>;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0F * kPi;
constexpr float kTiny = 1e-20F;

// The RDS and pilot paths are brought down to about 16 samples a bit.
constexpr double kBasebandHz = 19000.0;
// What the decimator must keep clean: the RDS band (2.4 kHz each side of 57 kHz) and
// a margin.
constexpr double kKeptHz = 3000.0;
constexpr float kStopBandDb = 60.0F;
// The RDS data spectrum ends at 2.4 kHz; the stereo difference signal's upper sideband
// ends 4 kHz below 57 kHz.
constexpr double kRdsPassHz = 2400.0;
constexpr double kRdsStopHz = 4000.0;
constexpr float kRdsStopDb = 50.0F;
constexpr double kPilotFilterHz = 400.0;
constexpr unsigned kPilotFilterOrder = 4;

constexpr float kLoopDamping = 0.707F;
// Carrier loop (Costas, for the suppressed 57 kHz carrier): wide enough alone to pull
// in a sample rate 200 ppm off; narrow once the pilot gives the frequency.
constexpr float kCarrierLoopHz = 30.0F;
constexpr float kCarrierLoopWithPilotHz = 5.0F;
constexpr float kPilotLoopHz = 10.0F;
// Pilot lock: the mean cosine of the pilot loop's phase error, with hysteresis.
constexpr float kPilotLockSeconds = 0.1F;
constexpr float kPilotLockOn = 0.85F;
constexpr float kPilotLockOff = 0.5F;
// The level control follows a 20 dB jump within a few tens of bits.
constexpr float kAgcSeconds = 0.02F;
// Bit clock: Gardner's detector on the matched filter's output, a first-order loop,
// quick for the first bits of a signal and calm after them.
constexpr float kTimingGain = 0.02F;
constexpr float kTimingGainAtStart = 0.08F;
constexpr int kStartSymbols = 150;
constexpr float kSymbolPowerSmoothing = 0.02F;

float Wrap(float phase) {
    if (phase > kPi || phase < -kPi) {
        phase = std::remainder(phase, kTwoPi);
    }
    return phase;
}

// A smoothing factor for a time constant in samples.
float Smoothing(double seconds, double rate) {
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * rate)));
}

template <typename T, int (*Destroy)(T)>
struct Owned {
    explicit Owned(T p) : ptr(p) {}
    ~Owned() {
        if (ptr != nullptr) {
            Destroy(ptr);
        }
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T ptr;
};

using Nco = Owned<nco_crcf, nco_crcf_destroy>;
using Decimator = Owned<firdecim_crcf, firdecim_crcf_destroy>;
using Fir = Owned<firfilt_crcf, firfilt_crcf_destroy>;
using Iir = Owned<iirfilt_crcf, iirfilt_crcf_destroy>;
using FreqDem = Owned<freqdem, freqdem_destroy>;

// A Kaiser-windowed low-pass: pass to passHz, stopped from stopHz, at `rate`.
std::vector<float> LowPass(double passHz, double stopHz, double rate, float stopDb) {
    const auto transition = static_cast<float>((stopHz - passHz) / rate);
    unsigned length = estimate_req_filter_len(transition, stopDb);
    length |= 1U;
    std::vector<float> taps(length);
    liquid_firdes_kaiser(length, static_cast<float>((passHz + stopHz) / 2.0 / rate), stopDb, 0.0F,
                         taps.data());
    // Unit gain at 0 Hz, so that levels mean the same whatever the rate.
    double sum = 0.0;
    for (const float t : taps) {
        sum += t;
    }
    for (float& t : taps) {
        t = static_cast<float>(t / sum);
    }
    return taps;
}

// A second-order loop (phase and frequency), gains from its noise bandwidth.
struct Loop {
    float alpha = 0.0F;
    float beta = 0.0F;
    float phase = 0.0F;
    float frequency = 0.0F;  // radians a sample

    void Configure(float bandwidthHz, double rate) {
        const float wn = 2.0F * bandwidthHz / (kLoopDamping + 1.0F / (4.0F * kLoopDamping));
        const auto theta = static_cast<float>(wn / rate);
        alpha = 2.0F * kLoopDamping * theta;
        beta = theta * theta;
    }
    void Step(float error) {
        frequency += beta * error;
        phase = Wrap(phase + frequency + alpha * error);
    }
};

Decimator MakeDecimator(unsigned factor, double rate) {
    const double output = rate / factor;
    std::vector<float> taps = LowPass(kKeptHz, output - kKeptHz, rate, kStopBandDb);
    return Decimator(firdecim_crcf_create(factor, taps.data(), static_cast<unsigned>(taps.size())));
}

}  // namespace

struct MpxDemodulator::Impl {
    Impl(double rate, BitSink bitSink)
        : sink(std::move(bitSink)),
          decimation(static_cast<unsigned>(std::max(1.0, std::round(rate / kBasebandHz)))),
          basebandRate(rate / decimation),
          nco57(nco_crcf_create(LIQUID_NCO)),
          nco19(nco_crcf_create(LIQUID_NCO)),
          decim57(MakeDecimator(decimation, rate)),
          decim19(MakeDecimator(decimation, rate)),
          rdsFilter(nullptr),
          pilotFilter(iirfilt_crcf_create_prototype(
              LIQUID_IIRDES_BUTTER, LIQUID_IIRDES_LOWPASS, LIQUID_IIRDES_SOS, kPilotFilterOrder,
              static_cast<float>(kPilotFilterHz / basebandRate), 0.0F, 1.0F, kStopBandDb)),
          agcSmoothing(Smoothing(kAgcSeconds, basebandRate)),
          lockSmoothing(Smoothing(kPilotLockSeconds, basebandRate)),
          bitStep(static_cast<float>(kBitRate / basebandRate)),
          matchedLength(static_cast<std::size_t>(std::lround(basebandRate / kBitRate))),
          ring(matchedLength, 0.0F) {
        nco_crcf_set_frequency(nco57.ptr, static_cast<float>(kTwoPi * kSubcarrierHz / rate));
        nco_crcf_set_frequency(nco19.ptr, static_cast<float>(kTwoPi * kPilotHz / rate));
        std::vector<float> taps = LowPass(kRdsPassHz, kRdsStopHz, basebandRate, kRdsStopDb);
        rdsFilter.ptr = firfilt_crcf_create(taps.data(), static_cast<unsigned>(taps.size()));
        carrier.Configure(kCarrierLoopHz, basebandRate);
        pilot.Configure(kPilotLoopHz, basebandRate);
    }

    void Process(const float* samples, std::size_t count);
    void Baseband(cfloat rds, cfloat pilotSample);
    void FollowPilot(cfloat pilotSample);
    float MatchedFilter(float sample);
    void Clock(float matched);
    void Symbol(float value);

    BitSink sink;
    unsigned decimation;
    double basebandRate;
    Nco nco57;
    Nco nco19;
    Decimator decim57;
    Decimator decim19;
    Fir rdsFilter;
    Iir pilotFilter;
    std::vector<cfloat> input;
    std::vector<cfloat> mixed57;
    std::vector<cfloat> mixed19;
    std::vector<cfloat> base57;
    std::vector<cfloat> base19;
    std::size_t pending = 0;  // input samples waiting for a whole decimation step

    float agcSmoothing;
    float lockSmoothing;
    float rdsPower = 0.0F;
    Loop carrier;
    Loop pilot;
    float pilotLock = 0.0F;
    bool pilotLocked = false;

    float bitStep;
    std::size_t matchedLength;
    std::vector<float> ring;
    std::size_t ringNext = 0;
    float olderHalf = 0.0F;
    float newerHalf = 0.0F;

    float clock = 0.0F;
    float previousMatched = 0.0F;
    float middle = 0.0F;
    float lastSymbol = 0.0F;
    float symbolPower = 1.0F;
    int symbols = 0;
};

void MpxDemodulator::Impl::Process(const float* samples, std::size_t count) {
    constexpr std::size_t kChunk = 4096;
    while (count > 0) {
        const std::size_t take = std::min(count, kChunk);
        input.resize(pending + take);
        for (std::size_t i = 0; i < take; ++i) {
            input[pending + i] = cfloat(samples[i], 0.0F);
        }
        samples += take;
        count -= take;
        const std::size_t steps = input.size() / decimation;
        const std::size_t used = steps * decimation;
        mixed57.resize(used);
        mixed19.resize(used);
        base57.resize(steps);
        base19.resize(steps);
        // Down to baseband: the subcarrier and the pilot, each moved to 0 Hz and decimated.
        nco_crcf_mix_block_down(nco57.ptr, input.data(), mixed57.data(),
                                static_cast<unsigned>(used));
        nco_crcf_mix_block_down(nco19.ptr, input.data(), mixed19.data(),
                                static_cast<unsigned>(used));
        firdecim_crcf_execute_block(decim57.ptr, mixed57.data(), static_cast<unsigned>(steps),
                                    base57.data());
        firdecim_crcf_execute_block(decim19.ptr, mixed19.data(), static_cast<unsigned>(steps),
                                    base19.data());
        for (std::size_t k = 0; k < steps; ++k) {
            Baseband(base57[k], base19[k]);
        }
        pending = input.size() - used;
        std::copy(input.begin() + static_cast<std::ptrdiff_t>(used), input.end(), input.begin());
        input.resize(pending);
    }
}

void MpxDemodulator::Impl::FollowPilot(cfloat pilotSample) {
    cfloat p;
    iirfilt_crcf_execute(pilotFilter.ptr, pilotSample, &p);
    const float error = std::arg(p * std::polar(1.0F, -pilot.phase));
    pilot.Step(std::isfinite(error) ? error : 0.0F);
    pilotLock += lockSmoothing * (std::cos(error) - pilotLock);
    const bool locked = pilotLocked ? pilotLock > kPilotLockOff : pilotLock > kPilotLockOn;
    if (locked == pilotLocked) {
        return;
    }
    // The 57 kHz carrier is the pilot's third harmonic: with a pilot, the carrier loop
    // keeps only the fixed phase between them. Hand over without a jump.
    const float sign = locked ? -1.0F : 1.0F;
    carrier.phase = Wrap(carrier.phase + sign * 3.0F * pilot.phase);
    carrier.frequency += sign * 3.0F * pilot.frequency;
    carrier.Configure(locked ? kCarrierLoopWithPilotHz : kCarrierLoopHz, basebandRate);
    pilotLocked = locked;
}

void MpxDemodulator::Impl::Baseband(cfloat rds, cfloat pilotSample) {
    FollowPilot(pilotSample);
    cfloat z;
    firfilt_crcf_execute_one(rdsFilter.ptr, rds, &z);
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
        z = 0.0F;
    }
    rdsPower += agcSmoothing * (std::norm(z) - rdsPower);
    const cfloat y = z / std::sqrt(rdsPower + kTiny);
    const float phase = carrier.phase + (pilotLocked ? 3.0F * pilot.phase : 0.0F);
    const cfloat c = y * std::polar(1.0F, -phase);
    // Costas detector: the BPSK data drops out of I times Q.
    carrier.Step(std::clamp(c.real() * c.imag(), -1.0F, 1.0F));
    Clock(MatchedFilter(c.real()));
}

// Matched to the biphase symbol: the sum over the first half of a bit minus the sum
// over the second.
float MpxDemodulator::Impl::MatchedFilter(float sample) {
    const std::size_t length = matchedLength;
    const std::size_t half = length / 2;
    const float leaving = ring[ringNext];
    const float moving = ring[(ringNext + length - half) % length];
    olderHalf += moving - leaving;
    newerHalf += sample - moving;
    ring[ringNext] = sample;
    ringNext = (ringNext + 1) % length;
    if (ringNext == 0) {
        // Recount now and then so that rounding cannot pile up.
        olderHalf = 0.0F;
        newerHalf = 0.0F;
        for (std::size_t i = 0; i < length; ++i) {
            (i < length - half ? olderHalf : newerHalf) += ring[i];
        }
    }
    return (olderHalf - newerHalf) / static_cast<float>(length);
}

void MpxDemodulator::Impl::Clock(float matched) {
    const float before = clock;
    clock += bitStep;
    if (before < 0.5F && clock >= 0.5F) {
        middle = previousMatched + (0.5F - before) / bitStep * (matched - previousMatched);
    }
    if (clock >= 1.0F) {
        const float value =
            previousMatched + (1.0F - before) / bitStep * (matched - previousMatched);
        clock -= 1.0F;
        Symbol(value);
    }
    previousMatched = matched;
}

void MpxDemodulator::Impl::Symbol(float value) {
    // Gardner: between two unlike symbols the filter crosses zero; where it crosses
    // tells whether the clock runs early or late.
    const float error =
        std::clamp(middle * (lastSymbol - value) / (symbolPower + kTiny), -1.0F, 1.0F);
    const float gain = symbols < kStartSymbols ? kTimingGainAtStart : kTimingGain;
    ++symbols;
    clock = std::clamp(clock - gain * error, -0.5F, 0.99F);
    symbolPower += kSymbolPowerSmoothing * (value * value - symbolPower);
    // Differential decoding: a data 1 is a change of the biphase symbol's polarity.
    const bool bit = (value > 0.0F) != (lastSymbol > 0.0F);
    const float reliability =
        std::min(std::fabs(value), std::fabs(lastSymbol)) / std::sqrt(symbolPower + kTiny);
    lastSymbol = value;
    if (sink) {
        sink(bit, reliability);
    }
}

MpxDemodulator::MpxDemodulator(double sampleRate, BitSink sink)
    : impl_(std::make_unique<Impl>(sampleRate, std::move(sink))) {}

MpxDemodulator::~MpxDemodulator() = default;

void MpxDemodulator::Process(const float* samples, std::size_t count) {
    impl_->Process(samples, count);
}

bool MpxDemodulator::PilotLocked() const {
    return impl_->pilotLocked;
}

namespace {

constexpr double kDeviationHz = 75000.0;  // full-scale MPX
// The decimated I/Q keeps about 240 kHz: the station's channel and little more.
constexpr double kChannelRate = 240000.0;
constexpr double kChannelPassShare = 0.38;
constexpr float kChannelStopDb = 50.0F;
// A DC offset of the receiver is removed only when the carrier sits away from 0 Hz: at
// 0 Hz it cannot be told from the carrier itself.
constexpr double kDcSeconds = 0.2;
constexpr double kCarrierOffsetSeconds = 0.5;
constexpr double kDcRemovalAboveHz = 1000.0;
// Envelope spread (variance over squared mean of the power): about 1 for noise, near
// 0 for an FM carrier.
constexpr double kEnvelopeSeconds = 0.05;
constexpr float kCarrierOnSpread = 0.4F;
constexpr float kCarrierOffSpread = 0.7F;
constexpr float kSilentPower = 1e-8F;

}  // namespace

struct FmDemodulator::Impl {
    explicit Impl(double rate)
        : decimation(static_cast<unsigned>(std::max(1.0, std::floor(rate / kChannelRate)))),
          outputRate(rate / decimation),
          demod(freqdem_create(static_cast<float>(kDeviationHz / outputRate))),
          decimator(nullptr),
          dcSmoothing(Smoothing(kDcSeconds, rate)),
          offsetSmoothing(Smoothing(kCarrierOffsetSeconds, outputRate)),
          envelopeSmoothing(Smoothing(kEnvelopeSeconds, outputRate)) {
        if (decimation > 1) {
            const double pass = kChannelPassShare * outputRate;
            std::vector<float> taps = LowPass(pass, outputRate - pass, rate, kChannelStopDb);
            decimator.ptr =
                firdecim_crcf_create(decimation, taps.data(), static_cast<unsigned>(taps.size()));
        }
    }

    void Process(const cfloat* iq, std::size_t count, std::vector<float>& mpx);
    void Envelope(cfloat x);

    unsigned decimation;
    double outputRate;
    FreqDem demod;
    Decimator decimator;
    std::vector<cfloat> buffer;
    std::vector<cfloat> channel;
    std::size_t pending = 0;
    cfloat dc{0.0F, 0.0F};
    float dcSmoothing;
    float offsetSmoothing;
    float envelopeSmoothing;
    float meanFrequency = 0.0F;  // of the MPX: the carrier's offset from 0 Hz
    float power = 0.0F;
    float powerSquared = 0.0F;
    bool carrier = false;
};

void FmDemodulator::Impl::Envelope(cfloat x) {
    const float p = std::norm(x);
    power += envelopeSmoothing * (p - power);
    powerSquared += envelopeSmoothing * (p * p - powerSquared);
}

void FmDemodulator::Impl::Process(const cfloat* iq, std::size_t count, std::vector<float>& mpx) {
    const bool removeDc = std::fabs(meanFrequency) * kDeviationHz > kDcRemovalAboveHz;
    buffer.resize(pending + count);
    for (std::size_t i = 0; i < count; ++i) {
        cfloat x = iq[i];
        if (!std::isfinite(x.real()) || !std::isfinite(x.imag())) {
            x = 0.0F;
        }
        dc += dcSmoothing * (x - dc);
        buffer[pending + i] = removeDc ? x - dc : x;
    }
    const std::size_t steps = buffer.size() / decimation;
    const std::size_t used = steps * decimation;
    channel.resize(steps);
    if (decimation > 1) {
        firdecim_crcf_execute_block(decimator.ptr, buffer.data(), static_cast<unsigned>(steps),
                                    channel.data());
    } else {
        std::copy(buffer.begin(), buffer.end(), channel.begin());
    }
    pending = buffer.size() - used;
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(used), buffer.end(), buffer.begin());
    buffer.resize(pending);

    const std::size_t first = mpx.size();
    mpx.resize(first + steps);
    freqdem_demodulate_block(demod.ptr, channel.data(), static_cast<unsigned>(steps),
                             mpx.data() + first);
    for (std::size_t k = 0; k < steps; ++k) {
        Envelope(channel[k]);
        float& m = mpx[first + k];
        if (!std::isfinite(m)) {
            m = 0.0F;
        }
        meanFrequency += offsetSmoothing * (m - meanFrequency);
    }
    const float spread = (powerSquared - power * power) / (power * power + kTiny);
    carrier =
        power > kSilentPower && (carrier ? spread < kCarrierOffSpread : spread < kCarrierOnSpread);
}

FmDemodulator::FmDemodulator(double iqRate) : impl_(std::make_unique<Impl>(iqRate)) {}

FmDemodulator::~FmDemodulator() = default;

double FmDemodulator::MpxRate() const {
    return impl_->outputRate;
}

void FmDemodulator::Process(const std::complex<float>* iq, std::size_t count,
                            std::vector<float>& mpx) {
    impl_->Process(iq, count, mpx);
}

bool FmDemodulator::CarrierPresent() const {
    return impl_->carrier;
}

double FmDemodulator::LevelDb() const {
    return 10.0 * std::log10(static_cast<double>(impl_->power) + 1e-12);
}

}  // namespace onair
