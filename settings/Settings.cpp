// The settings file (beside the executable, per user or named on the command line):
// serial settings, text settings, debug mode and the last connection state.
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/MainUnit.h"
#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"

SettingsPlaces TVexaRDSMainForm::Places() const {
    if (seams_.places) {
        return *seams_.places;
    }
    const std::string executable = seams_.executablePath.toStdString();
    return {SettingsMode::Portable, SettingsFilePath(executable), LogFolderPath(executable)};
}

std::string TVexaRDSMainForm::IniPath() const {
    return Places().settingsFile.string();
}

void TVexaRDSMainForm::PrepareSettingsFolder() {
    const SettingsPlaces places = Places();
    if (places.mode == SettingsMode::PerUser) {
        (void)MakePrivateFolders(places.settingsFile.parent_path());
    }
}

void TVexaRDSMainForm::ReportSettingsNotSaved(const std::string& path, int error,
                                              const std::string& otherReason) {
    if (FSettingsNotSavedReported) {
        return;
    }
    FSettingsNotSavedReported = true;
    if (error == 0) {
        error = SettingsSaveBlocker(path);
    }
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                      : QString::fromStdString(otherReason);
    const QString text = QStringLiteral(
                             "No se puede guardar la configuración en «%1» (%2). El programa sigue "
                             "funcionando, pero los cambios se perderán al cerrarlo.")
                             .arg(QString::fromStdString(path), reason);
    // Also for a copy that runs without a desktop: its output goes to the journal.
    std::fprintf(stderr, "vexa-rds: %s\n", text.toLocal8Bit().constData());
    // After the handler that found it, and once the window is up at start-up.
    QTimer::singleShot(0, this, [this, text] { prompts_.Warning(this, text); });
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
        if (FDebugMode && Places().mode == SettingsMode::PerUser) {
            // Before the first line: the base folders are the user's own, made private.
            (void)MakePrivateFolders(Places().logFolder.parent_path());
        }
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
        PrepareSettingsFolder();
        IniFile ini;
        ini.Load(path);
        StoreSerialSettings(ini, Port->Settings());
        StoreTxtOptions(ini, FTxtOptions);
        ini.Save(path);
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception writing COM settings to ini file: ")
                     .append(kStoreSerialSettingsFailed));
        WriteLog(std::string("Exception writing application settings to ini file: ") + e.what());
        ReportSettingsNotSaved(path, 0, e.what());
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
        PrepareSettingsFolder();
        IniFile ini;
        ini.Load(path);
        WriteConnected(ini, connected);
        ini.Save(path);
    } catch (const std::exception& e) {
        WriteLog(std::string("Exception writing last connected state to ini file: ") + e.what());
        ReportSettingsNotSaved(path, 0, e.what());
    }
}
