// The settings file beside the executable: serial settings, text settings, debug mode
// and the last connection state.
#include "app/MainUnit.h"
#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"

std::string TVexaRDSMainForm::IniPath() const {
    return SettingsFilePath(seams_.executablePath.toStdString()).string();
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
        WriteLog(std::string("Exception loading COM settings from ini file: ")
                     .append(kLoadSerialSettingsFailed));
    }
    if (failure.empty()) {
        FDebugMode = ReadDebugMode(ini);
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
        WriteLog(std::string("Exception writing COM settings to ini file: ")
                     .append(kStoreSerialSettingsFailed));
        WriteLog(std::string("Exception writing application settings to ini file: ") + e.what());
    }
}

bool TVexaRDSMainForm::ReadConnectedState() {
    const std::string path = IniPath();
    WriteLog("Reading last connected state from \"" + path + "\" file.");
    try {
        IniFile ini;
        ini.Load(path);
        return ReadConnected(ini);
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
        WriteConnected(ini, connected);
        ini.Save(path);
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception writing last connected state to ini file: ") + e.what());
    }
}
