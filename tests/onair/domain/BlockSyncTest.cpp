#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "onair/domain/BlockSync.h"
#include "tools/rds-modulator/RdsModulator.h"

namespace onair {
namespace {

constexpr float kClean = 1.0F;
constexpr float kWeak = 0.1F;

struct Received {
    std::vector<RdsGroup> groups;
    BlockSync sync{[this](const RdsGroup& g) { groups.push_back(g); }};

    void Push(const std::vector<uint8_t>& bits, const std::vector<float>& reliability) {
        for (std::size_t i = 0; i < bits.size(); ++i) {
            sync.PushBit(bits[i] != 0, reliability[i]);
        }
    }
};

// The bits of `count` groups of a station (block values vary from group to group).
std::vector<rdsmod::Group> SentGroups(int count) {
    rdsmod::Station station;
    station.rt = "TEXTO DE PRUEBA";
    station.afTenths = {901, 1003};
    rdsmod::GroupSource source(station);
    std::vector<rdsmod::Group> groups;
    for (int i = 0; i < count; ++i) {
        groups.push_back(source.Next());
    }
    return groups;
}

std::vector<uint8_t> BitsOf(const std::vector<rdsmod::Group>& groups) {
    std::vector<uint8_t> bits;
    for (const rdsmod::Group& g : groups) {
        const std::vector<uint8_t> b = rdsmod::GroupBits(g);
        bits.insert(bits.end(), b.begin(), b.end());
    }
    return bits;
}

bool Matches(const RdsGroup& got, const rdsmod::Group& sent) {
    for (int b = 0; b < 4; ++b) {
        if (got.Has(b) && got.Block(b) != sent[static_cast<std::size_t>(b)]) {
            return false;
        }
    }
    return true;
}

TEST(BlockSyncTest, CleanGroupsArriveWholeOnceThreeBlocksAgree) {
    const std::vector<rdsmod::Group> sent = SentGroups(20);
    const std::vector<uint8_t> bits = BitsOf(sent);
    Received r;
    // Start in the middle of the first group's block B: the receiver cannot know yet.
    const std::size_t start = 40;
    for (std::size_t i = start; i < bits.size(); ++i) {
        r.sync.PushBit(bits[i] != 0, kClean);
    }
    ASSERT_EQ(r.groups.size(), 19U);  // from the second group on: three blocks to trust
    // The group where synchronisation came is complete: its earlier blocks were kept.
    for (std::size_t i = 0; i < r.groups.size(); ++i) {
        EXPECT_TRUE(Matches(r.groups[i], sent[i + 1])) << i;
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(r.groups[i].state[static_cast<std::size_t>(b)], BlockState::Clean) << i;
        }
    }
    EXPECT_EQ(r.sync.Counts().Errors(), 0U);
    EXPECT_TRUE(r.sync.Synchronised());
}

struct BurstCase {
    const char* name;
    int firstBit;  // in the group's 104 bits
    int length;
    float reliability;  // of the flipped bits
    BlockState expected;
};

void PrintTo(const BurstCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockSyncBurstTest : public ::testing::TestWithParam<BurstCase> {};

// A burst is corrected only where the demodulator doubted the bits; the same burst on
// confident bits is what a wrong block looks like, and is dropped.
TEST_P(BlockSyncBurstTest, CorrectsDoubtfulBurstsOnly) {
    const BurstCase& c = GetParam();
    const std::vector<rdsmod::Group> sent = SentGroups(8);
    std::vector<uint8_t> bits = BitsOf(sent);
    std::vector<float> reliability(bits.size(), kClean);
    const int group = 5;
    for (int i = 0; i < c.length; ++i) {
        const auto at = static_cast<std::size_t>(group * 104 + c.firstBit + i);
        // The first and last bit of a burst are wrong; those between may be either.
        if (i == 0 || i == c.length - 1 || i % 2 == 0) {
            bits[at] ^= 1U;
        }
        reliability[at] = c.reliability;
    }
    Received r;
    r.Push(bits, reliability);
    const std::size_t block = static_cast<std::size_t>(c.firstBit / 26);
    ASSERT_EQ(r.groups.size(), sent.size());
    EXPECT_EQ(r.groups[group].state[block], c.expected);
    for (std::size_t i = 0; i < r.groups.size(); ++i) {
        EXPECT_TRUE(Matches(r.groups[i], sent[i])) << "group " << i << " holds a wrong block";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockSyncBurstTest,
    ::testing::Values(BurstCase{"OneWeakBitInBlockA", 3, 1, kWeak, BlockState::Corrected},
                      BurstCase{"TwoWeakBitsInBlockB", 30, 2, kWeak, BlockState::Corrected},
                      BurstCase{"FiveWeakBitsInTheCheckWordOfC", 70, 5, kWeak,
                                BlockState::Corrected},
                      BurstCase{"FiveWeakBitsAcrossD", 80, 5, kWeak, BlockState::Corrected},
                      BurstCase{"SixWeakBitsInB", 33, 6, kWeak, BlockState::Lost},
                      BurstCase{"TwoConfidentBitsInC", 60, 2, kClean, BlockState::Lost},
                      BurstCase{"OneConfidentBitInD", 85, 1, kClean, BlockState::Lost}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return info.param.name; });

// A bit clock that slips one bit leaves the old boundaries wrong; the receiver finds
// the new ones within a few blocks and delivers no block out of place meanwhile.
TEST(BlockSyncTest, FollowsASlipWithoutDeliveringWrongBlocks) {
    const std::vector<rdsmod::Group> sent = SentGroups(40);
    for (const int slip : {-1, +1}) {
        std::vector<uint8_t> bits = BitsOf(sent);
        const std::size_t at = 10 * 104 + 50;
        if (slip < 0) {
            bits.erase(bits.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            bits.insert(bits.begin() + static_cast<std::ptrdiff_t>(at), 0);
        }
        Received r;
        r.Push(bits, std::vector<float>(bits.size(), kClean));
        std::size_t matched = 0;
        for (const RdsGroup& g : r.groups) {
            bool any = false;
            for (const rdsmod::Group& s : sent) {
                any = any || (g.Has(1) && g.Block(1) == s[1] && Matches(g, s));
            }
            EXPECT_TRUE(any || !g.Has(1)) << "slip " << slip;
            matched += any ? 1 : 0;
        }
        EXPECT_GE(matched, 36U) << "slip " << slip;
        EXPECT_TRUE(r.sync.Synchronised());
    }
}

// Random bits, as a demodulator gives them without a signal: in over a minute's worth,
// no group (three blocks in step by chance is too rare), whatever the reliabilities.
TEST(BlockSyncTest, NoiseDeliversNoGroup) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> amplitude(0.0F, 1.5F);
    Received r;
    for (int i = 0; i < 100000; ++i) {
        r.sync.PushBit((random() & 1U) != 0, amplitude(random));
    }
    EXPECT_TRUE(r.groups.empty());
}

}  // namespace
}  // namespace onair
