// How long a new title takes from the now-playing file to the air when its writer
// replaces the file by rename, against a scripted device in virtual time (10 seconds a
// block). The update is made at every moment of the 3-second check period in 50 ms
// steps; the counters give the most and the mean delay from the update to the text
// being taken and to its first block, and the delay added beyond the first check after
// the update (the check that took the text before the program waited for files to stop
// changing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Harness.h"
#include "tests/support/OnAir.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kTickMs = 500;
constexpr int64_t kCheckPeriodMs = 3000;

struct Delays {
    int64_t read = 0;   // update -> text taken
    int64_t block = 0;  // update -> first TEXT= with it
    int64_t added = 0;  // text taken -> later than the first check after the update
};

class Station {
public:
    Station() {
        TRDSTxtOptions& o = AnsweringInDynamicMode(h);
        o.ReadFromFile = true;
        o.TextFileName = file.string();
        o.RTText = "RT POR DEFECTO";
        o.SecsPerBlock = 10;
        std::ofstream(file, std::ios::binary) << "TITULO VIEJO\n";
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    [[nodiscard]] int64_t Now() const { return ElapsedMs(base_, h.clock->Now()); }

    // One tick of the main timer (its waits take virtual time); true when the tick
    // looked at the file on its regular check. The next tick is due at the next multiple
    // of the tick period.
    bool Tick() {
        const TDateTime lastCheck = h.access->LastFileCheck();
        h.access->Tick();
        nextTick_ = (Now() / kTickMs + 1) * kTickMs;
        return h.access->LastFileCheck() != lastCheck;
    }

    void AdvanceTo(int64_t at) {
        if (Now() < at) {
            h.clock->Advance(at - Now());
        }
    }

    // Replaces the file by rename `phaseMs` after a regular check; the delays seen.
    Delays Update(int64_t phaseMs, const std::string& content, bool writtenBefore) {
        int64_t lastCheckAt = -1;
        while (lastCheckAt < 0 || Now() < 10'000) {
            AdvanceTo(nextTick_);
            const int64_t at = Now();
            if (Tick()) {
                lastCheckAt = at;
            }
        }
        const int64_t updated = lastCheckAt + phaseMs;
        while (nextTick_ <= updated) {
            AdvanceTo(nextTick_);
            Tick();
        }
        AdvanceTo(updated);
        const fs::path temp = file.string() + ".tmp";
        std::ofstream(temp, std::ios::binary) << content;
        if (writtenBefore) {
            fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::seconds(1));
        }
        fs::rename(temp, file);
        const size_t sent = h.port->written.size();

        Delays d;
        int64_t firstCheck = -1;
        int64_t taken = -1;
        while (d.block == 0 && Now() - updated < 30'000) {
            AdvanceTo(nextTick_);
            const int64_t at = Now();
            const bool checked = Tick();
            if (checked && firstCheck < 0) {
                firstCheck = at;
            }
            if (taken < 0 && h.access->FileText() == "NUEVO TITULO") {
                taken = at;
            }
            for (size_t i = sent; i < h.port->written.size() && d.block == 0; ++i) {
                if (h.port->written[i].rfind("TEXT=NUEVO TITULO", 0) == 0) {
                    d.block = at - updated;
                }
            }
        }
        d.read = taken - updated;
        d.added = std::max<int64_t>(0, taken - firstCheck);
        return d;
    }

    FormHarness h;
    fs::path file = h.Path(QStringLiteral("ahora.txt")).toStdString();

private:
    TDateTime base_ = h.clock->Now();
    int64_t nextTick_ = 0;
};

// range(0): 0 a title ending in a line break; 1 one without, written a second before the
// rename; 2 one without, written right before the rename.
void BM_RenamedNowPlayingFile(benchmark::State& state) {
    const std::string content = state.range(0) == 0 ? "nuevo titulo\n" : "nuevo titulo";
    const bool writtenBefore = state.range(0) == 1;
    Delays worst;
    double readSum = 0;
    double addedSum = 0;
    int updates = 0;
    for (auto _ : state) {
        for (int64_t phase = 0; phase < kCheckPeriodMs + kTickMs; phase += 50) {
            Station station;
            const Delays d = station.Update(phase, content, writtenBefore);
            worst.read = std::max(worst.read, d.read);
            worst.block = std::max(worst.block, d.block);
            worst.added = std::max(worst.added, d.added);
            readSum += static_cast<double>(d.read);
            addedSum += static_cast<double>(d.added);
            ++updates;
        }
    }
    state.counters["read_max_ms"] = static_cast<double>(worst.read);
    state.counters["block_max_ms"] = static_cast<double>(worst.block);
    state.counters["added_max_ms"] = static_cast<double>(worst.added);
    state.counters["read_mean_ms"] = readSum / updates;
    state.counters["added_mean_ms"] = addedSum / updates;
}
BENCHMARK(BM_RenamedNowPlayingFile)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
