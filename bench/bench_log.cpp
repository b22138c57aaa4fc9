// The debug log: one line (format, open, append, close) and the trimming of a folder of
// 10,000 log files, which runs before each new hourly file. Target: under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/domain/DebugLog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolderFiles = 10'000;
constexpr TDateTime kFirstHour = 45'658.0;  // 2025-01-01 00:00

class TempFolder {
public:
    TempFolder() {
        std::string pattern = fs::temp_directory_path() / "vexa-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The hourly files of the given hours, oldest first.
std::vector<fs::path> MakeLogFiles(const fs::path& dir, int first, int count) {
    std::vector<fs::path> paths;
    for (int hour = first; hour < first + count; ++hour) {
        paths.push_back(dir / LogFileName(kFirstHour + hour / 24.0 + 1e-6));
        std::ofstream(paths.back(), std::ios::binary) << "00:00:00.000: line\r\n";
    }
    return paths;
}

void BM_LogLine(benchmark::State& state) {
    const TempFolder dir;
    const fs::path file = dir.path() / LogFileName(kFirstHour);
    const std::string text = " > PS=RADIO 1\\r";
    for (auto _ : state) {
        const bool written = AppendLogLine(file, FormatLogLine(kFirstHour, text), nullptr).Ok();
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_LogLine)->Unit(benchmark::kMicrosecond);

// The whole step of a line within the hour: folder, existence check, append.
void BM_WriteLogFileLine(benchmark::State& state) {
    const TempFolder dir;
    for (auto _ : state) {
        const bool written = WriteLogFileLine(dir.path(), kFirstHour, "Timer tick.", nullptr).Ok();
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_WriteLogFileLine)->Unit(benchmark::kMicrosecond);

// Scanning and sorting 10,000 names when none is to go.
void BM_TrimScan10000(benchmark::State& state) {
    const TempFolder dir;
    MakeLogFiles(dir.path(), 0, kFolderFiles);
    for (auto _ : state) {
        TrimLogFolder(dir.path(), kFolderFiles);
    }
}
BENCHMARK(BM_TrimScan10000)->Unit(benchmark::kMillisecond);

// A new hour in a folder of 10,000 files kept: the oldest one goes.
void BM_TrimOneOf10001(benchmark::State& state) {
    const TempFolder dir;
    MakeLogFiles(dir.path(), 1, kFolderFiles);
    for (auto _ : state) {
        state.PauseTiming();
        MakeLogFiles(dir.path(), 0, 1);
        state.ResumeTiming();
        TrimLogFolder(dir.path(), kFolderFiles);
    }
}
BENCHMARK(BM_TrimOneOf10001)->Unit(benchmark::kMillisecond);

// A folder of 10,000 files trimmed to the 360 the program keeps: 9,640 deletions.
void BM_Trim10000To360(benchmark::State& state) {
    const TempFolder dir;
    for (auto _ : state) {
        state.PauseTiming();
        MakeLogFiles(dir.path(), 0, kFolderFiles);
        state.ResumeTiming();
        TrimLogFolder(dir.path());
    }
}
BENCHMARK(BM_Trim10000To360)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
