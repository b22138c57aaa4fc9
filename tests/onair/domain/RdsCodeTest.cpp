#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "onair/domain/RdsCode.h"

namespace onair {
namespace {

constexpr Offset kOffsets[] = {Offset::A, Offset::B, Offset::C, Offset::CPrime, Offset::D};

// Blocks of a real encoder's group (information, offset, the 26 bits it sent), worked
// out by hand from the generator polynomial.
TEST(RdsCodeTest, ABlockLeavesItsOffsetWordAsSyndrome) {
    for (const Offset offset : kOffsets) {
        for (const uint16_t info : {0x0000, 0xE1A5, 0x20B6, 0xFFFF, 0x8ACD}) {
            const uint32_t block = EncodeBlock(static_cast<uint16_t>(info), offset);
            EXPECT_EQ(block >> kCheckBits, info);
            EXPECT_EQ(Syndrome(block), OffsetWord(offset));
            EXPECT_EQ(OffsetOfSyndrome(Syndrome(block)), offset);
        }
    }
}

TEST(RdsCodeTest, CheckWordsAreThoseOfTheCode) {
    // x^10 mod g(x) is g's low part: the check word of information 0x0001 with no offset.
    EXPECT_EQ(EncodeBlock(0x0001, Offset::A) ^ OffsetWord(Offset::A), (1U << kCheckBits) | 0x1B9);
    EXPECT_EQ(EncodeBlock(0x0000, Offset::D), OffsetWord(Offset::D));
}

// Every burst of up to five bits, at every place, is found again: no two share a syndrome.
TEST(RdsCodeTest, EveryBurstUpToFiveBitsIsCorrected) {
    const uint32_t sent = EncodeBlock(0x4A3C, Offset::C);
    std::set<uint32_t> patterns;
    for (int length = 1; length <= kMaxBurst; ++length) {
        const uint32_t inner = length >= 2 ? 1U << (length - 2) : 1U;
        for (uint32_t middle = 0; middle < inner; ++middle) {
            const uint32_t shape = length == 1 ? 1U : (1U | (middle << 1) | (1U << (length - 1)));
            for (int start = 0; start + length <= kBlockBits; ++start) {
                const uint32_t error = shape << start;
                const std::optional<uint32_t> burst = BurstFor(Syndrome(sent ^ error), Offset::C);
                ASSERT_TRUE(burst.has_value()) << std::hex << error;
                EXPECT_EQ(*burst, error);
                patterns.insert(error);
            }
        }
    }
    EXPECT_EQ(BurstFor(Syndrome(sent), Offset::C), 0U);
    EXPECT_GT(patterns.size(), 300U);
}

}  // namespace
}  // namespace onair
