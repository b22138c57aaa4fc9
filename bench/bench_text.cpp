#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "rdstext/domain/TextFile.h"
#include "rdstext/domain/TextShaping.h"

namespace {

constexpr int64_t kSmall = 64;
constexpr int64_t kLarge = 64 * 1024;
constexpr int64_t kHuge = 1024 * 1024;
constexpr int32_t kCharsPerBlock = 2;  // the setting's default

// What a station's now-playing line looks like, repeated to the wanted length.
std::string StationText(int64_t length) {
    const std::string slogan = "RADIO AMERICA 98.5 LA MEJOR MUSICA ";
    std::string text;
    text.reserve(static_cast<size_t>(length));
    while (text.size() < static_cast<size_t>(length)) {
        text += slogan;
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

void SizeArgs(benchmark::internal::Benchmark* b) {
    b->Arg(kSmall)->Arg(kLarge)->Arg(kHuge);
}

void BM_FormattedBlocks(benchmark::State& state) {
    const std::string text = StationText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildFormattedBlocks(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormattedBlocks)->Apply(SizeArgs);

// One word of the whole length: the long-word cutting must stay linear.
void BM_FormattedBlocksOneLongWord(benchmark::State& state) {
    const std::string text(static_cast<size_t>(state.range(0)), 'W');
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildFormattedBlocks(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormattedBlocksOneLongWord)->Apply(SizeArgs);

void BM_UnformattedBlocks(benchmark::State& state) {
    const std::string text = StationText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildUnformattedBlocks(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnformattedBlocks)->Apply(SizeArgs);

void BM_CharBlocks(benchmark::State& state) {
    const std::string text = StationText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildCharBlocks(text, kCharsPerBlock));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CharBlocks)->Apply(SizeArgs);

// What one dynamic step needs: one block and the block count, without building the
// block string; the middle block, though the formatted mode scans the whole text anyway.
void BM_LazyBlock(benchmark::State& state) {
    const auto mode = static_cast<ScrollMode>(state.range(0));
    const std::string text = StationText(kHuge);
    const int32_t middle = PsBlockCount(mode, text, kCharsPerBlock) / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PsBlockAt(mode, text, kCharsPerBlock, middle));
    }
    state.SetLabel("1 MiB");
}
BENCHMARK(BM_LazyBlock)
    ->Arg(static_cast<int>(ScrollMode::Formatted))
    ->Arg(static_cast<int>(ScrollMode::Unformatted))
    ->Arg(static_cast<int>(ScrollMode::Characters))
    ->Unit(benchmark::kMicrosecond);

// The pure part of a step on a 1 MiB line: upper case, normalise, one block and the count.
void BM_StepPureWork(benchmark::State& state) {
    const std::string line = StationText(kHuge);
    for (auto _ : state) {
        const std::string text = NormalizeText(UpperCp1252(line));
        benchmark::DoNotOptimize(PsBlockAt(ScrollMode::Formatted, text, kCharsPerBlock, 1000));
    }
    state.SetLabel("1 MiB, formatted");
}
BENCHMARK(BM_StepPureWork)->Unit(benchmark::kMicrosecond);

// A 1 GiB sparse file in /tmp; arg 0: a short first line, arg 1: no line break at all.
void BM_ReadFirstLineHugeFile(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("vexa-bench-huge-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << (state.range(0) == 0 ? "RADIO AMERICA 98.5\nmore\n" : "RADIO AMERICA 98.5");
    }
    if (::truncate(path.c_str(), off_t{1} << 30) != 0) {
        state.SkipWithError("cannot make the sparse file");
        std::filesystem::remove(path);
        return;
    }
    size_t lineBytes = 0;
    for (auto _ : state) {
        const FileResult<FirstLine> result = ReadFirstLine(path);
        lineBytes = result ? result->line.size() : 0;
        benchmark::DoNotOptimize(result);
    }
    std::filesystem::remove(path);
    state.counters["line_bytes"] = static_cast<double>(lineBytes);
    state.SetLabel("1 GiB file");
}
BENCHMARK(BM_ReadFirstLineHugeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
