// The shell of the main window: start-up, close, session end, destruction, the error
// box for escaping exceptions, the status line, edit locking and the transfer frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "app/ProgressUnit.h"
#include "tests/support/Harness.h"
#include "tests/support/QtTry.h"

namespace {

// The separator line that opens the log on each start; the debug start-up test expects it as the
// first log text.
constexpr const char* kSeparator = "-------------------------------------------------------";
// The exact wording the close confirmation must carry; it is compared whole against the first
// question the prompts stub recorded.
const QString kCloseQuestion = QStringLiteral(
    "Vexa RDS está iniciado y conectado al dispositivo RDS ¿Está seguro de que desea cerrarlo?");

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The texts of the log lines, without their "HH:nn:ss.zzz: " stamps.
std::vector<std::string> LogTexts(const std::string& log) {
    // Length of an "HH:nn:ss.zzz: " stamp: 2+1+2+1+2+1+3 characters of time plus ": " gives 14.
    constexpr size_t kStampLength = 14;
    std::vector<std::string> texts;
    size_t pos = 0;
    while (pos < log.size()) {
        // With no further "\r\n", end is npos and substr(pos, npos) takes the rest of the log as
        // the last line.
        const size_t end = log.find("\r\n", pos);
        const std::string line = log.substr(pos, end == std::string::npos ? end : end - pos);
        // Lines shorter than a stamp are kept whole instead of cut, so substr never gets a start
        // past the end.
        texts.push_back(line.size() >= kStampLength ? line.substr(kStampLength) : line);
        if (end == std::string::npos) {
            break;
        }
        // Skip both characters of "\r\n". A log ending in "\r\n" leaves pos equal to size, so no
        // empty last entry is added.
        pos = end + 2;
    }
    return texts;
}

// indexOf gives the tab's position in PageControl1. isTabVisible is asked about that position,
// because a hidden tab still keeps its page in the widget.
bool TabVisible(MainFormTestAccess& a, const char* tabName) {
    auto* tabs = a.Find<QTabWidget>("PageControl1");
    return tabs->isTabVisible(tabs->indexOf(a.Find(tabName)));
}

// --- start-up -----------------------------------------------------------------------

TEST(ShellStartUp, FreshStartWithoutSettingsFileUsesDefaultsAndTouchesNothing) {
    // The default harness starts with no settings file, as the empty ReadIni below shows.
    FormHarness h;
    MainFormTestAccess& a = *h.access;

    // Port settings must equal a value-initialised SerialSettings, which holds the defaults.
    EXPECT_EQ(a.Port().Settings(), SerialSettings{});
    EXPECT_FALSE(h.port->Connected());
    EXPECT_EQ(a.TxtOptions().TextMode, 0);
    EXPECT_FALSE(a.DebugMode());
    EXPECT_EQ(a.Status(), QStringLiteral("Sistema detenido"));
    EXPECT_EQ(a.Find<QPushButton>("BtnConnect")->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(a.Find<QTabWidget>("PageControl1")->currentWidget(), a.Find("TBBasic"));
    EXPECT_FALSE(TabVisible(a, "TBTest"));
    // Static layout: the PS row is shown, the file and scroll rows are not.
    QWidget* form = h.form.get();
    // isVisibleTo(form) checks the layout relative to the form, so these checks hold even though
    // the form was never shown.
    EXPECT_TRUE(a.Find("EdPS")->isVisibleTo(form));
    EXPECT_FALSE(a.Find("ChkTextFromFile")->isVisibleTo(form));
    EXPECT_FALSE(a.Find("ChkScrollText")->isVisibleTo(form));
    EXPECT_EQ(a.Find<QComboBox>("CBoxTextMode")->currentIndex(), 0);
    // Neither tab editing.
    EXPECT_TRUE(a.Find("BtnTxtEdit")->isVisibleTo(form));
    // Both tabs are out of edit mode, so their fields start disabled.
    EXPECT_FALSE(a.Find("EdPS")->isEnabled());
    EXPECT_FALSE(a.Find("EdAdvPI")->isEnabled());

    EXPECT_TRUE(h.ReadIni().empty()) << "a start without a file writes none";
    EXPECT_FALSE(QFileInfo::exists(h.Path(QStringLiteral("Logs"))));
    EXPECT_TRUE(a.Find<QPlainTextEdit>("LogMemo")->toPlainText().isEmpty());
}

TEST(ShellStartUp, DebugModeShowsTheConsoleAndLogsTheStartInOrder) {
    // kDebugIni turns on debug mode, which shows the TBTest console and writes the log.
    FormHarness h(kDebugIni);
    MainFormTestAccess& a = *h.access;

    EXPECT_TRUE(TabVisible(a, "TBTest"));
    const std::vector<std::string> texts = LogTexts(h.ReadLogs());
    // Nothing is asked of the encoder before the port is open.
    const std::vector<std::string> expected = {
        kSeparator,
        "Application started v" + TVexaRDSMainForm::GetVersionString() + ".",
        "   Serial port: ttyS0, 9600, 8, None, 1, None.",
    };
    // Checked first so that the three-element slice below never runs past the end of texts.
    ASSERT_GE(texts.size(), expected.size());
    // Only the first three log texts are fixed; any lines after them may vary.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), expected);
    // No write reaches the encoder before the port is open, so no write failure is logged.
    EXPECT_FALSE(Contains(h.ReadLogs(), "Error writing on COM port")) << h.ReadLogs();
    EXPECT_FALSE(TVexaRDSMainForm::GetVersionString().empty());
    // Debug mode is off while the file is being read: its own line never shows.
    EXPECT_FALSE(Contains(h.ReadLogs(), "Loading information from"));
}

// connectedAfterwards is the Connected= value the settings file must hold after start-up; status
// is the expected status-line text.
struct ReconnectCase {
    const char* name;
    bool opens;
    const char* connectedAfterwards;
    const char* status;
};

class ShellReconnect : public ::testing::TestWithParam<ReconnectCase> {};

TEST_P(ShellReconnect, PortOpenAtLastExitIsReopenedSilently) {
    const ReconnectCase& c = GetParam();
    // Connected=1 makes start-up try to reopen the port. Creation is deferred so that preparePort
    // can be set before the form exists.
    FormHarness h(std::string(kDebugIni) + "Connected=1\r\n", /*create=*/false);
    // Set before Create, so the scripted port fails its open in the case that does not open.
    h.preparePort = [&](ScriptedPort& port) { port.openFails = !c.opens; };
    h.Create();

    EXPECT_EQ(h.port->Connected(), c.opens);
    // The reopen is silent: no error box appears whether the open succeeds or fails.
    EXPECT_TRUE(h.prompts->errors.isEmpty())
        << h.prompts->errors.join(QLatin1Char('\n')).toStdString();
    // Connected stays 1 even when the open fails.
    EXPECT_TRUE(Contains(h.ReadIni(), std::string("Connected=") + c.connectedAfterwards + "\r\n"))
        << h.ReadIni();
    EXPECT_EQ(h.access->Status().toStdString(), c.status);
    const std::string log = h.ReadLogs();
    EXPECT_TRUE(Contains(log, ": Openning COM port.\r\n"));
    EXPECT_EQ(Contains(log, ": COM port open.\r\n"), c.opens);
    // Whether the port opens or not, nothing was written to it while it was closed.
    EXPECT_FALSE(Contains(log, "Error writing on COM port")) << log;
    // If the port never opened, find returns npos and substr keeps the whole log. Either way no
    // command line may come before the open.
    EXPECT_FALSE(Contains(log.substr(0, log.find("COM port open.")), "from command")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellReconnect,
    ::testing::Values(ReconnectCase{"Opens", true, "1", "Inicializando dispositivo..."},
                      // Only "Desconectar" clears it: the next start tries again.
                      ReconnectCase{"AdapterGone", false, "1", "Sistema detenido"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- close, session end, destruction -------------------------------------------------

struct CloseCase {
    // portOpen opens the port before closing. answerYes is the reply queued for a question. asked
    // says whether the question must appear. closes says whether the window must go.
    const char* name;
    bool portOpen;
    bool answerYes;
    bool asked;
    bool closes;
};

class ShellClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ShellClose, ClosingWithThePortOpenAsksFirst) {
    const CloseCase& c = GetParam();
    FormHarness h;
    // Shown, so that isVisible after close() tells whether the close went through.
    h.form->show();
    if (c.portOpen) {
        h.port->Open();
    }
    // The answer is queued in every case; when the port is closed no question is asked and it
    // stays unused.
    h.prompts->answers.push_back(c.answerYes);

    h.form->close();

    EXPECT_EQ(h.prompts->confirmations.size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(h.prompts->confirmations.front(), kCloseQuestion);
    }
    // A refused close leaves the window visible.
    EXPECT_EQ(h.form->isVisible(), !c.closes);
    // Whatever happens to the window, the port stays as it was.
    EXPECT_EQ(h.port->Connected(), c.portOpen) << "closing the window is not disconnecting";
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellClose,
                         ::testing::Values(CloseCase{"PortOpenYes", true, true, true, true},
                                           CloseCase{"PortOpenNo", true, false, true, false},
                                           CloseCase{"PortClosed", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShellSessionEnd, EndingTheSessionClosesWithoutAskingAndKeepsConnected) {
    FormHarness h(kDebugIni);
    h.form->show();
    h.port->Open();

    // A session end closes without the confirmation a plain close asks for.
    h.form->EndSession();

    EXPECT_TRUE(h.prompts->confirmations.isEmpty());
    EXPECT_FALSE(h.form->isVisible());
    // access refers to the form, so it is dropped first. Destroying the form is what writes the
    // settings file checked below.
    h.access.reset();
    h.form.reset();
    EXPECT_TRUE(Contains(h.ReadIni(), "Connected=1\r\n"));
}

struct DestroyCase {
    const char* name;
    // disconnectFirst clicks the connect button a second time to disconnect. connected is the
    // Connected= value expected once the form is gone.
    bool disconnectFirst;
    const char* connected;
};

class ShellDestroy : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(ShellDestroy, DestructionClosesThePortQuietlyAndLeavesConnectedAsItWas) {
    const DestroyCase& c = GetParam();
    FormHarness h(kDebugIni);
    auto* connect = h.access->Find<QPushButton>("BtnConnect");
    // The first click connects, and the same button then disconnects.
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_TRUE(h.port->Connected());
    if (c.disconnectFirst) {
        QTest::mouseClick(connect, Qt::LeftButton);
    }
    // The spy is made after the clicks, so only a close done during destruction is counted.
    QSignalSpy closed(h.port, &ComPort::AfterClose);
    // Snapshot of the log, compared whole after destruction.
    const std::string logBefore = h.ReadLogs();

    h.access.reset();
    h.form.reset();

    // When the port is already closed, destruction does not close it again.
    EXPECT_EQ(closed.count(), c.disconnectFirst ? 0 : 1) << "the port is closed on the way out";
    EXPECT_TRUE(Contains(h.ReadIni(), std::string("Connected=") + c.connected + "\r\n"));
    EXPECT_EQ(h.ReadLogs(), logBefore) << "the detached handlers log nothing";
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellDestroy,
                         ::testing::Values(DestroyCase{"QuitWithPortOpen", false, "1"},
                                           DestroyCase{"QuitAfterDisconnect", true, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- an exception that escapes a handler ----------------------------------------------

class ShellErrors : public ::testing::Test {
protected:
    // Members initialise in declaration order: h is built before a binds to *h.access, so this
    // order must stay.
    FormHarness h{kDebugIni};
    MainFormTestAccess& a = *h.access;
    const std::string kWriteFailure = "Error al escribir en el puerto serie: fallo simulado";

    // From here on, every write to the port throws PortError carrying kWriteFailure. The lambda
    // captures this, so it needs the fixture alive.
    void BreakWrites() {
        h.port->responder = [this](const std::string&) -> std::string {
            throw PortError(kWriteFailure);
        };
    }
};

TEST_F(ShellErrors, FailingWriteFromTheConsoleBecomesOneErrorBoxAndTheProgramGoesOn) {
    h.ConnectAndPoll();
    // Kept so the working responder can be put back after the failure.
    const auto normal = h.port->responder;
    BreakWrites();

    QTest::mouseClick(a.Find<QPushButton>("BtnTestSend"), Qt::LeftButton);

    // The escaping exception becomes exactly one error box whose text is the exception's message.
    ASSERT_EQ(h.prompts->errors.size(), 1);
    EXPECT_EQ(h.prompts->errors.front().toStdString(), kWriteFailure);

    // With writes working again, one click sends exactly one more command and adds no second error
    // box.
    h.port->responder = normal;
    const size_t sent = h.port->written.size();
    QTest::mouseClick(a.Find<QPushButton>("BtnTestSend"), Qt::LeftButton);
    EXPECT_EQ(h.port->written.size(), sent + 1);
    EXPECT_EQ(h.prompts->errors.size(), 1);
}

TEST_F(ShellErrors, FailingTransferGivesOneErrorBoxAndRestoresTheWindow) {
    h.ConnectAndPoll();
    // Entering text edit mode enables BtnTxtReadFromRDS, which starts the transfer below.
    QTest::mouseClick(a.Find<QPushButton>("BtnTxtEdit"), Qt::LeftButton);
    ASSERT_TRUE(a.Editing());
    const auto normal = h.port->responder;
    BreakWrites();

    QTest::mouseClick(a.Find<QPushButton>("BtnTxtReadFromRDS"), Qt::LeftButton);

    ASSERT_EQ(h.prompts->errors.size(), 1);
    // After the failed transfer the window is enabled again, the guard is free, the overlay is
    // deleted, and no reply or buffered bytes are left pending.
    EXPECT_TRUE(h.form->isEnabled());
    EXPECT_FALSE(a.TimerBusy());
    EXPECT_TRUE(h.form->findChildren<TProgressForm*>().isEmpty());
    EXPECT_FALSE(a.AwaitingReply());
    EXPECT_TRUE(a.RxBuffer().empty());

    // The next poll runs and finds the device again.
    h.port->responder = normal;
    // LastPollTime returns a reference. Zeroing it makes the poll due on the next Tick.
    a.LastPollTime() = 0;
    a.Tick();
    EXPECT_EQ(a.Status(), QStringLiteral("Dispositivo conectado"));
}

// --- status line and edit locking -----------------------------------------------------

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    // Paint events seen since the filter was installed.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // Returning false lets each paint go on to the label, so counting does not change what is
        // drawn.
        return false;
    }
};

TEST(ShellStatus, SameTextDoesNotRepaintTheStatusBar) {
    FormHarness h;
    h.form->show();
    // Waits until the window is exposed; before that, paints would not happen at all and the zero
    // count below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.form.get()));
    auto* label = h.form->statusBar()->findChild<QLabel*>(QStringLiteral("StatusText1"));
    ASSERT_NE(label, nullptr);
    PaintCounter counter;
    label->installEventFilter(&counter);

    // "Sistema detenido" is already the start-up status, so setting it again must cause no paint.
    // The 50 ms wait gives a pending repaint time to show up.
    h.access->SetStatus(QStringLiteral("Sistema detenido"));
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0);

    h.access->SetStatus(QStringLiteral("Dispositivo conectado"));
    // QTRY_VERIFY keeps processing events until the condition holds or it times out.
    QTRY_VERIFY(counter.paints > 0);
    EXPECT_EQ(label->text(), QStringLiteral("Dispositivo conectado"));
}

TEST(ShellEditState, EditingTheTextTabSwapsItsButtonsAndLeavesTheStationTabAlone) {
    FormHarness h;
    MainFormTestAccess& a = *h.access;

    // The first argument switches the text tab into edit mode and the second leaves the station
    // tab out of it, as the checks below show.
    a.SetEditState(true, false);

    for (const char* name : {"BtnTxtOk", "BtnTxtCancel"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(a.Find(name)->isEnabled());
        EXPECT_FALSE(a.Find(name)->isHidden());
        // Ok and Cancel take the Edit button's row.
        EXPECT_EQ(a.Find(name)->y(), a.Find("BtnTxtEdit")->y());
    }
    EXPECT_TRUE(a.Find("BtnTxtEdit")->isHidden());
    // Cancel takes Edit's place, and Ok sits to its left.
    EXPECT_LT(a.Find("BtnTxtOk")->x(), a.Find("BtnTxtCancel")->x());
    EXPECT_EQ(a.Find("BtnTxtCancel")->x(), a.Find("BtnTxtEdit")->x());
    for (const char* name : {"CBoxTextMode", "EdPS", "EdRT", "TrkDRTS", "BtnTxtReadFromRDS"}) {
        EXPECT_TRUE(a.Find(name)->isEnabled()) << name;
    }
    // The station tab stays locked but can still be opened for editing.
    EXPECT_TRUE(a.Find("BtnAdvEdit")->isEnabled());
    EXPECT_FALSE(a.Find("BtnAdvEdit")->isHidden());
    EXPECT_TRUE(a.Find("BtnAdvOk")->isHidden());
    for (const char* name : {"EdAdvPI", "CBoxAdvPTY", "CBoxAdvAF1", "BtnAdvReadFromRDS"}) {
        EXPECT_FALSE(a.Find(name)->isEnabled()) << name;
    }
    // Labels and the state panel are never locked.
    EXPECT_TRUE(a.Find("LblPS")->isEnabled());
    EXPECT_TRUE(a.Find("LblRDSStatePS")->isEnabled());

    // Leaving edit mode brings back Edit, hides Ok and locks the fields again.
    a.SetEditState(false, false);
    EXPECT_FALSE(a.Find("BtnTxtEdit")->isHidden());
    EXPECT_TRUE(a.Find("BtnTxtOk")->isHidden());
    EXPECT_FALSE(a.Find("EdPS")->isEnabled());
}

// --- the transfer frame and its overlay ---------------------------------------------------

class ShellTransferFrame : public ::testing::TestWithParam<bool> {};

TEST_P(ShellTransferFrame, FailingBodyGivesBackTheGuardEnablesTheWindowAndFreesTheOverlay) {
    const bool busyOnEntry = GetParam();
    FormHarness h;
    MainFormTestAccess& a = *h.access;
    // TimerBusy returns a reference. Setting it first makes the transfer run as it would inside a
    // tick.
    a.TimerBusy() = busyOnEntry;

    bool ranInside = false;
    // The body runs inside the frame and checks the guard, the disabled window and the visible
    // overlay before it throws.
    EXPECT_THROW(a.RunTransfer([&](TProgressForm& overlay) {
        ranInside = true;
        EXPECT_TRUE(a.TimerBusy());
        EXPECT_FALSE(h.form->isEnabled());
        EXPECT_TRUE(overlay.isVisible());
        throw PortError("perdido");
    }),
                 PortError);

    EXPECT_TRUE(ranInside);
    // The guard is given back with its value on entry, so a transfer inside a tick leaves it held.
    EXPECT_EQ(a.TimerBusy(), busyOnEntry);
    EXPECT_TRUE(h.form->isEnabled());
    EXPECT_TRUE(h.form->findChildren<TProgressForm*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellTransferFrame, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InsideATick" : "Alone"; });

// steps is the overlay's step count, step the progress set, and width the expected bar width in
// pixels.
struct BarCase {
    int steps;
    int step;
    int width;
};

class ProgressBar : public ::testing::TestWithParam<BarCase> {};

// The width is step * 392 / steps with integer division: 1*392/15 = 26.13 gives 26, 2*392/15 gives
// 52, 1*392/17 gives 23, and step == steps gives 392.
TEST_P(ProgressBar, BarWidthIsTheStepShareOf392PixelsRoundedDown) {
    QWidget owner;
    TProgressForm overlay(&owner);
    overlay.ShowProgress(QStringLiteral("Escribiendo valores..."), GetParam().steps);
    // Right after ShowProgress, before any step is set, the bar is empty.
    EXPECT_EQ(overlay.BarWidth(), 0);
    overlay.SetProgress(GetParam().step);
    EXPECT_EQ(overlay.BarWidth(), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Shell, ProgressBar,
                         ::testing::Values(BarCase{15, 1, 26}, BarCase{15, 2, 52},
                                           BarCase{15, 15, 392}, BarCase{14, 14, 392},
                                           BarCase{17, 1, 23}));

}  // namespace
