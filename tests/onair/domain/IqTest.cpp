#include <gtest/gtest.h>

#include <vector>

#include "onair/domain/RdsDecoder.h"
#include "tests/onair/domain/Signals.h"
#include "tools/rds-modulator/RdsModulator.h"

// The USB receiver's path: I/Q at about 1.14 Msps, FM-demodulated to MPX first.

namespace onair {
namespace {

constexpr double kIqRate = 1140000.0;
constexpr double kSeconds = 5.0;

// A station as the air carries it: programme at 50 kHz of deviation, the pilot at
// 6.75 kHz, RDS at 4 kHz.
rdsmod::MpxSettings AirMpx(double rate) {
    rdsmod::MpxSettings s;
    s.sampleRate = rate;
    s.programmeLevel = 50.0 / 75.0;
    s.pilotLevel = 0.09;
    s.rdsLevel = 4.0 / 75.0;
    return s;
}

rdsmod::Station ShortTextStation() {
    rdsmod::Station s = test::TestStation();
    s.rt = "PRUEBA IQ";
    return s;
}

std::vector<uint8_t> Iq(const rdsmod::Station& station, const rdsmod::IqSettings& iq) {
    const std::vector<float> mpx = test::Mpx(station, AirMpx(iq.sampleRate), kSeconds);
    rdsmod::IqModulator modulator(iq);
    std::vector<uint8_t> bytes;
    modulator.Render(mpx.data(), mpx.size(), bytes);
    return bytes;
}

struct IqCase {
    const char* name;
    rdsmod::IqSettings iq;
};

void PrintTo(const IqCase& c, std::ostream* os) {
    *os << c.name;
}

rdsmod::IqSettings With(void (*change)(rdsmod::IqSettings&)) {
    rdsmod::IqSettings s;
    change(s);
    return s;
}

class IqTest : public ::testing::TestWithParam<IqCase> {};

TEST_P(IqTest, ShowsWhatTheStationSends) {
    const rdsmod::Station station = ShortTextStation();
    const test::Decoded d = test::Decode(SampleFormat::IqU8, kIqRate, Iq(station, GetParam().iq));
    const AirPicture expected = test::Expected(station);
    EXPECT_EQ(d.picture, expected);
    for (const test::Change& change : d.changes) {
        EXPECT_TRUE(test::AgreesWith(change.picture, expected)) << "at " << change.seconds;
    }
    EXPECT_EQ(d.reception.state, AirState::Rds);
    EXPECT_TRUE(d.reception.pilot);
    EXPECT_GE(d.groups, static_cast<uint64_t>(0.9 * kSeconds * 1187.5 / 104.0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IqTest,
    ::testing::Values(IqCase{"Clean", {}},
                      // A cheap receiver's crystal 50 ppm off: at 100 MHz the carrier sits
                      // 5 kHz away and the sample rate is 50 ppm off; plus a DC offset.
                      IqCase{"DcOffsetAndFrequencyError50ppm", With([](rdsmod::IqSettings& s) {
                                 s.sampleRate = kIqRate * (1 + 50e-6);
                                 s.carrierOffsetHz = 5000.0;
                                 s.dc = {0.08, -0.05};
                             })},
                      IqCase{"NoisyAntenna", With([](rdsmod::IqSettings& s) {
                                 s.noiseRms = 0.1;
                                 s.amplitude = 0.6;
                             })}),
    [](const ::testing::TestParamInfo<IqCase>& info) { return info.param.name; });

}  // namespace
}  // namespace onair
