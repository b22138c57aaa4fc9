#include "tools/encoder-emulator/Transmitter.h"

#include <algorithm>
#include <utility>

namespace emu {
namespace {

// Ten bit times per character: start bit, 8 data bits, stop bit.
constexpr int kBitsPerChar = 10;
// Bytes are handed over in slices of this much line time, so a paced reply reaches
// the reader in small steady pieces without a wake-up for every character.
constexpr auto kSlice = std::chrono::milliseconds(5);
// A never-silent line keeps this much stream queued at the port ahead of the wire,
// so a moment without CPU for the emulator never shows as a pause to the reader.
constexpr auto kFillerLead = std::chrono::milliseconds(200);
constexpr std::size_t kFillerChunk = 256;
constexpr char kFillerByte = '~';

}  // namespace

Transmitter::Transmitter(int baud, std::size_t capacity)
    : capacity_(capacity), fillerBytes_(kFillerChunk, kFillerByte) {
    if (baud > 0) {
        charTime_ =
            std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(kBitsPerChar)) / baud;
        chunk_ = std::max<std::size_t>(1, kSlice / charTime_);
    }
}

bool Transmitter::Enqueue(std::string bytes, std::chrono::milliseconds pause, std::string note,
                          Clock::time_point now) {
    if (bytes.empty()) {
        return true;  // an empty piece could never be consumed
    }
    if (bytes.size() > capacity_ - queued_) {
        return false;
    }
    queued_ += bytes.size();
    queue_.push_back(Piece{std::move(bytes), pause, std::move(note)});
    if (queue_.size() == 1) {
        StartHead(now);
    }
    return true;
}

void Transmitter::StartHead(Clock::time_point now) {
    headOffset_ = 0;
    headDue_ = std::max(now, lineFreeAt_) + queue_.front().pause;
}

Clock::duration Transmitter::Lead() const {
    return filler_ ? Clock::duration(kFillerLead) : Clock::duration::zero();
}

std::size_t Transmitter::Budget(Clock::time_point now) const {
    if (!Paced()) {
        return SIZE_MAX;
    }
    const Clock::time_point horizon = now + Lead();
    if (lineFreeAt_ > horizon) {
        return 0;
    }
    return chunk_ + static_cast<std::size_t>((horizon - std::max(lineFreeAt_, now)) / charTime_);
}

std::string_view Transmitter::Ready(Clock::time_point now) {
    readyFromHead_ = false;
    const std::size_t budget = Budget(now);
    if (budget == 0) {
        return {};
    }
    if (!queue_.empty() && now >= headDue_) {
        readyFromHead_ = true;
        return std::string_view(queue_.front().bytes).substr(headOffset_, budget);
    }
    if (filler_) {
        return std::string_view(fillerBytes_).substr(0, budget);
    }
    return {};
}

std::vector<std::string> Transmitter::Consume(std::size_t written, Clock::time_point now) {
    std::vector<std::string> notes;
    if (written == 0) {
        return notes;
    }
    if (Paced()) {
        lineFreeAt_ = std::max(lineFreeAt_, now) + charTime_ * static_cast<long>(written);
    }
    if (!std::exchange(readyFromHead_, false)) {
        return notes;
    }
    headOffset_ += written;
    queued_ -= written;
    if (headOffset_ >= queue_.front().bytes.size()) {
        if (!queue_.front().note.empty()) {
            notes.push_back(std::move(queue_.front().note));
        }
        queue_.pop_front();
        if (!queue_.empty()) {
            StartHead(now);
        }
    }
    return notes;
}

std::optional<Clock::time_point> Transmitter::NextWakeup(Clock::time_point now) const {
    const Clock::time_point lineFree = Paced() ? std::max(now, lineFreeAt_ - Lead()) : now;
    if (filler_) {
        return lineFree;
    }
    if (!queue_.empty()) {
        return std::max(lineFree, headDue_);
    }
    return std::nullopt;
}

}  // namespace emu
