/*
 * Turns the encoder's values into a real-time composite signal on a worker thread. Start converts
 * the state to a Station and launches Run. Run feeds a modulator whose group callback swaps in any
 * Station that SetState left in pending_, so new values take effect at a group boundary. pending_
 * and station_ are touched under mutex_ once the thread runs; stop_ and rdsOn_ are atomics read on
 * every step.
 */
#include "tools/encoder-emulator/MpxOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <vector>

namespace emu {
namespace {

using Clock = std::chrono::steady_clock;

// Each pass renders about this much time: at 171000 samples a second, 20 ms is 3420 samples.
constexpr auto kStep = std::chrono::milliseconds(20);
// A reader that fell this far behind has stalled: the signal goes on from now rather
// than in a burst.
constexpr double kMaxBacklogSeconds = 0.5;
constexpr int kPollMs = 100;
constexpr int kAfTenthsOffset = 875;
constexpr int kAfCodeMax = 204;

// A station's signal: the programme at 30 kHz of deviation, the pilot at 6.75 kHz, RDS
// at 3.75 kHz.
rdsmod::MpxSettings Broadcast(int rate) {
    rdsmod::MpxSettings s;
    s.sampleRate = rate;
    s.programmeLevel = 0.4;
    s.pilotLevel = 0.09;
    s.rdsLevel = 0.05;
    return s;
}

}  // namespace

rdsmod::Station StationOf(const EncoderState& state) {
    rdsmod::Station s;
    // PI is cut to 16 bits and PTY to 0 to 31, whatever the state holds.
    s.pi = static_cast<uint16_t>(state.pi & 0xFFFF);
    s.pty = state.pty & 0x1F;
    s.tp = state.tp;
    s.ta = state.ta;
    s.music = state.ms == 0;       // MS=0 is music
    s.di = state.di == 1 ? 1 : 0;  // DI=1 is stereo (d0)
    s.ps = state.ps;
    s.rt = state.text;
    // AF codes 1 to 204 become tenths of a MHz: code 1 gives 876 (87.6 MHz) and code 204 gives
    // 1079 (107.9 MHz). Code 0 and codes out of range add nothing.
    for (const int code : state.af) {
        if (code >= 1 && code <= kAfCodeMax) {
            s.afTenths.push_back(code + kAfTenthsOffset);
        }
    }
    return s;
}

MpxOutput::~MpxOutput() {
    Stop();
}

bool MpxOutput::Start(const std::string& path, int rate, const EncoderState& state,
                      std::string& error) {
    path_ = path;
    rate_ = rate;
    station_ = StationOf(state);
    struct stat info {};
    // An existing FIFO is opened later by the thread, because opening it waits for a reader. Any
    // other path is created or truncated here, so a bad path fails Start.
    pipe_ = ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    if (!pipe_) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void MpxOutput::SetState(const EncoderState& state) {
    rdsmod::Station next = StationOf(state);
    const std::lock_guard lock(mutex_);
    const rdsmod::Station& before = pending_ ? *pending_ : station_;
    // Compares with the pending Station when one is waiting, so two calls with the same new text
    // before the next group toggle the flag once, not twice.
    next.rtAb = next.rt != before.rt ? !before.rtAb : before.rtAb;
    pending_ = next;
}

void MpxOutput::Stop() {
    // Stop may run twice, once explicitly and once from the destructor; the joinable and fd_
    // checks turn the second call into a no-op.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// A pipe opens for writing only once a reader has it open.
bool MpxOutput::Open() {
    while (!stop_) {
        // Non-blocking, so with no reader the open fails with ENXIO instead of hanging, and stop_
        // is checked every 100 ms.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) {
            return true;
        }
        if (errno != ENXIO && errno != EINTR) {
            std::cerr << "rds-encoder-emulator: MPX " << path_ << ": " << std::strerror(errno)
                      << "\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

bool MpxOutput::WriteAll(const char* data, std::size_t size) {
    while (size > 0 && !stop_) {
        const ssize_t n = ::write(fd_, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The pipe is full: waits up to 100 ms for room, then tries again, so stop_ is seen at
            // least that often.
            pollfd p{fd_, POLLOUT, 0};
            (void)::poll(&p, 1, kPollMs);
        } else {
            if (errno == EPIPE) {
                // The reader went away: take back the SIGPIPE this thread holds blocked.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                const timespec now{0, 0};
                (void)::sigtimedwait(&pipeSignal, nullptr, &now);
                errno = EPIPE;
            }
            return false;  // the reader went away, or the disk failed
        }
    }
    return true;
}

void MpxOutput::Run() {
    // A reader that goes away is a write error here, not the end of the encoder.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Blocks SIGPIPE for this thread only, so the signal from a failed write stays pending until
    // WriteAll takes it.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    rdsmod::GroupSource source(station_);
    rdsmod::MpxModulator modulator(Broadcast(rate_), [this, &source] {
        // Runs on this thread once per group; this swap is where SetState's values reach the
        // signal.
        const std::lock_guard lock(mutex_);
        if (pending_) {
            station_ = *pending_;
            pending_.reset();
            source.SetStation(station_);
        }
        return source.Next();
    });
    std::vector<float> samples;
    while (!stop_) {
        // A regular file has no retry: once its descriptor is gone, the thread ends. A pipe waits
        // here for its next reader.
        if (fd_ < 0 && (!pipe_ || !Open())) {
            return;
        }
        const Clock::time_point start = Clock::now();
        double written = 0.0;
        bool open = true;
        while (open && !stop_) {
            std::this_thread::sleep_for(kStep);
            // due counts the samples that should exist by now. written is a double, so the
            // fraction left over when a step is truncated carries into the next step.
            const double due = std::chrono::duration<double>(Clock::now() - start).count() * rate_;
            if (due - written > kMaxBacklogSeconds * rate_) {
                // After a stall of more than 0.5 s (85500 samples at 171000 a second), only one
                // step's worth is rendered and the rest is dropped.
                written = due - static_cast<double>(rate_) * kStep.count() / 1000.0;
            }
            samples.resize(static_cast<std::size_t>(due - written));
            modulator.SetRdsOn(rdsOn_);
            modulator.Render(samples.data(), samples.size());
            written += static_cast<double>(samples.size());
            const std::vector<uint8_t> bytes = rdsmod::ToS16(samples);
            open = WriteAll(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        if (!open) {
            ::close(fd_);
            fd_ = -1;
            if (!pipe_) {
                std::cerr << "rds-encoder-emulator: MPX " << path_ << ": " << std::strerror(errno)
                          << "\n";
                return;
            }
        }
    }
}

}  // namespace emu
