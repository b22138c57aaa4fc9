#include "onair/domain/RdsCode.h"

#include <array>

namespace onair {

namespace {

// g(x) = x^10 + x^8 + x^7 + x^5 + x^4 + x^3 + 1, the generator of the block code.
constexpr uint32_t kGenerator = 0x5B9;

// Offset words A, B, C, C', D, in the order of the enumeration.
constexpr std::array<uint16_t, 5> kOffsetWords = {0x0FC, 0x198, 0x168, 0x350, 0x1B4};

constexpr std::size_t kSyndromes = 1U << kCheckBits;

// Every burst of 1 to kMaxBurst bits (first and last bit wrong, any in between) by its
// syndrome. The code is built so that no two such bursts share one.
std::array<uint32_t, kSyndromes> BuildBurstTable() {
    std::array<uint32_t, kSyndromes> table{};
    for (int length = 1; length <= kMaxBurst; ++length) {
        const uint32_t inner = length >= 2 ? 1U << (length - 2) : 1U;
        for (uint32_t middle = 0; middle < inner; ++middle) {
            const uint32_t shape = length == 1 ? 1U : (1U | (middle << 1) | (1U << (length - 1)));
            for (int start = 0; start + length <= kBlockBits; ++start) {
                const uint32_t pattern = shape << start;
                table[Syndrome(pattern)] = pattern;
            }
        }
    }
    return table;
}

}  // namespace

uint16_t OffsetWord(Offset offset) {
    return kOffsetWords[static_cast<std::size_t>(offset)];
}

int OffsetPosition(Offset offset) {
    switch (offset) {
        case Offset::A:
            return 0;
        case Offset::B:
            return 1;
        case Offset::C:
        case Offset::CPrime:
            return 2;
        case Offset::D:
            return 3;
    }
    return 0;
}

uint16_t Syndrome(uint32_t block) {
    uint32_t rest = block & kBlockMask;
    for (int bit = kBlockBits - 1; bit >= kCheckBits; --bit) {
        if ((rest & (1U << bit)) != 0) {
            rest ^= kGenerator << (bit - kCheckBits);
        }
    }
    return static_cast<uint16_t>(rest);
}

uint32_t EncodeBlock(uint16_t information, Offset offset) {
    // Check word: the remainder of m(x)·x^10 divided by g(x), plus the offset word.
    const uint32_t shifted = static_cast<uint32_t>(information) << kCheckBits;
    return shifted | (Syndrome(shifted) ^ OffsetWord(offset));
}

std::optional<Offset> OffsetOfSyndrome(uint16_t syndrome) {
    for (std::size_t i = 0; i < kOffsetWords.size(); ++i) {
        if (kOffsetWords[i] == syndrome) {
            return static_cast<Offset>(i);
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> BurstFor(uint16_t syndrome, Offset expected) {
    static const std::array<uint32_t, kSyndromes> kBursts = BuildBurstTable();
    // The syndrome is linear: what is left after the offset word is the error's own.
    const uint16_t error = static_cast<uint16_t>((syndrome ^ OffsetWord(expected)) & 0x3FF);
    if (error == 0) {
        return 0U;
    }
    const uint32_t pattern = kBursts[error];
    if (pattern == 0) {
        return std::nullopt;
    }
    return pattern;
}

}  // namespace onair
