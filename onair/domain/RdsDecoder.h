#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "onair/domain/BlockSync.h"
#include "onair/domain/Groups.h"

// The whole receiver: raw samples in, what a radio shows out, with the counts and the
// state a monitor needs. Time is the signal's own (samples over rate), so a file
// decodes the same however fast it is read.

namespace onair {

enum class SampleFormat : uint8_t {
    MpxS16,  // MPX, signed 16-bit little-endian mono
    MpxF32,  // MPX, 32-bit float little-endian mono, full scale 1.0
    IqU8,    // I/Q, unsigned 8-bit interleaved, I first, zero at 127.5 (RTL-SDR)
};

// "mpx-s16", "mpx-f32", "iq-u8".
[[nodiscard]] std::optional<SampleFormat> SampleFormatFromName(std::string_view name);
[[nodiscard]] std::string_view SampleFormatName(SampleFormat format);

// Rates the receiver takes: the MPX must hold the subcarrier and its band; I/Q rates
// are those an RTL-SDR delivers.
inline constexpr double kMinMpxRate = 128000.0;
inline constexpr double kMaxMpxRate = 2400000.0;
inline constexpr double kMinIqRate = 225001.0;
inline constexpr double kMaxIqRate = 3200000.0;
[[nodiscard]] bool RateFits(SampleFormat format, double rate);

enum class AirState : uint8_t {
    NoSignal,  // nothing above the noise floor (MPX), or no carrier (I/Q)
    NoRds,     // a signal, but no group for a while
    Rds,       // groups arriving
};

// No group for this long and the receiver says "no RDS".
inline constexpr double kNoRdsAfterSeconds = 2.0;

struct Reception {
    AirState state = AirState::NoSignal;
    bool pilot = false;
    bool synchronised = false;
    double levelDb = 0.0;  // input power, dB relative to full scale
    std::optional<double> lastGroupSeconds;
};

// Per-second counts for the last ten minutes: the block error plot and the rates.
struct SecondCounts {
    uint32_t blocks = 0;
    uint32_t errors = 0;
    uint32_t groups = 0;
};

class ReceptionHistory {
public:
    static constexpr std::size_t kSeconds = 600;

    // Adds counts to the second `second` (of the signal's time); older seconds that
    // were skipped count as empty.
    void Add(uint64_t second, const SecondCounts& counts);
    // The last `seconds` whole seconds before `now` and the running one, summed.
    [[nodiscard]] SecondCounts Last(uint64_t now, std::size_t seconds) const;
    // Oldest first, kSeconds entries ending with the second `now`.
    [[nodiscard]] std::array<SecondCounts, kSeconds> Window(uint64_t now) const;

private:
    [[nodiscard]] const SecondCounts* At(uint64_t second) const;

    std::array<SecondCounts, kSeconds> ring_{};
    std::optional<uint64_t> newest_;
};

class RdsDecoder {
public:
    // Called when what a radio shows changed, with the signal time of the change.
    using ChangeSink = std::function<void(const AirPicture& picture, double seconds)>;

    RdsDecoder(SampleFormat format, double rate);
    ~RdsDecoder();
    RdsDecoder(const RdsDecoder&) = delete;
    RdsDecoder& operator=(const RdsDecoder&) = delete;

    void SetChangeSink(ChangeSink sink);

    // Raw bytes in the decoder's format, cut anywhere.
    void Feed(std::span<const uint8_t> bytes);
    // The signal stopped (a source restarted): the receiver starts over, counts kept.
    void Restart();

    [[nodiscard]] const AirPicture& Picture() const;
    [[nodiscard]] uint64_t Groups() const;
    [[nodiscard]] const GroupTypeCounts& TypeCounts() const;
    [[nodiscard]] const BlockCounts& Blocks() const;
    [[nodiscard]] double Seconds() const;
    [[nodiscard]] Reception GetReception() const;
    [[nodiscard]] const ReceptionHistory& History() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace onair
