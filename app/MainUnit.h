#pragma once

#include <QJsonArray>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Seams.h"
#include "core/domain/Timing.h"
#include "device/ComPort.h"
#include "onair/domain/OnAirSettings.h"
#include "rdstext/domain/NowPlaying.h"
#include "rdstext/domain/TextFile.h"
#include "rdstext/domain/TextFileWatch.h"
#include "rdstext/domain/TextShaping.h"
#include "rdstext/domain/TxtOptions.h"
#include "schedule/domain/Messages.h"
#include "schedule/domain/Schedule.h"
#include "schedule/domain/ScheduleStore.h"
#include "station/domain/AdvOptions.h"
#include "web/WebBackend.h"
#include "web/domain/Metrics.h"
#include "web/domain/WebOptions.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStandardItemModel;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QAction;
class TProgressForm;
class RdsStatePicture;
class ClickableLabel;
class AnchorLayout;
class NetworkTextInput;
class WebServer;
class WebBridge;
class WebPublisher;
class StatusBoard;
class QThread;
enum class JournalPriority;
struct TWebView;
class OnAirMonitor;
class OnAirTab;
namespace onair {
struct AlarmEvent;
}

// The main window and the program's controller. Its methods are spread over the
// subsystem folders: app/ (shell), device/ (link), rdstext/ (text), station/
// (station parameters), settings/ (settings file, log, options dialog), web/ (the
// remote page's view of the program and its changes).
class TVexaRDSMainForm : public QMainWindow, public WebBackend {
    Q_OBJECT

public:
    explicit TVexaRDSMainForm(MainFormSeams seams, QWidget* parent = nullptr);
    ~TVexaRDSMainForm() override;

    // The session is ending (SIGTERM, SIGHUP, session manager): close without asking.
    void EndSession();
    // Restores, shows and raises the window (tray icon, its menu, a second start).
    void MnuRestoreAppClick();
    // A second start asked this copy to come forward: logged, then restored.
    void WMRestoreInstance();
    // Shows the window, or with `minimized` keeps it in the tray (minimised where the
    // desktop has no tray, so that something can always bring it back).
    void ShowAtStart(bool minimized);

    // The executable's version ("1.0.0.1"), or empty when it cannot be had.
    [[nodiscard]] static std::string GetVersionString();

    // The one door for a now-playing text from outside (the command to the running
    // program, the network input): in dynamic mode the first line of `bytes` becomes
    // the text to scroll, shaped and bounded as the text file's first line, until the
    // chosen source changes again; logged. In static mode nothing changes. Returns an
    // empty text when taken, otherwise why not (Spanish).
    enum class NowPlayingOrigin { Command, Network, Web };
    QString NowPlaying(std::string_view bytes, NowPlayingOrigin origin,
                       const QString& sender = QString());

    // --- web/: the remote page and the status command --------------------------
    QJsonObject WebStatus(UiLanguage language, bool fresh) override;
    MetricsSnapshot WebMetrics() override;
    uint64_t WebStatusGeneration() override;
    void WebChangeText(const TextChange& change, const WebCaller& caller, WebDone done) override;
    void WebChangeStation(const StationChange& change, const WebCaller& caller,
                          WebDone done) override;
    void WebNowPlaying(const QByteArray& text, const WebCaller& caller, WebDone done) override;
    void WebSchedule(const WebCaller& caller, WebDone done) override;
    void WebChangeSchedule(const ScheduleChange& change, const WebCaller& caller,
                           WebDone done) override;
    void WebNote(const std::string& line, bool important) override;
    // The status line as it stands.
    [[nodiscard]] QString StatusText() const;
    // What `vexa-rds --status` prints: the status, one line of JSON.
    [[nodiscard]] QByteArray StatusJson();
    // A password hash set from outside (`--set-web-password` while this copy runs):
    // stored and used at once. Empty when taken, otherwise why not (Spanish).
    QString TakeWebPasswordHash(const std::string& hash);
    // The remote page, for tests and the status bar.
    [[nodiscard]] WebServer* Web() const { return WebServer_; }

signals:
    // The status line changed (for the service manager's STATUS=).
    void StatusLineChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MainFormTestAccess;

    // --- app/: shell ---------------------------------------------------------
    void BuildUi();
    void BuildTextTab();
    void BuildRdsStatePanel(QWidget* tab);
    void BuildStationTab();
    void BuildConsoleTab();
    void BuildScheduleTab();
    void FormCreate();
    // The window title and the tray hint name the settings file when it is not the default
    // one, so two copies driving two encoders can be told apart.
    void ShowCopyName();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void MnuExitClick();
    void SetStatus(const QString& text);
    void SetEditState(bool textTabEditing, bool stationTabEditing);
    // The checks of both tabs' Edit and OK buttons: a warning and false while the port
    // is closed or the encoder did not answer the last poll; OK then asks to confirm.
    [[nodiscard]] bool MayEdit();
    [[nodiscard]] bool MaySaveConfirmed();
    // The device checks of MaySaveConfirmed, without its question.
    [[nodiscard]] bool MaySave();
    // Both checks: the warning of the first that fails, and false.
    [[nodiscard]] bool DeviceReachable(const QString& notConnected, const QString& notPresent);
    // Back from editing (OK done or Cancel): both tabs show their Edit buttons again.
    void LeaveEditing();
    void TrayIcon1Click();
    void TrayIcon1DblClick();
    void MnuAbboutClick();
    void ImgAboutClick();
    void ApplicationEventsMinimize();
    void ForceUpperCase(QLineEdit* edit);
    // How many characters the operator may type into the PI field; the PS and RT fields
    // take kPsWidth and kRtWidth.
    static constexpr int kPiFieldLength = 4;
    // The PI field takes a paste of up to this many characters whole, so that "Aceptar"
    // refuses one longer than a PI instead of sending its first four; typing stops at
    // kPiFieldLength.
    static constexpr int kPiPasteLength = 64;
    // Connects a handler so that an exception escaping it becomes an error box.
    template <typename Sender, typename Signal, typename Handler>
    void Wire(Sender* sender, Signal signal, Handler handler);

    // The frame every transfer runs in: opening log line, overlay, window disabled
    // and FTimerBusy held, and on every way out the guard given back, the window
    // enabled, the overlay freed and the closing log line written.
    void RunTransfer(const char* openingLine, const QString& caption, int steps,
                     const char* closingLine, const std::function<void(TProgressForm&)>& body);

    // --- device/: serial link, transport, supervisor, console ----------------
    void BtnConnectClick();
    void ComPortAfterOpen();
    void ComPortAfterClose();
    void ComPortRxChar(int count);
    void ComPortLost(const QString& message);
    // device/Reconnect.cpp: a lost port that comes back, and the wait for it.
    void ComPortBack(qint64 waitedMs);
    void ReopenAtStartup();
    void StartupOpenFailed(const PortError& e);
    // Without a window system: a line on standard error, so in the journal of a service.
    void TellWithoutWindow(const QString& text) const;
    void ShowWaitingForPort();
    void ShowLinkBalloon(const QString& text);
    int SendCommand(const std::string& command);
    std::string QueryCommand(const std::string& command);
    std::string ExtractValue(const std::string& echo, const std::string& reply);
    // The value of a whole reply that begins with the echo, logged; nullopt (and a log
    // line) when the read failed, so that the field keeps what it had.
    std::optional<std::string> ReadValue(const std::string& echo, const std::string& reply);
    void DiscardLateInput();
    // A query's value through ReadValue, noting whether the field could be read.
    std::optional<std::string> QueryValue(const char* name);
    // Whether "Aceptar" sends the field named by its query: read from the device, or
    // changed by the operator.
    [[nodiscard]] bool MaySend(const char* name, bool changed) const;
    void TellUnreadFields();  // the status line, once after a read with failed fields
    void ShowUnreadMarks();   // the fields' marks on their tabs
    [[nodiscard]] std::vector<std::pair<const char*, QWidget*>> ReadFieldControls() const;
    void WaitMs(int32_t milliseconds);
    // The nested message processing of WaitMs and QueryCommand; what runs inside it
    // sees FWaitDepth above 0.
    void ProcessEventsWhileWaiting();
    // One exchange with the device at a time. An operator action that reaches the
    // device while a query or a pause waits (inside ProcessEventsWhileWaiting) would
    // take that exchange's reply: it is put off, once however often it is asked for,
    // until no exchange waits any more; true when it was put off. An action whose
    // `control` is disabled by then (OK after Cancel) is dropped.
    using DeferredHandler = void (TVexaRDSMainForm::*)();
    bool DeferWhileExchangeWaits(DeferredHandler handler, QWidget* control = nullptr);
    // Runs the actions put off, from the event loop once the last wait has ended.
    void RunDeferredActionsLater();
    [[nodiscard]] TDateTime Now() const;
    // The tick: every ten seconds the presence poll and, when the encoder has come
    // (back), the first synchronisation; in dynamic mode the pacing of the text.
    void MainTimerTimer();
    // Asks for the PI and sets presence and status from the reply; false when the port
    // closed while it waited (the tick then ends).
    bool PollDevice();
    // Reads what the encoder holds into the tabs (dynamic mode: stops its own scroll).
    void FirstSynchronisation();
    void BtnTestSendClick();
    // Enter in the console edit; returns true when the key was swallowed.
    bool EdTestCmdKeyPress(int key);

    // --- rdstext/: text settings, transfer, scroller, file source, tab, pacing --
    void FormToOptions();
    void TxtOptionsToForm(TRDSTxtOptions options, bool setMode);
    void WriteTextValues();
    void ReadTextValues(TRDSTxtOptions& options);
    void RefreshRDSState();
    // False when nothing could be sent (the port is closed).
    bool SendScrollText(const std::string& text, bool changed,
                        const std::optional<std::string>& heldRt = std::nullopt);
    void SendPS(ScrollMode mode, const std::string& text);
    std::string ReadTextFile();
    // One look at the text file: the text to use from now on.
    std::string LookAtTextFile(TDateTime now);
    // Logs a problem with the text file unless it is the one logged last.
    void ReportTextFileProblem(const std::string& line);
    void ChkTextFromFileClick();
    void BtnTextFromFileClick();
    void BtnTxtEditClick();
    void BtnTxtOkClick();
    void BtnTxtCancelClick();
    void BtnTxtReadFromRDSClick();
    void CBoxTextModeChange();
    void CBoxScrollTextModeChange();
    void ChkScrollTextClick();
    void TrkDRTSChange();
    void ShowStaticTextLayout();
    void ShowDynamicTextLayout();
    [[nodiscard]] QList<QWidget*> StaticRowWidgets() const;
    [[nodiscard]] QList<QWidget*> FileAndScrollWidgets() const;
    void ArrangeTextRows(int rtTop, QWidget* stateAnchor, int stateGap);
    void DynamicTextStep();
    // The main text of this tick, normalised: the chosen source's, the typed one, or the
    // text of the programme on the air. A change tells the rotation.
    std::string MainScrollText();
    // What the scroller is on: the main text or the message between two of its passes.
    [[nodiscard]] std::string ScrollItemText() const;
    // The RT that stays while the PS scrolls (a programme's RT, or "RT fijo" with
    // messages), normalised; nothing when the RT follows the scrolled text.
    [[nodiscard]] std::optional<std::string> HeldRT() const;
    // The pass of what was scrolled has ended: the rotation moves on.
    void ScrollPassEnded();
    [[nodiscard]] int32_t BlockCount(const std::string& text) const;
    // "DRTS=0" and "SAVE" with plain pauses: the program, not the encoder, scrolls.
    void TurnDeviceTextScrollOff();

    // --- station/: station parameters ----------------------------------------
    void FillAFLists();
    void AdvOptionsToForm(TRDSAdvOptions options);
    void StationFormToOptions();
    void BtnAdvEditClick();
    void BtnAdvOkClick();
    void BtnAdvCancelClick();
    void BtnAdvReadFromRDSClick();
    void BtnAdvRestoreDefaultClick();
    // Typed character into the PI field; returns true when it is refused.
    bool EdAdvPIKeyPress(const QString& typed);
    void WriteAdvValues();
    // The reads fill the record from the encoder's replies (a missing reply leaves an
    // empty value); a failure of the port is an exception, as for every exchange.
    void ReadAdvValues(TRDSAdvOptions& options);
    void ReadAllValues(TRDSTxtOptions& text, TRDSAdvOptions& options);

    // --- rdstext/NowPlaying.cpp: the now-playing inputs ------------------------
    // The network input and the handlers of the network row.
    void WireNowPlaying();
    // Starts or stops the network input as the stored settings say.
    void ApplyTextSources();
    // The chosen source's text for the pacing, normalised: the file's first line, or
    // the text taken last through NowPlaying while the chosen source has not changed.
    std::string NowPlayingSourceText();
    void ChkTextFromNetworkClick();
    // The network fields on OK: a warning and false when they cannot be used.
    bool NetworkFieldsValid();
    void ShowNowPlayingStatus();
    // Why a now-playing text would be refused now (static mode), or empty.
    [[nodiscard]] QString NowPlayingRefusal() const;

    // --- onair/OnAirForm.cpp: the on-air monitor -------------------------------
    // The tab "En el aire", after "Opciones Avanzadas".
    void BuildOnAirTab();
    // Starts listening as the settings file says; its alarms go to the log, the tray
    // and the status line.
    void StartOnAir();
    void ApplyOnAirSettings(const onair::OnAirSettings& settings);
    void OnAirAlarm(const onair::AlarmEvent& event);
    void ShowOnAirStatus();
    // What the program sent to the encoder, for the comparison with the air.
    void NoteOnAirCommand(const std::string& command);

    // --- schedule/: messages between passes, the weekly schedule, its tab ------
    // schedule/ScheduleRun.cpp: the schedule followed tick by tick.
    // A programme's run as the program put it on the air, with its values; after a
    // restart the values are not known, and the next application sends everything.
    struct ScheduleApplied {
        std::string name;
        int64_t startMs = 0;
        int64_t endMs = 0;
        std::optional<ProgrammeValues> values;
        bool operator==(const ScheduleApplied&) const = default;
    };
    void ReadScheduleSettings(const IniFile& ini);
    // Writes the messages and the schedule to the settings file; false when it failed.
    bool SaveScheduleSettings();
    // Puts the record of what is on the air into the settings file (removed with none).
    void SaveOnAirRecord();
    // The schedule's part of the tick: a boundary passed, the clock stepped, a device
    // back: what applies now is sent, once the port is open, the device answers and no
    // tab is being edited.
    void ScheduleStep();
    // What the schedule wants on the air now, as the runner last saw it.
    [[nodiscard]] std::optional<ScheduleApplied> WantedOnAir() const;
    void ApplySchedule(const std::optional<ScheduleApplied>& wanted);
    void WriteScheduleValues(const ProgrammeValues& writes);
    // The tabs' own values of the fields a programme may set.
    [[nodiscard]] ProgrammeValues TabValues() const;
    // After a read of the device: the tabs keep their values of the fields a programme
    // covers. After the first synchronisation (`deviceBack`) the device also gets what
    // applies now, and those values, again.
    void KeepScheduleBase(bool deviceBack = true);
    // After a tab wrote its own values: they become the base, and the programme on the
    // air is sent again over them.
    void ScheduleAfterTabWrite();
    [[nodiscard]] const ProgrammeValues* ProgrammeOnAir() const;
    [[nodiscard]] MessageContext MessageContextNow(const std::string& nowPlaying) const;
    void ShowScheduleOnAir();
    // schedule/ScheduleTab.cpp: the "Programación" tab.
    void WireScheduleTab();
    void ScheduleToForm();
    void ShowNextChanges();
    void ShowScheduleButtons();
    void BtnSchedEditClick();
    void BtnSchedOkClick();
    void BtnSchedCancelClick();
    void AddScheduleRow(bool message);
    void EditScheduleRow(bool message);
    void RemoveScheduleRow(bool message);
    void MoveScheduleRow(bool message, int by);
    // A key on one of the tables while the tab is edited; true when it was taken.
    bool ScheduleTableKey(bool message, int key, bool ctrl);
    // "Aceptar" of the tab, and a change from the web: the lists and "RT fijo" become the
    // program's, saved and followed from the next tick; false when the save failed.
    bool AcceptSchedule(const ScheduleSettings& lists, bool rtFixed);
    // schedule/ScheduleWeb.cpp: a change of the lists from the web page, checked as the
    // tab's dialogs check a row.
    WebReply ApplyScheduleChange(const ScheduleChange& change, const WebCaller& caller);
    // The programme on the air as the schedule last saw it; empty with none.
    [[nodiscard]] std::string ScheduleOnAirName() const;

    // --- settings/: settings file, debug log, options dialog ------------------
    [[nodiscard]] std::string IniPath() const;
    // Where the settings file and the log are, and whether the copy is portable.
    [[nodiscard]] SettingsPlaces Places() const;
    // Tells the operator once per run that the settings cannot be saved, with the file
    // and the reason: what CheckSettingsSave found, or `otherReason` when it found none.
    void ReportSettingsNotSaved(const std::string& path, const FileResult<>& check,
                                const std::string& otherReason = {});
    // Before a save: makes the per-user settings folder when it is missing.
    void PrepareSettingsFolder();
    // "Iniciar al abrir la sesión": writes or removes the login start entry.
    void ApplyStartAtLogin(bool on);
    void LoadSettings();
    void SaveSettings();
    bool ReadConnectedState();
    void WriteConnectedState(bool connected);
    // An empty settings file in memory, ready to load, in the encoding of a new file.
    [[nodiscard]] IniFile NewIniFile() const;
    // Logs what a save did beyond writing, and tells the operator once when the file
    // grew too large to be saved.
    void ReportSettingsSave(const IniFile& ini);
    void ReportSettingsTooLarge(const IniTooLargeError& e);
    void WriteLog(const std::string& text);
    // A line that matters to an operator (link lost or back, a failed save, a refusal):
    // the debug log, and the journal under a service manager, debug mode or not.
    void WriteEvent(JournalPriority priority, const std::string& text);
    void BtnOptionsClick();

    // --- web/: the remote page --------------------------------------------------
    void WireWeb();
    // Ends the web server's thread (before the window goes).
    void StopWeb();
    void ApplyWebOptions();
    // The options dialog's group accepted: the new options, the password hashed (an
    // empty one keeps the stored hash; a new one ends the page's sessions).
    void AcceptWebOptions(TWebOptions options, const QString& password);
    void ShowWebState();
    // Where the checks of the tabs' OK buttons ask: the window's boxes, or while a
    // change from the web runs, that change's answer.
    Prompts& Asker() { return FWebPrompts != nullptr ? *FWebPrompts : prompts_; }
    // The tabs' OK paths after their deferral: checks, confirmation, save, write.
    bool AcceptTextTab();
    bool AcceptStationTab();
    // Runs a web change once no exchange with the device waits and no tab is edited;
    // `change` answers through `done`.
    void RunWebChange(const WebCaller& caller, const WebDone& done,
                      const std::function<WebReply(const WebCaller&)>& change, int attempt = 0);
    // The tab's own refusals before anything is touched (the operator editing, the device
    // away), in the caller's language; nothing when the change may go on.
    std::optional<WebReply> WebChangeRefused(const WebCaller& caller);
    // The first of those alone: the operator editing a tab.
    std::optional<WebReply> WebEditingRefused(const WebCaller& caller);
    void NoteWebChange(const WebCaller& caller);
    void TakeWebNowPlaying(const QByteArray& text, const WebCaller& caller, const WebDone& done);
    WebReply ApplyTextChange(const TextChange& change, const WebCaller& caller);
    WebReply ApplyStationChange(const StationChange& change, const WebCaller& caller);
    void FillTextTab(const TextChange& change);
    void FillStationTab(const StationChange& change);
    [[nodiscard]] QJsonObject EncoderObject(UiLanguage language) const;
    [[nodiscard]] QJsonObject DynamicObject() const;
    [[nodiscard]] QString LinkName() const;
    // Remembers a line of the link's history for the page (always) .
    void NoteLinkEvent(const std::string& line);

    // --- seams ---------------------------------------------------------------
    MainFormSeams seams_;
    Clock& clock_;
    Prompts& prompts_;

    // --- state ---------------------------------------------------------------
    // The text taken last through NowPlaying, and the chosen source as it stood then.
    std::optional<std::string> FNowPlayingText;
    ChosenSource FNowPlayingOver;
    QString FNowPlayingLast;  // for the tab: when the last text came, from where, and what

    bool FSessionEnding = false;
    bool FTimerBusy = false;
    bool FEditing = false;
    bool FDebugMode = false;
    std::string FLogDir;
    bool FDevicePresent = false;
    bool FSyncPending = false;
    TDateTime FLastPollTime = 0;
    std::string FRxBuffer;
    bool FAwaitingReply = false;
    std::string FQueryEcho;  // the echo the pending query's reply must begin with
    std::set<std::string> FUnreadFields;  // by query name: the last read of it failed
    bool FUnreadInLastRead = false;
    TRDSTxtOptions FShownTxt;  // what the text tab was last given
    TRDSTxtOptions FTxtOptions;
    TRDSAdvOptions FAdvOptions;
    TRDSAdvOptions FShownAdv;  // what the station tab was last given, also values its lists lack
    TDateTime FLastBlockTime = 0;
    int32_t FBlockIndex = 0;
    TDateTime FLastFileCheck = 0;
    std::string FFileText;
    // The text file's versions (the one FFileText was read from stands for its age) and
    // the problem logged last.
    TextFileWatch FTextFileWatch;
    bool FSettingsTooLargeTold = false;  // the operator knows the settings cannot be saved
    std::string FLastSentText;
    std::string FStateText;    // the RT the device reported at the last panel refresh
    bool FTextMissed = false;  // the device did not hold the RT after the last text step
    bool FInRxChar = false;    // ComPortRxChar never runs inside itself
    int FWaitDepth = 0;        // inside the message processing of a wait
    struct DeferredAction {
        DeferredHandler handler;
        QPointer<QWidget> control;
    };
    std::vector<DeferredAction> FDeferredActions;  // put off while an exchange waits
    bool FDeferredRunQueued = false;
    bool FSettingsNotSavedReported = false;  // told once until a save works again
    onair::OnAirSettings FOnAirSettings;     // where the on-air monitor listens

    // The remote page's view of the program.
    TWebOptions FWebOptions;
    RunCounters FCounters;
    TDateTime FLinkSince = 0;      // the link's state last changed
    TDateTime FLastReplyTime = 0;  // the encoder last answered a poll
    std::string FStatePS;          // the PS the device reported at the last panel refresh
    std::string FLastBlock;        // the PS block sent last in dynamic mode
    // The last lines of the debug log and of the link's events (debug mode or not), as
    // the page shows them.
    QJsonArray FRecentLog;
    QJsonArray FLinkEvents;
    TDateTime FNowPlayingAt = 0;  // when the text taken last through NowPlaying came
    std::string FNowPlayingFrom;  // from where ("command", "network (ADDRESS)", ...)
    NowPlayingOrigin FNowPlayingOrigin = NowPlayingOrigin::Command;
    Prompts* FWebPrompts = nullptr;      // set while a change from the web runs
    std::shared_ptr<TWebView> FWebView;  // what the page was last shown, as plain values
    uint64_t FWebGeneration = 0;

    // The schedule and the messages as stored, and what the tab shows while it is edited.
    ScheduleSettings FSchedule;
    ScheduleSettings FScheduleEdit;
    ScheduleRunner FScheduleRunner;
    MessageRotation FRotation;
    // What the program put on the air last, and the tabs' values of the fields the
    // programmes have covered.
    std::optional<ScheduleApplied> FScheduleApplied;
    ProgrammeValues FScheduleBase;
    bool FScheduleFull = true;      // the next application sends everything
    std::string FScheduleWaitNote;  // the wait logged last, logged once
    uint64_t FScheduleVersion = 0;  // grows with each change of the lists, for the page
    std::string FLastMainText;      // the main text the rotation saw last
    std::string FLastSentRT;        // the RT sent last in dynamic mode
    std::string FProgrammeTextKey;  // a programme's main text as filled last, and from what
    std::string FProgrammeText;

    // --- components ------------------------------------------------------------
    ComPort* Port = nullptr;  // the component named ComPort
    QTimer* MainTimer = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BtnConnect = nullptr;
    QPushButton* BtnOptions = nullptr;
    ClickableLabel* ImgAbout = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TBBasic = nullptr;
    QWidget* TBAdvanced = nullptr;
    QWidget* TBTest = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusText1 = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    int TrayIcon1Tag = 0;  // 1 once the balloon has been shown
    int LinkBalloons = 0;  // balloons shown for a lost port and its return
    QMenu* PopupMenu1 = nullptr;
    QAction* MnuRestoreApp = nullptr;
    QAction* MnuAbbout = nullptr;
    QAction* MnuExit = nullptr;

    // Text tab.
    QLabel* Label24 = nullptr;
    QFrame* Bevel5 = nullptr;
    QLabel* Label23 = nullptr;
    QComboBox* CBoxTextMode = nullptr;
    QLabel* LblPS = nullptr;
    QLineEdit* EdPS = nullptr;
    QLabel* LblDRTS = nullptr;
    QSlider* TrkDRTS = nullptr;
    QLabel* LblDRTSValue = nullptr;
    QLabel* LblRT = nullptr;
    QLineEdit* EdRT = nullptr;
    QLabel* LblRTGrid = nullptr;
    QPushButton* BtnTxtReadFromRDS = nullptr;
    QLabel* LblTextFromFile = nullptr;
    QCheckBox* ChkTextFromFile = nullptr;
    QLineEdit* EdTextFromFile = nullptr;
    QPushButton* BtnTextFromFile = nullptr;
    QLabel* LblScrollText = nullptr;
    QCheckBox* ChkScrollText = nullptr;
    QComboBox* CBoxScrollTextMode = nullptr;
    QLabel* LblSecsPerBlock = nullptr;
    QComboBox* CBoxSecsPerBlock = nullptr;
    QLabel* LblCharsPerBlock = nullptr;
    QComboBox* CBoxCharsPerBlock = nullptr;
    QLabel* LblCharsPerBlock2 = nullptr;
    QCheckBox* ChkSaveEveryBlock = nullptr;
    QLabel* LblTextFromNetwork = nullptr;
    QCheckBox* ChkTextFromNetwork = nullptr;
    QLabel* LblNetworkPort = nullptr;
    QLineEdit* EdNetworkPort = nullptr;
    QCheckBox* ChkNetworkOpen = nullptr;
    QLineEdit* EdNetworkAllowed = nullptr;
    QLabel* LblNetworkStatus = nullptr;
    NetworkTextInput* NetworkInput = nullptr;
    // The remote page: its server on a thread of its own, and what connects it to the
    // window's thread.
    WebServer* WebServer_ = nullptr;
    QThread* WebThread = nullptr;
    std::unique_ptr<StatusBoard> FWebBoard;
    std::unique_ptr<WebBridge> FWebBridge;
    WebPublisher* FWebPublisher = nullptr;
    QLabel* LblWebState = nullptr;  // in the status bar while the page is on
    QLabel* LblRDSState = nullptr;
    QFrame* BvbRDSState = nullptr;
    RdsStatePicture* ImgRDSState = nullptr;
    QLabel* LblRDSStatePS = nullptr;
    QLabel* LblRDSStateRT1 = nullptr;
    QLabel* LblRDSStateRT2 = nullptr;
    QPushButton* BtnTxtEdit = nullptr;
    QPushButton* BtnTxtOk = nullptr;
    QPushButton* BtnTxtCancel = nullptr;

    // Station tab.
    QLineEdit* EdAdvPI = nullptr;
    QComboBox* CBoxAdvDI = nullptr;
    QComboBox* CBoxAdvPTY = nullptr;
    QComboBox* CBoxAdvMS = nullptr;
    QCheckBox* ChkAdvTP = nullptr;
    QCheckBox* ChkAdvTA = nullptr;
    QComboBox* CBoxAdvAF[kAfCount] = {};
    QStandardItemModel* AfItems = nullptr;  // the items of the nine AF lists
    QPushButton* BtnAdvReadFromRDS = nullptr;
    QPushButton* BtnAdvRestoreDefault = nullptr;
    QPushButton* BtnAdvOk = nullptr;
    QPushButton* BtnAdvCancel = nullptr;
    QPushButton* BtnAdvEdit = nullptr;

    // Schedule tab.
    QWidget* TBSchedule = nullptr;
    QCheckBox* ChkRTFixed = nullptr;
    QTableWidget* TblMessages = nullptr;
    QTableWidget* TblSchedule = nullptr;
    QToolButton* BtnMsgAdd = nullptr;
    QToolButton* BtnMsgEdit = nullptr;
    QToolButton* BtnMsgRemove = nullptr;
    QToolButton* BtnMsgUp = nullptr;
    QToolButton* BtnMsgDown = nullptr;
    QToolButton* BtnProgAdd = nullptr;
    QToolButton* BtnProgEdit = nullptr;
    QToolButton* BtnProgRemove = nullptr;
    QToolButton* BtnProgUp = nullptr;
    QToolButton* BtnProgDown = nullptr;
    QLabel* LblNextChange[3] = {};
    QPushButton* BtnSchedOk = nullptr;
    QPushButton* BtnSchedCancel = nullptr;
    QPushButton* BtnSchedEdit = nullptr;
    QLabel* LblScheduleOnAir = nullptr;  // in the status bar
    AnchorLayout* ScheduleTabAnchors = nullptr;

    // Console tab.
    QLineEdit* EdTestCmd = nullptr;
    QPushButton* BtnTestSend = nullptr;
    QPlainTextEdit* LogMemo = nullptr;

    // On-air tab and monitor.
    OnAirMonitor* OnAir = nullptr;
    OnAirTab* TBOnAir = nullptr;
    QLabel* LblOnAirStatus = nullptr;  // in the status bar, beside the device's state

    AnchorLayout* TextTabAnchors = nullptr;
    AnchorLayout* StationTabAnchors = nullptr;
    AnchorLayout* ConsoleTabAnchors = nullptr;
};
