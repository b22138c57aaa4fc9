/*
 * Runs the main window: it fills in missing seams, builds the widgets, adopts the serial port and
 * connects each signal through Wire to a named handler. FormCreate then resets the window's state,
 * loads settings into the forms, writes the first log lines and starts the timer. SetEditState
 * switches each tab between viewing and editing, and MayEdit and MaySave check the device before a
 * change. Closing goes through closeEvent and FormCloseQuery, and teardown through FormDestroy.
 * RunTransfer locks the window and the timer around a progress overlay.
 */
#include "app/MainUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <type_traits>

#include "app/Application.h"
#include "app/Language.h"
#include "app/ProgressUnit.h"
#include "app/QtText.h"
#include "app/Widgets.h"
#include "device/domain/SerialSettings.h"
#include "settings/domain/SettingsStore.h"
#include "web/StatusBoard.h"
#include "web/WebBridge.h"

namespace {

// Each seam that is still unset gets a default. Prompts come from the console only when the window
// runs windowless; otherwise they come from widgets.
MainFormSeams WithDefaults(MainFormSeams seams) {
    if (!seams.clock)
        seams.clock = std::make_shared<SystemClock>();
    if (!seams.prompts && seams.windowless)
        seams.prompts = std::make_shared<ConsolePrompts>();
    if (!seams.prompts)
        seams.prompts = std::make_shared<WidgetPrompts>();
    if (seams.executablePath.isEmpty())
        seams.executablePath = QStringLiteral("vexa-rds");
    if (!seams.trayAvailable)
        seams.trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    return seams;
}

// A key that types a character into a field (not navigation, editing or a shortcut).
bool IsTypedCharacter(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            return !key.text().isEmpty() &&
                   !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

// FormCreate writes this line first, setting each run apart in the log.
constexpr const char* kLogSeparator = "-------------------------------------------------------";

}  // namespace

template <typename Sender, typename Signal, typename Handler>
void TVexaRDSMainForm::Wire(Sender* sender, Signal signal, Handler handler) {
    // Qt tries the slot with fewer and fewer of the signal's arguments to count them,
    // and clang compiles the body for each try: a try that fits neither form must
    // still compile, so it does nothing (Qt then connects with the form that fits).
    connect(sender, signal, this, [handler](auto&&... args) {
        // The handler gets the signal's arguments when it accepts them, or no arguments when it
        // takes none. Either way it runs inside RunGuarded.
        if constexpr (std::is_invocable_v<Handler, decltype(args)...>) {
            RunGuarded([&] { handler(args...); });
        } else if constexpr (std::is_invocable_v<Handler>) {
            RunGuarded([&] { handler(); });
        }
    });
}

// clock_ and prompts_ refer to objects held by seams_, which WithDefaults has already made
// non-null.
TVexaRDSMainForm::TVexaRDSMainForm(MainFormSeams seams, QWidget* parent)
    : QMainWindow(parent),
      seams_(WithDefaults(std::move(seams))),
      clock_(*seams_.clock),
      prompts_(*seams_.prompts) {
    // The widgets must exist before any Wire call below connects them.
    BuildUi();
    // Whether injected or created here, the port is reparented to the window, so it lives and dies
    // with the window.
    Port = seams_.port != nullptr ? seams_.port : new ComPort(this);
    Port->setParent(this);
    Port->setObjectName(QStringLiteral("ComPort"));
    // The destructor clears this sink again.
    SetUnhandledErrorSink([this](const QString& message) { prompts_.Error(this, message); });

    Wire(BtnConnect, &QPushButton::clicked, [this] { BtnConnectClick(); });
    Wire(BtnOptions, &QPushButton::clicked, [this] { BtnOptionsClick(); });
    Wire(ImgAbout, &ClickableLabel::clicked, [this] { ImgAboutClick(); });
    // F1 opens the about window; Escape cancels the edit in progress on the page shown,
    // as its "Cancelar" does.
    Wire(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated,
         [this] { ImgAboutClick(); });
    // Only the page being edited shows an enabled Cancel. The first one found is clicked and the
    // loop stops.
    Wire(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, [this] {
        for (QPushButton* cancel : {BtnTxtCancel, BtnAdvCancel, BtnSchedCancel}) {
            if (cancel->isVisible() && cancel->isEnabled()) {
                cancel->click();
                return;
            }
        }
    });
    Wire(Port, &ComPort::AfterOpen, [this] { ComPortAfterOpen(); });
    Wire(Port, &ComPort::AfterClose, [this] { ComPortAfterClose(); });
    Wire(Port, &ComPort::RxChar, [this](int count) { ComPortRxChar(count); });
    Wire(Port, &ComPort::PortLost, [this](const QString& m) { ComPortLost(m); });
    Wire(Port, &ComPort::PortBack, [this](qint64 waitedMs) { ComPortBack(waitedMs); });
    Wire(MainTimer, &QTimer::timeout, [this] { MainTimerTimer(); });
    Wire(MnuRestoreApp, &QAction::triggered, [this] { MnuRestoreAppClick(); });
    Wire(MnuAbbout, &QAction::triggered, [this] { MnuAbboutClick(); });
    Wire(MnuExit, &QAction::triggered, [this] { MnuExitClick(); });
    // Only a single click and a double click are handled; other activation reasons do nothing.
    Wire(TrayIcon1, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
        if (r == QSystemTrayIcon::DoubleClick)
            TrayIcon1DblClick();
    });

    Wire(BtnTxtEdit, &QPushButton::clicked, [this] { BtnTxtEditClick(); });
    Wire(BtnTxtOk, &QPushButton::clicked, [this] { BtnTxtOkClick(); });
    Wire(BtnTxtCancel, &QPushButton::clicked, [this] { BtnTxtCancelClick(); });
    Wire(BtnTxtReadFromRDS, &QPushButton::clicked, [this] { BtnTxtReadFromRDSClick(); });
    // activated fires only on a user's choice, not when code sets the index. A change in seconds
    // per block goes to the same handler as the scroll mode.
    Wire(CBoxTextMode, &QComboBox::activated, [this] { CBoxTextModeChange(); });
    Wire(CBoxScrollTextMode, &QComboBox::activated, [this] { CBoxScrollTextModeChange(); });
    Wire(CBoxSecsPerBlock, &QComboBox::activated, [this] { CBoxScrollTextModeChange(); });
    // toggled also fires when code calls setChecked, so loading the form runs these handlers.
    Wire(ChkScrollText, &QCheckBox::toggled, [this] { ChkScrollTextClick(); });
    Wire(ChkTextFromFile, &QCheckBox::toggled, [this] { ChkTextFromFileClick(); });
    Wire(BtnTextFromFile, &QPushButton::clicked, [this] { BtnTextFromFileClick(); });
    Wire(TrkDRTS, &QSlider::valueChanged, [this] { TrkDRTSChange(); });
    // textEdited fires only on user edits, so the setText inside ForceUpperCase does not fire it
    // again.
    Wire(EdPS, &QLineEdit::textEdited, [this] {
        ForceUpperCase(EdPS);
        KeepTypingLimit(EdPS, kPsWidth);
    });
    Wire(EdRT, &QLineEdit::textEdited, [this] {
        ForceUpperCase(EdRT);
        KeepTypingLimit(EdRT, kRtWidth);
    });

    Wire(BtnAdvEdit, &QPushButton::clicked, [this] { BtnAdvEditClick(); });
    Wire(BtnAdvOk, &QPushButton::clicked, [this] { BtnAdvOkClick(); });
    Wire(BtnAdvCancel, &QPushButton::clicked, [this] { BtnAdvCancelClick(); });
    Wire(BtnAdvReadFromRDS, &QPushButton::clicked, [this] { BtnAdvReadFromRDSClick(); });
    Wire(BtnAdvRestoreDefault, &QPushButton::clicked, [this] { BtnAdvRestoreDefaultClick(); });
    // Edits such as a paste are held to kPiPasteLength, while single typed keys pass through
    // eventFilter to EdAdvPIKeyPress.
    Wire(EdAdvPI, &QLineEdit::textEdited, [this] {
        ForceUpperCase(EdAdvPI);
        KeepTypingLimit(EdAdvPI, kPiPasteLength);
    });
    EdAdvPI->installEventFilter(this);
    EdAdvPI->setProperty("typingLimit", kPiFieldLength);

    WireScheduleTab();
    Wire(BtnTestSend, &QPushButton::clicked, [this] { BtnTestSendClick(); });
    EdTestCmd->installEventFilter(this);
    WireNowPlaying();
    WireWeb();

    // All signals are wired by now, so the values FormCreate loads into the widgets already reach
    // their handlers.
    FormCreate();
    if (const FileResult<> check = CheckSettingsSave(IniPath()); !check) {
        ReportSettingsNotSaved(IniPath(), check);
    }
    // Looking for a tray host takes a while on some desktops: after the window is up.
    QTimer::singleShot(0, this, [this] { TrayIcon1->show(); });
}

// The web side stops first, then the port is detached and closed, and the error sink is cleared
// last.
TVexaRDSMainForm::~TVexaRDSMainForm() {
    StopWeb();
    FormDestroy();
    SetUnhandledErrorSink(nullptr);
}

// The runtime flags are reset before LoadSettings, so a setting it reads, such as FDebugMode,
// overrides the reset value. The timer starts last, after the port is reopened.
void TVexaRDSMainForm::FormCreate() {
    ShowCopyName();
    FSessionEnding = false;
    FTimerBusy = false;
    FEditing = false;
    FDebugMode = false;
    FLogDir = Places().logFolder.string();
    FDevicePresent = false;
    FSyncPending = false;
    FLastPollTime = 0;
    FRxBuffer.clear();
    FAwaitingReply = false;
    FLastBlockTime = 0;
    FBlockIndex = 0;
    FLastFileCheck = 0;
    FTextFileWatch.Forget();
    FFileText.clear();
    FLastSentText.clear();

    InitTxtOptions(FTxtOptions);
    InitAdvOptions(FAdvOptions);
    FillAFLists();
    SetEditState(false, false);
    LblRDSStatePS->clear();
    LblRDSStateRT1->clear();
    LblRDSStateRT2->clear();
    LoadSettings();
    PageControl1->setCurrentIndex(0);
    // The command test tab is shown only when the loaded settings turn debug mode on.
    PageControl1->setTabVisible(PageControl1->indexOf(TBTest), FDebugMode);
    TxtOptionsToForm(FTxtOptions, true);
    AdvOptionsToForm(FAdvOptions);
    ScheduleToForm();

    WriteLog(kLogSeparator);
    WriteLog("Application started v" + GetVersionString() + ".");
    WriteLog(SerialDisplayLine(Port->Settings()));
    ApplyTextSources();
    ApplyWebOptions();
    StartOnAir();

    ReopenAtStartup();
    MainTimer->start();
}

// canClose starts true, so the window closes unless FormCloseQuery sets it to false. Accepting the
// close quits the whole application, not just the window.
void TVexaRDSMainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    RunGuarded([&] { FormCloseQuery(canClose); });
    if (canClose) {
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

// With no copy name the title is just the program name; otherwise it is the program name, a dash
// and the copy name. The tray tooltip follows the title.
void TVexaRDSMainForm::ShowCopyName() {
    const std::string copy = CopyName(Places());
    const QString title =
        copy.empty() ? ProgramName()
                     : ProgramName() + QStringLiteral(" \u2014 ") + QString::fromStdString(copy);
    setWindowTitle(title);
    TrayIcon1->setToolTip(title);
}

// The question is asked only when the port is connected or waiting and no session end is under
// way.
void TVexaRDSMainForm::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (!FSessionEnding && (Port->Connected() || Port->Waiting())) {
        canClose = prompts_.Confirm(
            this, Tr("%1 está iniciado y conectado al dispositivo RDS ¿Está seguro "
                     "de que desea cerrarlo?")
                      .arg(ProgramName()));
    }
}

void TVexaRDSMainForm::FormDestroy() {
    FTimerBusy = true;  // for good: no tick may run during teardown
    // Detached first, so closing here leaves "Connected" as it was for the next start.
    disconnect(Port, nullptr, this, nullptr);
    MainTimer->stop();
    try {
        if (Port->Connected()) {
            Port->Close();
        }
    } catch (...) {
        // The window is going away: a port that fails to close has nobody left to tell,
        // and the system closes the descriptor with the process.
    }
}

// The flag is set before close() so FormCloseQuery does not stop to ask.
void TVexaRDSMainForm::EndSession() {
    FSessionEnding = true;
    close();
}

void TVexaRDSMainForm::MnuExitClick() {
    close();
}

// Only a changed text is set, printed when windowless and emitted, so repeated calls with the same
// status do nothing.
void TVexaRDSMainForm::SetStatus(const QString& text) {
    if (StatusText1->text() != text) {
        StatusText1->setText(text);
        TellWithoutWindow(text);
        emit StatusLineChanged(text);
    }
}

void TVexaRDSMainForm::TellWithoutWindow(const QString& text) const {
    if (seams_.windowless) {
        ConsoleLine(text);
    }
}

QString TVexaRDSMainForm::StatusText() const {
    return StatusText1->text();
}

// Enables or disables the direct children of each tab, except labels, plain bevels and the widgets
// in keep. Then the buttons are swapped: while a tab is edited, Edit is hidden and OK and Cancel
// show at Edit's height. The schedule tab is always reset to viewing.
void TVexaRDSMainForm::SetEditState(bool textTabEditing, bool stationTabEditing) {
    const QList<QWidget*> keep = {BtnTxtEdit,     BtnTxtOk,      BtnTxtCancel, BtnAdvEdit,
                                  BtnAdvOk,       BtnAdvCancel,  ImgRDSState,  LblRDSStatePS,
                                  LblRDSStateRT1, LblRDSStateRT2};
    auto setInputs = [&](QWidget* tab, bool enabled) {
        for (QWidget* w : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only an exact QFrame counts as a bevel. QFrame subclasses, such as the log's
            // QPlainTextEdit, are still switched, and QLabel is matched separately.
            const bool isLabelOrBevel = qobject_cast<QLabel*>(w) != nullptr ||
                                        (qobject_cast<QFrame*>(w) != nullptr &&
                                         w->metaObject() == &QFrame::staticMetaObject);
            if (!isLabelOrBevel && !keep.contains(w)) {
                w->setEnabled(enabled);
            }
        }
    };
    setInputs(TBBasic, textTabEditing);
    // These handlers run after the bulk switch so each can disable the inputs that its checkbox
    // leaves unused.
    ChkTextFromFileClick();
    ChkTextFromNetworkClick();
    ChkScrollTextClick();
    setInputs(TBAdvanced, stationTabEditing);

    BtnTxtEdit->setEnabled(!textTabEditing);
    BtnTxtOk->setEnabled(textTabEditing);
    BtnTxtCancel->setEnabled(textTabEditing);
    BtnAdvEdit->setEnabled(!stationTabEditing);
    BtnAdvOk->setEnabled(stationTabEditing);
    BtnAdvCancel->setEnabled(stationTabEditing);
    for (QPushButton* b :
         {BtnTxtEdit, BtnTxtOk, BtnTxtCancel, BtnAdvEdit, BtnAdvOk, BtnAdvCancel}) {
        // Visibility follows enablement, so only the buttons that can act are shown.
        b->setVisible(b->isEnabled());
    }
    // Cancel takes the place of Edit, OK sits to its left.
    for (QPushButton* b : {BtnTxtOk, BtnTxtCancel}) {
        b->move(b->x(), BtnTxtEdit->y());
        // Moved tells the anchor layout about the new position, so later resizes start from it.
        TextTabAnchors->Moved(b);
    }
    for (QPushButton* b : {BtnAdvOk, BtnAdvCancel}) {
        b->move(b->x(), BtnAdvEdit->y());
        StationTabAnchors->Moved(b);
    }
    // Only its own "Editar" opens the schedule tab; anything else leaves it, unsaved.
    BtnSchedEdit->setEnabled(true);
    BtnSchedEdit->setVisible(true);
    for (QPushButton* b : {BtnSchedOk, BtnSchedCancel}) {
        b->setEnabled(false);
        b->setVisible(false);
    }
    // Reloading the schedule tab drops any unsaved schedule edits.
    ScheduleToForm();
}

void TVexaRDSMainForm::LeaveEditing() {
    SetEditState(false, false);
    FEditing = false;
}

// The connection is checked before the device, so at most one warning appears: the first check
// that fails.
bool TVexaRDSMainForm::DeviceReachable(const QString& notConnected, const QString& notPresent) {
    if (!Port->Connected()) {
        Asker().Warning(this, notConnected);
        return false;
    }
    if (!FDevicePresent) {
        Asker().Warning(this, notPresent);
        return false;
    }
    return true;
}

bool TVexaRDSMainForm::MayEdit() {
    return DeviceReachable(Tr("No se ha conectado todavía al dispositivo RDS, por "
                              "lo que no puede editar su configuración."),
                           Tr("No se ha detectado un dispositivo RDS conectado al "
                              "equipo, por lo que no puede editar su "
                              "configuración."));
}

bool TVexaRDSMainForm::MaySave() {
    return DeviceReachable(Tr("No se ha conectado todavía al dispositivo RDS, por "
                              "lo que la configuración no puede ser guardada."),
                           Tr("No se ha detectado un dispositivo RDS conectado al "
                              "equipo, por lo que la configuración no puede ser "
                              "guardada."));
}

// If the device cannot be reached, the user is not asked to confirm.
bool TVexaRDSMainForm::MaySaveConfirmed() {
    return MaySave() &&
           Asker().Confirm(this, Tr("¿Desea guardar los cambios y actualizar el dispositivo RDS?"));
}

// The field changes only when uppercasing alters the text. The cursor stays where the user left
// it, and the text is cut to the field's maxLength.
void TVexaRDSMainForm::ForceUpperCase(QLineEdit* edit) {
    const QString upper = edit->text().toUpper();
    if (upper != edit->text()) {
        const int cursor = edit->cursorPosition();
        edit->setText(upper.left(edit->maxLength()));
        edit->setCursorPosition(cursor);
    }
}

// Every key press in the command field is offered to its handler; in the PI field only typed
// characters are. A swallowed key stops there, and everything else goes to QMainWindow.
bool TVexaRDSMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool swallowed = false;
        if (watched == EdTestCmd) {
            RunGuarded([&] { swallowed = EdTestCmdKeyPress(key->key()); });
        } else if (watched == EdAdvPI && IsTypedCharacter(*key)) {
            RunGuarded([&] { swallowed = EdAdvPIKeyPress(key->text()); });
        }
        if (swallowed) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The window is disabled and FTimerBusy is set while the body runs. The scope guard restores
// FTimerBusy to its value on entry, re-enables the window, closes the overlay and logs the closing
// line, even if the body throws. Restoring the entry value keeps a transfer from clearing the busy
// flag of an enclosing one.
void TVexaRDSMainForm::RunTransfer(const char* openingLine, const QString& caption, int steps,
                                   const char* closingLine,
                                   const std::function<void(TProgressForm&)>& body) {
    WriteLog(openingLine);
    auto overlay = std::make_unique<TProgressForm>(this);
    const bool busyOnEntry = FTimerBusy;
    setEnabled(false);
    FTimerBusy = true;
    const auto finish = qScopeGuard([&] {
        FTimerBusy = busyOnEntry;
        setEnabled(true);
        overlay.reset();
        WriteLog(closingLine);
    });
    overlay->ShowProgress(caption, steps);
    body(*overlay);
}
