// Reading and writing the settings file the way the program does: a normal file, a
// 10 MB one and a 60 MiB one (a file grown by hand or by accident must still load and
// save, quickly and in little more memory than its size). Each benchmark reports the
// process's peak resident memory; run one at a time (--benchmark_filter) for the figure
// of one file size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

const std::string kNormalFile =
    "[ComPort]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\n"
    "FlowControl=None\r\n\r\n[Txt Options]\r\nTextMode=1\r\nPSText=RADIO\r\n"
    "RTText=MUSICA LAS 24 HORAS\r\nDRTS=0\r\nReadFromFile=0\r\nTextFileName=\r\n"
    "ScrollText=1\r\nTextScrollMode=0\r\nSecsPerBlock=10\r\nCharsPerBlock=2\r\n\r\n"
    "[General]\r\nConnected=1\r\nDebugLog=1\r\n";

// The normal file followed by sections of 100 short keys, up to `bytes`; written piece
// by piece, so that making the file does not count in the peak memory.
struct LargeFile {
    size_t bytes;
};

void WriteContent(std::ofstream& out, const std::string& content) {
    out << content;
}

void WriteContent(std::ofstream& out, LargeFile large) {
    out << kNormalFile;
    size_t size = kNormalFile.size();
    for (int section = 0; size < large.bytes; ++section) {
        std::string text = "[Section " + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 100; ++key) {
            text += "Key" + std::to_string(key) + "=value " + std::to_string(section * 100 + key) +
                    "\r\n";
        }
        out << text;
        size += text.size();
    }
}

void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class SettingsFile {
public:
    template <typename Content>
    explicit SettingsFile(const Content& content) {
        std::string pattern = fs::temp_directory_path() / "vexa-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = dir_ / "vexa-rds.ini";
        std::ofstream out(path_, std::ios::binary);
        WriteContent(out, content);
    }
    ~SettingsFile() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path dir_;
    fs::path path_;
};

// LoadSettings at start-up: open the file, read the serial, general and text settings.
void LoadAll(const fs::path& path) {
    IniFile ini;
    ini.Load(path);
    SerialSettings serial;
    LoadSerialSettings(ini, serial);
    TRDSTxtOptions text;
    LoadTxtOptions(ini, text);
    benchmark::DoNotOptimize(ReadDebugMode(ini));
    benchmark::DoNotOptimize(text);
}

// SaveSettings after an accept: open the file, write the serial and text settings, save.
void SaveAll(const fs::path& path) {
    IniFile ini;
    ini.Load(path);
    SerialSettings serial;
    StoreSerialSettings(ini, serial);
    TRDSTxtOptions text;
    text.TextMode = kDynamicTextMode;
    text.PSText = "RADIO";
    StoreTxtOptions(ini, text);
    ini.Save(path);
}

void BM_LoadNormalSettings(benchmark::State& state) {
    const SettingsFile file(kNormalFile);
    for (auto _ : state) {
        LoadAll(file.path());
    }
}
BENCHMARK(BM_LoadNormalSettings)->Unit(benchmark::kMicrosecond);

void BM_SaveNormalSettings(benchmark::State& state) {
    const SettingsFile file(kNormalFile);
    for (auto _ : state) {
        SaveAll(file.path());
    }
}
BENCHMARK(BM_SaveNormalSettings)->Unit(benchmark::kMicrosecond);

void BM_Load10MBSettings(benchmark::State& state) {
    const SettingsFile file(LargeFile{10u << 20});
    for (auto _ : state) {
        LoadAll(file.path());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file.path())));
}
BENCHMARK(BM_Load10MBSettings)->Unit(benchmark::kMillisecond);

void BM_Save10MBSettings(benchmark::State& state) {
    const SettingsFile file(LargeFile{10u << 20});
    for (auto _ : state) {
        SaveAll(file.path());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file.path())));
}
BENCHMARK(BM_Save10MBSettings)->Unit(benchmark::kMillisecond);

constexpr size_t k60MiB = 60u << 20;

void BM_Load60MiBSettings(benchmark::State& state) {
    const SettingsFile file(LargeFile{k60MiB});
    for (auto _ : state) {
        LoadAll(file.path());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file.path())));
    ReportPeakMemory(state);
}
BENCHMARK(BM_Load60MiBSettings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Save60MiBSettings(benchmark::State& state) {
    const SettingsFile file(LargeFile{k60MiB});
    for (auto _ : state) {
        SaveAll(file.path());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file.path())));
    ReportPeakMemory(state);
}
BENCHMARK(BM_Save60MiBSettings)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
