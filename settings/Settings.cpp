// The settings file beside the executable: serial settings, text settings, debug mode
// and the last connection state.
#include <filesystem>

#include "app/MainUnit.h"
#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kDebugLogKey = "DebugLog";
constexpr const char* kConnectedKey = "Connected";
// The serial part reports any failure of its own under one message.
constexpr const char* kSerialLoadFailure = "Failed to load settings";
constexpr const char* kSerialStoreFailure = "Failed to store settings";

}  // namespace

std::string TVexaRDSMainForm::IniPath() const {
    std::filesystem::path path(seams_.executablePath.toStdString());
    path.replace_extension(".ini");
    return path.string();
}

void TVexaRDSMainForm::LoadSettings() {
    const std::string path = IniPath();
    WriteLog("Loading information from \"" + path + "\" file.");
    IniFile ini;
    std::string failure;
    try {
        ini.Load(path);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (failure.empty()) {
        SerialSettings serial = Port->Settings();
        LoadSerialSettings(ini, serial);
        Port->SetSettings(serial);
    } else {
        WriteLog(std::string("Exception loading COM settings from ini file: ") + kSerialLoadFailure);
    }
    if (failure.empty()) {
        FDebugMode = ini.ReadBool(kGeneral, kDebugLogKey, false);
        LoadTxtOptions(ini, FTxtOptions);
    } else {
        WriteLog("Exception loading application settings from ini file: " + failure);
    }
}

void TVexaRDSMainForm::SaveSettings() {
    const std::string path = IniPath();
    WriteLog("Writing information to \"" + path + "\" file.");
    // Read first and write the whole file in one step: a file that cannot be read is
    // left alone rather than replaced by what little the program knows.
    try {
        IniFile ini;
        ini.Load(path);
        StoreSerialSettings(ini, Port->Settings());
        StoreTxtOptions(ini, FTxtOptions);
        ini.Save(path);
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception writing COM settings to ini file: ") + kSerialStoreFailure);
        WriteLog(std::string("Exception writing application settings to ini file: ") + e.what());
    }
}

bool TVexaRDSMainForm::ReadConnectedState() {
    const std::string path = IniPath();
    WriteLog("Reading last connected state from \"" + path + "\" file.");
    try {
        IniFile ini;
        ini.Load(path);
        return ini.ReadBool(kGeneral, kConnectedKey, false);
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception reading last connected state from ini file: ") + e.what());
        return false;
    }
}

void TVexaRDSMainForm::WriteConnectedState(bool connected) {
    const std::string path = IniPath();
    WriteLog("Writing last connected state to \"" + path + "\" file.");
    try {
        IniFile ini;
        ini.Load(path);
        ini.WriteBool(kGeneral, kConnectedKey, connected);
        ini.Save(path);
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception writing last connected state to ini file: ") + e.what());
    }
}
