/*
 * Runs the emulated encoder's event loop. Each pass of Run does the following in order: StepTimers
 * applies due unplugs, plugs and fault starts or ends; NextWakeup and HangUpDone decide how long
 * to wait; Wait blocks in ppoll; OnData and OnListener handle what it found; Transmit writes
 * whatever the transmitter releases. Input goes to the interpreter, and each completed exchange is
 * logged and passed to Answer, which queues the reply with the pauses chosen by options and
 * faults. All timers are time_points, where the maximum value means "not set". fault_ together
 * with faultOn_ says which random fault comes next or is currently active.
 */
#include "tools/encoder-emulator/Session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

#include "core/domain/Cp1252.h"
#include "core/domain/FileWrite.h"
#include "tools/encoder-emulator/Faults.h"

namespace emu {
namespace {

// The most bytes taken per read; anything beyond this is read on the next pass of the loop.
constexpr std::size_t kReadChunk = 4096;
// Room for a few hundred replies; a client that sends without ever reading loses
// the replies beyond this, as it would with a real device's buffer.
constexpr std::size_t kOutputCapacity = 64 * 1024;
// Before hanging up, the last reply gets about this long to be read by the client.
constexpr auto kDrainLimit = std::chrono::seconds(2);
// Bytes written to the master reach the port's input queue a little later, so an
// empty queue means "read" only after this.
constexpr auto kDrainSettle = std::chrono::milliseconds(50);
// The longest the loop sleeps while it waits for the last reply to be read.
constexpr auto kDrainStep = std::chrono::milliseconds(10);

// Wait turns this value into a null ppoll timeout, meaning it waits with no time limit.
constexpr Clock::time_point kNoTimer = Clock::time_point::max();

// Expects a non-negative duration. For example, 1.5 s becomes {1, 500000000}.
timespec ToTimespec(Clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    constexpr long long kNsPerSecond = 1'000'000'000;
    return timespec{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

}  // namespace

Session::Session(const Options& options, Line line, EncoderState initial, TrafficLog& traffic,
                 MpxOutput* mpx)
    : options_(options),
      line_(std::move(line)),
      interpreter_(std::move(initial),
                   [this](const EncoderState& state) {
                       // With no --state file, values are kept in memory only and every save
                       // counts as a success.
                       if (options_.state.empty()) {
                           return true;
                       }
                       // On failure the reason is printed here, and false is returned to the
                       // interpreter.
                       const FileResult<> saved = ReplaceFile(options_.state, StateFileText(state));
                       if (!saved) {
                           std::cerr << "rds-encoder-emulator: SAVE failed: "
                                     << saved.Error().path.string() << ": "
                                     << SystemReason(saved.Error().error) << "\n";
                       }
                       return saved.Ok();
                   }),
      transmitter_(options.baud, kOutputCapacity),
      traffic_(traffic),
      mpx_(mpx),
      rng_(std::random_device{}()) {
    transmitter_.SetFiller(options_.neverSilent);
    // The first fault is drawn here; its start time is set later in Begin, relative to the start
    // of the run.
    if (options_.faultSeed != kNoFaults) {
        schedule_.emplace(static_cast<std::uint32_t>(options_.faultSeed),
                          std::chrono::milliseconds(options_.faultEveryMs));
        fault_ = schedule_->Next();
    }
}

Session::~Session() {
    line_.Close();
}

// A new Transmitter discards every queued reply and all pacing state. The filler is set again,
// including for a NeverSilent fault that is currently active.
void Session::Restart() {
    transmitter_ = Transmitter(options_.baud, kOutputCapacity);
    transmitter_.SetFiller(options_.neverSilent || FaultOn(FaultKind::NeverSilent));
    interpreter_.DropPartialLine();
}

// std::endl flushes stderr, so the note appears at once.
void Session::Note(const std::string& text) {
    traffic_.Note(text);
    std::cerr << "rds-encoder-emulator: " << text << std::endl;
}

// Restart keeps the old client's replies from being delivered after the line comes back. plugAt_
// schedules the matching Plug in StepTimers.
bool Session::Unplug(Clock::time_point now, std::chrono::milliseconds lasting) {
    std::string error;
    if (!line_.Unplug(options_.renamed, error)) {
        std::cerr << "rds-encoder-emulator: " << error << "\n";
        return false;
    }
    Restart();
    plugAt_ = now + lasting;
    if (mpx_ != nullptr) {
        mpx_->SetRdsOn(false);
    }
    Note("unplugged for " + std::to_string(lasting.count()) + " ms");
    return true;
}

// Alternates between two states. When a fault is active, it ends that fault, restores the filler,
// draws the next fault and schedules it after its `after` delay. Otherwise it starts fault_ and
// schedules its end after `lasting`.
bool Session::StepFault(Clock::time_point now) {
    if (faultOn_) {
        faultOn_ = false;
        if (fault_.kind == FaultKind::NeverSilent) {
            transmitter_.SetFiller(options_.neverSilent);
        }
        Note(std::string("fault over: ") + FaultName(fault_.kind));
        fault_ = schedule_->Next();
        faultAt_ = now + fault_.after;
        return true;
    }
    // A terminal without a --link cannot be found again once it has gone.
    if (fault_.kind == FaultKind::Unplug && !line_.IsTcp() && options_.link.empty()) {
        // A terminal without a --link cannot be found again, so the unplug becomes a silent fault
        // for the same length of time.
        fault_.kind = FaultKind::Silent;
    }
    faultOn_ = true;
    faultAt_ = now + fault_.lasting;
    std::string note = std::string("fault: ") + FaultName(fault_.kind) + " for " +
                       std::to_string(fault_.lasting.count()) + " ms";
    if (fault_.pause.count() > 0) {
        note += ", pause " + std::to_string(fault_.pause.count()) + " ms";
    }
    Note(note);
    if (fault_.kind == FaultKind::NeverSilent) {
        transmitter_.SetFiller(true);
    }
    // When the line is already unplugged, for example by SIGUSR1, the fault leaves that unplug and
    // its plug-back time as they are.
    if (fault_.kind == FaultKind::Unplug && !line_.Unplugged() && !Unplug(now, fault_.lasting)) {
        return false;
    }
    return true;
}

bool Session::Plug() {
    std::string error;
    if (!line_.Plug(error)) {
        std::cerr << "rds-encoder-emulator: " << error << "\n";
        return false;
    }
    // Clears the timer so StepTimers does not plug the line in again.
    plugAt_ = Clock::time_point::max();
    if (mpx_ != nullptr) {
        mpx_->SetRdsOn(true);
    }
    Note("back as " + line_.Address());
    return true;
}

int Session::Run(const volatile std::sig_atomic_t& stop, volatile std::sig_atomic_t& unplug,
                 const sigset_t& waitMask) {
    Begin();
    while (stop == 0) {
        const auto now = Clock::now();
        // Timers run first, so the wake-up time computed next already reflects any unplug or plug.
        if (!StepTimers(now, unplug)) {
            return 1;
        }
        const int dataFd = line_.DataFd();
        Wakeup wakeup = NextWakeup(now, dataFd);
        // HangUpDone may bring wakeup.timer forward while the line drains.
        if (HangUpDone(now, dataFd, wakeup.timer)) {
            line_.Close();
            return 0;
        }
        Ready ready;
        if (Wait(now, wakeup, dataFd, waitMask, ready) < 0) {
            // A signal that arrives during ppoll ends up here; the loop then checks stop and
            // unplug again.
            if (errno == EINTR) {
                continue;
            }
            std::cerr << "rds-encoder-emulator: poll: " << std::strerror(errno) << "\n";
            return 1;
        }
        if (!OnData(ready.data, dataFd)) {
            return 1;
        }
        if ((ready.listener & POLLIN) != 0) {
            OnListener();
        }
        // Runs on every pass, even with no events, so replies whose pause has ended get written.
        Transmit();
    }
    return 0;
}

void Session::Begin() {
    if (options_.show) {
        Show("PS", interpreter_.State().ps);
        Show("RT", interpreter_.State().text);
    }
    // Unplug-after is counted from the start of the run, not from construction.
    if (options_.unplugAfterMs > 0) {
        unplugAt_ = Clock::now() + std::chrono::milliseconds(options_.unplugAfterMs);
    }
    if (schedule_) {
        faultAt_ = Clock::now() + fault_.after;
    }
    drainStart_.reset();
}

bool Session::StepTimers(Clock::time_point now, volatile std::sig_atomic_t& unplug) {
    // Triggered either by the signal flag or by the timer; neither is acted on while hanging up.
    // unplugAt_ is set to max, so --unplug-after fires only once. When the line is already
    // unplugged, the signal is simply cleared.
    if (!hangingUp_ && (unplug != 0 || now >= unplugAt_)) {
        unplug = 0;
        unplugAt_ = Clock::time_point::max();
        if (!line_.Unplugged() && !Unplug(now, std::chrono::milliseconds(options_.unplugForMs))) {
            return false;
        }
    }
    // Plugging back in is still checked while hanging up.
    if (now >= plugAt_ && !Plug()) {
        return false;
    }
    if (!hangingUp_ && now >= faultAt_ && !StepFault(now)) {
        return false;
    }
    return true;
}

Session::Wakeup Session::NextWakeup(Clock::time_point now, int dataFd) const {
    // With no data descriptor (the line is unplugged or has no network client), queued replies set
    // no wake-up.
    const std::optional<Clock::time_point> wake =
        dataFd >= 0 ? transmitter_.NextWakeup(now) : std::nullopt;
    Wakeup next;
    // A reply that is due right now makes the wait use POLLOUT instead of a timer. For example,
    // with a reply due in 30 ms and a fault in 1 s, timer becomes now+30 ms.
    next.write = wake && *wake <= now;
    const Clock::time_point replies = wake && !next.write ? *wake : kNoTimer;
    next.timer = std::min({replies, unplugAt_, plugAt_, faultAt_});
    return next;
}

bool Session::HangUpDone(Clock::time_point now, int dataFd, Clock::time_point& timer) {
    if (!hangingUp_) {
        return false;
    }
    // Marks the first moment at which nothing is left to send.
    if (!transmitter_.HasPending() && !drainStart_) {
        drainStart_ = now;
    }
    // The line only counts as drained after the queue has been empty for kDrainSettle, because
    // bytes already written may not have reached the port's queue yet.
    const bool read = drainStart_ && now - *drainStart_ >= kDrainSettle && line_.Drained();
    if (read || now >= hangupDeadline_ || dataFd < 0) {
        return true;
    }
    timer = std::min(timer, now + kDrainStep);
    return false;
}

int Session::Wait(Clock::time_point now, const Wakeup& wakeup, int dataFd, const sigset_t& waitMask,
                  Ready& ready) const {
    std::array<pollfd, 2> pfds{};
    nfds_t count = 0;
    const pollfd* data = nullptr;
    const pollfd* listener = nullptr;
    if (dataFd >= 0) {
        // POLLOUT is asked for only when a write is due; otherwise a writable descriptor would
        // wake the loop on every pass.
        pfds[count] = {dataFd, static_cast<short>(POLLIN | (wakeup.write ? POLLOUT : 0)), 0};
        data = &pfds[count++];
    }
    if (line_.ListenFd() >= 0) {
        pfds[count] = {line_.ListenFd(), POLLIN, 0};
        listener = &pfds[count++];
    }
    timespec timeout{};
    const timespec* timeoutPtr = nullptr;
    if (wakeup.timer != kNoTimer) {
        // A timer that is already past gives a zero timeout, so the wait returns at once.
        timeout = ToTimespec(std::max(wakeup.timer - now, Clock::duration::zero()));
        timeoutPtr = &timeout;
    }
    // ppoll installs waitMask only for the length of the wait, so the signals that set stop and
    // unplug are delivered only here.
    const int rc = ppoll(pfds.data(), count, timeoutPtr, &waitMask);
    ready.data = data != nullptr ? data->revents : short{0};
    ready.listener = listener != nullptr ? listener->revents : short{0};
    return rc;
}

bool Session::OnData(short events, int dataFd) {
    // Readable input comes first; an end of file found by the read is handled in ReadInput.
    if ((events & POLLIN) != 0) {
        return ReadInput(dataFd);
    }
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
        return true;
    }
    if (line_.IsTcp()) {
        ClientGone();
        return true;
    }
    // Cannot happen while the port end is held open; ending beats spinning.
    std::cerr << "rds-encoder-emulator: terminal hung up\n";
    return false;
}

bool Session::ReadInput(int dataFd) {
    std::array<char, kReadChunk> buffer{};
    const ssize_t n = read(dataFd, buffer.data(), buffer.size());
    if (n > 0) {
        OnInput(std::string_view(buffer.data(), static_cast<std::size_t>(n)), Clock::now());
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;  // nothing to read after all
    }
    // n is 0 (end of file) or a real error. For a network client this means it has gone.
    if (line_.IsTcp()) {
        ClientGone();
        return true;
    }
    std::cerr << "rds-encoder-emulator: terminal closed\n";
    return false;
}

void Session::OnListener() {
    std::string note;
    if (line_.Accept(note)) {
        Restart();
        Note("client connected");
    } else if (!note.empty()) {
        Note(note);
    }
}

void Session::ClientGone() {
    line_.DropClient();
    Restart();
    Note("client gone");
}

void Session::OnInput(std::string_view bytes, Clock::time_point now) {
    if (hangingUp_) {
        return;  // the device is going away
    }
    // Feed returns one exchange per complete command; the CR it removed is added back for the log.
    for (const Exchange& ex : interpreter_.Feed(bytes)) {
        traffic_.Received(ex.command + "\r");
        ++commands_;
        if (options_.show && ex.psChanged) {
            Show("PS", interpreter_.State().ps);
        }
        if (options_.show && ex.textChanged) {
            Show("RT", interpreter_.State().text);
        }
        if (mpx_ != nullptr && ex.kind == CommandKind::Setting) {
            mpx_->SetState(interpreter_.State());
        }
        Answer(ex, now);
        // With hangupAfter set to 3, the third command is answered, and any further commands in
        // the same chunk are ignored. With slowMs at 100 and cutMs at 0, the deadline is now plus
        // 2.1 s.
        if (options_.hangupAfter > 0 && commands_ >= options_.hangupAfter) {
            hangingUp_ = true;
            // Room for the last reply's pauses and for the client to read it, but a
            // client that reads nothing does not keep the device from going away.
            hangupDeadline_ = now + kDrainLimit + std::chrono::milliseconds(options_.slowMs) +
                              std::chrono::milliseconds(options_.cutMs);
            // Stops the filler, so no filler stream follows the last reply.
            transmitter_.SetFiller(false);
            return;
        }
    }
}

void Session::Answer(const Exchange& ex, Clock::time_point now) {
    // When silent, the command has still changed the interpreter's state; only the reply is
    // dropped.
    if (options_.silent || FaultOn(FaultKind::Silent)) {
        return;
    }
    const bool query = ex.kind == CommandKind::Query;
    const bool garbage = options_.garbage || FaultOn(FaultKind::Garbage);
    // Only queries get garbage replies; settings keep their normal reply.
    const std::string reply = query && garbage ? GarbageReply(rng_) : ex.reply;
    const auto slow =
        FaultOn(FaultKind::Slow) ? fault_.pause : std::chrono::milliseconds(options_.slowMs);
    const auto cut =
        FaultOn(FaultKind::Cut) ? fault_.pause : std::chrono::milliseconds(options_.cutMs);
    bool queued = false;
    // A cut reply is split into two pieces. The second piece waits `cut` after the first and
    // carries the whole reply as its note, so the log records the reply once, when it has been
    // fully sent.
    if (query && cut.count() > 0) {
        auto [first, rest] = SplitReply(reply);
        queued = transmitter_.Enqueue(std::move(first), slow, {}, now) &&
                 transmitter_.Enqueue(std::move(rest), cut, reply, now);
    } else {
        queued = transmitter_.Enqueue(reply, slow, reply, now);
    }
    // Reported only the first time in the run; Restart does not reset this.
    if (!queued && !std::exchange(overflowReported_, true)) {
        std::cerr << "rds-encoder-emulator: replies are not being read; dropping replies\n";
    }
}

void Session::Transmit() {
    for (;;) {
        const int fd = line_.DataFd();
        if (fd < 0) {
            return;
        }
        const auto now = Clock::now();
        const std::string_view ready = transmitter_.Ready(now);
        if (ready.empty()) {
            return;
        }
        const ssize_t n = write(fd, ready.data(), ready.size());
        // For a network client, any write error other than would-block or an interrupt means the
        // client has gone; errors on a terminal are left for poll to show.
        if (n < 0 && line_.IsTcp() && errno != EAGAIN && errno != EINTR) {
            ClientGone();
            return;
        }
        if (n <= 0) {
            return;  // full (EAGAIN) or failing: poll tells when to try again
        }
        // Consume returns the notes of pieces that are now fully sent, and these are logged as
        // sent.
        for (const std::string& sent : transmitter_.Consume(static_cast<std::size_t>(n), now)) {
            traffic_.Sent(sent);
        }
    }
}

void Session::Show(std::string_view label, std::string_view value) const {
    std::cerr << label << ": [" << ReceiverText(value) << "]" << std::endl;
}

// For example, "AB\x01" becomes "AB." before the CP1252 bytes are converted to UTF-8; DEL (0x7F)
// also becomes '.'.
std::string ReceiverText(std::string_view bytes) {
    std::string shown(bytes);
    for (char& c : shown) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            c = '.';
        }
    }
    return Cp1252ToUtf8(shown);
}

}  // namespace emu
