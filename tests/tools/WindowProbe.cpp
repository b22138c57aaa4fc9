// Drives the real main window on an X display, for what an offscreen test cannot see.
//
//   vexa-window-probe screens FOLDER   PNG pictures of the window's main states and its
//                                      schedule tab, at the design size and enlarged, and
//                                      of its dialogs
//   vexa-window-probe tray             minimise to a real notification area and back
//
// The window runs with the test harness: a temporary folder, virtual time and a
// scripted encoder. Exit code 0 when everything went as expected.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "app/AboutUnit.h"
#include "app/Language.h"
#include "app/Seams.h"
#include "device/PortList.h"
#include "onair/OnAirMonitor.h"
#include "settings/OptionsUnit.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tools/rds-modulator/RdsModulator.h"

namespace {

// Failed checks in either mode; main's exit code is 0 only while this stays at zero.
int failures = 0;

// "ok  " and "FAIL" have the same width, so the descriptions line up.
void Check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok)
        ++failures;
}

void Require(const ::testing::AssertionResult& result, const char* what) {
    // The reason is printed, indented, on the line above its FAIL line.
    if (!result)
        std::printf("     %s\n", result.message());
    Check(static_cast<bool>(result), what);
}

// Runs the event loop for a while, or until `done` holds.
bool WaitFor(const std::function<bool()>& done, int ms) {
    // Wall-clock time, not the harness's virtual clock; events are processed in slices of at most
    // 20 ms, and done is asked once more at the end.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

void Pause(int ms) {
    // A condition that never holds, so the full time always passes with the event loop running.
    WaitFor([] { return false; }, ms);
}

// --- screenshots --------------------------------------------------------------------

class Shots {
public:
    explicit Shots(const QString& folder) : folder_(folder) { QDir().mkpath(folder); }
    void Take(QWidget& w, const QString& name) {
        // Gives pending layout and paint events time to run before the picture is taken.
        Pause(100);
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        // grab renders the widget alone, without whatever else lies over it on screen.
        Check(w.grab().save(path), qPrintable(path));
    }
    // The whole screen: an open list is a window of its own.
    void TakeScreen(const QString& name) {
        Pause(100);
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        // Window 0 is the whole screen, so popups that are top-level windows of their own are
        // included.
        Check(QGuiApplication::primaryScreen()->grabWindow(0).save(path), qPrintable(path));
    }

private:
    QString folder_;
};

// The station as the air carries it, into a recording the on-air monitor reads: all as
// the encoder holds it but the name, which somebody changed behind the program's back.
QString AirRecording(const QString& folder) {
    // The PS differs from the "VEXA RDS" that MainStates gives the scripted encoder; the other
    // fields match its values.
    rdsmod::Station air;
    air.pi = 0xE2A1;
    air.ps = "VEXA FM ";
    air.rt = "EL SOL DE LA MANANA - LAS MEJORES CANCIONES DE SIEMPRE EN LA 98.5";
    air.pty = 0;
    air.music = true;
    air.afTenths = {925, 1000};
    rdsmod::GroupSource source(air);
    rdsmod::MpxSettings settings;
    settings.programmeLevel = 0.4;
    // The modulator pulls each RDS group from the source through this callback as it renders.
    rdsmod::MpxModulator modulator(settings, [&source] { return source.Next(); });
    const std::vector<uint8_t> bytes = rdsmod::ToS16(modulator.Render(171000 * 60));
    const QString path = QDir(folder).filePath(QStringLiteral("air.s16"));
    QFile file(path);
    // A failed open is only reported; the path is returned all the same.
    Check(file.open(QIODevice::WriteOnly), "air recording");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Every picture set is taken at both sizes, so layouts can be checked stretched as well as at
// their designed size.
constexpr QSize kDesign(690, 536);
constexpr QSize kEnlarged(1000, 720);

void MainStates(Shots& shots, QSize size, const QString& suffix) {
    // A fresh harness for each size, so both sets start from the same encoder state.
    FormHarness h;
    // The scripted encoder's settings, which the window reads when it connects.
    h.port->values["PS"] = "VEXA RDS";
    h.port->values["TEXT"] = "EL SOL DE LA MANANA - LAS MEJORES CANCIONES DE SIEMPRE EN LA 98.5";
    h.port->values["PI"] = "E2A1";
    h.port->values["AF1"] = "050";
    h.port->values["AF2"] = "125";
    TVexaRDSMainForm& form = *h.form;
    form.show();
    form.resize(size);
    // Lets the shown and resized window settle before it connects.
    Pause(200);
    h.ConnectAndPoll();
    const auto button = [&](const char* name) { return h.access->Find<QPushButton>(name); };
    const auto box = [&](const char* name) { return h.access->Find<QComboBox>(name); };

    shots.Take(form, QStringLiteral("1-static-viewing") + suffix);

    Require(Click(button("BtnTxtEdit")), "text Edit");
    Require(Type(h.access->Find<QLineEdit>("EdPS"), QStringLiteral("radio 1")), "type PS");
    shots.Take(form, QStringLiteral("2-static-editing") + suffix);

    Require(Pick(box("CBoxTextMode"), 1), "dynamic mode");
    Require(Pick(box("CBoxScrollTextMode"), 2), "by characters");
    shots.Take(form, QStringLiteral("3-dynamic-editing-characters") + suffix);
    // Cancel discards the edits, so the station tab is reached from the viewing state.
    Require(Click(button("BtnTxtCancel")), "text Cancel");

    h.access->Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Require(Click(button("BtnAdvEdit")), "station Edit");
    // Entry 30 is taken as the longest PTY name, to show whether the list cuts it.
    Require(Pick(box("CBoxAdvPTY"), 30), "longest PTY");
    shots.Take(form, QStringLiteral("4-station-editing") + suffix);
    Require(Click(button("BtnAdvCancel")), "station Cancel");

    // The tab "En el aire" listening to a recording of the station.
    onair::OnAirSettings air;
    air.source = onair::SourceKind::File;
    air.file = AirRecording(h.dir.path()).toStdString();
    h.access->OnAir().Apply(air);
    h.access->Find<QTabWidget>("PageControl1")
        ->setCurrentWidget(h.access->Find<QWidget>("TBOnAir"));
    // Waits up to 15 s for the PS alarm the changed name raises; the result is not checked, and
    // the picture is taken either way.
    WaitFor([&] { return h.access->OnAir().AlarmActive(onair::AlarmKind::Ps); }, 15000);
    Pause(1500);
    shots.Take(form, QStringLiteral("10-on-air") + suffix);

    h.access->Find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    // Lost with the text tab in front, so the lost-device state is pictured there.
    h.port->Lose(QStringLiteral("EIO"));
    shots.Take(form, QStringLiteral("9-device-lost") + suffix);
}

// A station's week: the morning show, the news on the hour, the night; and messages.
const std::string kWeekIni =
    "[Txt Options]\r\nRTFixed=1\r\n"
    "[Message1]\r\nText=LLAMA AL 555 0100 PARA PEDIR TU CANCION\r\nEvery=2\r\nDays=Mon-Fri\r\n"
    "From=07:00\r\nTo=14:00\r\n"
    "[Message2]\r\nText=SUENA {nowplaying}\r\nEvery=1\r\n"
    "[Message3]\r\nText=WWW.VEXA-RADIO.ES\r\nEvery=5\r\nEnabled=0\r\n"
    "[Schedule1]\r\nName=MANANAS VEXA\r\nDays=Mon-Fri\r\nStart=07:00\r\nEnd=10:00\r\n"
    "PS=MANANAS\r\nPTY=4\r\nText=LAS MANANAS DE VEXA {time}\r\n"
    "[Schedule2]\r\nName=NOTICIAS\r\nDays=Mon-Fri\r\nStart=14:00\r\nEnd=14:15\r\nPS=NOTICIAS\r\n"
    "PTY=1\r\nTA=1\r\n"
    "[Schedule3]\r\nName=LA NOCHE\r\nDays=Fri-Sat\r\nStart=23:00\r\nEnd=02:00\r\nRT=MUSICA PARA LA "
    "NOCHE\r\n";

// The "Programación" tab on a Tuesday at 08:30 in Madrid, with the morning show on the air.
void ScheduleStates(Shots& shots, QSize size, const QString& suffix) {
    ::setenv("TZ", "Europe/Madrid", 1);
    ::tzset();
    // The window is made only by Create below, after the clock is set, so it starts at that
    // moment.
    FormHarness h(kWeekIni, false);
    h.clock->FollowZone(1'748'932'200'000);  // Tuesday 2025-06-03, 08:30 in Madrid
    h.Create();
    TVexaRDSMainForm& form = *h.form;
    form.show();
    form.resize(size);
    Pause(200);
    h.ConnectAndPoll();
    auto* pages = h.access->Find<QTabWidget>("PageControl1");
    pages->setCurrentWidget(h.access->Find("TBSchedule"));
    shots.Take(form, QStringLiteral("10-schedule") + suffix);
    // At the enlarged size only the overview is taken; the editing pictures come from the design
    // size alone.
    if (!suffix.isEmpty()) {
        return;
    }
    Require(Click(h.access->Find<QPushButton>("BtnSchedEdit")), "schedule Edit");
    // The selections give the editing picture, and the Edit buttons pressed next, an entry to work
    // on.
    h.access->Find<QTableWidget>("TblSchedule")->selectRow(1);
    h.access->Find<QTableWidget>("TblMessages")->selectRow(0);
    shots.Take(form, QStringLiteral("11-schedule-editing") + suffix);
    const auto takeDialog = [&](const char* button, const QString& name, const char* field,
                                const QString& typed) {
        // Armed before the click, because the dialog runs modally and Click returns only once it
        // closes; 300 ms lets it appear, and the values are copied into the timer's lambda.
        QTimer::singleShot(300, [&shots, name, field, typed] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            Check(dialog != nullptr, qPrintable(name));
            if (dialog == nullptr) {
                return;
            }
            if (field != nullptr) {
                Require(Type(dialog->findChild<QLineEdit*>(QString::fromLatin1(field)), typed),
                        field);
            }
            shots.Take(*dialog, name);
            // Rejecting closes the dialog unchanged, which lets the click return.
            dialog->reject();
        });
        Require(Click(h.access->Find<QAbstractButton>(button)), button);
    };
    takeDialog("BtnMsgEdit", QStringLiteral("12-schedule-message"), nullptr, QString());
    // An end hour past 23, to picture how the dialog takes a time out of range.
    takeDialog("BtnProgEdit", QStringLiteral("13-schedule-programme"), "EdProgEnd",
               QStringLiteral("25:00"));
    Require(Click(h.access->Find<QPushButton>("BtnSchedCancel")), "schedule Cancel");
}

// Pictures the main window and the schedule tab at both sizes, then the options dialog, the about
// box and two of Qt's own modal windows; returns 1 when any check failed.
int Screens(const QString& folder) {
    Shots shots(folder);
    MainStates(shots, kDesign, QString());
    MainStates(shots, kEnlarged, QStringLiteral("-enlarged"));
    ScheduleStates(shots, kDesign, QString());
    ScheduleStates(shots, kEnlarged, QStringLiteral("-enlarged"));

    // The port the options dialog is opened with, so ttyUSB0 is its current choice.
    ComPort port;
    SerialSettings settings = port.Settings();
    settings.port = PortAddress("ttyUSB0");
    port.SetSettings(settings);
    // A fixed list of ports, one with a by-id link, stands in for the machine's own, so the
    // pictures do not depend on the machine.
    TOptionsForm options(nullptr, [] {
        return PortChoices(
            {{"ttyS0", "/dev/ttyS0", "", "", ""},
             {"ttyUSB0", "/dev/ttyUSB0", "FTDI", "FT232R USB UART", "A1B2C3D4"},
             {"ttyUSB1", "/dev/ttyUSB1", "Prolific", "USB-Serial Controller", ""}},
            {{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0", "/dev/ttyUSB0"}},
            ShownPortLabelWords());
    });
    options.OfferStartAtLogin(true);
    onair::OnAirSettings air;
    air.source = onair::SourceKind::Receiver;
    air.frequencyMHz = 98.5;
    air.ppm = 12;
    options.OfferOnAir(air);
    // Fires inside the modal loop that EditComPort below runs; reject at the end closes the dialog
    // and lets EditComPort return.
    QTimer::singleShot(300, &options, [&] {
        shots.Take(options, QStringLiteral("5-options"));
        auto* list = options.findChild<QComboBox*>(QStringLiteral("CBoxPort"));
        list->showPopup();
        Pause(300);
        // The open list is a window of its own, so the whole screen is pictured.
        shots.TakeScreen(QStringLiteral("5-options-ports"));
        list->hidePopup();
        Require(Click(options.findChild<QRadioButton*>(QStringLiteral("RbTcp"))), "Red (TCP)");
        Require(Type(options.findChild<QLineEdit*>(QStringLiteral("EdHost")),
                     QStringLiteral("rds.emisora.lan")),
                "host");
        Require(Type(options.findChild<QLineEdit*>(QStringLiteral("EdTcpPort")),
                     QStringLiteral("99999")),
                "port");
        shots.Take(options, QStringLiteral("5-options-tcp"));
        auto* source = options.findChild<QComboBox*>(QStringLiteral("CBoxAirSource"));
        // Entries 2 and 3 of the source list are the MPX command and a file, as the check names
        // say.
        Require(Pick(source, 2), "the MPX command");
        Require(Type(options.findChild<QLineEdit*>(QStringLiteral("EdAirCommand")),
                     QStringLiteral("arecord -D hw:1 -f S16_LE -c 1 -r 192000 -t raw")),
                "command");
        shots.Take(options, QStringLiteral("5-options-onair-command"));
        Require(Pick(source, 3), "a file");
        shots.Take(options, QStringLiteral("5-options-onair-file"));
        options.reject();
    });
    options.EditComPort(port);

    TAboutForm about(nullptr);
    about.SetVersion(QString::fromStdString(TVexaRDSMainForm::GetVersionString()));
    // Not modal, so it is simply shown, pictured and closed.
    about.show();
    shots.Take(about, QStringLiteral("6-about"));
    about.close();

    // Qt's own windows in the program's language: a question and the file dialog.
    WidgetPrompts prompts;
    // Each timer is armed just before the call that opens the modal window, and it closes that
    // window so the call returns; the answers are thrown away.
    const auto takeModal = [&](const QString& name) {
        QTimer::singleShot(300, [&shots, name] {
            QWidget* modal = QApplication::activeModalWidget();
            Check(modal != nullptr, qPrintable(name));
            if (modal != nullptr) {
                shots.Take(*modal, name);
                modal->close();
            }
        });
    };
    takeModal(QStringLiteral("7-question"));
    (void)prompts.Confirm(nullptr,
                          Tr("¿Desea guardar los cambios y actualizar el dispositivo RDS?"));
    takeModal(QStringLiteral("8-file-dialog"));
    (void)prompts.OpenFile(nullptr, QString(),
                           Tr("Archivos de text (*.txt);;Todos los archivos (*)"),
                           QStringLiteral("txt"));
    return failures == 0 ? 0 : 1;
}

// --- tray -----------------------------------------------------------------------------

// The X server's view of a window: "IsViewable", "IsUnMapped" or "IsUnviewable".
QString MapState(const QWidget& w) {
    // Asks xwininfo about the window by its X id and reads the rest of the "Map State: " line, 11
    // characters on; empty when xwininfo fails or prints no such line.
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w.winId())});
    xwininfo.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    const int at = out.indexOf(QStringLiteral("Map State: "));
    return at < 0 ? QString() : out.mid(at + 11).section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool BalloonShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Qt's balloon is a top-level widget of this class, found by its class name.
        if (qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0 && w->isVisible()) {
            return true;
        }
    }
    return false;
}

void HideBalloons() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden, so the second round's check sees only a balloon shown anew.
        if (qstrcmp(w->metaObject()->className(), "QBalloonTip") == 0)
            w->hide();
    }
}

// A real click on the tray icon, through the X server.
void ClickTrayIcon(const QSystemTrayIcon& tray) {
    // The tray geometry is in screen coordinates, which is what xdotool moves the real pointer to;
    // xdotool's exit code is ignored.
    const QPoint at = tray.geometry().center();
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()),
                       QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

int Tray() {
    if (!WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
        std::printf("FAIL no notification area on this display\n");
        // 2, not 1: the display cannot run the check at all.
        return 2;
    }
    FormHarness h;  // asks the system whether there is a tray
    TVexaRDSMainForm& form = *h.form;
    auto* tray = form.findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
    form.show();
    Check(WaitFor([&] { return MapState(form) == QStringLiteral("IsViewable"); }, 5000),
          "window shown");
    // The icon has a non-empty geometry only once the notification area has taken it in.
    Check(WaitFor([&] { return tray->geometry().isValid() && !tray->geometry().isEmpty(); }, 5000),
          "tray icon embedded in the notification area");

    // Two rounds: only the first minimise may show the balloon.
    for (int round = 1; round <= 2; ++round) {
        form.showMinimized();
        // Both Qt's view and the X server's must agree that the window is gone.
        Check(WaitFor([&] { return !form.isVisible(); }, 5000), "minimise hides the window");
        Check(WaitFor([&] { return MapState(form) != QStringLiteral("IsViewable"); }, 5000),
              "the X server no longer shows it");
        if (round == 1) {
            Check(WaitFor(BalloonShown, 5000), "first minimise shows the balloon");
            HideBalloons();
        } else {
            Pause(500);
            Check(!BalloonShown(), "second minimise shows no balloon");
        }
        // One single click restores; on a loaded machine the X server may drop a click
        // that comes too early, so a few tries, each one click some seconds apart.
        const auto restored = [&] { return form.isVisible() && !form.isMinimized(); };
        // Stops at the first click that restores the window; at most three clicks.
        for (int click = 0; click < 3 && !restored(); ++click) {
            Pause(200);
            ClickTrayIcon(*tray);
            WaitFor(restored, 3000);
        }
        Check(restored(), "a click on the tray icon restores the window");
        Check(WaitFor([&] { return MapState(form) == QStringLiteral("IsViewable"); }, 5000),
              "the X server shows it again");
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The machine's language, so the pictures show the windows in it.
    UseLanguage(SystemLanguage());
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QStringLiteral("screens")) {
        return Screens(args[2]);
    }
    if (args.size() >= 2 && args[1] == QStringLiteral("tray")) {
        return Tray();
    }
    std::fprintf(stderr, "usage: vexa-window-probe screens FOLDER | tray\n");
    // 64 is the conventional exit code for a usage error (EX_USAGE).
    return 64;
}
