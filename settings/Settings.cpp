// The settings file (beside the executable, per user or named on the command line):
// serial settings, text settings, debug mode and the last connection state.
#include <QLocale>
#include <QTimer>
#include <cstdio>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/ServiceManager.h"
#include "onair/OnAirIni.h"
#include "settings/domain/DebugLog.h"
#include "settings/domain/IniFile.h"
#include "settings/domain/SettingsStore.h"
#include "web/domain/WebOptions.h"

namespace {

// Exception messages carry paths, which are UTF-8 on this system.
std::string ForLog(const char* text) {
    return Utf8ForLog(text);
}

}  // namespace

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

void TVexaRDSMainForm::ReportSettingsNotSaved(const std::string& path, const FileResult<>& check,
                                              const std::string& otherReason) {
    const QString reason =
        !check ? ShownReason(check.Error()) : QString::fromStdString(otherReason);
    // Under a service manager every failure has its line with a priority; the operator
    // at the window is told once.
    JournalLine(JournalPriority::Error,
                "Settings file \"" + path + "\" could not be saved: " + reason.toStdString() + ".");
    if (FSettingsNotSavedReported) {
        return;
    }
    FSettingsNotSavedReported = true;
    const QString text = Tr("No se puede guardar la configuración en «%1» (%2). El programa sigue "
                            "funcionando, pero los cambios se perderán al cerrarlo.")
                             .arg(QString::fromStdString(path), reason);
    // Also on standard error (the journal under a service manager); a copy without a
    // window writes its boxes there already.
    if (!seams_.windowless) {
        ConsoleLine(text);
    }
    // After the handler that found it, and once the window is up at start-up.
    QTimer::singleShot(0, this, [this, text] { prompts_.Warning(this, text); });
}

IniFile TVexaRDSMainForm::NewIniFile() const {
    return IniFile(seams_.newSettingsEncoding);
}

void TVexaRDSMainForm::LoadSettings() {
    const std::string path = IniPath();
    WriteLog("Loading information from \"" + Utf8ForLog(path) + "\" file.");
    IniFile ini = NewIniFile();
    std::string failure;
    try {
        ini.Load(path);
    } catch (const std::exception& e) {
        failure = ForLog(e.what());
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
        ReadScheduleSettings(ini);
        LoadWebOptions(ini, FWebOptions);
        FOnAirSettings = LoadOnAirSettings(ini);
    } else {
        WriteLog("Exception loading application settings from ini file: " + failure);
    }
}

void TVexaRDSMainForm::SaveSettings() {
    const std::string path = IniPath();
    WriteLog("Writing information to \"" + Utf8ForLog(path) + "\" file.");
    // Read first and write the whole file in one step: a file that cannot be read is
    // left alone rather than replaced by what little the program knows.
    try {
        PrepareSettingsFolder();
        IniFile ini = NewIniFile();
        ini.Load(path);
        StoreSerialSettings(ini, Port->Settings());
        StoreTxtOptions(ini, FTxtOptions);
        StoreWebOptions(ini, FWebOptions);
        StoreOnAirSettings(ini, FOnAirSettings);
        ini.Save(path);
        ReportSettingsSave(ini);
    } catch (const std::exception& e) {
        ++FCounters.saveFailures;
        WriteLog(std::string("Exception writing COM settings to ini file: ")
                     .append(kStoreSerialSettingsFailed));
        WriteLog("Exception writing application settings to ini file: " + ForLog(e.what()));
        if (const auto* tooLarge = dynamic_cast<const IniTooLargeError*>(&e)) {
            ReportSettingsTooLarge(*tooLarge);
        } else {
            ReportSettingsNotSaved(path, CheckSettingsSave(path), e.what());
        }
    }
}

bool TVexaRDSMainForm::ReadConnectedState() {
    const std::string path = IniPath();
    WriteLog("Reading last connected state from \"" + Utf8ForLog(path) + "\" file.");
    try {
        IniFile ini = NewIniFile();
        ini.Load(path);
        return ReadConnected(ini);
    } catch (const std::exception& e) {
        WriteLog("Exception reading last connected state from ini file: " + ForLog(e.what()));
        return false;
    }
}

void TVexaRDSMainForm::WriteConnectedState(bool connected) {
    const std::string path = IniPath();
    WriteLog("Writing last connected state to \"" + Utf8ForLog(path) + "\" file.");
    try {
        PrepareSettingsFolder();
        IniFile ini = NewIniFile();
        ini.Load(path);
        WriteConnected(ini, connected);
        ini.Save(path);
        ReportSettingsSave(ini);
    } catch (const std::exception& e) {
        ++FCounters.saveFailures;
        WriteLog("Exception writing last connected state to ini file: " + ForLog(e.what()));
        if (const auto* tooLarge = dynamic_cast<const IniTooLargeError*>(&e)) {
            ReportSettingsTooLarge(*tooLarge);
        } else {
            ReportSettingsNotSaved(path, CheckSettingsSave(path), e.what());
        }
    }
}

void TVexaRDSMainForm::ReportSettingsSave(const IniFile& ini) {
    // A save that worked ends an episode of failures: the next one is told again.
    FSettingsTooLargeTold = false;
    FSettingsNotSavedReported = false;
    if (ini.SwitchedToUtf8()) {
        WriteLog(
            "Settings file switched to UTF-8: a value has characters that Windows-1252 "
            "cannot hold.");
    }
}

void TVexaRDSMainForm::ReportSettingsTooLarge(const IniTooLargeError& e) {
    if (FSettingsTooLargeTold) {
        return;
    }
    FSettingsTooLargeTold = true;
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const auto megabytes = [&spanish](std::uintmax_t bytes) {
        return spanish.toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
    };
    prompts_.Warning(this, Tr("No se guardó la configuración: el archivo \"%1\" ocuparía %2 MB, "
                              "más de los %3 MB que el programa puede volver a leer. Se conserva "
                              "el archivo anterior; los cambios valen hasta que se cierre el "
                              "programa.")
                               .arg(QString::fromStdString(IniPath()), megabytes(e.Bytes()),
                                    megabytes(kMaxIniFileBytes)));
}
