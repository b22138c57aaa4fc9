// Reading and writing the settings file the way the program does: a normal file and a
// 10 MB one (a file grown by hand or by accident must still load and save).
#include <benchmark/benchmark.h>
#include <stdlib.h>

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

std::string LargeFile(size_t bytes) {
    std::string text = kNormalFile;
    for (int section = 0; text.size() < bytes; ++section) {
        text += "[Section " + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 100; ++key) {
            text += "Key" + std::to_string(key) + "=value " + std::to_string(section * 100 + key) +
                    "\r\n";
        }
    }
    return text;
}

class SettingsFile {
public:
    explicit SettingsFile(const std::string& content) {
        std::string pattern = fs::temp_directory_path() / "vexa-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = dir_ / "vexa-rds.ini";
        std::ofstream(path_, std::ios::binary) << content;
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
    const SettingsFile file(LargeFile(10u << 20));
    for (auto _ : state) {
        LoadAll(file.path());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file.path())));
}
BENCHMARK(BM_Load10MBSettings)->Unit(benchmark::kMillisecond);

void BM_Save10MBSettings(benchmark::State& state) {
    const SettingsFile file(LargeFile(10u << 20));
    for (auto _ : state) {
        SaveAll(file.path());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file.path())));
}
BENCHMARK(BM_Save10MBSettings)->Unit(benchmark::kMillisecond);

}  // namespace
