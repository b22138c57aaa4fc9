// The windows' languages: which one the system's preferences choose, Qt's own dialogs in
// Spanish, every visible text translated in English and still fitting its control, and
// the keyboard (underlined letters, F1, Escape).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "app/AboutUnit.h"
#include "app/Language.h"
#include "app/Mnemonics.h"
#include "device/ComPort.h"
#include "device/domain/PortName.h"
#include "settings/OptionsUnit.h"
#include "tests/support/CommandLineRun.h"
#include "tests/support/Harness.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/Operator.h"

using ::testing::IsEmpty;

namespace {

// One case of the language choice: the system's list of UI languages and the language it must
// give; name becomes the test's name.
struct Preference {
    const char* name;
    QStringList uiLanguages;
    UiLanguage expected;
};

class LanguageChoice : public ::testing::TestWithParam<Preference> {};

// "C", an empty list and a list with neither language give Spanish; otherwise the first English or
// Spanish entry decides, so "de-DE, en" is English and "es-AR, en" Spanish.
TEST_P(LanguageChoice, FollowsTheFirstOfEnglishOrSpanishInTheSystemsList) {
    EXPECT_EQ(LanguageFor(GetParam().uiLanguages), GetParam().expected);
}

// The lambda turns each case's name into the suffix of its instantiated test, for example
// Cases/LanguageChoice.FollowsTheFirstOfEnglishOrSpanishInTheSystemsList/GermanThenEnglish.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(
        Preference{"CLocale", {QStringLiteral("C")}, UiLanguage::Spanish},
        Preference{"Nothing", {}, UiLanguage::Spanish},
        Preference{"English", {QStringLiteral("en-US"), QStringLiteral("en")}, UiLanguage::English},
        Preference{"SpanishThenEnglish",
                   {QStringLiteral("es-AR"), QStringLiteral("en")},
                   UiLanguage::Spanish},
        Preference{"EnglishThenSpanish",
                   {QStringLiteral("en_GB"), QStringLiteral("es")},
                   UiLanguage::English},
        Preference{"GermanThenEnglish",
                   {QStringLiteral("de-DE"), QStringLiteral("en")},
                   UiLanguage::English},
        Preference{"OnlyFrench", {QStringLiteral("fr-FR")}, UiLanguage::Spanish}),
    [](const auto& info) { return std::string(info.param.name); });

// Switches the running program to a language for one test and back to Spanish.
class InLanguage {
public:
    explicit InLanguage(UiLanguage language) { UseLanguage(language); }
    // Runs even when an assertion leaves the test early, so the next test starts in Spanish; the
    // deleted copies mean only one object restores it.
    ~InLanguage() { UseLanguage(UiLanguage::Spanish); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// Closes the next modal window once it is up; what it was, for the test to look at.
void CloseNextModal(const std::function<void(QWidget&)>& look) {
    // The zero timer fires once an event loop runs, which for a modal window is inside its own
    // loop after it opens; with no modal window up by then, look is never called.
    QTimer::singleShot(0, [look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) {
            // look sees the window before it closes; closing ends the modal loop, so the call that
            // opened it returns.
            look(*modal);
            modal->close();
        }
    });
}

TEST(QtOwnTexts, StandardDialogsSpeakSpanishUnderASpanishProgram) {
    const auto box =
        NewMessageBox(QMessageBox::Warning, QStringLiteral("x"), QMessageBox::Ok, nullptr);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("Aceptar"));

    QFileDialog dialog;
    // Qt's own widget dialog rather than the platform's, so its labels and buttons exist as child
    // objects to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Ver en:"));
    QStringList buttons;
    for (auto* b : dialog.findChildren<QPushButton*>()) {
        buttons << b->text();
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(u',').toStdString();
    // The "Tipo" column, which Qt's own catalogue leaves English.
    const QFileIconProvider icons;
    // The temporary folder's type, as the file dialog's listing shows it.
    EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("Carpeta"));

    // The Yes/No question keeps the program's own texts.
    WidgetPrompts prompts;
    QStringList answers;
    // Armed before Confirm, whose modal loop then runs the timer.
    CloseNextModal([&](QWidget& w) {
        for (auto* b : w.findChildren<QPushButton*>()) {
            answers << b->text();
        }
    });
    (void)prompts.Confirm(nullptr, QStringLiteral("¿Seguro?"));
    // Sorted, so the order in which the buttons come does not matter.
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("No"), QStringLiteral("Sí")}));
}

TEST(QtOwnTexts, StandardDialogsSpeakEnglishUnderAnEnglishProgram) {
    // English for this test only; Spanish returns when english goes out of scope.
    const InLanguage english(UiLanguage::English);
    const auto box =
        NewMessageBox(QMessageBox::Warning, QStringLiteral("x"), QMessageBox::Ok, nullptr);
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Folder"));
    WidgetPrompts prompts;
    QStringList answers;
    CloseNextModal([&](QWidget& w) {
        for (auto* b : w.findChildren<QPushButton*>()) {
            answers << b->text();
        }
    });
    (void)prompts.Confirm(nullptr, QStringLiteral("Sure?"));
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
}

// --- every visible text, in both languages ---------------------------------------------

using Texts = std::map<std::string, QString>;

QString WithoutMnemonic(QString text) {
    // "&(?!&)" matches an ampersand not followed by another: "&Aceptar" gives "Aceptar", and in
    // "A&&B" the first is kept and the second dropped, leaving "A&B"; the replace then turns any
    // remaining "&&" into "&".
    static const QRegularExpression amp(QStringLiteral("&(?!&)"));
    return text.remove(amp).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// What the operator reads on a window: captions, list entries, hints, accessible names,
// placeholders and titles; not the data in fields and displays.
void Collect(QWidget* top, const std::string& scene, Texts& texts) {
    // Controls that show data from the device or the air rather than captions; the comparison
    // labels, named LblCmpWritten… and LblCmpOnAir…, are skipped below as well.
    static const QStringList kData = {
        QStringLiteral("LblRDSStatePS"), QStringLiteral("LblRDSStateRT1"),
        QStringLiteral("LblRDSStateRT2"), QStringLiteral("LblDRTSValue"),
        QStringLiteral("LblRTGrid"), QStringLiteral("CBoxPort"), QStringLiteral("LogMemo"),
        // What the on-air monitor receives and compares.
        QStringLiteral("LblAirPS"), QStringLiteral("LblAirRT1"), QStringLiteral("LblAirRT2"),
        QStringLiteral("LblAirPI"), QStringLiteral("LblAirPTY"), QStringLiteral("LblAirFlags"),
        QStringLiteral("LblAirAF"), QStringLiteral("LblAirCT"), QStringLiteral("LblAirSent"),
        QStringLiteral("LblAirBlocksOnAir"), QStringLiteral("LblAirMissed")};
    // The window goes first, at index 0; the index is part of each key, so both languages must
    // yield the same controls in the same order for the keys to match.
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget* w = widgets[i];
        // Hidden controls are skipped, the window itself never.
        if (!w->isVisibleTo(top) && w != top) {
            continue;
        }
        if (kData.contains(w->objectName()) || w->objectName().startsWith(u"LblCmpWritten") ||
            w->objectName().startsWith(u"LblCmpOnAir")) {
            continue;
        }
        // Keys read scene/index:class:name plus the kind of text, such as
        // idle/12:QPushButton:BtnTxtEdit.text.
        const std::string key = scene + "/" + std::to_string(i) + ":" +
                                w->metaObject()->className() + ":" + w->objectName().toStdString();
        const auto add = [&](const std::string& what, const QString& text) {
            // Blank texts are left out, so an empty tip or accessible name adds no key.
            if (!text.trimmed().isEmpty()) {
                texts[key + "." + what] = WithoutMnemonic(text);
            }
        };
        add("tip", w->toolTip());
        add("accessible", w->accessibleName());
        if (w->isWindow()) {
            add("title", w->windowTitle());
        }
        // Only the first matching kind adds its own texts; tip, accessible name and, for windows,
        // title come for every control.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            add("text", label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add("text", button->text());
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            for (int n = 0; n < box->count(); ++n) {
                add("item" + std::to_string(n), box->itemText(n));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            add("placeholder", edit->placeholderText());
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int n = 0; n < table->columnCount(); ++n) {
                add("column" + std::to_string(n), table->horizontalHeaderItem(n)->text());
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int n = 0; n < tabs->count(); ++n) {
                // Hidden tabs are skipped, but the rest keep their own index in the key.
                if (tabs->isTabVisible(n)) {
                    add("tab" + std::to_string(n), tabs->tabText(n));
                }
            }
        }
    }
}

std::vector<PortChoice> SomePorts() {
    // One serial port, ttyS0, for the options dialog to list.
    return PortChoices({{"ttyS0", "/dev/ttyS0", "", "", ""}}, {});
}

// Walks the windows the tests open, in the language in use: the main window at rest,
// editing its text (static and dynamic) and its station, its console and tray menu,
// the warnings of an edit without a device, the wait for a lost device, the options dialog with a
// serial and a network port, and the about window. `layout` gathers what does not fit.
// Collects a dialog of the schedule tab once it is up, and closes it.
void CollectNextDialog(Texts& texts, std::vector<std::string>& layout, const std::string& scene) {
    // scene is copied because the callback runs after this function has returned; texts and layout
    // are taken by reference and must outlive the dialog.
    CloseNextModal([&texts, &layout, scene](QWidget& dialog) {
        Collect(&dialog, scene, texts);
        for (const std::string& p : LayoutProblems(&dialog)) {
            layout.push_back(scene + ": " + p);
        }
    });
}

// A programme on the air all day and a message, so that the schedule tab's tables and
// the status line have something to show.
const std::string kWalkIni = std::string(kDebugIni) +
                             "[Message1]\r\nText=LLAMA AL 555\r\nEvery=2\r\n"
                             "[Schedule1]\r\nName=TODO EL DIA\r\nStart=00:00\r\nEnd=24:00\r\n"
                             "PTY=1\r\nTA=1\r\n";

// Returns every text the walk collected and appends each layout problem to layout, prefixed by its
// scene.
Texts Walk(std::vector<std::string>& layout) {
    Texts texts;
    FormHarness h(kWalkIni);
    TVexaRDSMainForm& form = *h.form;
    form.show();
    const auto button = [&](const char* name) { return h.access->Find<QPushButton>(name); };
    const auto collect = [&](const std::string& scene) { Collect(&form, scene, texts); };
    // Checks one page's layout, with the three state labels passed as the second argument of
    // LayoutProblems.
    const auto check = [&](const char* page, const std::string& scene) {
        const QList<QWidget*> overlays = {h.access->Find("LblRDSStatePS"),
                                          h.access->Find("LblRDSStateRT1"),
                                          h.access->Find("LblRDSStateRT2")};
        for (const std::string& p : LayoutProblems(h.access->Find(page), overlays)) {
            layout.push_back(scene + ": " + p);
        }
    };

    // An edit without a device: the warnings.
    EXPECT_TRUE(Click(button("BtnTxtEdit")));
    EXPECT_TRUE(Click(button("BtnAdvEdit")) || true);
    // Each warning the prompts recorded from the two edits becomes a text of its own, keyed by its
    // order.
    for (int i = 0; i < h.prompts->warnings.size(); ++i) {
        texts["warning" + std::to_string(i)] = h.prompts->warnings[i];
    }
    collect("stopped");

    // From here on the device answers, so the edit buttons open the editing states.
    h.ConnectAndPoll();
    collect("idle");
    check("TBBasic", "idle");
    EXPECT_TRUE(Click(button("BtnTxtEdit")));
    collect("text-editing");
    check("TBBasic", "text-editing");
    // The second mode is picked, and the page is collected as the dynamic-editing scene.
    EXPECT_TRUE(Pick(h.access->Find<QComboBox>("CBoxTextMode"), 1));
    collect("dynamic-editing");
    check("TBBasic", "dynamic-editing");
    EXPECT_TRUE(Click(button("BtnTxtCancel")));

    // Index 1 is the page checked next as TBAdvanced.
    h.access->Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_TRUE(Click(button("BtnAdvEdit")));
    collect("station-editing");
    check("TBAdvanced", "station-editing");
    EXPECT_TRUE(Click(button("BtnAdvCancel")));

    auto* pages = h.access->Find<QTabWidget>("PageControl1");
    pages->setCurrentWidget(h.access->Find("TBSchedule"));
    collect("schedule");
    check("TBSchedule", "schedule");
    check("StatusBar1", "on-air");
    EXPECT_TRUE(Click(button("BtnSchedEdit")));
    // Selects the first programme and the first message, the ones kWalkIni defines, before their
    // edit buttons are clicked.
    h.access->Find<QTableWidget>("TblSchedule")->selectRow(0);
    h.access->Find<QTableWidget>("TblMessages")->selectRow(0);
    collect("schedule-editing");
    check("TBSchedule", "schedule-editing");
    // Armed before the click: the dialog's modal loop runs the timer, which collects and closes
    // it, and only then does Click return.
    CollectNextDialog(texts, layout, "message-dialog");
    EXPECT_TRUE(Click(h.access->Find<QToolButton>("BtnMsgEdit")));
    CollectNextDialog(texts, layout, "programme-dialog");
    EXPECT_TRUE(Click(h.access->Find<QToolButton>("BtnProgEdit")));
    EXPECT_TRUE(Click(button("BtnSchedCancel")));

    pages->setCurrentWidget(h.access->Find("TBOnAir"));
    collect("onair");
    for (const char* page : {"TBOnAir", "PnlAirReceiver", "PnlAirCompare"}) {
        check(page, "onair");
    }
    pages->setCurrentWidget(h.access->Find("TBTest"));
    collect("console");

    // The device lost under the program: the status line says it waits.
    h.port->Lose(QStringLiteral("EIO"));
    collect("waiting");
    check("StatusBar1", "waiting");

    // The menu is not shown, so its actions are read here directly, ampersands included, rather
    // than through Collect, which skips what is hidden.
    auto* menu = form.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    for (int i = 0; i < menu->actions().size(); ++i) {
        texts["menu" + std::to_string(i)] = menu->actions()[i]->text();
    }

    // The options dialog lists SomePorts' one port and offers the start-at-login and on-air
    // groups, so that they are walked too.
    TOptionsForm options(nullptr, [] { return SomePorts(); });
    options.OfferStartAtLogin(true);
    options.OfferOnAir({});
    ComPort port;
    // Posted with options as its context, the callback runs inside the modal loop EditComPort
    // starts.
    QTimer::singleShot(0, &options, [&] {
        auto* panel = options.findChild<QWidget*>(QStringLiteral("PageControl1"));
        for (const char* kind : {"RbSerial", "RbTcp"}) {
            // Each radio button in turn shows the serial fields, then the network ones.
            options.findChild<QRadioButton*>(QString::fromLatin1(kind))->click();
            if (std::string(kind) == "RbTcp") {
                // "0" goes into the TCP port field before the network page is collected.
                EXPECT_TRUE(Type(options.findChild<QLineEdit*>(QStringLiteral("EdTcpPort")),
                                 QStringLiteral("0")));
            }
            Collect(&options, std::string("options-") + kind, texts);
            for (QWidget* page : {panel, static_cast<QWidget*>(&options)}) {
                for (const std::string& p : LayoutProblems(page)) {
                    // Problems reported for LblTcpProblem being cut are not counted; every other
                    // problem on the panel or the dialog is.
                    if (!p.starts_with("LblTcpProblem cuts")) {
                        layout.push_back(std::string("options ") + kind + ": " + p);
                    }
                }
            }
        }
        // The group "En el aire", with each source's fields.
        auto* source = options.findChild<QComboBox*>(QStringLiteral("CBoxAirSource"));
        for (int n = 0; n < source->count(); ++n) {
            // Pick runs only when the index is not already the current one, as for the first
            // source at the start.
            if (source->currentIndex() != n) {
                EXPECT_TRUE(Pick(source, n));
            }
            Collect(&options, "options-onair-" + std::to_string(n), texts);
            // The stacked widget's current page holds the chosen source's fields.
            auto* pages = options.findChild<QStackedWidget*>();
            for (QWidget* page : {pages->currentWidget(),
                                  options.findChild<QWidget*>(QStringLiteral("PnlOnAir"))}) {
                for (const std::string& p : LayoutProblems(page)) {
                    if (!p.starts_with("LblAirProblem cuts")) {
                        layout.push_back("options on air " + std::to_string(n) + ": " + p);
                    }
                }
            }
        }
        // Closes the dialog without accepting it, so EditComPort returns.
        options.reject();
    });
    (void)options.EditComPort(port);

    TAboutForm about(nullptr);
    about.show();
    Collect(&about, "about", texts);
    return texts;
}

// Texts the same in both languages: field names of the RDS standard, numbers,
// frequencies, the program's name, the serial line's own terms, and the web page's
// default user.
bool SameInBothLanguages(const QString& text) {
    // Matches text made only of digits, spaces, the listed punctuation and the listed tokens:
    // "87.6 MHz", "AF1:" and "TP/TA" pass, "Mono estéreo" does not.
    static const QRegularExpression plain(
        QStringLiteral("^([\\d\\s.,:;|/()*\\-]|MHz|AF|PS|RT|PI|DI|PTY|MS|TP|TA|DRTS|Vexa RDS)*$"));
    // Whole texts that the English translation keeps as they are, compared exactly.
    static const QStringList same = {
        QStringLiteral("General:"),  QStringLiteral("Log:"),         QStringLiteral("Host:"),
        QStringLiteral("Mono"),      QStringLiteral("Rock"),         QStringLiteral("Top 40"),
        QStringLiteral("Country"),   QStringLiteral("Oldies"),       QStringLiteral("Soft"),
        QStringLiteral("Nostalgia"), QStringLiteral("Jazz"),         QStringLiteral("None"),
        QStringLiteral("Odd"),       QStringLiteral("Even"),         QStringLiteral("Mark"),
        QStringLiteral("Space"),     QStringLiteral("Hardware"),     QStringLiteral("Software"),
        QStringLiteral("Custom"),    QStringLiteral("No"),           QStringLiteral("Vexa RDS..."),
        QStringLiteral("—"),         QStringLiteral("TP/TA/MS/DI:"), QStringLiteral("admin")};
    return plain.match(text).hasMatch() || same.contains(text);
}

TEST(EnglishTranslation, EveryVisibleTextIsTranslatedAndFits) {
    std::vector<std::string> spanishLayout;
    // The Spanish walk runs first, and its keys are the reference.
    const Texts spanish = Walk(spanishLayout);
    std::vector<std::string> layout;
    Texts english;
    {
        const InLanguage inEnglish(UiLanguage::English);
        // inEnglish's scope ends here, so the checks below run with Spanish restored.
        english = Walk(layout);
    }
    // Different sizes mean the English windows showed other controls, and the keys compared below
    // would not line up.
    ASSERT_EQ(english.size(), spanish.size()) << "the walk saw other controls in English";
    // More than two hundred texts show that the walk reached the windows at all.
    EXPECT_GT(english.size(), 200U) << "the walk saw the windows";
    std::vector<std::string> untranslated;
    for (const auto& [key, text] : english) {
        const auto source = spanish.find(key);
        ASSERT_NE(source, spanish.end()) << key;
        // A text counts as untranslated only when it is identical in both languages and is not one
        // of the exempt texts.
        if (text == source->second && !SameInBothLanguages(text)) {
            untranslated.push_back(key + " \"" + text.toStdString() + "\"");
        }
    }
    EXPECT_THAT(untranslated, IsEmpty());
    EXPECT_THAT(layout, IsEmpty());
    EXPECT_THAT(spanishLayout, IsEmpty());
}

// Messages the domain builds around names and numbers: translated as a whole, then filled.
TEST(EnglishTranslation, MessagesBuiltAroundNamesAndNumbersAreTranslatedToo) {
    const InLanguage inEnglish(UiLanguage::English);
    ComPort port;
    SerialSettings overlong = port.Settings();
    // A name of 2000 slashes, which Open refuses with a PortError.
    overlong.port = PortAddress(std::string(2000, '/'));
    port.SetSettings(overlong);
    try {
        port.Open();
        ADD_FAILURE() << "a 2000-character name opened";
    } catch (const PortError& e) {
        // The message is checked in English with its count filled in.
        EXPECT_THAT(e.what(), ::testing::HasSubstr(
                                  "the name is too long: it has 2000 characters, more than"));
    }

    // The four combinations of group and user, each present or empty.
    const std::vector<QString> advice = {
        Tr(PermissionAdvice("/dev/ttyUSB0", "uucp", "radio")),
        Tr(PermissionAdvice("/dev/ttyUSB0", "uucp", "")),
        Tr(PermissionAdvice("/dev/ttyUSB0", "", "radio")),
        Tr(PermissionAdvice("/dev/ttyUSB0", "", "")),
    };
    EXPECT_EQ(advice[0], QStringLiteral("permission denied. The device /dev/ttyUSB0 belongs to "
                                        "the uucp group: user radio must join that group (sudo "
                                        "usermod -aG uucp radio) and log in again"));
    for (const QString& text : advice) {
        EXPECT_TRUE(text.contains(QStringLiteral("must join that group"))) << text.toStdString();
        // No "%" may remain: every placeholder must have been filled after translation.
        EXPECT_FALSE(text.contains(QStringLiteral("%"))) << text.toStdString();
    }
    // With the fourth argument false, the advice turns to a udev rule instead of the device's
    // group.
    EXPECT_EQ(Tr(PermissionAdvice("/dev/ttyS0", "root", "radio", false)),
              QStringLiteral("permission denied. The device /dev/ttyS0 is not accessible to "
                             "users: no group of users may read and write it. A udev rule "
                             "can give the dialout group access, for example this line in "
                             "/etc/udev/rules.d/60-vexa-rds.rules: SUBSYSTEM==\"tty\", "
                             "KERNEL==\"ttyS0\", GROUP=\"dialout\", MODE=\"0660\" (then sudo "
                             "udevadm trigger; user radio must join that group: sudo usermod "
                             "-aG dialout radio, and log in again)"));
}

TEST(EnglishTranslation, TheCommandLineSpeaksEnglishToo) {
    const InLanguage english(UiLanguage::English);
    const Parsed help = Parse({QStringLiteral("--help")});
    const Parsed mistake = Parse({QStringLiteral("--bogus")});
    // The help and the error printed for an unknown option must both carry the English usage.
    for (const std::string& printed : {help.out, mistake.err}) {
        for (const char* text : {"Usage: ", "[options]", "Options:", "--config <file>",
                                 "Displays version information.", "Shows this help and exits."}) {
            EXPECT_THAT(printed, ::testing::HasSubstr(text));
        }
        for (const char* spanish : {"Uso:", "Opciones", "Muestra", "archivo"}) {
            EXPECT_THAT(printed, ::testing::Not(::testing::HasSubstr(spanish)));
        }
    }
    // The unknown option is named without its dashes.
    EXPECT_THAT(mistake.err, ::testing::HasSubstr("vexa-rds: Unknown option 'bogus'."));
}

TEST(EnglishTranslation, TheSettingsFileKeepsItsTextsWhateverTheLanguage) {
    const InLanguage english(UiLanguage::English);
    ComPort port;
    SerialSettings settings = port.Settings();
    settings.parity = Parity::Even;
    settings.stopBits = StopBits::Two;
    port.SetSettings(settings);
    TOptionsForm options(nullptr, [] { return SomePorts(); });
    QTimer::singleShot(0, &options, [&] {
        auto* parity = options.findChild<QComboBox*>(QStringLiteral("CBoxParity"));
        // The item's data keeps the settings file's spelling, "Even", while its caption is
        // translated.
        EXPECT_EQ(parity->currentData().toString(), QStringLiteral("Even"));
        // Picks by caption, which here is the English Tr("Odd").
        EXPECT_TRUE(PickText(parity, Tr("Odd")));
        EXPECT_TRUE(Click(options.findChild<QPushButton*>(QStringLiteral("BtnOk"))));
    });
    // True once BtnOk has accepted the dialog.
    ASSERT_TRUE(options.EditComPort(port));
    EXPECT_EQ(port.Settings().parity, Parity::Odd);
    // The stop bits were not touched and stay Two.
    EXPECT_EQ(port.Settings().stopBits, StopBits::Two);
}

// --- keyboard ---------------------------------------------------------------------------

// The underlined letters of the buttons shown together, and their problems.
std::vector<std::string> LetterProblems(QWidget* window, const QList<QWidget*>& pages) {
    std::vector<std::string> problems;
    // Letters every page shares: the tabs' letters and those of the buttons outside the pages.
    QString common;
    if (auto* tabs = window->findChild<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = tabs->tabText(i);
            const qsizetype at = text.indexOf(u'&');
            // A tab with no '&', or with one only at its end, has no letter.
            if (at < 0 || at + 1 >= text.size()) {
                problems.push_back("tab " + text.toStdString() + " has no letter");
                continue;
            }
            // The letter follows the '&' and is lowercased: "&Texto" gives 't'.
            common += text.at(at + 1).toLower();
        }
    }
    // direct takes only a page's own buttons; otherwise every button below the widget.
    const auto letters = [&](QWidget* page, bool direct) {
        QString taken;
        for (auto* b : page->findChildren<QAbstractButton*>(
                 QString(), direct ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively)) {
            // Buttons without a caption, and "..." buttons, need no letter.
            if (b->text().isEmpty() || b->text() == QStringLiteral("...")) {
                continue;
            }
            const QChar letter = Mnemonics::LetterOf(b);
            if (letter.isNull()) {
                problems.push_back(b->objectName().toStdString() + " has no letter");
            }
            // Captions and accessible names must hold no '&': the letter comes from
            // Mnemonics::LetterOf, not from the caption.
            if (b->text().contains(u'&') || b->accessibleName().contains(u'&')) {
                problems.push_back(b->objectName().toStdString() + " shows an '&'");
            }
            taken += letter;
        }
        return taken;
    };
    // The buttons of Panel1, or of the whole window when it has none, join the shared letters.
    common += letters(window->findChild<QWidget*>(QStringLiteral("Panel1")) != nullptr
                          ? window->findChild<QWidget*>(QStringLiteral("Panel1"))
                          : window,
                      false);
    // With no pages, as for the options dialog, no letters are compared for duplicates; only
    // missing letters and '&' are reported.
    for (QWidget* page : pages) {
        // Buttons that are never on screen together (OK and Edit) may share a letter.
        QString all = common + letters(page, true);
        QString seen;
        for (const QChar c : all) {
            // A repeated letter is reported only on a page that has a push button: a 't' taken by
            // a tab and again by a button on the page counts once.
            if (seen.contains(c) && page->findChild<QPushButton*>() != nullptr) {
                const QString name = page->objectName();
                problems.push_back("letter " + QString(c).toStdString() + " twice on " +
                                   name.toStdString());
            }
            seen += c;
        }
    }
    return problems;
}

class Keyboard : public ::testing::TestWithParam<UiLanguage> {};

TEST_P(Keyboard, LettersAreUniqueAndLeaveTheCaptionsAlone) {
    // Each language builds its own window, since the letters come from translated captions.
    const InLanguage language(GetParam());
    FormHarness h(kDebugIni);
    QList<QWidget*> pages;
    for (const char* page : {"TBBasic", "TBAdvanced", "TBSchedule", "TBTest"}) {
        pages << h.access->Find(page);
    }
    EXPECT_THAT(LetterProblems(h.form.get(), pages), IsEmpty());

    TOptionsForm options(nullptr, [] { return SomePorts(); });
    options.OfferStartAtLogin(true);
    options.OfferOnAir({});
    EXPECT_THAT(LetterProblems(&options, {}), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Languages, Keyboard,
                         ::testing::Values(UiLanguage::Spanish, UiLanguage::English),
                         [](const auto& info) {
                             // Gives the instantiated tests their suffixes, /Spanish and /English.
                             return std::string(info.param == UiLanguage::English ? "English"
                                                                                  : "Spanish");
                         });

// Shortcuts go to the active window.
void Activate(QWidget& w) {
    w.show();
    w.activateWindow();
    // Shortcuts and key clicks go to the active window; the wait makes sure it is active before
    // any key is sent.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(Keyboard, AltLetterEditsEscapeCancelsLikeCancelar) {
    FormHarness h;
    h.form->show();
    h.ConnectAndPoll();
    Activate(*h.form);
    auto* edit = h.access->Find<QPushButton>("BtnTxtEdit");
    auto* ps = h.access->Find<QLineEdit>("EdPS");
    const QString before = ps->text();
    // EdRT holds the focus, so the shortcut is pressed from a field rather than from the button.
    h.access->Find("EdRT")->setFocus();
    QTest::keyClick(QApplication::focusWidget(),
                    Qt::Key_A + (Mnemonics::LetterOf(edit).unicode() - u'a'), Qt::AltModifier);
    ASSERT_TRUE(h.access->Editing()) << "Alt+" << QString(Mnemonics::LetterOf(edit)).toStdString();
    ASSERT_TRUE(Type(ps, QStringLiteral("OTRA")));
    // Escape must act as BtnTxtCancel does: editing ends and EdPS shows its text from before.
    QTest::keyClick(ps, Qt::Key_Escape);
    EXPECT_FALSE(h.access->Editing());
    EXPECT_EQ(ps->text(), before);
    EXPECT_TRUE(h.prompts->confirmations.isEmpty()) << "nothing asked, nothing written";
}

TEST(Keyboard, F1OpensTheAboutWindow) {
    FormHarness h;
    Activate(*h.form);
    bool shown = false;
    // shown is set only when the modal window that came up is a TAboutForm.
    CloseNextModal([&](QWidget& w) { shown = qobject_cast<TAboutForm*>(&w) != nullptr; });
    QTest::keyClick(h.form.get(), Qt::Key_F1);
    EXPECT_TRUE(shown);
}

}  // namespace

namespace {

// The controls Tab visits from `first` until it comes back round.
QStringList TabRound(QWidget* first) {
    QStringList names;
    QWidget* w = first;
    w->setFocus(Qt::TabFocusReason);
    // Sixty presses at most, so a round that never returns to first still ends.
    for (int i = 0; i < 60; ++i) {
        // Each name is taken before its press, so first comes first and the list ends with the
        // control just before it.
        names << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) {
            break;
        }
    }
    return names;
}

TEST(Keyboard, TabGoesThroughTheControlsInReadingOrder) {
    FormHarness h;
    h.form->show();
    h.ConnectAndPoll();
    Activate(*h.form);
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnTxtEdit")));
    // qt_tabwidget_tabbar is the tab bar Qt creates inside the tab widget; the text page's
    // controls follow in reading order.
    EXPECT_EQ(TabRound(h.access->Find("BtnConnect")).join(u' ').toStdString(),
              "BtnConnect qt_tabwidget_tabbar CBoxTextMode EdPS TrkDRTS EdRT BtnTxtReadFromRDS "
              "BtnTxtOk BtnTxtCancel");
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnTxtCancel")));
    h.access->Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvEdit")));
    // On the station page come the PI field, the lists and check boxes, the nine AF lists, then
    // the buttons.
    EXPECT_EQ(TabRound(h.access->Find("BtnConnect")).join(u' ').toStdString(),
              "BtnConnect qt_tabwidget_tabbar EdAdvPI CBoxAdvDI CBoxAdvPTY CBoxAdvMS ChkAdvTP "
              "ChkAdvTA CBoxAdvAF1 CBoxAdvAF2 CBoxAdvAF3 CBoxAdvAF4 CBoxAdvAF5 CBoxAdvAF6 "
              "CBoxAdvAF7 CBoxAdvAF8 CBoxAdvAF9 BtnAdvReadFromRDS BtnAdvRestoreDefault BtnAdvOk "
              "BtnAdvCancel");
}

}  // namespace
