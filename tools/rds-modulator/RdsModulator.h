#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

// A small RDS modulator for the tests and the virtual encoder: groups from a station's
// values, their bits with check words, the biphase-coded 57 kHz subcarrier with the
// pilot and a stand-in for the programme, and FM-modulated I/Q as an RTL-SDR delivers
// it. Written apart from the program's receiver (its own check-word arithmetic, no
// shared code), so that one cannot hide the other's mistake.

namespace rdsmod {

using Group = std::array<uint16_t, 4>;

struct ClockTime {
    int mjd = 0;
    int hour = 0;
    int minute = 0;
    int offsetHalfHours = 0;
};

// What the station sends.
struct Station {
    uint16_t pi = 0xC201;
    int pty = 0;
    bool tp = false;
    bool ta = false;
    bool music = true;
    uint8_t di = 1;               // d0 stereo, d1 artificial head, d2 compressed, d3 dynamic PTY
    std::string ps = "VEXA RDS";  // padded or cut to 8
    std::string rt;               // up to 64; a shorter text ends with a carriage return
    bool rtAb = false;
    bool versionB = false;      // PS in 0B and RT in 2B (block C carries the PI again)
    std::vector<int> afTenths;  // 876..1079 (87.6..107.9 MHz), method A
    std::optional<ClockTime> ct;
};

enum class GroupKind { Ps, Rt, Clock };

// The groups of a station in a repeating order (by default 0A 0A 2A 0A 0A 2A: a PS
// every six groups, 0.53 s; a 64-character RT in eight cycles), and 4A when asked.
class GroupSource {
public:
    explicit GroupSource(Station station, std::vector<GroupKind> pattern = {});

    // Takes effect from the next group; segments go on where they were.
    void SetStation(const Station& station);
    [[nodiscard]] const Station& CurrentStation() const { return station_; }
    [[nodiscard]] Group Next();

private:
    [[nodiscard]] uint16_t BlockB(int type, uint16_t low) const;
    [[nodiscard]] Group PsGroup();
    [[nodiscard]] Group RtGroup();
    [[nodiscard]] Group ClockGroup() const;
    [[nodiscard]] std::pair<uint8_t, uint8_t> NextAfPair();

    Station station_;
    std::vector<GroupKind> pattern_;
    std::size_t step_ = 0;
    std::size_t psSegment_ = 0;
    std::size_t rtSegment_ = 0;
    std::size_t afPair_ = 0;
};

// The 104 bits of a group, first sent first: four blocks of 16 information bits and a
// check word plus offset (A, B, C or C' by the version bit of block B, D).
[[nodiscard]] std::vector<uint8_t> GroupBits(const Group& group);

struct MpxSettings {
    double sampleRate = 171000.0;
    double rdsLevel = 0.05;       // subcarrier peak against full scale (75 kHz): 3.75 kHz
    double pilotLevel = 0.09;     // 0 for a signal without pilot
    double programmeLevel = 0.0;  // two tones standing in for the programme (mono)
    double rdsPhase = 0.0;        // radians against the pilot's third harmonic
    bool invert = false;          // the signal's polarity reversed
    double bitOffset = 0.0;       // the data's start, in bits (a timing offset)
};

// The composite signal, sample by sample; it pulls a group whenever it needs bits.
class MpxModulator {
public:
    using GroupFeed = std::function<Group()>;

    MpxModulator(MpxSettings settings, GroupFeed feed);

    void Render(float* out, std::size_t count);
    [[nodiscard]] std::vector<float> Render(std::size_t count);
    // Turn the RDS subcarrier off and on (pilot and programme go on): an encoder
    // without power or a cut cable.
    void SetRdsOn(bool on) { rdsOn_ = on; }
    [[nodiscard]] uint64_t GroupsStarted() const { return groups_; }
    // Signal time at which the group numbered `index` (0 first) began.
    [[nodiscard]] double GroupStartSeconds(uint64_t index) const;

private:
    [[nodiscard]] double Baseband(double bits);
    void EnsureBits(int64_t last);

    MpxSettings settings_;
    GroupFeed feed_;
    std::vector<float> shape_;     // the biphase symbol, kShapeSteps a bit over kSpan bits
    std::vector<int8_t> symbols_;  // differentially coded, +1 or -1
    int64_t firstSymbol_ = 0;      // index of symbols_[0]
    int8_t lastSymbol_ = 1;
    uint64_t groups_ = 0;
    uint64_t sample_ = 0;
    double phase19_ = 0.0;  // cycles
    double phaseTone1_ = 0.0;
    double phaseTone2_ = 0.0;
    bool rdsOn_ = true;
};

struct IqSettings {
    double sampleRate = 1140000.0;
    double deviationHz = 75000.0;  // for full-scale MPX
    double carrierOffsetHz = 0.0;
    double amplitude = 0.8;  // of full scale
    std::complex<double> dc{0.0, 0.0};
    double noiseRms = 0.0;  // per axis, against full scale
    uint32_t seed = 1;
};

// FM-modulates MPX (made at the I/Q rate) into unsigned 8-bit I/Q.
class IqModulator {
public:
    explicit IqModulator(IqSettings settings);
    void Render(const float* mpx, std::size_t count, std::vector<uint8_t>& out);

private:
    IqSettings settings_;
    double phase_ = 0.0;  // radians
    std::mt19937 random_;
    std::normal_distribution<double> normal_{0.0, 1.0};
};

// Samples as the files carry them, little-endian.
[[nodiscard]] std::vector<uint8_t> ToS16(const std::vector<float>& samples);
[[nodiscard]] std::vector<uint8_t> ToF32(const std::vector<float>& samples);
// Gaussian noise of this RMS added in place (reproducible by seed).
void AddNoise(std::vector<float>& samples, double rms, uint32_t seed);

}  // namespace rdsmod
