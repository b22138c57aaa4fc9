// The text tab on the real window: edit locking, accepting and cancelling, the two
// layouts, the scroll controls and the copies between the tab and the text settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "tests/support/Harness.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/Operator.h"
#include "tests/support/TabTests.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// TextMode=1 opens the tab in the dynamic layout. Lines are separated by CR LF, as the settings
// file writes them.
constexpr const char* kDynamicIni =
    "[Txt Options]\r\nTextMode=1\r\nPSText=VEXA\r\nRTText=EL SOL DE LA MANANA\r\nDRTS=3\r\n";

// Controls of the static rows and of the file and scroll rows.
const char* const kStaticRow[] = {"LblPS",   "EdPS",         "LblDRTS",
                                  "TrkDRTS", "LblDRTSValue", "BtnTxtReadFromRDS"};
// These rows are shown only in the dynamic layout, as the mode switch test checks, and kStaticRow
// only in the static one.
const char* const kFileAndScrollRows[] = {
    "LblTextFromFile",  "ChkTextFromFile",  "EdTextFromFile",     "BtnTextFromFile",
    "LblScrollText",    "ChkScrollText",    "CBoxScrollTextMode", "LblSecsPerBlock",
    "CBoxSecsPerBlock", "ChkSaveEveryBlock"};
// These controls are shown only when the scroll mode list is at index 2. Index 1, and the default
// index 0, hide them.
const char* const kCharsControls[] = {"CBoxCharsPerBlock", "LblCharsPerBlock", "LblCharsPerBlock2"};

// h is a unique_ptr so that Start can rebuild the window from other settings, as the
// save-every-block test does.
class TextTabTest : public TabTestBase {
protected:
    // A window shown offscreen, connected, with the device seen by one poll.
    void Start(const std::string& ini = "", bool connect = true) {
        // Replacing h destroys the previous window and harness before the new one is used.
        h = std::make_unique<FormHarness>(ini);
        // The window is shown, offscreen, because isVisible and the geometry checks need a shown
        // window.
        h->form->show();
        if (connect) {
            h->ConnectAndPoll();
        }
    }
    QLineEdit* Edit(const char* name) { return Get<QLineEdit>(name); }
    // Events are processed so that the layout reacts to the resize before any geometry is read.
    void Resize(QSize size) {
        h->form->resize(size);
        QCoreApplication::processEvents();
    }

    ::testing::AssertionResult Editing() {
        if (!A().Editing())
            return ::testing::AssertionFailure() << "FEditing is false";
        if (!Button("BtnTxtEdit")->isHidden())
            return ::testing::AssertionFailure() << "Editar shown";
        for (const char* b : {"BtnTxtOk", "BtnTxtCancel"}) {
            // Usable's own failure is returned, so its message reaches the test output.
            if (auto usable = Usable(Button(b)); !usable)
                return usable;
        }
        if (!Get("CBoxTextMode")->isEnabled()) {
            return ::testing::AssertionFailure() << "the mode list is disabled";
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Viewing() {
        if (A().Editing())
            return ::testing::AssertionFailure() << "FEditing is true";
        if (auto usable = Usable(Button("BtnTxtEdit")); !usable)
            return usable;
        for (const char* b : {"BtnTxtOk", "BtnTxtCancel"}) {
            // While viewing, OK and Cancel must be both hidden and disabled.
            if (!Button(b)->isHidden() || Button(b)->isEnabled()) {
                return ::testing::AssertionFailure() << b << " shown or enabled";
            }
        }
        // Every input of both layouts must be disabled while viewing.
        for (const char* input :
             {"CBoxTextMode", "EdPS", "EdRT", "TrkDRTS", "BtnTxtReadFromRDS", "ChkTextFromFile",
              "ChkScrollText", "CBoxScrollTextMode", "ChkSaveEveryBlock"}) {
            if (Get(input)->isEnabled()) {
                return ::testing::AssertionFailure() << input << " is enabled";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// --- refusals ------------------------------------------------------------------

class TextTabRefusal : public TextTabTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TextTabRefusal, WarnsAndNeitherSendsNorStoresNorChangesMode) {
    const Refusal& c = GetParam();
    Start();
    // A refusal on OK needs edit mode and a typed value first, so the test can see that the typed
    // value survives.
    if (c.press == Press::Ok) {
        ASSERT_TRUE(Click(Button("BtnTxtEdit")));
        ASSERT_TRUE(Type(Edit("EdPS"), QStringLiteral("nuevo")));
    }
    // The cause is brought about only after editing has started, so it is the press below that
    // meets it.
    BringAbout(c.cause);
    // The mark and the settings snapshot let the test prove that nothing was sent or stored after
    // this point.
    const size_t mark = Mark();
    const std::string ini = h->ReadIni();

    ASSERT_TRUE(Click(Button(c.press == Press::Edit ? "BtnTxtEdit" : "BtnTxtOk")));

    // Exactly one warning, the one the case names, and no confirmation.
    EXPECT_THAT(h->prompts->warnings, ElementsAre(*c.warning));
    EXPECT_THAT(h->prompts->confirmations, IsEmpty());
    EXPECT_THAT(SentSince(mark), IsEmpty());
    EXPECT_EQ(h->ReadIni(), ini);
    if (c.press == Press::Edit) {
        EXPECT_TRUE(Viewing());
    } else {
        EXPECT_TRUE(Editing());
        // The field upper-cases what is typed, so lowercase input comes back upper-cased.
        EXPECT_EQ(Edit("EdPS")->text(), QStringLiteral("NUEVO"));
        // The stored PS stays at the value the device reported at start-up.
        EXPECT_EQ(A().TxtOptions().PSText, "VEXA RDS");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextTabRefusal, ::testing::ValuesIn(kRefusals), RefusalName);

TEST_F(TextTabTest, EditBeforeAnyConnectionIsRefusedAsNotConnected) {
    // No connection at all, so the port is never opened and no poll runs.
    Start("", false);
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    EXPECT_THAT(h->prompts->warnings, ElementsAre(kNotConnectedEdit));
    EXPECT_TRUE(Viewing());
}

// --- accepting -------------------------------------------------------------------

TEST_F(TextTabTest, NoKeepsEditModeAndTheTypedValues) {
    Start();
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    ASSERT_TRUE(Type(Edit("EdPS"), QStringLiteral("radio 1")));
    ASSERT_TRUE(Type(Edit("EdRT"), QStringLiteral("hola")));
    // The single queued answer says No to the save confirmation.
    h->prompts->answers = {false};
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    EXPECT_THAT(h->prompts->confirmations, ElementsAre(kConfirmSave));
    EXPECT_THAT(SentSince(mark), IsEmpty());
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Edit("EdPS")->text(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(Edit("EdRT")->text(), QStringLiteral("HOLA"));
    // Answering No copies nothing from the tab into the record.
    EXPECT_EQ(A().TxtOptions().PSText, "VEXA RDS");
}

TEST_F(TextTabTest, YesInStaticModeWritesThenShowsWhatTheDeviceReports) {
    Start();
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    ASSERT_TRUE(Type(Edit("EdPS"), QStringLiteral("radio 1")));
    ASSERT_TRUE(Type(Edit("EdRT"), QStringLiteral("hola")));
    auto* drts = Get<QSlider>("TrkDRTS");
    // Two steps to the right bring the slider to 2, as the label confirms.
    QTest::keyClick(drts, Qt::Key_Right);
    QTest::keyClick(drts, Qt::Key_Right);
    EXPECT_EQ(Get<QLabel>("LblDRTSValue")->text(), QStringLiteral("2"));
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    EXPECT_THAT(h->prompts->confirmations, ElementsAre(kConfirmSave));
    // "HOLA" is padded with 60 spaces to 64 characters, and "RADIO 1" with one space to 8. The
    // writes come first, then SAVE, then the read-back queries, then the state panel's queries.
    EXPECT_THAT(SentSince(mark),
                ElementsAre("DRTS=2\\r", "TEXT=HOLA" + std::string(60, ' ') + "\\r",
                            "PS=RADIO 1 \\r", "SAVE\\r", "PS?\\r", "TEXT?\\r", "DRTS?\\r",
                            // the state panel refreshed with the tab
                            "PS?\\r", "TEXT?\\r"));
    EXPECT_TRUE(Viewing());
    // The device's own report replaces what was typed: trimmed texts, DRTS one less.
    EXPECT_EQ(A().TxtOptions().PSText, "RADIO 1");
    EXPECT_EQ(A().TxtOptions().RTText, "HOLA");
    EXPECT_EQ(A().TxtOptions().DRTS, 1);
    EXPECT_EQ(Edit("EdPS")->text(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(Get<QSlider>("TrkDRTS")->value(), 1);
    EXPECT_EQ(Get<QLabel>("LblRDSStatePS")->text(), QStringLiteral("RADIO 1"));
    // Accepting in static mode stores TextMode=0 in the settings file.
    EXPECT_NE(h->ReadIni().find("TextMode=0"), std::string::npos);
}

TEST_F(TextTabTest, YesInDynamicModeSendsOnlyDrtsOffAndSave) {
    Start(kDynamicIni);
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    ASSERT_TRUE(Type(Edit("EdRT"), QStringLiteral("otro texto")));
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    // In dynamic mode no PS= or TEXT= is sent on accepting, only DRTS=0 and SAVE.
    EXPECT_THAT(SentSince(mark), ElementsAre("DRTS=0\\r", "SAVE\\r"));
    EXPECT_TRUE(Viewing());
    EXPECT_EQ(A().TxtOptions().RTText, "OTRO TEXTO");
    EXPECT_EQ(A().TxtOptions().DRTS, 3);  // the hidden track bar's value, not sent
    EXPECT_NE(h->ReadIni().find("RTText=OTRO TEXTO"), std::string::npos);
}

TEST_F(TextTabTest, SavingEveryBlockIsOnUntilTheOperatorTurnsItOffAndThenStoredOff) {
    Start(kDynamicIni);
    auto* save = Get<QCheckBox>("ChkSaveEveryBlock");
    // The box starts checked even though kDynamicIni does not mention it.
    EXPECT_TRUE(save->isChecked());
    EXPECT_TRUE(save->isVisible());
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    // The Tab key comes to it from the scroll row (the characters hidden in this mode).
    QWidget* next = Get("CBoxSecsPerBlock")->nextInFocusChain();
    while (next != save &&
           !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, save);
    // The click turns the box off before accepting.
    ASSERT_TRUE(Click(save));
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    // The tab's own write is saved whatever the box says.
    EXPECT_THAT(SentSince(mark), ElementsAre("DRTS=0\\r", "SAVE\\r"));
    EXPECT_FALSE(A().TxtOptions().SaveEveryBlock);
    // The settings file is printed on failure to show which line was written.
    EXPECT_NE(h->ReadIni().find("SaveEveryBlock=0\r\n"), std::string::npos) << h->ReadIni();
    // Rebuilding from the stored file checks that the off value is read back.
    Start(h->ReadIni());
    EXPECT_FALSE(Get<QCheckBox>("ChkSaveEveryBlock")->isChecked()) << "not read back";
}

// --- cancelling and switching the mode ------------------------------------------------

TEST_F(TextTabTest, CancelRestoresEverythingAndTheNextTickPolls) {
    Start();
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    ASSERT_TRUE(Type(Edit("EdPS"), QStringLiteral("otro")));
    // The switch to mode 1 and the unchecked scroll box must both be undone by Cancel.
    ASSERT_TRUE(Pick(Box("CBoxTextMode"), 1));
    ASSERT_TRUE(Click(Get<QCheckBox>("ChkScrollText")));

    ASSERT_TRUE(Click(Button("BtnTxtCancel")));

    EXPECT_TRUE(Viewing());
    EXPECT_EQ(Box("CBoxTextMode")->currentIndex(), 0);
    EXPECT_FALSE(Edit("EdPS")->isHidden());
    EXPECT_EQ(Get<QLabel>("LblRT")->text(), QStringLiteral("RT:"));
    EXPECT_EQ(Edit("EdPS")->text(), QStringLiteral("VEXA RDS"));
    EXPECT_TRUE(Get<QCheckBox>("ChkScrollText")->isChecked());
    // The poll time is reset to zero, so the next Tick polls at once, starting with PI?.
    EXPECT_EQ(A().LastPollTime(), 0);
    const size_t mark = Mark();
    A().Tick();
    EXPECT_THAT(SentSince(mark), ElementsAre("PI?\\r"));
}

TEST_F(TextTabTest, SwitchingModeWhileEditingDropsEditsAndSwitchesLayout) {
    Start();
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    ASSERT_TRUE(Type(Edit("EdPS"), QStringLiteral("abc")));
    ASSERT_TRUE(Type(Edit("EdRT"), QStringLiteral("xyz")));
    // The record is changed behind the tab. Switching modes reloads from the record, so the typed
    // "xyz" is dropped and GUARDADO appears.
    A().TxtOptions().RTText = "GUARDADO";

    ASSERT_TRUE(Pick(Box("CBoxTextMode"), 1));

    auto* lblRT = Get<QLabel>("LblRT");
    EXPECT_EQ(lblRT->text(), QStringLiteral("PS / RT por defecto:"));
    for (const char* name : kStaticRow)
        EXPECT_TRUE(Get(name)->isHidden()) << name;
    for (const char* name : kFileAndScrollRows)
        EXPECT_FALSE(Get(name)->isHidden()) << name;
    for (const char* name : kCharsControls)
        EXPECT_TRUE(Get(name)->isHidden()) << name;
    EXPECT_EQ(Edit("EdRT")->text(), QStringLiteral("GUARDADO"));
    // In the dynamic layout the RT row moves up to the PS row's height.
    EXPECT_EQ(lblRT->y(), Get("LblPS")->y());
    EXPECT_TRUE(Editing());

    ASSERT_TRUE(Pick(Box("CBoxTextMode"), 0));

    EXPECT_EQ(lblRT->text(), QStringLiteral("RT:"));
    for (const char* name : kStaticRow)
        EXPECT_FALSE(Get(name)->isHidden()) << name;
    for (const char* name : kFileAndScrollRows)
        EXPECT_TRUE(Get(name)->isHidden()) << name;
    // Back in static mode PS comes from the record again, and the typed "abc" is lost.
    EXPECT_EQ(Edit("EdPS")->text(), QStringLiteral("VEXA RDS"));
    // The static layout puts RT one 27 px row below PS.
    EXPECT_EQ(lblRT->y(), Get("LblPS")->y() + 27);
    EXPECT_TRUE(Editing());
}

TEST_F(TextTabTest, ScrollControlsFollowTheScrollModeAndTheCheckBox) {
    Start(kDynamicIni);
    auto* scroll = Get<QCheckBox>("ChkScrollText");
    // The scroll lists are disabled while viewing, whatever the mode.
    for (const char* name : {"CBoxScrollTextMode", "CBoxSecsPerBlock", "CBoxCharsPerBlock"}) {
        EXPECT_FALSE(Get(name)->isEnabled()) << name << " while viewing";
    }
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));

    // Index 2 of the scroll mode list is the characters mode, which shows the characters controls.
    ASSERT_TRUE(Pick(Box("CBoxScrollTextMode"), 2));
    for (const char* name : kCharsControls)
        EXPECT_FALSE(Get(name)->isHidden()) << name;
    EXPECT_EQ(Get<QLabel>("LblCharsPerBlock")->text(), QStringLiteral("de:"));
    EXPECT_EQ(Get<QLabel>("LblCharsPerBlock2")->text(), QStringLiteral("caracteres"));
    EXPECT_TRUE(Usable(Box("CBoxCharsPerBlock")));

    // Unchecking scrolling disables all three lists. Checking it again re-enables them before the
    // mode change.
    ASSERT_TRUE(Click(scroll));
    for (const char* name : {"CBoxScrollTextMode", "CBoxSecsPerBlock", "CBoxCharsPerBlock"}) {
        EXPECT_FALSE(Get(name)->isEnabled()) << name << " with scrolling off";
    }
    ASSERT_TRUE(Click(scroll));
    ASSERT_TRUE(Pick(Box("CBoxScrollTextMode"), 1));
    for (const char* name : kCharsControls)
        EXPECT_TRUE(Get(name)->isHidden()) << name;
    // Mode 1 hides the characters list but keeps the seconds list usable.
    EXPECT_TRUE(Usable(Box("CBoxSecsPerBlock")));
}

// --- reading from the device ----------------------------------------------------------

struct ReadCase {
    const char* name;
    bool silent;
    QString ps, rt;
    int drts;
};

class TextTabRead : public TextTabTest, public ::testing::WithParamInterface<ReadCase> {};

// Stored file and scroll settings that differ from the defaults in every field.
constexpr const char* kStaticNonDefaultIni =
    "[Txt Options]\r\nTextMode=0\r\nReadFromFile=1\r\nTextFileName=/srv/rds/ahora.txt\r\n"
    "ScrollText=0\r\nTextScrollMode=2\r\nSecsPerBlock=20\r\nCharsPerBlock=5\r\n";

TEST_P(TextTabRead, ShowsTheDeviceTextsAndDefaultFileAndScrollSettings) {
    const ReadCase& c = GetParam();
    Start(kStaticNonDefaultIni);
    // The record is copied so the test can prove that reading from the device changes only the
    // tab.
    const TRDSTxtOptions stored = A().TxtOptions();
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    h->port->values["PS"] = "RADIO";
    h->port->values["TEXT"] = "HOLA MUNDO";
    h->port->values["DRTS"] = "3";
    // A device that does not answer: the texts it could not report stay as shown.
    const QString shownPs = Edit("EdPS")->text();
    const QString shownRt = Edit("EdRT")->text();
    const int shownDrts = Get<QSlider>("TrkDRTS")->value();
    if (c.silent) {
        // An empty answer to every command makes the device silent.
        h->port->responder = [](const std::string&) { return std::string(); };
    }

    ASSERT_TRUE(Click(Button("BtnTxtReadFromRDS")));

    // The device reports DRTS 3, and the slider shows one less, 2.
    EXPECT_EQ(Edit("EdPS")->text(), c.silent ? shownPs : c.ps);
    EXPECT_EQ(Edit("EdRT")->text(), c.silent ? shownRt : c.rt);
    EXPECT_EQ(Get<QSlider>("TrkDRTS")->value(), c.silent ? shownDrts : c.drts);
    // The PS field is flagged notRead only when the device gave no answer.
    EXPECT_EQ(Edit("EdPS")->property("notRead").toBool(), c.silent);
    // The read resets the file and scroll controls and the text mode to their defaults: off,
    // empty, on, index 0, 10 and 2. It does this whether or not the device answers, and overrides
    // the non-default stored settings.
    EXPECT_FALSE(Get<QCheckBox>("ChkTextFromFile")->isChecked());
    EXPECT_EQ(Edit("EdTextFromFile")->text(), QString());
    EXPECT_TRUE(Get<QCheckBox>("ChkScrollText")->isChecked());
    EXPECT_EQ(Box("CBoxScrollTextMode")->currentIndex(), 0);
    EXPECT_EQ(Box("CBoxSecsPerBlock")->currentText(), QStringLiteral("10"));
    EXPECT_EQ(Box("CBoxCharsPerBlock")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(Box("CBoxTextMode")->currentIndex(), 0);
    // Nothing reaches the record until OK is pressed.
    EXPECT_EQ(A().TxtOptions(), stored);
    EXPECT_TRUE(Editing());
}

INSTANTIATE_TEST_SUITE_P(Cases, TextTabRead,
                         ::testing::Values(ReadCase{"Answering", false, "RADIO", "HOLA MUNDO", 2},
                                           ReadCase{"Silent", true, "", "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTabTest, ReadThenAcceptStoresTheDeviceTextsAndDefaultScrollSettings) {
    Start(kStaticNonDefaultIni);
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    h->port->values["PS"] = "RADIO";
    ASSERT_TRUE(Click(Button("BtnTxtReadFromRDS")));

    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    // The expected record is the defaults with only PS taken from the device, so the non-default
    // stored file and scroll settings are gone.
    TRDSTxtOptions expected;
    InitTxtOptions(expected);
    expected.PSText = "RADIO";
    EXPECT_EQ(A().TxtOptions(), expected);
    const std::string ini = h->ReadIni();
    // "TextFileName=\r\n" checks that an empty name is written, not that the line is left out.
    for (const char* line : {"ReadFromFile=0", "TextFileName=\r\n", "ScrollText=1",
                             "TextScrollMode=0", "SecsPerBlock=10", "CharsPerBlock=2"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    }
}

// --- copies between the record and the tab ---------------------------------------------

struct RoundTrip {
    const char* name;
    TRDSTxtOptions record;
    int secsIndex;   // selection the seconds list shows
    int charsIndex;  // selection the characters list shows
};

// Builds the defaults through InitTxtOptions, the same way the program does.
TRDSTxtOptions Defaults() {
    TRDSTxtOptions o;
    InitTxtOptions(o);
    return o;
}

// Copies the defaults and applies the change, so each case differs from the defaults only where
// the lambda says.
TRDSTxtOptions With(std::function<void(TRDSTxtOptions&)> change) {
    TRDSTxtOptions o = Defaults();
    change(o);
    return o;
}

class TextTabRoundTrip : public TextTabTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(TextTabRoundTrip, ShowingLeavesTheRecordAndTakingBackGivesItAgain) {
    const RoundTrip& c = GetParam();
    // Copying between record and tab needs no device, so no connection is made.
    Start("", false);
    A().TxtOptions() = c.record;

    // true also sets the mode list, and with it the layout.
    A().TxtOptionsToForm(A().TxtOptions(), true);

    EXPECT_EQ(A().TxtOptions(), c.record) << "showing changed the record";
    EXPECT_EQ(Box("CBoxSecsPerBlock")->currentIndex(), c.secsIndex);
    EXPECT_EQ(Box("CBoxCharsPerBlock")->currentIndex(), c.charsIndex);
    // EdPS is hidden exactly when the record is in dynamic mode.
    EXPECT_EQ(Edit("EdPS")->isHidden(), c.record.TextMode == kDynamicTextMode);

    // Taking the tab back into the record must restore every field, including values the lists
    // cannot show.
    A().FormToOptions();

    EXPECT_EQ(A().TxtOptions(), c.record);
}

// The indexes follow from the values: seconds 10 at index 6 and 30 at index 26 put 4 at index 0,
// and characters 2 at index 1 and 8 at index 7 put 1 at index 0. So 3, 31 and 9 fall outside the
// lists and show no selection (-1), yet still round-trip.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTabRoundTrip,
    ::testing::Values(RoundTrip{"Defaults", Defaults(), 6, 1},
                      RoundTrip{"EveryFieldSet", With([](TRDSTxtOptions& o) {
                                    o.TextMode = kDynamicTextMode;
                                    o.PSText = "RADIO 1";
                                    o.RTText =
                                        "CANCI\xD3N DE \xD1"
                                        "AND\xDA";  // Windows-1252 bytes
                                    o.DRTS = 4;
                                    o.ReadFromFile = true;
                                    o.TextFileName = "/srv/rds/ahora.txt";
                                    o.ScrollText = false;
                                    o.TextScrollMode = 2;
                                    o.SecsPerBlock = 30;
                                    o.CharsPerBlock = 8;
                                }),
                                26, 7},
                      // Longer than the operator may type (from the settings file or
                      // the device): shown whole and taken back whole.
                      RoundTrip{"TextsLongerThanTheFieldsTake", With([](TRDSTxtOptions& o) {
                                    o.TextMode = kDynamicTextMode;
                                    o.PSText = "RADIO UNO FM";
                                    // 70 letters plus the tail make more than 64 characters.
                                    o.RTText = std::string(70, 'A') + " Y MAS ALLA DEL CAMPO";
                                }),
                                6, 1},
                      RoundTrip{"SecondsBelowTheList",
                                With([](TRDSTxtOptions& o) { o.SecsPerBlock = 3; }), -1, 1},
                      RoundTrip{"SecondsAboveTheList",
                                With([](TRDSTxtOptions& o) { o.SecsPerBlock = 31; }), -1, 1},
                      RoundTrip{"CharactersAboveTheList",
                                With([](TRDSTxtOptions& o) { o.CharsPerBlock = 9; }), 6, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTabTest, ShowingWithoutSetModeKeepsTheOperatorsModeAndLayout) {
    Start("", false);
    TRDSTxtOptions dynamic = Defaults();
    dynamic.TextMode = kDynamicTextMode;
    dynamic.RTText = "TEXTO";

    // false leaves the mode list alone, so the static layout stays while the texts are still
    // copied.
    A().TxtOptionsToForm(dynamic, false);

    EXPECT_EQ(Box("CBoxTextMode")->currentIndex(), 0);
    EXPECT_FALSE(Edit("EdPS")->isHidden());
    EXPECT_EQ(Edit("EdRT")->text(), QStringLiteral("TEXTO"));
}

// --- state panel ------------------------------------------------------------------------

TEST_F(TextTabTest, StartingWithThePortClosedRefreshesThePanelWithoutPausing) {
    Start("", false);
    // With the port closed, start-up refreshes the panel without any virtual sleep.
    EXPECT_EQ(h->clock->SleptMs(), 0) << "start-up waited for an encoder that cannot answer";
    EXPECT_EQ(Get<QLabel>("LblRDSStatePS")->text(), QString());
}

TEST_F(TextTabTest, RefreshWithThePortOpenPausesBetweenTheQueries) {
    Start();
    const int64_t before = h->clock->SleptMs();
    A().RefreshRDSState();
    // With the port open, the refresh sleeps at least 100 ms of virtual time in all between its
    // queries.
    EXPECT_GE(h->clock->SleptMs() - before, 100);
    EXPECT_EQ(Get<QLabel>("LblRDSStatePS")->text(), QStringLiteral("VEXA RDS"));
}

// --- layout -------------------------------------------------------------------------------

enum class Layout { Static, Dynamic, DynamicByCharacters };

struct LayoutCase {
    const char* name;
    Layout layout;
    bool enlarged;
};

class TextTabLayout : public TextTabTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TextTabLayout, RowsKeepTheirDistancesAndNothingOverlapsOrIsCut) {
    const LayoutCase& c = GetParam();
    Start(c.layout == Layout::Static ? "" : kDynamicIni);
    if (c.enlarged) {
        // The enlarged cases check that the distances below do not stretch with the window.
        Resize({1100, 760});
    }
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    if (c.layout == Layout::DynamicByCharacters) {
        ASSERT_TRUE(Pick(Box("CBoxScrollTextMode"), 2));
    }
    QWidget* page = Get("TBBasic");
    const auto y = [&](const char* name) { return Get(name)->y(); };
    if (c.layout == Layout::Static) {
        // In static mode the rows are 27 px apart, and the state panel sits 39 px below the read
        // button.
        EXPECT_EQ(y("LblRT"), y("LblPS") + 27);
        EXPECT_EQ(y("LblRDSState"), y("BtnTxtReadFromRDS") + 39);
    } else {
        // In the dynamic layout RT shares the PS row, and the file and scroll rows follow 27 px
        // apart, with 35 px down to the state panel.
        EXPECT_EQ(y("LblRT"), y("LblPS"));
        EXPECT_EQ(y("LblTextFromFile"), y("LblRTGrid") + 27);
        EXPECT_EQ(y("ChkSaveEveryBlock"), y("LblScrollText") + 27);
        EXPECT_EQ(y("LblRDSState"), y("ChkSaveEveryBlock") + 35);
    }
    // Rows stay level: each field sits at its label's height.
    EXPECT_EQ(y("EdRT"), y("LblRT"));
    EXPECT_EQ(y("ChkScrollText"), y("LblScrollText"));
    // The three state panel labels are passed to LayoutProblems separately from the other controls
    // on the page.
    const QList<QWidget*> overlays = {Get("LblRDSStatePS"), Get("LblRDSStateRT1"),
                                      Get("LblRDSStateRT2")};
    EXPECT_THAT(LayoutProblems(page, overlays), IsEmpty());
    // OK and Cancel take the row of Edit, at the bottom right of the page.
    auto* ok = Button("BtnTxtOk");
    auto* cancel = Button("BtnTxtCancel");
    EXPECT_EQ(ok->y(), Button("BtnTxtEdit")->y());
    EXPECT_EQ(cancel->y(), Button("BtnTxtEdit")->y());
    EXPECT_LT(ok->geometry().right(), cancel->x());
    // QRect::right() is x + width − 1, and the right side is written the same way, giving a 16 px
    // margin to the right of Cancel at every window size.
    EXPECT_EQ(page->width() - cancel->geometry().right(), 682 - (594 + 73 - 1));
    // Cancel keeps at least 5 px below it to the page's bottom edge.
    EXPECT_GE(page->height() - cancel->geometry().bottom(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextTabLayout,
    ::testing::Values(LayoutCase{"Static", Layout::Static, false},
                      LayoutCase{"Dynamic", Layout::Dynamic, false},
                      LayoutCase{"DynamicByCharacters", Layout::DynamicByCharacters, false},
                      LayoutCase{"StaticEnlarged", Layout::Static, true},
                      LayoutCase{"DynamicEnlarged", Layout::Dynamic, true},
                      LayoutCase{"DynamicByCharactersEnlarged", Layout::DynamicByCharacters, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Geometry is recorded at the design size before any edit. After switching both layouts at two
// larger sizes, cancelling and resizing back, every direct child of the page must be exactly where
// it was.
TEST_F(TextTabTest, SwitchingLayoutsWhileEnlargedLeavesNoDriftAtTheDesignSize) {
    Start();
    const QSize design = h->form->size();
    QWidget* page = Get("TBBasic");
    // Widgets are keyed by object name, so the same widget is compared before and after.
    std::map<QString, QRect> before;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        before[w->objectName()] = w->geometry();
    }
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));
    Resize({1100, 760});
    ASSERT_TRUE(Pick(Box("CBoxTextMode"), 1));
    Resize({900, 600});
    ASSERT_TRUE(Pick(Box("CBoxTextMode"), 0));
    ASSERT_TRUE(Click(Button("BtnTxtCancel")));
    Resize(design);

    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(w->geometry(), before[w->objectName()]) << w->objectName().toStdString();
    }
}

}  // namespace
