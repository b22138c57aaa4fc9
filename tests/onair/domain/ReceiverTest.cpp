#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "onair/domain/Demodulator.h"
#include "onair/domain/RdsDecoder.h"
#include "tests/onair/domain/Signals.h"
#include "tools/rds-modulator/RdsModulator.h"

namespace onair {
namespace {

constexpr double kMpxRate = 171000.0;
constexpr double kSeconds = 8.0;  // two rounds of the test station's radio text and more

struct SignalCase {
    const char* name;
    rdsmod::MpxSettings settings;
    double toldRate = kMpxRate;
    SampleFormat format = SampleFormat::MpxS16;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

rdsmod::MpxSettings With(void (*change)(rdsmod::MpxSettings&)) {
    rdsmod::MpxSettings s;
    change(s);
    return s;
}

std::vector<uint8_t> Bytes(const std::vector<float>& mpx, SampleFormat format) {
    return format == SampleFormat::MpxF32 ? rdsmod::ToF32(mpx) : rdsmod::ToS16(mpx);
}

class ReceiverTest : public ::testing::TestWithParam<SignalCase> {};

// The station's every field arrives, nothing wrong is ever shown on the way, and the
// name is there within 1.5 s of signal.
TEST_P(ReceiverTest, ShowsWhatTheStationSends) {
    const SignalCase& c = GetParam();
    const rdsmod::Station station = test::TestStation();
    const std::vector<float> mpx = test::Mpx(station, c.settings, kSeconds);
    const test::Decoded d = test::Decode(c.format, c.toldRate, Bytes(mpx, c.format));
    const AirPicture expected = test::Expected(station);
    EXPECT_EQ(d.picture, expected);
    for (const test::Change& change : d.changes) {
        EXPECT_TRUE(test::AgreesWith(change.picture, expected)) << "at " << change.seconds;
    }
    const std::optional<double> firstPs =
        test::FirstShown(d, [](const AirPicture& p) { return p.ps.has_value(); });
    ASSERT_TRUE(firstPs.has_value());
    EXPECT_LT(*firstPs, 1.5);
    EXPECT_EQ(d.reception.state, AirState::Rds);
    // A clean signal loses next to nothing: some blocks before the first lock at most.
    EXPECT_GE(d.groups, static_cast<uint64_t>(kSeconds * kBitRate / 104.0) - 4);
    EXPECT_EQ(d.blocks.lost, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReceiverTest,
    ::testing::Values(
        SignalCase{"Clean", {}},
        SignalCase{"NoPilot", With([](rdsmod::MpxSettings& s) { s.pilotLevel = 0.0; })},
        SignalCase{"Inverted", With([](rdsmod::MpxSettings& s) { s.invert = true; })},
        SignalCase{"SubcarrierInQuadratureWithThePilot",
                   With([](rdsmod::MpxSettings& s) { s.rdsPhase = std::numbers::pi / 2; })},
        SignalCase{"RateHigh200ppm",
                   With([](rdsmod::MpxSettings& s) { s.sampleRate = kMpxRate * (1 + 200e-6); })},
        SignalCase{"RateLow200ppmWithoutPilot", With([](rdsmod::MpxSettings& s) {
                       s.sampleRate = kMpxRate * (1 - 200e-6);
                       s.pilotLevel = 0.0;
                   })},
        SignalCase{"BitsStartMidSymbol", With([](rdsmod::MpxSettings& s) { s.bitOffset = 0.37; })},
        SignalCase{"WithProgramme", With([](rdsmod::MpxSettings& s) { s.programmeLevel = 0.7; })},
        SignalCase{"WeakSubcarrier", With([](rdsmod::MpxSettings& s) { s.rdsLevel = 0.01; })},
        SignalCase{"At192kHz", With([](rdsmod::MpxSettings& s) { s.sampleRate = 192000; }),
                   192000.0},
        SignalCase{"At228kHzFloat", With([](rdsmod::MpxSettings& s) { s.sampleRate = 228000; }),
                   228000.0, SampleFormat::MpxF32}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// Changes of the signal on the way: the level jumps by 20 dB up and down every second,
// or the signal drops out for half a second every two: the receiver follows, and shows
// nothing wrong.
TEST(ReceiverTest, FollowsLevelJumpsAndDropouts) {
    const rdsmod::Station station = test::TestStation();
    rdsmod::MpxSettings settings;
    settings.programmeLevel = 0.05;
    const std::vector<float> clean = test::Mpx(station, settings, 12.0);
    const auto second = static_cast<std::size_t>(kMpxRate);
    std::vector<float> jumps = clean;
    std::vector<float> dropouts = clean;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        jumps[i] *= (i / second) % 2 == 1 ? 0.1F : 1.0F;
        if (i % (2 * second) >= second + second / 2) {
            dropouts[i] = 0.0F;
        }
    }
    for (const auto& [name, mpx] : {std::pair{"jumps", jumps}, std::pair{"dropouts", dropouts}}) {
        const test::Decoded d = test::Decode(SampleFormat::MpxF32, kMpxRate, rdsmod::ToF32(mpx));
        EXPECT_EQ(d.picture, test::Expected(station)) << name;
        for (const test::Change& change : d.changes) {
            EXPECT_TRUE(test::AgreesWith(change.picture, test::Expected(station))) << name;
        }
        // Most groups get through: at most the ones the gaps swallow, and a few more.
        const double sent = 12.0 * kBitRate / 104.0;
        EXPECT_GE(static_cast<double>(d.groups), (name == std::string("jumps") ? 0.95 : 0.7) * sent)
            << name;
    }
}

// Bytes handed over in odd pieces (samples cut in two) decode as they do all at once.
TEST(ReceiverTest, PiecesOfAnySizeDecodeAlike) {
    const rdsmod::Station station = test::TestStation();
    const std::vector<float> mpx = test::Mpx(station, {}, 3.0);
    for (const SampleFormat format : {SampleFormat::MpxS16, SampleFormat::MpxF32}) {
        const std::vector<uint8_t> bytes = Bytes(mpx, format);
        const test::Decoded whole = test::Decode(format, kMpxRate, bytes);
        const test::Decoded pieces = test::Decode(format, kMpxRate, bytes, 3);
        ASSERT_EQ(whole.changes.size(), pieces.changes.size());
        for (std::size_t i = 0; i < whole.changes.size(); ++i) {
            EXPECT_EQ(whole.changes[i].picture, pieces.changes[i].picture);
            EXPECT_NEAR(whole.changes[i].seconds, pieces.changes[i].seconds, 0.015);
        }
        EXPECT_EQ(whole.groups, pieces.groups);
        EXPECT_TRUE(whole.picture.ps.has_value());
    }
}

}  // namespace
}  // namespace onair
