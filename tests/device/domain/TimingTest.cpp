#include <gtest/gtest.h>

#include "device/domain/Timing.h"

namespace {

struct ElapsedCase {
    TDateTime a;
    TDateTime b;
    int64_t ms;
};

class ElapsedMsTest : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedMsTest, IsAbsoluteTruncatedDifference) {
    const auto& c = GetParam();
    EXPECT_EQ(ElapsedMs(c.a, c.b), c.ms);
    EXPECT_EQ(ElapsedMs(c.b, c.a), c.ms);
}

constexpr TDateTime kDay = 46000.0;  // a day in 2025
constexpr TDateTime kMs = 1.0 / 86'400'000.0;

INSTANTIATE_TEST_SUITE_P(Table, ElapsedMsTest,
                         ::testing::Values(ElapsedCase{kDay, kDay, 0}, ElapsedCase{0, 0, 0},
                                           ElapsedCase{kDay, kDay + 1.0, 86'400'000},
                                           ElapsedCase{kDay, kDay + 10'000.5 * kMs, 10'000},
                                           // a clock set back during a wait counts as time passed
                                           ElapsedCase{kDay, kDay - 0.5, 43'200'000},
                                           // "never" against now is a very long time
                                           ElapsedCase{0, kDay,
                                                       static_cast<int64_t>(kDay * 86'400'000.0)}));

}  // namespace
