// Minimising to the tray and back, the tray menu, the about window and the version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

#include "app/AboutUnit.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Lets the window act on what was just done to it (the minimise is handled right after
// the state change).
void Settle() {
    // The loop runs a fixed three times rather than waiting on a condition. Events posted while
    // one pass is handled, such as the hide that follows a minimise, are only handled in a later
    // pass.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// The form is built with tray availability forced to `tray` instead of asking the system, so both
// branches can run offscreen. The harness starts unbuilt (false) so that the override is in place
// before Create reads it.
std::unique_ptr<FormHarness> WindowWithTray(bool tray, const std::string& ini = "") {
    auto h = std::make_unique<FormHarness>(ini, false);
    h->trayAvailable = [tray] { return tray; };
    h->Create();
    h->form->show();
    Settle();
    return h;
}

// The minimise goes through Qt's own showMinimized, so the form reacts on its normal state-change
// path. The settling afterwards lets the assertions see the outcome rather than the intermediate
// state.
void Minimise(TVexaRDSMainForm& form) {
    form.showMinimized();
    Settle();
}

// --- minimise and restore -------------------------------------------------------------

TEST(Tray, WithoutATrayMinimisingNeverHidesTheWindow) {
    // Without a tray the window must stay visible and only minimised. TrayTag stays 0 here; the
    // parametrised test shows it becomes 1 once the balloon has been shown.
    auto h = WindowWithTray(false);
    Minimise(*h->form);
    EXPECT_TRUE(h->form->isVisible());
    EXPECT_TRUE(h->form->isMinimized());
    EXPECT_EQ(h->access->TrayTag(), 0) << "no balloon without a tray";
}

TEST(Tray, TheSystemsAnswerDecidesWhenNoneIsGiven) {
    // The default harness leaves availability to QSystemTrayIcon::isSystemTrayAvailable. The
    // assert guards that premise: on a desktop with a tray, the window would hide and the
    // expectation would fail for a different reason.
    FormHarness h;  // offscreen: the system offers no tray
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    h.form->show();
    Minimise(*h.form);
    EXPECT_TRUE(h.form->isVisible());
}

// One way back from the tray; the name becomes the generated test's suffix.
struct RestoreWay {
    const char* name;
    std::function<void(FormHarness&)> restore;
};

class TrayRestore : public ::testing::TestWithParam<RestoreWay> {};

// Minimise and restore run twice. The second round checks that TrayTag stays at 1, so the balloon
// comes only with the first minimise, and that each way back still works after it has been used
// once.
TEST_P(TrayRestore, MinimiseHidesWithOneBalloonAndTheWayBackShowsTheWindow) {
    auto h = WindowWithTray(true);
    auto& form = *h->form;

    Minimise(form);
    EXPECT_FALSE(form.isVisible()) << "minimising keeps a taskbar button";
    EXPECT_EQ(h->access->TrayTag(), 1) << "the first minimise shows the balloon";

    GetParam().restore(*h);
    Settle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());

    Minimise(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(h->access->TrayTag(), 1);

    GetParam().restore(*h);
    Settle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

// No event is processed between showMinimized and WMRestoreInstance, so the restore lands before
// the posted minimise handling. The window must end shown and not be hidden by that late handling.
TEST(Tray, ARestoreRightAfterTheMinimiseLeavesTheWindowShown) {
    auto h = WindowWithTray(true);
    h->form->showMinimized();
    h->form->WMRestoreInstance();  // a second start, before the minimise was handled
    Settle();
    EXPECT_TRUE(h->form->isVisible());
    EXPECT_FALSE(h->form->isMinimized());
}

// The tray icon is looked up by object name among the form's children. This returns nullptr if the
// form made none, which the title and menu tests assert against before dereferencing.
QSystemTrayIcon* Tray(FormHarness& h) {
    return h.form->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon1"));
}

// Each restore path is tried: a single click, a click then a double click, the menu item and a
// second program start. The last lambda turns each entry's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Ways, TrayRestore,
    ::testing::Values(
        RestoreWay{"TrayClick",
                   [](FormHarness& h) { emit Tray(h)->activated(QSystemTrayIcon::Trigger); }},
        RestoreWay{"TrayDoubleClick",
                   [](FormHarness& h) {
                       // The pair mirrors a real double click, whose first press also arrives as a
                       // Trigger. After both, the window must still be shown rather than toggled
                       // back out.
                       emit Tray(h)->activated(QSystemTrayIcon::Trigger);
                       emit Tray(h)->activated(QSystemTrayIcon::DoubleClick);
                   }},
        RestoreWay{"MenuItem",
                   [](FormHarness& h) {
                       // The restore item is reached by object name and triggered directly, as a
                       // menu choice would.
                       h.form->findChild<QAction*>(QStringLiteral("MnuRestoreApp"))->trigger();
                   }},
        RestoreWay{"SecondStart", [](FormHarness& h) { h.form->WMRestoreInstance(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- which copy ---------------------------------------------------------------------------

struct CopyCase {
    const char* name;
    // mode and file are the settings location handed to the form before it is built; title is the
    // expected window title and tray tooltip.
    SettingsMode mode;
    const char* file;
    const char* title;
};

class CopyTitle : public ::testing::TestWithParam<CopyCase> {};

// Two encoders driven from one computer: each window and tray hint says which.
TEST_P(CopyTitle, NamesTheSettingsFileWhenItIsNotTheDefault) {
    const CopyCase& c = GetParam();
    FormHarness h({}, /*create=*/false);
    // places is set between construction and Create, because the form reads it while being
    // created. The log folder appears in no expected title.
    h.places = SettingsPlaces{c.mode, c.file, "/srv/radio/Logs"};
    h.Create();
    EXPECT_EQ(h.form->windowTitle(), QString::fromUtf8(c.title));
    // Checked first because the next line dereferences the icon.
    ASSERT_NE(Tray(h), nullptr);
    EXPECT_EQ(Tray(h)->toolTip(), QString::fromUtf8(c.title));
}

// The rule shown by the table: per-user and portable copies keep the plain title. A named file
// adds its base name with a trailing .ini dropped, so fm2.ini gives fm2 while fm1.conf stays
// fm1.conf. A named file whose base name equals the default file name shows its full path, so it
// can still be told apart.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyTitle,
    ::testing::Values(
        CopyCase{"PerUser", SettingsMode::PerUser, "/home/radio/.config/vexa-rds/vexa-rds.ini",
                 "Vexa RDS"},
        CopyCase{"Portable", SettingsMode::Portable, "/opt/vexa/VexaRDS.ini", "Vexa RDS"},
        CopyCase{"NamedFile", SettingsMode::Named, "/srv/radio/fm2.ini", "Vexa RDS \u2014 fm2"},
        CopyCase{"NamedWithoutIni", SettingsMode::Named, "/srv/radio/fm1.conf",
                 "Vexa RDS \u2014 fm1.conf"},
        CopyCase{"NamedLikeTheDefault", SettingsMode::Named, "/srv/radio/vexa-rds.ini",
                 "Vexa RDS \u2014 /srv/radio/vexa-rds.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- tray menu --------------------------------------------------------------------------

TEST(Tray, MenuHoldsRestoreAboutAndExitWithTwoSeparators) {
    FormHarness h;
    QSystemTrayIcon* tray = Tray(h);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Vexa RDS"));
    QMenu* menu = tray->contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions()) {
        // Separators are written as "-" so the whole menu, order included, is compared in one
        // expectation.
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_THAT(items, ElementsAre("Vexa RDS...", "-", "Acerca de...", "-", "Salir"));
    ASSERT_NE(menu->defaultAction(), nullptr);
    EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Vexa RDS..."));
    EXPECT_TRUE(menu->defaultAction()->font().bold());
    QCoreApplication::processEvents();  // the icon appears once the window is up
    EXPECT_TRUE(tray->isVisible());
}

TEST(Tray, ExitAsksWhileConnectedAndNoKeepsTheProgramRunning) {
    FormHarness h;
    h.form->show();
    // ConnectAndPoll leaves the port open, which is the state in which exit asks first.
    h.ConnectAndPoll();
    // Answers are consumed per confirmation; the single false declines the one question, so the
    // window must stay shown and the port connected.
    h.prompts->answers = {false};

    h.form->findChild<QAction*>(QStringLiteral("MnuExit"))->trigger();

    // The prompt is compared word for word with the text the form asks.
    EXPECT_THAT(h.prompts->confirmations,
                ElementsAre(QStringLiteral("Vexa RDS está iniciado y conectado al dispositivo RDS "
                                           "¿Está seguro de que desea cerrarlo?")));
    EXPECT_TRUE(h.form->isVisible());
    EXPECT_TRUE(h.port->Connected());
}

// --- about window -------------------------------------------------------------------------

// Runs `operatorActs` on the about window that the next modal loop shows.
void WhenAboutShows(QObject* context, const std::function<void(TAboutForm&)>& operatorActs,
                    bool& seen) {
    // The about window is modal, so the trigger that opens it does not return until the window
    // closes. This zero-delay single shot, queued beforehand, runs inside that modal loop and
    // finds the dialog as the active modal widget. seen is captured by reference; that is sound
    // only because the caller blocks in the loop until this has run.
    QTimer::singleShot(0, context, [&seen, operatorActs] {
        auto* about = qobject_cast<TAboutForm*>(QApplication::activeModalWidget());
        seen = about != nullptr;
        if (about != nullptr) {
            operatorActs(*about);
            if (about->isVisible()) {
                about->reject();  // not closed by the operator: end the loop all the same
            }
        }
    });
}

// Clicking the picture opens the about window; inside its loop the auto-close timer is inspected
// and fired. The dialog must close on that tick, its text must end with "v" plus the build
// version, and no TAboutForm child may remain afterwards.
TEST(About, OpenedFromThePictureShowsTheVersionAndClosesItselfAfterTwelveSeconds) {
    FormHarness h;
    h.form->show();
    bool seen = false;
    QString text;
    bool closedByTimer = false;
    WhenAboutShows(
        h.form.get(),
        [&](TAboutForm& about) {
            text = about.AboutText();
            auto* timer = about.findChild<QTimer*>(QStringLiteral("AutoCloseTimer"));
            // An ASSERT here returns only from the lambda; the helper then rejects the dialog, so
            // the loop still ends.
            ASSERT_NE(timer, nullptr);
            EXPECT_TRUE(timer->isActive()) << "runs from creation";
            EXPECT_EQ(timer->interval(), 12000);
            EXPECT_TRUE(timer->isSingleShot());
            // Emitting timeout through the meta-object system fires the auto-close without waiting
            // twelve real seconds.
            QMetaObject::invokeMethod(timer, "timeout");
            closedByTimer = !about.isVisible();
        },
        seen);

    QWidget* picture = h.access->Find<QWidget>("ImgAbout");
    ASSERT_NE(picture, nullptr);
    // This click opens the modal window, so mouseClick returns only after it has closed; by then
    // the queued single shot has run.
    QTest::mouseClick(picture, Qt::LeftButton);

    EXPECT_TRUE(seen);
    EXPECT_TRUE(closedByTimer);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nv") +
                              QString::fromStdString(TVexaRDSMainForm::GetVersionString())))
        << text.toStdString();
    // findChildren searches recursively, so an empty list means the dialog was deleted, not merely
    // hidden.
    EXPECT_THAT(h.form->findChildren<TAboutForm*>(), IsEmpty()) << "destroyed after use";
}

TEST(About, OpenedFromTheTrayMenuLeavesTheHiddenWindowHidden) {
    // The window is hidden in the tray first. Opening the about window from the tray menu must not
    // bring it back, and a click on the dialog is enough to close it.
    auto h = WindowWithTray(true);
    Minimise(*h->form);
    ASSERT_FALSE(h->form->isVisible());
    bool seen = false;
    WhenAboutShows(
        h->form.get(), [](TAboutForm& about) { QTest::mouseClick(&about, Qt::LeftButton); }, seen);

    h->form->findChild<QAction*>(QStringLiteral("MnuAbbout"))->trigger();

    EXPECT_TRUE(seen);
    EXPECT_FALSE(h->form->isVisible());
    EXPECT_THAT(h->form->findChildren<TAboutForm*>(), IsEmpty());
}

struct AboutInput {
    const char* name;
    std::function<void(TAboutForm&)> act;
    bool closes;
};

class AboutCloses : public ::testing::TestWithParam<AboutInput> {};

TEST_P(AboutCloses, OnAClickEscapeOrItsTimerAndOnNoOtherKey) {
    // The dialog gets a shown parent window, as it has one in the program; only its own visibility
    // is checked.
    QWidget owner;
    owner.resize(690, 536);
    owner.show();
    TAboutForm about(&owner);
    about.show();
    ASSERT_TRUE(about.isVisible());

    GetParam().act(about);

    // Inputs marked closes must leave the dialog hidden, and all others must leave it shown.
    EXPECT_EQ(!about.isVisible(), GetParam().closes);
}

QWidget* Part(TAboutForm& about, const char* name) {
    return about.findChild<QWidget*>(QString::fromLatin1(name));
}

// The closing inputs are any left or right click on the window, picture or text, Escape, and the
// timer. Return, Enter, Space, a letter and F4 must all leave it open.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AboutCloses,
    ::testing::Values(
        AboutInput{"ClickOnTheWindow",
                   [](TAboutForm& a) {
                       // The click at (5,5) is in the dialog's own coordinates, a case separate
                       // from clicks on the picture and the text.
                       QTest::mouseClick(&a, Qt::LeftButton, {}, {5, 5});
                   },
                   true},
        AboutInput{"ClickOnThePicture",
                   [](TAboutForm& a) { QTest::mouseClick(Part(a, "Image1"), Qt::LeftButton); },
                   true},
        AboutInput{"ClickOnTheText",
                   [](TAboutForm& a) { QTest::mouseClick(Part(a, "LblAbout"), Qt::LeftButton); },
                   true},
        AboutInput{"RightClick",
                   [](TAboutForm& a) { QTest::mouseClick(Part(a, "LblAbout"), Qt::RightButton); },
                   true},
        AboutInput{"Escape", [](TAboutForm& a) { QTest::keyClick(&a, Qt::Key_Escape); }, true},
        AboutInput{"TimerTick",
                   [](TAboutForm& a) {
                       // A timer tick is fired by hand, as in the test above, with no real wait.
                       QMetaObject::invokeMethod(
                           a.findChild<QTimer*>(QStringLiteral("AutoCloseTimer")), "timeout");
                   },
                   true},
        AboutInput{"Return", [](TAboutForm& a) { QTest::keyClick(&a, Qt::Key_Return); }, false},
        AboutInput{"Enter", [](TAboutForm& a) { QTest::keyClick(&a, Qt::Key_Enter); }, false},
        AboutInput{"Space", [](TAboutForm& a) { QTest::keyClick(&a, Qt::Key_Space); }, false},
        AboutInput{"Letter", [](TAboutForm& a) { QTest::keyClick(&a, Qt::Key_A); }, false},
        AboutInput{"FunctionKey", [](TAboutForm& a) { QTest::keyClick(&a, Qt::Key_F4); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// design is the label text set before SetVersion; filled is the AboutText expected after it.
struct Caption {
    const char* name;
    const char* design;
    const char* filled;
};

class AboutVersion : public ::testing::TestWithParam<Caption> {};

TEST_P(AboutVersion, PlaceholderIsReplacedInAnyCase) {
    TAboutForm about(nullptr);
    auto* label = about.findChild<QLabel*>(QStringLiteral("LblAbout"));
    ASSERT_NE(label, nullptr);
    // The label is overwritten before SetVersion, so the substitution works on whatever caption is
    // present at that moment.
    label->setText(QString::fromUtf8(GetParam().design));
    about.SetVersion(QStringLiteral("2.10.0.7"));
    EXPECT_EQ(about.AboutText(), QString::fromUtf8(GetParam().filled));
}

INSTANTIATE_TEST_SUITE_P(
    Captions, AboutVersion,
    ::testing::Values(Caption{"UpperCase", "Vexa\n\nv[VERSION]", "Vexa\n\nv2.10.0.7"},
                      Caption{"LowerCase", "v[version]", "v2.10.0.7"},
                      Caption{"MixedCase", "v[VeRsIoN]", "v2.10.0.7"},
                      Caption{"Twice", "[version] y [VERSION]", "2.10.0.7 y 2.10.0.7"},
                      Caption{"NoPlaceholder", "v1 [VERSIO]", "v1 [VERSIO]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(About, DesignCaptionEndsWithTheVersionLine) {
    TAboutForm about(nullptr);
    // With the designed caption, the last line must be "v" plus the version after a blank line.
    // The dialog keeps a size of 389 by 312.
    about.SetVersion(QStringLiteral("1.4.0.27"));
    EXPECT_TRUE(about.AboutText().endsWith(QStringLiteral("\n\nv1.4.0.27")))
        << about.AboutText().toStdString();
    EXPECT_EQ(about.size(), QSize(389, 312));
}

// --- version --------------------------------------------------------------------------------

TEST(Version, IsTheProjectVersionOfTheBuildAndStartsTheLog) {
    // The expected version is read from the top-level CMakeLists.txt under VEXA_SOURCE_DIR, so the
    // test needs that variable set.
    QFile cmake(qEnvironmentVariable("VEXA_SOURCE_DIR") + QStringLiteral("/CMakeLists.txt"));
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly)) << "VEXA_SOURCE_DIR must name the sources";
    const QRegularExpression project(QStringLiteral(R"(project\(\s*\w+\s+VERSION\s+([0-9.]+))"));
    const auto match = project.match(QString::fromUtf8(cmake.readAll()));
    ASSERT_TRUE(match.hasMatch());
    const std::string version = TVexaRDSMainForm::GetVersionString();

    EXPECT_EQ(version, match.captured(1).toStdString());
    // The version must be exactly four dot-separated numbers, such as 2.10.0.7.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+\.\d+$)"))
                    .match(QString::fromStdString(version))
                    .hasMatch())
        << "four numbers: major, minor, release, build";

    FormHarness h(kDebugIni);
    // With the debug settings, the log must hold the start-up line with this same version, ending
    // in CR LF.
    EXPECT_NE(h.ReadLogs().find("Application started v" + version + ".\r\n"), std::string::npos);
}

}  // namespace
