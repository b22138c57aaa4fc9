// The debug log on disk: one line (open, append, close), the first line of an hour
// (folder trim first), and trimming a folder that has grown to 10,000 files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/domain/DebugLog.h"

namespace fs = std::filesystem;

namespace {

constexpr TDateTime kStart = 39'521.0 + 9.0 / 24.0;  // 2008-03-14 09:00
constexpr double kHour = 1.0 / 24.0;
const std::string kTrafficLine = " > PS=RADIO 1 \\r";

// A fresh folder under the system's temporary folder, removed again at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name)
        : path_(fs::temp_directory_path() /
                (std::string("vexa-bench-") + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Empty log files for `count` consecutive hours from 2007-01-01 00:00 onwards.
void FillWithHourFiles(const fs::path& dir, int count, int firstHour = 0) {
    const TDateTime first = 39'083.0;  // 2007-01-01
    for (int n = firstHour; n < firstHour + count; ++n) {
        std::ofstream(dir / LogFileName(first + n * kHour));
    }
}

void BM_LogLine(benchmark::State& state) {
    ScratchFolder folder("line");
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteLogFileLine(folder.Path(), kStart, kTrafficLine, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_LogLine)->UseRealTime();

// A running program with a full folder: each line starts a new hour, so the folder is
// scanned and its oldest file deleted first.
void BM_LogLineStartingAnHour(benchmark::State& state) {
    ScratchFolder folder("hour");
    FillWithHourFiles(folder.Path(), kMaxLogFiles);
    TDateTime now = kStart;
    for (auto _ : state) {
        now += kHour;
        benchmark::DoNotOptimize(WriteLogFileLine(folder.Path(), now, kTrafficLine, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_LogLineStartingAnHour)->UseRealTime();

// A folder left to grow to 10,000 files (by an older program, by hand) trimmed to 360.
void BM_TrimFolderOf10000(benchmark::State& state) {
    ScratchFolder folder("trim");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        FillWithHourFiles(folder.Path(), 10'000);
        state.ResumeTiming();
        TrimLogFolder(folder.Path());
    }
}
BENCHMARK(BM_TrimFolderOf10000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The scan and sort alone: 10,001 files of which one goes.
void BM_TrimScanOf10000(benchmark::State& state) {
    ScratchFolder folder("scan");
    FillWithHourFiles(folder.Path(), 10'001);
    int next = 10'001;
    for (auto _ : state) {
        TrimLogFolder(folder.Path(), 10'000);
        state.PauseTiming();
        FillWithHourFiles(folder.Path(), 1, next++);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrimScanOf10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
