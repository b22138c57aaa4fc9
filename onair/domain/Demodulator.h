#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// The signal layers of the receiver: from the composite (MPX) signal to data bits, and
// from the receiver's I/Q samples to the MPX signal. Filters, oscillators and the FM
// discriminator are liquid-dsp's; the loops that follow the carrier and the bit clock
// are the receiver's own.

namespace onair {

inline constexpr double kPilotHz = 19000.0;
inline constexpr double kSubcarrierHz = 57000.0;  // the third harmonic of the pilot
inline constexpr double kBitRate = 1187.5;        // 57 kHz / 48

// Demodulates the RDS subcarrier of an MPX signal into differentially decoded data bits.
class MpxDemodulator {
public:
    // bit: the data bit; reliability: its soft amplitude, about 1 when clean.
    using BitSink = std::function<void(bool bit, float reliability)>;

    MpxDemodulator(double sampleRate, BitSink sink);
    ~MpxDemodulator();
    MpxDemodulator(const MpxDemodulator&) = delete;
    MpxDemodulator& operator=(const MpxDemodulator&) = delete;

    // MPX samples, full scale 1.0 (75 kHz of deviation); any number at a time.
    void Process(const float* samples, std::size_t count);

    [[nodiscard]] bool PilotLocked() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Turns I/Q samples (full scale 1.0 on each axis) into MPX: removes a DC offset,
// filters the station's channel, decimates and demodulates FM.
class FmDemodulator {
public:
    explicit FmDemodulator(double iqRate);
    ~FmDemodulator();
    FmDemodulator(const FmDemodulator&) = delete;
    FmDemodulator& operator=(const FmDemodulator&) = delete;

    [[nodiscard]] double MpxRate() const;
    // Appends the MPX samples (1.0 = 75 kHz of deviation) for these I/Q samples.
    void Process(const std::complex<float>* iq, std::size_t count, std::vector<float>& mpx);

    // A carrier fills the channel (an FM signal has a steady envelope; noise has not).
    [[nodiscard]] bool CarrierPresent() const;
    // Power of the I/Q samples, dB relative to full scale.
    [[nodiscard]] double LevelDb() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace onair
