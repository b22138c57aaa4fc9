#include <gtest/gtest.h>

#include "tests/onair/domain/NoiseTrial.h"

namespace onair {
namespace {

struct NoiseCase {
    double rms;              // noise against the subcarrier's 0.05
    double receivedAtLeast;  // share of the groups sent
};

void PrintTo(const NoiseCase& c, std::ostream* os) {
    *os << "noise " << c.rms;
}

class NoiseTest : public ::testing::TestWithParam<NoiseCase> {};

// From a clean channel to one where nothing gets through: reception fades as the noise
// grows, but no wrong value is ever shown, and the blocks the code lets through wrong
// stay at the rate its ten check bits allow.
TEST_P(NoiseTest, ReceptionFadesWithoutWrongValues) {
    const NoiseCase& c = GetParam();
    const test::NoiseResult r = test::RunAtNoise(c.rms, 20.0, 5);
    EXPECT_EQ(r.wrongShown, 0U);
    EXPECT_LE(r.wrongBlocks, 1U + r.blocks / 1000) << r.blocks << " blocks delivered";
    EXPECT_GE(static_cast<double>(r.groupsReceived),
              c.receivedAtLeast * static_cast<double>(r.groupsSent))
        << "Eb/N0 " << r.ebN0Db << " dB";
}

INSTANTIATE_TEST_SUITE_P(Table, NoiseTest,
                         ::testing::Values(NoiseCase{0.05, 0.98}, NoiseCase{0.1, 0.97},
                                           NoiseCase{0.12, 0.9}, NoiseCase{0.14, 0.5},
                                           NoiseCase{0.18, 0.0}, NoiseCase{0.3, 0.0},
                                           NoiseCase{1.0, 0.0}));

}  // namespace
}  // namespace onair
