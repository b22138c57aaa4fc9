// One dynamic text step of the main window with the text file's first line 1 MiB long
// (a broken now-playing file), against a scripted device in virtual time: the waits
// cost nothing, so the time is the program's own work for the step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// What a station's now-playing line looks like, repeated to the wanted length.
std::string StationLine(int64_t length) {
    const std::string slogan = "Radio Am\xE9rica 98.5 la mejor m\xFAsica ";
    std::string text;
    while (static_cast<int64_t>(text.size()) < length) {
        text += slogan;
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

// range(0): length of the first line; range(1): 1 when the file is rewritten before
// every step (read again), 0 when the text comes from the cache.
void BM_DynamicTextStep(benchmark::State& state) {
    FormHarness h;
    const fs::path file = h.Path(QStringLiteral("ahora.txt")).toStdString();
    {
        std::ofstream out(file, std::ios::binary);
        out << StationLine(state.range(0)) << "\r\nsegunda linea\r\n";
    }
    const bool rewritten = state.range(1) != 0;
    h.port->Open();
    TRDSTxtOptions& o = h.access->TxtOptions();
    o.TextMode = kDynamicTextMode;
    o.ReadFromFile = true;
    o.TextFileName = file.string();
    o.SecsPerBlock = 10;
    o.TextScrollMode = 0;
    h.access->DynamicTextStep();  // the first step sends TEXT= as well
    auto modified = fs::last_write_time(file);
    for (auto _ : state) {
        state.PauseTiming();
        h.port->written.clear();
        if (rewritten) {
            modified += std::chrono::seconds(1);
            fs::last_write_time(file, modified);
        }
        h.clock->Advance(10'001);  // the next block and the next file check are due
        state.ResumeTiming();
        h.access->DynamicTextStep();
    }
    state.counters["commands"] = static_cast<double>(h.port->written.size());
}
BENCHMARK(BM_DynamicTextStep)
    ->ArgNames({"line", "reread"})
    ->Args({64, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
