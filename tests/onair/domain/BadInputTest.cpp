#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "onair/domain/RdsDecoder.h"
#include "tests/onair/domain/Signals.h"
#include "tools/rds-modulator/RdsModulator.h"

// What a monitor gets on a bad day: silence, noise, a station without RDS, garbage,
// a cut file, the wrong rate. Nothing crashes, nothing false is shown, and the state
// says what is wrong.

namespace onair {
namespace {

constexpr double kMpxRate = 171000.0;
constexpr double kIqRate = 1140000.0;

std::vector<uint8_t> RandomBytes(std::size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

std::vector<uint8_t> StationWithoutRds(bool asIq) {
    rdsmod::MpxSettings s;
    s.rdsLevel = 0.0;
    s.programmeLevel = 0.6;
    s.sampleRate = asIq ? kIqRate : kMpxRate;
    const std::vector<float> mpx = test::Mpx(test::TestStation(), s, 4.0);
    if (!asIq) {
        return rdsmod::ToS16(mpx);
    }
    rdsmod::IqModulator modulator({});
    std::vector<uint8_t> bytes;
    modulator.Render(mpx.data(), mpx.size(), bytes);
    return bytes;
}

std::vector<uint8_t> FloatGarbage() {
    std::vector<float> samples;
    for (int i = 0; i < 400000; ++i) {
        const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), -1e30F, 1e-40F, 0.5F};
        samples.push_back(values[i % 5]);
    }
    return rdsmod::ToF32(samples);
}

struct BadCase {
    const char* name;
    SampleFormat format;
    double rate;
    std::vector<uint8_t> bytes;
    AirState state;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInputTest, ShowsNothingAndSaysWhy) {
    const BadCase& c = GetParam();
    const test::Decoded d = test::Decode(c.format, c.rate, c.bytes);
    EXPECT_TRUE(d.changes.empty()) << "something was shown at " << d.changes.front().seconds;
    EXPECT_EQ(d.picture, AirPicture{});
    EXPECT_EQ(d.reception.state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInputTest,
    ::testing::Values(BadCase{"ZerosS16", SampleFormat::MpxS16, kMpxRate,
                              std::vector<uint8_t>(1000000, 0), AirState::NoSignal},
                      BadCase{"ZerosF32", SampleFormat::MpxF32, kMpxRate,
                              std::vector<uint8_t>(2000000, 0), AirState::NoSignal},
                      BadCase{"ZerosIq", SampleFormat::IqU8, kIqRate,
                              std::vector<uint8_t>(4000000, 0), AirState::NoSignal},
                      BadCase{"ReceiverAtRestIq", SampleFormat::IqU8, kIqRate,
                              std::vector<uint8_t>(4000000, 128), AirState::NoSignal},
                      BadCase{"NoiseMpx", SampleFormat::MpxS16, kMpxRate, RandomBytes(2000000, 1),
                              AirState::NoRds},
                      BadCase{"NoiseIq", SampleFormat::IqU8, kIqRate, RandomBytes(8000000, 2),
                              AirState::NoSignal},
                      BadCase{"StationWithoutRdsMpx", SampleFormat::MpxS16, kMpxRate,
                              StationWithoutRds(false), AirState::NoRds},
                      BadCase{"StationWithoutRdsIq", SampleFormat::IqU8, kIqRate,
                              StationWithoutRds(true), AirState::NoRds},
                      BadCase{"FloatGarbage", SampleFormat::MpxF32, kMpxRate, FloatGarbage(),
                              AirState::NoRds}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// A recording made at a rate 1 % off what it is said to be: the receiver may or may not
// follow so far, but what it shows is right.
TEST(BadInputTest, AWrongRateShowsNothingFalse) {
    const rdsmod::Station station = test::TestStation();
    for (const double error : {-0.01, 0.01}) {
        rdsmod::MpxSettings s;
        s.sampleRate = kMpxRate * (1.0 + error);
        const test::Decoded d =
            test::Decode(SampleFormat::MpxS16, kMpxRate, rdsmod::ToS16(test::Mpx(station, s, 8.0)));
        for (const test::Change& change : d.changes) {
            EXPECT_TRUE(test::AgreesWith(change.picture, test::Expected(station))) << error;
        }
    }
}

// A file cut in the middle of a sample decodes up to the cut; the half sample is left.
TEST(BadInputTest, ATruncatedRecordingDecodesUpToTheCut) {
    const rdsmod::Station station = test::TestStation();
    std::vector<uint8_t> bytes = rdsmod::ToS16(test::Mpx(station, {}, 3.0));
    bytes.pop_back();
    const test::Decoded d = test::Decode(SampleFormat::MpxS16, kMpxRate, bytes);
    EXPECT_EQ(d.picture.ps, "VEXA TST");
    EXPECT_NEAR(d.seconds, 3.0 - 1.0 / kMpxRate, 1e-9);
}

// The encoder stops sending RDS while the transmitter goes on: the state says so, and
// the last values stay for the operator to see.
TEST(BadInputTest, RdsThatStopsLeavesTheSignalWithoutRds) {
    const rdsmod::Station station = test::TestStation();
    rdsmod::GroupSource source(station);
    rdsmod::MpxSettings settings;
    settings.programmeLevel = 0.3;
    rdsmod::MpxModulator modulator(settings, [&source] { return source.Next(); });
    std::vector<float> mpx = modulator.Render(static_cast<std::size_t>(3 * kMpxRate));
    modulator.SetRdsOn(false);
    const std::vector<float> after = modulator.Render(static_cast<std::size_t>(3 * kMpxRate));
    mpx.insert(mpx.end(), after.begin(), after.end());
    const test::Decoded d = test::Decode(SampleFormat::MpxS16, kMpxRate, rdsmod::ToS16(mpx));
    EXPECT_EQ(d.reception.state, AirState::NoRds);
    EXPECT_EQ(d.picture.ps, "VEXA TST");
    ASSERT_TRUE(d.reception.lastGroupSeconds.has_value());
    EXPECT_NEAR(*d.reception.lastGroupSeconds, 3.0, 0.2);
}

}  // namespace
}  // namespace onair
