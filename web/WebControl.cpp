// The remote page's side of the controller: what the page shows, the changes it asks
// for (through the tabs' own OK paths), the metrics, and the page's place in the status
// bar.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/ServiceManager.h"
#include "app/Widgets.h"
#include "device/domain/Commands.h"
#include "rdstext/domain/NowPlaying.h"
#include "station/domain/AfCodes.h"
#include "web/Password.h"
#include "web/StatusBoard.h"
#include "web/WebBridge.h"
#include "web/WebServer.h"

namespace {

constexpr size_t kKeptLines = 50;
// A change that finds the device busy is tried again this often, at most this many
// times (the server answers 503 after 30 s all the same).
constexpr int kChangeRetryMs = 100;
constexpr int kMaxChangeAttempts = 250;

// Converts a TDateTime, counted in days with the fraction as the time of day, to an ISO string, or
// to JSON null when no time has been set (zero or below). For 2.5, days is 2 and ms is half of
// kMsPerDay, so the result is noon two days after the epoch date.
QJsonValue IsoTime(TDateTime when) {
    if (when <= 0) {
        return QJsonValue::Null;
    }
    const double days = std::floor(when);
    // Rounding a fraction just under a whole day can reach a full day of milliseconds, which is
    // not a valid time of day, so the value is held at the last millisecond.
    const auto ms = static_cast<int>(std::lround((when - days) * kMsPerDay));
    const QDateTime local(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)),
                          QTime::fromMSecsSinceStartOfDay(std::min(ms, 86'399'999)));
    // Turning the local time into a fixed offset makes the ISO string carry that offset
    // explicitly.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

// Same shape as the server's error bodies, so the page reads a refusal from the controller like
// any other error.
QJsonObject Refusal(const QString& text, const QString& field = {}) {
    return {{QStringLiteral("error"), text}, {QStringLiteral("field"), field}};
}

// Appends a line and drops the oldest ones once there are more than kKeptLines (50), so the 51st
// line pushes out the first.
void Keep(QJsonArray& lines, const std::string& line) {
    lines.append(QString::fromStdString(line));
    while (lines.size() > static_cast<qsizetype>(kKeptLines)) {
        lines.removeFirst();
    }
}

// The answers of the tabs' checks while a change from the web runs: the first warning
// is the change's refusal; the question "¿Desea guardar...?" was the page's to ask, so
// it is answered yes, and from there on the texts are the windows' again.
class WebAnswers final : public Prompts {
public:
    // The language scope is borrowed: it must outlive this object, and Confirm ends it early.
    WebAnswers(TextLanguageScope& language, std::function<void()> confirmed)
        : language_(language), confirmed_(std::move(confirmed)) {}

    // Only the first warning is kept; later ones during the same change are dropped, so the
    // refusal names the first check that failed.
    void Warning(QWidget*, const QString& text) override {
        if (refusal.isEmpty()) {
            refusal = text;
        }
    }
    // Ending the scope before the callback means whatever the confirmation triggers, such as the
    // log line, is written in the windows' language.
    bool Confirm(QWidget*, const QString&) override {
        language_.End();
        confirmed_();
        return true;
    }
    // Errors count as refusals as well, through the same first-wins rule.
    void Error(QWidget* parent, const QString& text) override { Warning(parent, text); }
    // No file is ever chosen for a web change; the empty name is the cancelled choice.
    QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }

    // Read by the caller after the tab's OK path has run; empty when no warning or error came.
    QString refusal;

private:
    TextLanguageScope& language_;
    std::function<void()> confirmed_;
};

}  // namespace

// --- wiring --------------------------------------------------------------------------

void TVexaRDSMainForm::WireWeb() {
    // The board comes first because the publisher and the bridge both take it by reference; the
    // bridge is needed before the server, which is built from it.
    PrepareTextLanguageScopes();
    FWebBoard = std::make_unique<StatusBoard>();
    FWebPublisher = new WebPublisher(*this, *FWebBoard, this);
    // The QPointer stops the callback from reaching a publisher that has already been deleted.
    FWebBoard->SetAskFresh([publisher = QPointer<WebPublisher>(FWebPublisher)] {
        if (publisher) {
            publisher->AskFresh();
        }
    });
    FWebBridge = std::make_unique<WebBridge>(*FWebBoard, *this, this);
    WebServer_ = new WebServer(*FWebBridge);
    WebServer_->setObjectName(QStringLiteral("WebServer"));
    FWebBridge->SetServerContext(WebServer_);
    // The server lives on the web thread, so PushNow is queued to run there rather than called
    // from the thread that publishes.
    FWebBoard->SetOnPublished([server = QPointer<WebServer>(WebServer_)] {
        if (server) {
            QMetaObject::invokeMethod(server, &WebServer::PushNow, Qt::QueuedConnection);
        }
    });
    FWebBridge->SetPublisher(FWebPublisher);
    WebThread = new QThread(this);
    WebThread->setObjectName(QStringLiteral("WebThread"));
    // Moved only after all wiring that needs the server on this thread is done; from here on it
    // must be reached through queued calls.
    WebServer_->moveToThread(WebThread);
    WebThread->start();
    LblWebState = new QLabel(StatusBar1);
    LblWebState->setObjectName(QStringLiteral("LblWebState"));
    LblWebState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar1->addPermanentWidget(LblWebState);
    // Stays hidden until ShowWebState finds the page enabled and a state to show.
    LblWebState->hide();
    // The server emits from its own thread, so with this form as receiver the slot is queued and
    // ShowWebState runs on the GUI thread.
    connect(WebServer_, &WebServer::StateChanged, this,
            [this] { RunGuarded([this] { ShowWebState(); }); });
}

void TVexaRDSMainForm::StopWeb() {
    // Does nothing when the web thread was never started or has already stopped, so calling it
    // twice is harmless.
    if (WebThread == nullptr || !WebThread->isRunning()) {
        return;
    }
    // The server comes back to this thread to be deleted here, its connections with it.
    QThread* here = thread();
    // moveToThread has to be called from the object's current thread, so the move back happens
    // inside a call run on the web thread; the blocking queue waits until it is done.
    QMetaObject::invokeMethod(
        WebServer_,
        [server = WebServer_, here] {
            server->Apply(TWebOptions{});
            server->moveToThread(here);
        },
        Qt::BlockingQueuedConnection);
    // Quit and wait only after the server has left the thread, so deleting it here does not race
    // with its own event loop.
    WebThread->quit();
    WebThread->wait();
    delete WebServer_;
    WebServer_ = nullptr;
}

// WebServer_ is dereferenced without a check, so this must not run after StopWeb has cleared it.
void TVexaRDSMainForm::ApplyWebOptions() {
    WebServer_->Apply(FWebOptions);
    ShowWebState();
}

void TVexaRDSMainForm::AcceptWebOptions(TWebOptions options, const QString& password) {
    // An empty password keeps whatever hash the options already carry.
    if (!password.isEmpty()) {
        const std::string hash = HashPassword(password.toStdString());
        // On a failed hash the incoming options keep their previous hash and the operator is
        // warned.
        if (hash.empty()) {
            prompts_.Warning(this, Tr("No se pudo calcular el resumen de la contraseña; se "
                                      "conserva la anterior."));
        } else {
            options.PasswordHash = hash;
            WriteLog("Web page password changed.");
        }
    }
    // Compared after the new hash is set, so a changed password alone also counts as changed
    // options.
    if (!(options == FWebOptions)) {
        WriteLog("Web page options changed.");
    }
    FWebOptions = options;
}

void TVexaRDSMainForm::ShowWebState() {
    const QString state = WebServer_->State();
    // Hidden when the page is disabled or the server reports no state, whatever text it holds.
    LblWebState->setVisible(FWebOptions.Enabled && !state.isEmpty());
    LblWebState->setText(state);
    LblWebState->setToolTip(state);
    QPalette palette = LblWebState->palette();
    // The colour follows HasProblem, so the operator can tell a fault from a normal state at a
    // glance.
    palette.setColor(QPalette::WindowText, WebServer_->HasProblem() ? QColor(0xA0, 0x10, 0x10)
                                                                    : QColor(0x20, 0x50, 0x20));
    LblWebState->setPalette(palette);
}

void TVexaRDSMainForm::WebNote(const std::string& line, bool important) {
    // Important lines go to the journal as warnings; the rest go only to the plain log.
    if (important) {
        WriteEvent(JournalPriority::Warning, line);
    } else {
        WriteLog(line);
    }
}

void TVexaRDSMainForm::NoteLinkEvent(const std::string& line) {
    // The ISO string cut to 19 characters is the date and time to the second, with the 'T' turned
    // into a space; the link event lines are capped at kKeptLines by Keep.
    Keep(FLinkEvents, IsoTime(Now())
                              .toString()
                              .left(19)
                              .replace(QLatin1Char('T'), QLatin1Char(' '))
                              .toStdString() +
                          "  " + line);
}

// --- what the page shows -------------------------------------------------------------

// Every value WebStatus reads, as plain values: when they are all as before, the page's
// status has not changed and need not be built again.
struct TWebView {
    // A snapshot of every input the status depends on. Values that change with the clock alone,
    // such as the current time and the time left to the next block, are left out, so they never
    // bump the generation.
    bool connected = false;
    bool waiting = false;
    std::string port;
    TDateTime linkSince = 0;
    bool present = false;
    TDateTime lastPoll = 0;
    TDateTime lastReply = 0;
    QString statusText;
    bool editing = false;
    TRDSTxtOptions text;
    TRDSAdvOptions station;
    std::string statePS;
    std::string stateText;
    std::optional<std::string> nowPlaying;
    int origin = 0;
    bool fileTextBlank = true;
    TDateTime lastBlockTime = 0;
    std::string lastSent;
    std::string lastBlock;
    TDateTime nowPlayingAt = 0;
    std::string nowPlayingFrom;
    bool debug = false;
    QJsonArray log;

    // The defaulted comparison covers every field, the log lines included, so a new log line alone
    // is enough to count as a change.
    bool operator==(const TWebView&) const = default;
};

// Builds a fresh snapshot and bumps FWebGeneration only when it differs from the stored one. The
// first call always bumps, because there is no stored view yet. Callers compare generations to
// decide whether to rebuild the status.
uint64_t TVexaRDSMainForm::WebStatusGeneration() {
    TWebView view{Port->Connected(),
                  Port->Waiting(),
                  Port->Settings().port.Name(),
                  FLinkSince,
                  FDevicePresent,
                  FLastPollTime,
                  FLastReplyTime,
                  StatusText(),
                  FEditing,
                  FTxtOptions,
                  FAdvOptions,
                  FStatePS,
                  FStateText,
                  FNowPlayingText,
                  static_cast<int>(FNowPlayingOrigin),
                  FFileText.empty(),
                  FLastBlockTime,
                  FLastSentText,
                  FLastBlock,
                  FNowPlayingAt,
                  FNowPlayingFrom,
                  FDebugMode,
                  FDebugMode ? FRecentLog : FLinkEvents};
    // The stored view is replaced rather than edited, so anything still holding the old shared
    // pointer keeps an unchanged copy.
    if (!FWebView || !(*FWebView == view)) {
        FWebView = std::make_shared<TWebView>(std::move(view));
        ++FWebGeneration;
    }
    return FWebGeneration;
}

// Connected takes precedence over waiting; only when neither holds is the link stopped.
QString TVexaRDSMainForm::LinkName() const {
    if (Port->Connected()) {
        return QStringLiteral("connected");
    }
    return Port->Waiting() ? QStringLiteral("waiting") : QStringLiteral("stopped");
}

QJsonObject TVexaRDSMainForm::EncoderObject(UiLanguage language) const {
    const TRDSAdvOptions& a = FAdvOptions;
    QJsonArray af;
    // Empty AF slots are stored as zero or below and skipped; the rest are rounded to 0.1 MHz, so
    // 87.6499 gives 876.499, then 876, then 87.6.
    for (const double mhz : a.AF) {
        if (mhz > 0) {
            af.append(std::round(mhz * 10) / 10);
        }
    }
    // The scope makes Tr translate the PTY caption into the caller's language rather than the
    // windows' language.
    const TextLanguageScope scope(language);
    // An out-of-range PTY gives an empty caption instead of indexing past kPtyItems.
    const bool ptyKnown = a.PTY >= 0 && a.PTY < static_cast<int32_t>(kPtyItems.size());
    return {
        {"ps", ToQ(FStatePS)},
        {"rt", ToQ(FStateText)},
        {"drts", FTxtOptions.TextMode == kDynamicTextMode ? 0 : FTxtOptions.DRTS},
        {"pi", QString::fromStdString(PiHex(a.PI))},
        {"pty", a.PTY},
        {"pty_caption",
         ptyKnown ? Tr(std::string(kPtyItems[static_cast<size_t>(a.PTY)])) : QString()},
        {"tp", a.TP},
        {"ta", a.TA},
        {"ms", a.MS},
        {"di", a.DI},
        {"af", af},
    };
}

// The source is chosen in priority order: a now-playing text first (an origin of Command is
// "command", any other origin is "network"), then a non-empty file text when reading from a file,
// otherwise "typed".
QJsonObject TVexaRDSMainForm::DynamicObject() const {
    QString source = QStringLiteral("typed");
    if (FNowPlayingText) {
        source = FNowPlayingOrigin == NowPlayingOrigin::Command ? QStringLiteral("command")
                                                                : QStringLiteral("network");
    } else if (FTxtOptions.ReadFromFile && !FFileText.empty()) {
        source = QStringLiteral("file");
    }
    QJsonValue nextIn = QJsonValue::Null;
    QJsonValue nextAt = QJsonValue::Null;
    // Only dynamic mode with at least one block already sent has a next block; otherwise both
    // values stay null.
    if (FTxtOptions.TextMode == kDynamicTextMode && FLastBlockTime > 0) {
        // SecsPerBlock is turned into a fraction of a day and added. With 5 s per block and the
        // last block 3 s ago, left is about 2000 ms; an overdue block is shown as 0 rather than as
        // a negative number.
        const double due = FLastBlockTime + FTxtOptions.SecsPerBlock * 1000.0 / kMsPerDay;
        const double left = (due - Now()) * kMsPerDay;
        nextIn = static_cast<qint64>(std::max(0.0, std::round(left)));
        nextAt = IsoTime(due);
    }
    return {
        {"text", ToQ(FLastSentText)},
        {"source", source},
        {"block", ToQ(FLastBlock)},
        {"next_block_in_ms", nextIn},
        {"next_block_at", nextAt},
        {"scroll", QString::fromUtf8(ScrollName(FTxtOptions.TextScrollMode).data())},
        {"secs_per_block", FTxtOptions.SecsPerBlock},
        {"chars_per_block", FTxtOptions.CharsPerBlock},
    };
}

// The language only affects the encoder's PTY caption; the fresh flag is not read.
QJsonObject TVexaRDSMainForm::WebStatus(UiLanguage language, bool /*fresh*/) {
    const TRDSTxtOptions& t = FTxtOptions;
    return {
        {"link", LinkName()},
        {"port", QString::fromStdString(Port->Settings().port.Name())},
        {"since", IsoTime(FLinkSince)},
        {"device_present", FDevicePresent},
        {"last_poll", IsoTime(FLastPollTime)},
        {"last_reply", IsoTime(FLastReplyTime)},
        {"status_text", StatusText()},
        {"editing", FEditing},
        {"mode",
         t.TextMode == kDynamicTextMode ? QStringLiteral("dynamic") : QStringLiteral("static")},
        {"encoder", EncoderObject(language)},
        {"dynamic", DynamicObject()},
        {"text_settings",
         QJsonObject{{"ps", ToQ(t.PSText)},
                     {"rt", ToQ(t.RTText)},
                     {"drts", t.DRTS},
                     {"scroll", QString::fromUtf8(ScrollName(t.TextScrollMode).data())},
                     {"secs_per_block", t.SecsPerBlock},
                     {"chars_per_block", t.CharsPerBlock},
                     {"from_file", t.ReadFromFile},
                     {"from_network", t.ReadFromNetwork}}},
        {"now_playing", QJsonObject{{"text", FNowPlayingText ? ToQ(*FNowPlayingText) : QString()},
                                    {"at", IsoTime(FNowPlayingAt)},
                                    {"from", QString::fromStdString(FNowPlayingFrom)}}},
        {"log", QJsonObject{{"kind", FDebugMode ? QStringLiteral("debug") : QStringLiteral("link")},
                            {"lines", FDebugMode ? FRecentLog : FLinkEvents}}},
        {"version", QString::fromStdString(GetVersionString())},
        {"now", IsoTime(Now())},
    };
}

// Compact JSON of the full status in the language the windows are using.
QByteArray TVexaRDSMainForm::StatusJson() {
    return QJsonDocument(WebStatus(LanguageInUse(), true)).toJson(QJsonDocument::Compact);
}

MetricsSnapshot TVexaRDSMainForm::WebMetrics() {
    MetricsSnapshot s;
    s.linkUp = Port->Connected();
    s.linkWaiting = Port->Waiting();
    s.devicePresent = FDevicePresent;
    s.dynamicMode = FTxtOptions.TextMode == kDynamicTextMode;
    // The time since the last reply is set only once a reply has ever been seen; otherwise it
    // keeps the snapshot's default.
    if (FLastReplyTime > 0) {
        s.secondsSinceReply = static_cast<double>(ElapsedMs(FLastReplyTime, Now())) / 1000.0;
    }
    s.counters = FCounters;
    s.version = GetVersionString();
    return s;
}

// --- changes from the page -----------------------------------------------------------

void TVexaRDSMainForm::RunWebChange(const WebCaller& caller, const WebDone& done,
                                    const std::function<WebReply(const WebCaller&)>& change,
                                    int attempt) {
    // Never inside the HTTP library's own handling of the request: from the event loop.
    if (attempt == 0) {
        // The first attempt only re-queues itself with a zero delay, so the change always starts
        // from the event loop.
        QTimer::singleShot(0, this,
                           [this, caller, done, change] { RunWebChange(caller, done, change, 1); });
        return;
    }
    // One exchange with the device at a time, as for the tabs' buttons: a change that
    // comes while another waits (a tick, a transfer) goes once that one has ended.
    if (FWaitDepth > 0 || FTimerBusy) {
        if (attempt >= kMaxChangeAttempts) {
            const TextLanguageScope language(caller.language);
            // The busy message is translated in the caller's language, not the windows' language.
            done({503, Refusal(Tr("El programa está ocupado con el dispositivo; pruebe de "
                                  "nuevo."))});
            return;
        }
        QTimer::singleShot(kChangeRetryMs, this, [this, caller, done, change, attempt] {
            RunWebChange(caller, done, change, attempt + 1);
        });
        return;
    }
    WebReply reply;
    try {
        // An exception from the change is logged as an error and turned into a 503 carrying its
        // message, so done is still called.
        reply = change(caller);
    } catch (const std::exception& e) {
        WriteEvent(JournalPriority::Error,
                   std::string("Change from the web page failed: ") + e.what());
        reply = {503, Refusal(QString::fromUtf8(e.what()))};
    }
    done(reply);
}

void TVexaRDSMainForm::WebChangeText(const TextChange& change, const WebCaller& caller,
                                     WebDone done) {
    RunWebChange(caller, done,
                 [this, change](const WebCaller& c) { return ApplyTextChange(change, c); });
}

void TVexaRDSMainForm::WebChangeStation(const StationChange& change, const WebCaller& caller,
                                        WebDone done) {
    RunWebChange(caller, done,
                 [this, change](const WebCaller& c) { return ApplyStationChange(change, c); });
}

// Installs WebAnswers so that any warning raised by MaySave is captured instead of shown in a
// window. The scope guard clears FWebPrompts on every return path. Returns a 409 reply while the
// operator is editing or when saving is not allowed, and nullopt when the change may go ahead.
std::optional<WebReply> TVexaRDSMainForm::WebChangeRefused(const WebCaller& caller) {
    TextLanguageScope language(caller.language);
    WebAnswers answers(language, [] {});
    FWebPrompts = &answers;
    const auto back = qScopeGuard([this] { FWebPrompts = nullptr; });
    if (FEditing) {
        return WebReply{409, Refusal(Tr("El operador está editando en la ventana (pulsó "
                                        "«Editar»); los cambios desde la página web se rechazan "
                                        "hasta que acepte o cancele."))};
    }
    if (!MaySave()) {
        // The refusal text is whatever warning MaySave gave; it is empty if MaySave refused
        // without one.
        return WebReply{409, Refusal(answers.refusal)};
    }
    return std::nullopt;
}

void TVexaRDSMainForm::NoteWebChange(const WebCaller& caller) {
    // An empty user name comes from a session opened without a login and is logged as a local
    // user.
    WriteLog("Changed from the web page by " +
             (caller.user.isEmpty() ? std::string("a local user") : caller.user.toStdString()) +
             " at " + caller.address.toStdString() + ".");
}

WebReply TVexaRDSMainForm::ApplyTextChange(const TextChange& change, const WebCaller& caller) {
    if (std::optional<WebReply> refused = WebChangeRefused(caller)) {
        return *refused;
    }
    // The tab shows the change, and its OK path takes it from there.
    FillTextTab(change);
    TextLanguageScope language(caller.language);
    // The log line is written only when the OK path asks for confirmation; the caller is captured
    // by reference, which is safe because the callback only runs inside AcceptTextTab.
    WebAnswers answers(language, [this, &caller] { NoteWebChange(caller); });
    FWebPrompts = &answers;
    const auto back = qScopeGuard([this] { FWebPrompts = nullptr; });
    if (!AcceptTextTab()) {
        // The scope is ended before the tab is reset, so the form is refilled from FTxtOptions in
        // the windows' language and the refused values do not stay visible.
        language.End();
        TxtOptionsToForm(FTxtOptions, true);
        return {409, Refusal(answers.refusal)};
    }
    return {200, QJsonObject{{"ok", true}}};
}

WebReply TVexaRDSMainForm::ApplyStationChange(const StationChange& change,
                                              const WebCaller& caller) {
    if (std::optional<WebReply> refused = WebChangeRefused(caller)) {
        return *refused;
    }
    FillStationTab(change);
    TextLanguageScope language(caller.language);
    WebAnswers answers(language, [this, &caller] { NoteWebChange(caller); });
    FWebPrompts = &answers;
    const auto back = qScopeGuard([this] { FWebPrompts = nullptr; });
    // AcceptStationTab is the tab's OK path; on refusal the tab is refilled from FAdvOptions, so
    // the refused values are not left in the form.
    if (!AcceptStationTab()) {
        // Past the checks above only the PI is refused.
        language.End();
        AdvOptionsToForm(FAdvOptions);
        return {400, Refusal(answers.refusal, QStringLiteral("pi"))};
    }
    return {200, QJsonObject{{"ok", true}}};
}

void TVexaRDSMainForm::FillTextTab(const TextChange& change) {
    const int mode = change.dynamic ? kDynamicTextMode : kStaticTextMode;
    // The layout is switched only when the mode actually changes, and before the fields are
    // filled.
    if (CBoxTextMode->currentIndex() != mode) {
        CBoxTextMode->setCurrentIndex(mode);
        change.dynamic ? ShowDynamicTextLayout() : ShowStaticTextLayout();
    }
    if (change.ps) {
        ShowFieldText(EdPS, ToQ(*change.ps), kPsWidth);
    }
    if (change.rt) {
        ShowFieldText(EdRT, ToQ(*change.rt), kRtWidth);
    }
    if (change.drts) {
        TrkDRTS->setValue(static_cast<int>(*change.drts));
        TrkDRTSChange();
    }
    if (change.text) {
        // In dynamic mode the text goes into the same RT field; it is applied after rt, so it
        // would win if both were set.
        ShowFieldText(EdRT, ToQ(*change.text), kRtWidth);
    }
    if (change.scroll) {
        CBoxScrollTextMode->setCurrentIndex(*change.scroll);
    }
    const auto select = [](QComboBox* box, const std::optional<int64_t>& value) {
        if (value) {
            // Values are matched against the box's item texts; a value that is not among them
            // gives index -1, which leaves the box with no selection.
            box->setCurrentIndex(box->findText(QString::number(*value), Qt::MatchExactly));
        }
    };
    select(CBoxSecsPerBlock, change.secsPerBlock);
    select(CBoxCharsPerBlock, change.charsPerBlock);
    // Runs the scroll checkbox handler whatever was changed, so the tab's dependent controls
    // follow the new values.
    ChkScrollTextClick();
}

void TVexaRDSMainForm::FillStationTab(const StationChange& change) {
    if (change.pi) {
        ShowFieldText(EdAdvPI, QString::fromStdString(*change.pi), kPiFieldLength);
    }
    // Unlike the text tab, these values are used directly as item indexes, with no lookup by text.
    const auto pick = [](QComboBox* box, const std::optional<int64_t>& value) {
        if (value) {
            box->setCurrentIndex(static_cast<int>(*value));
        }
    };
    pick(CBoxAdvPTY, change.pty);
    pick(CBoxAdvMS, change.ms);
    pick(CBoxAdvDI, change.di);
    if (change.tp) {
        ChkAdvTP->setChecked(*change.tp);
    }
    if (change.ta) {
        ChkAdvTA->setChecked(*change.ta);
    }
    if (change.af) {
        // The list given is the whole list: the slots after it are not used.
        for (int n = 0; n < kAfCount; ++n) {
            const auto index = static_cast<size_t>(n);
            // Slots past the given list, and frequencies AfTenths cannot convert, become 0 tenths.
            // Given two frequencies, the first two slots are set and every later slot is set to
            // the entry whose data is 0.
            const int tenths =
                index < change.af->size() ? AfTenths((*change.af)[index]).value_or(0) : 0;
            CBoxAdvAF[n]->setCurrentIndex(CBoxAdvAF[n]->findData(tenths));
        }
    }
}

void TVexaRDSMainForm::WebNowPlaying(const QByteArray& text, const WebCaller& caller,
                                     WebDone done) {
    // From the event loop, outside the server's handling (and its language): the tab's
    // status line takes the text in the windows' language.
    QTimer::singleShot(0, this,
                       [this, text, caller, done] { TakeWebNowPlaying(text, caller, done); });
}

void TVexaRDSMainForm::TakeWebNowPlaying(const QByteArray& text, const WebCaller& caller,
                                         const WebDone& done) {
    QString refusal;
    {
        // The refusal is read in the caller's language inside its own block, so the scope has
        // ended before NowPlaying updates the tab in the windows' language.
        const TextLanguageScope language(caller.language);
        refusal = NowPlayingRefusal();
    }
    // Taken or refused as any now-playing line, logged and counted.
    (void)NowPlaying(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                     NowPlayingOrigin::Web, caller.address);
    done(refusal.isEmpty() ? WebReply{200, QJsonObject{{"ok", true}}}
                           : WebReply{409, Refusal(refusal)});
}

QString TVexaRDSMainForm::TakeWebPasswordHash(const std::string& hash) {
    // Accepts only an argon2id hash string of at most 256 characters with no carriage return or
    // line feed; anything else is refused without touching the options.
    if (!hash.starts_with("$argon2id$") || hash.size() > 256 ||
        hash.find_first_of("\r\n") != std::string::npos) {
        return Tr("el resumen de la contraseña no es válido.");
    }
    FWebOptions.PasswordHash = hash;
    // SaveSettings reports no result, so a failed save is detected by a change in the failure
    // counter. The new hash stays applied either way.
    const uint64_t failuresBefore = FCounters.saveFailures;
    SaveSettings();
    ApplyWebOptions();
    WriteLog("Web page password changed from the command line.");
    if (FCounters.saveFailures != failuresBefore) {
        return Tr(
            "la copia en marcha ya usa la contraseña nueva, pero no pudo guardarla en el "
            "archivo de configuración.");
    }
    return {};
}
