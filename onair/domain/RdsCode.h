#pragma once

#include <cstdint>
#include <optional>

// The RDS block code (IEC 62106, error protection): 16 information bits followed by a
// 10-bit check word, the (26,16) shortened cyclic code, to which one of five offset
// words is added so that a receiver can find where blocks and groups begin.

namespace onair {

inline constexpr int kBlockBits = 26;
inline constexpr int kCheckBits = 10;
inline constexpr uint32_t kBlockMask = (1U << kBlockBits) - 1;
// The longest burst of wrong bits the code corrects.
inline constexpr int kMaxBurst = 5;

// The offset words; C' stands in for C in the third block of version B groups.
enum class Offset : uint8_t { A, B, C, CPrime, D };

// The 10-bit offset word added to the check word.
[[nodiscard]] uint16_t OffsetWord(Offset offset);

// Where a block with this offset sits in its group: A 0, B 1, C and C' 2, D 3.
[[nodiscard]] int OffsetPosition(Offset offset);

// The 26-bit block (first bit sent in bit 25) for 16 information bits.
[[nodiscard]] uint32_t EncodeBlock(uint16_t information, Offset offset);

// Remainder of the block divided by the generator polynomial. A block received without
// error leaves exactly its offset word.
[[nodiscard]] uint16_t Syndrome(uint32_t block);

// The offset whose word equals the syndrome, if any.
[[nodiscard]] std::optional<Offset> OffsetOfSyndrome(uint16_t syndrome);

// The error pattern, a burst of at most kMaxBurst bits (0 when there is no error), that
// turns a block sent with `expected` into one with this syndrome; nullopt when no such
// burst exists.
[[nodiscard]] std::optional<uint32_t> BurstFor(uint16_t syndrome, Offset expected);

}  // namespace onair
