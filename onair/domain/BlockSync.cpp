#include "onair/domain/BlockSync.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace onair {

namespace {

constexpr uint64_t kBits = kBlockBits;
// Blocks found with their offset words, in step, before a receiver trusts the block
// boundaries: three from nothing, two to follow a slip while already synchronised (the
// bit clock lost or gained a bit).
constexpr int kBlocksToAcquire = 3;
constexpr int kBlocksToFollowSlip = 2;
// How far apart, in blocks, those may lie.
constexpr uint64_t kCandidateWindowBlocks = 6;
constexpr std::size_t kMaxCandidates = 24;
// Blocks without a clean one after which the boundaries are looked for elsewhere, and
// after which they are given up.
constexpr int kSearchAfterFailures = 2;
constexpr int kLoseSyncAfterFailures = 20;
// A correction is taken only right after a clean block confirmed the boundaries, and
// only when every bit it flips was a doubtful one: a burst of noise leaves weak bits,
// while a block from the wrong place or a garbled one has confident bits that the code
// would "correct" into a wrong value.
constexpr int kCleanBeforeCorrecting = 1;
constexpr float kWeakShare = 0.5F;
// On a channel so poor that most blocks arrive damaged, the bursts the code would find
// are mostly chance: corrections stop until most of the recent blocks arrive clean.
constexpr uint32_t kRecentMask = 0xFFFF;  // the last 16 blocks
constexpr int kCleanOfRecentForCorrecting = 10;
// The version bit of block B (B0): 0 for version A, 1 for version B.
constexpr int kVersionBit = 11;

}  // namespace

BlockSync::BlockSync(GroupSink sink) : sink_(std::move(sink)) {
    candidates_.reserve(kMaxCandidates);
}

void BlockSync::Reset() {
    bitCount_ = 0;
    register_ = 0;
    candidates_.clear();
    synced_ = false;
    group_ = {};
    groupHasBlocks_ = false;
    cleanSinceSync_ = 0;
    blocksSinceClean_ = 0;
}

void BlockSync::PushBit(bool bit, float reliability) {
    const std::size_t slot = bitCount_ % kHistory;
    bits_[slot] = bit ? 1 : 0;
    reliability_[slot] = reliability;
    register_ = ((register_ << 1) | (bit ? 1U : 0U)) & kBlockMask;
    ++bitCount_;
    if (bitCount_ < kBits) {
        return;
    }
    if (!synced_ || blocksSinceClean_ >= kSearchAfterFailures) {
        Search();
    }
    if (synced_ && bitCount_ - 1 == nextBlockEnd_) {
        ProcessBlock();
    }
}

uint32_t BlockSync::WordEndingAt(uint64_t endBit) const {
    uint32_t word = 0;
    for (uint64_t i = endBit + 1 - kBits; i <= endBit; ++i) {
        word = (word << 1) | bits_[i % kHistory];
    }
    return word;
}

// Block synchronisation: a block whose syndrome is an offset word, in step (a whole
// number of blocks apart, offsets in group order) with earlier ones.
void BlockSync::Search() {
    const uint64_t end = bitCount_ - 1;
    std::erase_if(candidates_, [end](const Candidate& c) {
        return end - c.endBit > kCandidateWindowBlocks * kBits;
    });
    const std::optional<Offset> offset = OffsetOfSyndrome(Syndrome(register_));
    if (!offset) {
        return;
    }
    if (synced_ && (nextBlockEnd_ - end) % kBits == 0) {
        return;  // the boundaries already followed
    }
    int inStep = 1;
    for (const Candidate& c : candidates_) {
        const uint64_t distance = end - c.endBit;
        if (distance % kBits == 0 && (OffsetPosition(c.offset) + distance / kBits) % 4 ==
                                         static_cast<uint64_t>(OffsetPosition(*offset))) {
            ++inStep;
        }
    }
    if (inStep >= (synced_ ? kBlocksToFollowSlip : kBlocksToAcquire)) {
        Acquire(end, *offset);
        return;
    }
    if (candidates_.size() == kMaxCandidates) {
        candidates_.erase(candidates_.begin());
    }
    candidates_.push_back({end, *offset});
}

void BlockSync::Acquire(uint64_t endBit, Offset offset) {
    Deliver();
    synced_ = true;
    candidates_.clear();
    cleanSinceSync_ = 0;
    blocksSinceClean_ = 0;
    // The blocks that gave the boundaries were clean: count the channel as fair to start.
    recentClean_ = (1U << kCleanOfRecentForCorrecting) - 1;
    const int position = OffsetPosition(offset);
    // The group's earlier blocks are still in the history: keep those that arrived clean.
    for (int p = 0; p < position; ++p) {
        const uint64_t back = static_cast<uint64_t>(position - p) * kBits;
        if (endBit < back + kBits - 1 || back + kBits > kHistory) {
            continue;
        }
        const uint32_t word = WordEndingAt(endBit - back);
        const std::optional<Offset> found = OffsetOfSyndrome(Syndrome(word));
        if (found && OffsetPosition(*found) == p) {
            group_.cPrime = group_.cPrime || *found == Offset::CPrime;
            Store(p, BlockState::Clean, static_cast<uint16_t>(word >> kCheckBits));
            ++counts_.blocks;
        }
    }
    group_.cPrime = group_.cPrime || offset == Offset::CPrime;
    Store(position, BlockState::Clean, static_cast<uint16_t>(register_ >> kCheckBits));
    ++counts_.blocks;
    position_ = position + 1;
    nextBlockEnd_ = endBit + kBits;
    if (position_ == 4) {
        Deliver();
        position_ = 0;
    }
}

void BlockSync::ProcessBlock() {
    uint16_t information = 0;
    const BlockState state = CheckBlock(register_, position_, information);
    ++counts_.blocks;
    recentClean_ = (recentClean_ << 1) | (state == BlockState::Clean ? 1U : 0U);
    if (state == BlockState::Clean) {
        ++cleanSinceSync_;
        blocksSinceClean_ = 0;
    } else {
        ++blocksSinceClean_;
        ++(state == BlockState::Corrected ? counts_.corrected : counts_.lost);
    }
    Store(position_, state, information);
    nextBlockEnd_ += kBits;
    if (++position_ == 4) {
        Deliver();
        position_ = 0;
    }
    if (blocksSinceClean_ >= kLoseSyncAfterFailures) {
        LoseSync();
    }
}

// Error detection and correction of one block at a known place in the group.
BlockState BlockSync::CheckBlock(uint32_t word, int position, uint16_t& information) {
    const uint16_t syndrome = Syndrome(word);
    // The third block is C in version A groups and C' in version B; before block B of
    // the group is known, either.
    std::array<Offset, 2> expected{};
    std::size_t count = 1;
    switch (position) {
        case 0:
            expected[0] = Offset::A;
            break;
        case 1:
            expected[0] = Offset::B;
            break;
        case 2:
            if (group_.Has(1)) {
                const bool versionB = ((group_.Block(1) >> kVersionBit) & 1U) != 0;
                expected[0] = versionB ? Offset::CPrime : Offset::C;
            } else {
                expected = {Offset::C, Offset::CPrime};
                count = 2;
            }
            break;
        default:
            expected[0] = Offset::D;
            break;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (syndrome == OffsetWord(expected[i])) {
            information = static_cast<uint16_t>(word >> kCheckBits);
            group_.cPrime = expected[i] == Offset::CPrime;
            return BlockState::Clean;
        }
    }
    if (cleanSinceSync_ < kCleanBeforeCorrecting || count != 1 ||
        std::popcount(recentClean_ & kRecentMask) < kCleanOfRecentForCorrecting) {
        return BlockState::Lost;
    }
    const std::optional<uint32_t> burst = BurstFor(syndrome, expected[0]);
    if (!burst || !CorrectionIsPlausible(*burst)) {
        return BlockState::Lost;
    }
    information = static_cast<uint16_t>((word ^ *burst) >> kCheckBits);
    group_.cPrime = expected[0] == Offset::CPrime;
    return BlockState::Corrected;
}

bool BlockSync::CorrectionIsPlausible(uint32_t pattern) const {
    // Bit j of the block (0 the newest) is history bit bitCount_ - 1 - j.
    float sum = 0.0F;
    for (uint64_t j = 0; j < kBits; ++j) {
        sum += reliability_[(bitCount_ - 1 - j) % kHistory];
    }
    const float limit = kWeakShare * sum / static_cast<float>(kBits);
    for (uint64_t j = 0; j < kBits; ++j) {
        if ((pattern & (1U << j)) != 0 && !(reliability_[(bitCount_ - 1 - j) % kHistory] < limit)) {
            return false;
        }
    }
    return true;
}

void BlockSync::Store(int position, BlockState state, uint16_t information) {
    const auto p = static_cast<std::size_t>(position);
    group_.state[p] = state;
    group_.blocks[p] = state == BlockState::Lost ? 0 : information;
    groupHasBlocks_ = groupHasBlocks_ || state != BlockState::Lost;
}

void BlockSync::Deliver() {
    if (groupHasBlocks_ && sink_) {
        sink_(group_);
    }
    group_ = {};
    groupHasBlocks_ = false;
}

void BlockSync::LoseSync() {
    Deliver();
    synced_ = false;
    candidates_.clear();
    cleanSinceSync_ = 0;
    blocksSinceClean_ = 0;
}

}  // namespace onair
