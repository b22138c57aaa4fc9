// Arbitrary bytes as the settings file: reading every key the program uses, storing
// what was read, saving and loading again must neither crash nor change anything.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
    SerialSettings serial;
    TRDSTxtOptions text;
    bool debugMode = false;
    bool connected = false;

    bool operator==(const Settings&) const = default;
};

Settings ReadAll(const IniFile& ini) {
    Settings s;
    LoadSerialSettings(ini, s.serial);
    LoadTxtOptions(ini, s.text);
    s.debugMode = ReadDebugMode(ini);
    s.connected = ReadConnected(ini);
    return s;
}

// The lines that carry something; blank lines are layout, which saving may change.
std::vector<std::string_view> ContentLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        if (end > pos) {
            lines.push_back(bytes.substr(pos, end - pos));
        }
        pos = end + 2;
    }
    return lines;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_ini: %s\n", what);
        std::abort();
    }
}

// A folder of its own for each run, in memory where available so that flushing the disk
// does not slow the runs; removed at the end of the run (libFuzzer skips exit handlers).
class SaveFolder {
public:
    SaveFolder() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = base / "fuzz-ini-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
        dir_ = pattern;
    }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;
    [[nodiscard]] fs::path File() const { return dir_ / "vexa-rds.ini"; }

private:
    fs::path dir_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    try {
        ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const IniError&) {
        return 0;  // refused as a whole (UTF-16): nothing is read or written
    }
    const Settings read = ReadAll(ini);

    StoreSerialSettings(ini, read.serial);
    StoreTxtOptions(ini, read.text);
    WriteConnected(ini, read.connected);
    const std::string bytes = ini.ToBytes();

    IniFile reloaded;
    reloaded.LoadFromBytes(bytes);
    Check(ReadAll(reloaded) == read, "stored settings read back differently");
    const std::string again = reloaded.ToBytes();
    Check(ContentLines(again) == ContentLines(bytes), "saving the saved file changed it");
    Check(bytes.find('\0') == std::string::npos, "NUL byte written");

    const SaveFolder folder;
    ini.Save(folder.File());
    std::ifstream file(folder.File(), std::ios::binary);
    const std::string onDisk{std::istreambuf_iterator<char>(file), {}};
    Check(onDisk == bytes, "the file on disk differs from the saved bytes");
    IniFile fromDisk;
    fromDisk.Load(folder.File());
    Check(ReadAll(fromDisk) == read, "the file on disk reads differently");
    return 0;
}
