// The schedule and the message rotation per tick of the main timer: a week of 200
// programmes and 20 messages. The target is under 50 us a tick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "schedule/domain/LocalTime.h"
#include "schedule/domain/Messages.h"
#include "schedule/domain/Schedule.h"

namespace {

constexpr int kEntries = 200;
constexpr int kMessages = 20;
constexpr int64_t kTickMs = 500;
// Monday 2025-06-02 00:00 UTC.
constexpr int64_t kMonday = 1'748'822'400'000;

// Programmes of 40 minutes every 48 minutes, round the week.
Schedule FullWeek() {
    Schedule entries;
    for (int i = 0; i < kEntries; ++i) {
        ScheduleEntry e;
        e.Name = "PROGRAMA " + std::to_string(i);
        e.Days = DayBit(static_cast<Weekday>(i % kDaysPerWeek));
        e.Start = (i / kDaysPerWeek) * 48;
        e.End = e.Start + 40;
        e.Values.PTY = i % 32;
        entries.push_back(e);
    }
    return entries;
}

std::vector<RotationMessage> Messages() {
    std::vector<RotationMessage> messages;
    for (int i = 0; i < kMessages; ++i) {
        RotationMessage m;
        m.Text = "MENSAJE " + std::to_string(i) + " A LAS {time} SUENA {nowplaying}";
        m.Every = 1 + i % 10;
        m.From = 6 * 60;
        m.To = 22 * 60;
        messages.push_back(m);
    }
    return messages;
}

void InMadrid() {
    ::setenv("TZ", "Europe/Madrid", 1);
    ::tzset();
}

// The usual tick: the runner looks at the clock, the rotation is asked what is on.
void BM_TickSteady(benchmark::State& state) {
    InMadrid();
    ScheduleRunner runner;
    runner.SetEntries(FullWeek());
    MessageRotation rotation;
    rotation.SetMessages(Messages());
    int64_t now = kMonday;
    for (auto _ : state) {
        now += kTickMs;
        benchmark::DoNotOptimize(runner.LookAt(now));
        benchmark::DoNotOptimize(runner.OnAir());
        benchmark::DoNotOptimize(rotation.Current());
    }
}
BENCHMARK(BM_TickSteady);

// The dearest tick: a boundary has passed and what applies is worked out again.
void BM_TickAtABoundary(benchmark::State& state) {
    InMadrid();
    const Schedule entries = FullWeek();
    int64_t now = kMonday;
    for (auto _ : state) {
        now += 48 * 60'000;
        benchmark::DoNotOptimize(StateAt(entries, now));
    }
}
BENCHMARK(BM_TickAtABoundary)->Unit(benchmark::kMicrosecond);

// The tick that ends a pass of the main text: the next message due is picked and filled.
void BM_TickAtTheEndOfAPass(benchmark::State& state) {
    InMadrid();
    MessageRotation rotation;
    rotation.SetMessages(Messages());
    const MessageContext context{"ARTISTA - TEMA", ToLocal(kMonday + 10 * 3'600'000)};
    for (auto _ : state) {
        rotation.PassEnded(context);
        benchmark::DoNotOptimize(rotation.Current());
    }
}
BENCHMARK(BM_TickAtTheEndOfAPass);

// The next three boundaries, as the tab and --schedule show them.
void BM_NextThreeBoundaries(benchmark::State& state) {
    InMadrid();
    const Schedule entries = FullWeek();
    int64_t now = kMonday;
    for (auto _ : state) {
        now += 60'000;
        benchmark::DoNotOptimize(NextBoundaries(entries, now, 3));
    }
}
BENCHMARK(BM_NextThreeBoundaries)->Unit(benchmark::kMicrosecond);

}  // namespace
