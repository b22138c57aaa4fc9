#pragma once

#include <QLabel>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/MainUnit.h"
#include "tests/support/Fakes.h"

// Reaches into the main window for tests: its state fields and its handlers.
class MainFormTestAccess {
public:
    explicit MainFormTestAccess(TVexaRDSMainForm& form) : f_(form) {}

    bool& TimerBusy() { return f_.FTimerBusy; }
    bool& Editing() { return f_.FEditing; }
    bool& DebugMode() { return f_.FDebugMode; }
    bool& DevicePresent() { return f_.FDevicePresent; }
    bool& SyncPending() { return f_.FSyncPending; }
    bool& SessionEnding() { return f_.FSessionEnding; }
    bool& AwaitingReply() { return f_.FAwaitingReply; }
    [[nodiscard]] size_t DeferredActionCount() const { return f_.FDeferredActions.size(); }
    [[nodiscard]] int WaitDepth() const { return f_.FWaitDepth; }
    std::string& RxBuffer() { return f_.FRxBuffer; }
    std::string& LogDir() { return f_.FLogDir; }
    TDateTime& LastPollTime() { return f_.FLastPollTime; }
    TDateTime& LastBlockTime() { return f_.FLastBlockTime; }
    TDateTime& LastFileCheck() { return f_.FLastFileCheck; }
    std::string& FileText() { return f_.FFileText; }
    std::string& LastSentText() { return f_.FLastSentText; }
    int32_t& BlockIndex() { return f_.FBlockIndex; }
    TRDSTxtOptions& TxtOptions() { return f_.FTxtOptions; }
    TRDSAdvOptions& AdvOptions() { return f_.FAdvOptions; }
    ComPort& Port() { return *f_.Port; }
    const ScheduleSettings& Schedule() const { return f_.FSchedule; }
    // Messages and programmes as if accepted on their tab (nothing saved).
    void UseSchedule(const ScheduleSettings& s) {
        f_.FSchedule = s;
        f_.FScheduleRunner.SetEntries(s.entries);
        f_.FRotation.SetMessages(s.messages);
        f_.ScheduleToForm();
    }
    OnAirMonitor& OnAir() { return *f_.OnAir; }
    QString Status() const { return f_.StatusText(); }
    std::string IniPath() const { return f_.IniPath(); }

    void Tick() { f_.MainTimerTimer(); }
    void StopTimer();
    void StartTimer();
    void SetStatus(const QString& text) { f_.SetStatus(text); }
    void SetEditState(bool text, bool station) { f_.SetEditState(text, station); }
    int SendCommand(const std::string& c) { return f_.SendCommand(c); }
    std::string QueryCommand(const std::string& c) { return f_.QueryCommand(c); }
    std::string ExtractValue(const std::string& e, const std::string& r) {
        return f_.ExtractValue(e, r);
    }
    void WaitMs(int ms) { f_.WaitMs(ms); }
    void WriteLog(const std::string& text) { f_.WriteLog(text); }
    void LoadSettings() { f_.LoadSettings(); }
    void SaveSettings() { f_.SaveSettings(); }
    bool ReadConnectedState() { return f_.ReadConnectedState(); }
    void WriteConnectedState(bool c) { f_.WriteConnectedState(c); }
    void FormToOptions() { f_.FormToOptions(); }
    void TxtOptionsToForm(const TRDSTxtOptions& o, bool setMode) {
        f_.TxtOptionsToForm(o, setMode);
    }
    void AdvOptionsToForm(const TRDSAdvOptions& o) { f_.AdvOptionsToForm(o); }
    void WriteTextValues() { f_.WriteTextValues(); }
    void ReadTextValues(TRDSTxtOptions& o) { f_.ReadTextValues(o); }
    void RefreshRDSState() { f_.RefreshRDSState(); }
    void WriteAdvValues() { f_.WriteAdvValues(); }
    void ReadAdvValues(TRDSAdvOptions& o) { f_.ReadAdvValues(o); }
    void ReadAllValues(TRDSTxtOptions& t, TRDSAdvOptions& a) { f_.ReadAllValues(t, a); }
    void SendScrollText(const std::string& text, bool changed) { f_.SendScrollText(text, changed); }
    std::string ReadTextFile() { return f_.ReadTextFile(); }
    void DynamicTextStep() { f_.DynamicTextStep(); }
    void FormCloseQuery(bool& canClose) { f_.FormCloseQuery(canClose); }
    void RunTransfer(const std::function<void(TProgressForm&)>& body) {
        f_.RunTransfer("Opening.", QStringLiteral("Probando..."), 3, "Closing.", body);
    }

    template <typename W = QWidget>
    W* Find(const char* name) const {
        return f_.findChild<W*>(QString::fromLatin1(name));
    }
    int& TrayTag() { return f_.TrayIcon1Tag; }
    int LinkBalloons() const { return f_.LinkBalloons; }

    // The received-characters handler, for the transport tests.
    void RxChar(int count = 1) { f_.ComPortRxChar(count); }

private:
    TVexaRDSMainForm& f_;
};

// A main window in a temporary folder (its INI and Logs/ there), with a virtual clock,
// a scripted port and answered prompts. The main timer is stopped: tests tick it.
class FormHarness {
public:
    // iniContent: written to the INI file before the window is created ("" = no file).
    explicit FormHarness(const std::string& iniContent = "", bool create = true);
    ~FormHarness();

    void Create();
    [[nodiscard]] QString Path(const QString& name) const { return dir.filePath(name); }
    [[nodiscard]] std::string ReadIni() const;
    [[nodiscard]] std::string ReadLogs() const;  // all log files, concatenated in name order
    // Opens the port and ticks once, so the device counts as present.
    void ConnectAndPoll();
    // Commands written to the device, carriage returns shown as \r.
    [[nodiscard]] std::vector<std::string> Commands() const;
    [[nodiscard]] std::vector<std::string> CommandsSince(size_t first) const;

    QTemporaryDir dir;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    ScriptedPort* port = nullptr;          // owned by the form
    std::function<bool()> trayAvailable;   // set before Create(); the system's answer when empty
    std::optional<SettingsPlaces> places;  // set before Create(); beside the executable when empty
    QString autostartEntry;                // set before Create(); no start at login when empty
    IniEncoding newSettingsEncoding = IniEncoding::Cp1252;  // set before Create()
    // The executable's path inside `dir` (its INI and Logs/ beside it); set before Create().
    QString executable = QStringLiteral("vexa-rds");
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
    // Runs on each new port before its window is created (a port that will not open).
    std::function<void(ScriptedPort&)> preparePort;
};

// A main window on the real serial port and the system clock, its executable path in
// `dir` and its INI there naming `portName` (plus `moreIni`): for the end-to-end tests
// against the virtual encoder. The main timer is stopped and the window shown.
std::unique_ptr<TVexaRDSMainForm> CreateRealPortForm(const QTemporaryDir& dir,
                                                     const QString& portName,
                                                     std::shared_ptr<Prompts> prompts,
                                                     const std::string& moreIni = "");

// The same on the settings file `dir` already holds (a restart of the program).
std::unique_ptr<TVexaRDSMainForm> OpenRealPortForm(const QTemporaryDir& dir,
                                                   std::shared_ptr<Prompts> prompts);

// An INI file's text with debug mode switched on.
inline constexpr const char* kDebugIni = "[General]\r\nDebugLog=1\r\n";
