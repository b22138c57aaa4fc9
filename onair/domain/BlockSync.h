#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "onair/domain/RdsCode.h"

// From data bits to groups: finding where blocks begin, checking every block and
// correcting the bursts the code can correct, and gathering four blocks into a group.

namespace onair {

// What happened to one block of a group.
enum class BlockState : uint8_t {
    Lost,       // not received, or received with errors that could not be corrected
    Clean,      // received without a detected error
    Corrected,  // received with a burst error that was corrected
};

// One group, A B C D; a block that was lost has no value.
struct RdsGroup {
    std::array<uint16_t, 4> blocks{};
    std::array<BlockState, 4> state{};
    bool cPrime = false;  // the third block carried offset C' (version B groups)

    [[nodiscard]] bool Has(int position) const {
        return state[static_cast<std::size_t>(position)] != BlockState::Lost;
    }
    [[nodiscard]] uint16_t Block(int position) const {
        return blocks[static_cast<std::size_t>(position)];
    }
};

struct BlockCounts {
    uint64_t blocks = 0;     // blocks expected while synchronised
    uint64_t corrected = 0;  // of those, received with an error and corrected
    uint64_t lost = 0;       // of those, received with an error that could not be corrected

    [[nodiscard]] uint64_t Errors() const { return corrected + lost; }
};

class BlockSync {
public:
    using GroupSink = std::function<void(const RdsGroup&)>;

    explicit BlockSync(GroupSink sink);

    // One data bit (after differential decoding) and how sure the demodulator is of it
    // (its soft amplitude: around 1 for a clean bit, near 0 for a doubtful one).
    void PushBit(bool bit, float reliability);

    [[nodiscard]] bool Synchronised() const { return synced_; }
    [[nodiscard]] const BlockCounts& Counts() const { return counts_; }
    void Reset();

private:
    struct Candidate {
        uint64_t endBit;  // index of the block's last bit
        Offset offset;
    };

    [[nodiscard]] uint32_t WordEndingAt(uint64_t endBit) const;
    void Search();
    void Acquire(uint64_t endBit, Offset offset);
    void ProcessBlock();
    [[nodiscard]] BlockState CheckBlock(uint32_t word, int position, uint16_t& information);
    [[nodiscard]] bool CorrectionIsPlausible(uint32_t pattern) const;
    void Store(int position, BlockState state, uint16_t information);
    void Deliver();
    void LoseSync();

    GroupSink sink_;
    // The last bits and their reliabilities, enough for the blocks of one group.
    static constexpr std::size_t kHistory = 128;
    std::array<uint8_t, kHistory> bits_{};
    std::array<float, kHistory> reliability_{};
    uint64_t bitCount_ = 0;
    uint32_t register_ = 0;  // the last 26 bits, the newest in bit 0

    std::vector<Candidate> candidates_;
    bool synced_ = false;
    uint64_t nextBlockEnd_ = 0;  // index of the last bit of the next expected block
    int position_ = 0;           // its place in the group
    int cleanSinceSync_ = 0;
    int blocksSinceClean_ = 0;
    uint32_t recentClean_ = 0;  // one bit a block, the newest in bit 0: 1 if clean
    RdsGroup group_;
    bool groupHasBlocks_ = false;
    BlockCounts counts_;
};

}  // namespace onair
