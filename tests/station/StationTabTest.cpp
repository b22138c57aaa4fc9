// The station tab on the real window: edit locking, accepting with the fifteen
// parameters, cancelling, the maintenance buttons, the PI key filter, the hand-over
// to the text tab, and the AF lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <functional>
#include <locale>
#include <ostream>

#include "station/domain/AfCodes.h"
#include "tests/support/Harness.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/Operator.h"
#include "tests/support/TabTests.h"
#include "tests/support/Traffic.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The seventeen controls whose enabled state tells the two modes apart: the fifteen parameter
// inputs (PI, DI, PTY, MS, TP, TA and AF1 to AF9) plus the two maintenance buttons. Editing
// requires every one enabled and Viewing requires every one disabled.
const char* const kStationInputs[] = {
    "EdAdvPI",           "CBoxAdvDI",           "CBoxAdvPTY", "CBoxAdvMS",  "ChkAdvTP",
    "ChkAdvTA",          "CBoxAdvAF1",          "CBoxAdvAF2", "CBoxAdvAF3", "CBoxAdvAF4",
    "CBoxAdvAF5",        "CBoxAdvAF6",          "CBoxAdvAF7", "CBoxAdvAF8", "CBoxAdvAF9",
    "BtnAdvReadFromRDS", "BtnAdvRestoreDefault"};

// The fifteen setting commands and SAVE for the given values, then the fifteen queries.
std::vector<std::string> WriteAndReadBack(const std::string& pi, int di, int pty, int ms, bool tp,
                                          bool ta, const std::array<int, 9>& af) {
    // The order PI, DI, PTY, MS, TP, TA, then AF1 to AF9 is the order the tests expect OK to send.
    // The sentAt places in kUnlistedFields (DI 1, PTY 2, MS 3) index into this order.
    std::vector<std::string> c = {"PI=" + pi + "\\r",
                                  "DI=" + std::to_string(di) + "\\r",
                                  "PTY=" + std::to_string(pty) + "\\r",
                                  "MS=" + std::to_string(ms) + "\\r",
                                  std::string(tp ? "TP=1" : "TP=0") + "\\r",
                                  std::string(ta ? "TA=1" : "TA=0") + "\\r"};
    // An AF code goes out as three zero-padded digits: code 1 becomes "AF1=001" and 204 becomes
    // "AF9=204". An af argument of {} value-initializes all nine to 0, so every AF goes out as
    // "000".
    for (int n = 0; n < 9; ++n) {
        // Three digits plus the terminating null; snprintf would cut a code above 999 to its first
        // three digits.
        char code[4];
        std::snprintf(code, sizeof code, "%03d", af[static_cast<size_t>(n)]);
        c.push_back("AF" + std::to_string(n + 1) + "=" + code + "\\r");
    }
    // SAVE comes after all fifteen setters and before the queries that read the values back.
    c.push_back("SAVE\\r");
    c.insert(c.end(), kStationQueries.begin(), kStationQueries.end());
    return c;
}

// Station values a device reports that differ from the defaults in every field.
void NonDefaultDevice(ScriptedPort& port) {
    // AF2 to AF8 are left as the port reports them. ExpectShows calls on this device expect list
    // index 0 for those seven, 50 for AF1 and 204 for AF9.
    port.values["PI"] = "1234";
    port.values["DI"] = "0";
    port.values["PTY"] = "7";
    port.values["MS"] = "1";
    port.values["TP"] = "1";
    port.values["TA"] = "1";
    port.values["AF1"] = "050";
    port.values["AF9"] = "204";
}

// The fixture drives the real form through FormHarness and exposes the station controls and the
// checks on both modes to the parameterized suites below.
class StationTabTest : public TabTestBase {
public:  // the accept cases reach the controls through the fixture
    // The device callback runs after the harness is created but before the form is shown and
    // polled, so the first poll already reads the seeded values. Passing connect as false leaves
    // the form unpolled, so records fed straight to AdvOptionsToForm are not overwritten.
    void Start(bool connect = true, const std::function<void(ScriptedPort&)>& device = {}) {
        h = std::make_unique<FormHarness>("", false);
        h->Create();
        if (device) {
            device(*h->port);
        }
        h->form->show();
        // Tab index 1 is made current, so the station page's widgets are on screen before any
        // click or layout check.
        Get<QTabWidget>("PageControl1")->setCurrentIndex(1);
        if (connect) {
            h->ConnectAndPoll();
        }
    }
    QLineEdit* PI() { return Get<QLineEdit>("EdAdvPI"); }
    // Processing events lets the new size reach the layouts before any geometry is measured.
    void Resize(int width, int height) {
        h->form->resize(width, height);
        QCoreApplication::processEvents();
    }

    ::testing::AssertionResult Editing() {
        // An AssertionResult lets a failure name the first control that is in the wrong state,
        // rather than reporting a bare false.
        if (!A().Editing())
            return ::testing::AssertionFailure() << "FEditing is false";
        if (!Button("BtnAdvEdit")->isHidden())
            return ::testing::AssertionFailure() << "Editar shown";
        for (const char* name : kStationInputs) {
            if (!Get(name)->isEnabled())
                return ::testing::AssertionFailure() << name << " disabled";
        }
        // OK and Cancel must both pass Usable. The check returns that result unchanged, so its own
        // message reaches the test output.
        for (const char* b : {"BtnAdvOk", "BtnAdvCancel"}) {
            if (auto usable = Usable(Button(b)); !usable)
                return usable;
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Viewing() {
        // Viewing does not look at A().Editing(); tests that need the model flag cleared check it
        // separately.
        if (auto usable = Usable(Button("BtnAdvEdit")); !usable)
            return usable;
        for (const char* name : kStationInputs) {
            if (Get(name)->isEnabled())
                return ::testing::AssertionFailure() << name << " enabled";
        }
        for (const char* b : {"BtnAdvOk", "BtnAdvCancel"}) {
            if (!Button(b)->isHidden())
                return ::testing::AssertionFailure() << b << " shown";
        }
        return ::testing::AssertionSuccess();
    }
    // What the tab shows, in the record's terms.
    void ExpectShows(const std::string& pi, int di, int pty, int ms, bool tp, bool ta,
                     const std::array<int, 9>& afIndex) {
        // EXPECT rather than ASSERT, so one call reports every field that differs.
        EXPECT_EQ(PI()->text().toStdString(), pi);
        EXPECT_EQ(Box("CBoxAdvDI")->currentIndex(), di);
        EXPECT_EQ(Box("CBoxAdvPTY")->currentIndex(), pty);
        EXPECT_EQ(Box("CBoxAdvMS")->currentIndex(), ms);
        EXPECT_EQ(Get<QCheckBox>("ChkAdvTP")->isChecked(), tp);
        EXPECT_EQ(Get<QCheckBox>("ChkAdvTA")->isChecked(), ta);
        for (int n = 0; n < 9; ++n) {
            // Builds the names "CBoxAdvAF1" through "CBoxAdvAF9".
            const QByteArray name = "CBoxAdvAF" + QByteArray::number(n + 1);
            EXPECT_EQ(Box(name.constData())->currentIndex(), afIndex[static_cast<size_t>(n)])
                << name.constData();
        }
    }
};

// --- refusals ------------------------------------------------------------------------

class StationTabRefusal : public StationTabTest, public ::testing::WithParamInterface<Refusal> {};

// Each Refusal case names the press, the cause brought about and the single warning expected. For
// an OK press the tab first enters edit mode with "12ab" typed, so the test can check the pending
// edit survives the refusal.
TEST_P(StationTabRefusal, WarnsAndNeitherSendsNorChangesMode) {
    const Refusal& c = GetParam();
    Start();
    if (c.press == Press::Ok) {
        ASSERT_TRUE(Click(Button("BtnAdvEdit")));
        ASSERT_TRUE(Type(PI(), QStringLiteral("12ab")));
    }
    BringAbout(c.cause);
    // The mark is taken after the cause is brought about, so only traffic from the refused click
    // is counted.
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button(c.press == Press::Edit ? "BtnAdvEdit" : "BtnAdvOk")));

    EXPECT_THAT(h->prompts->warnings, ElementsAre(*c.warning));
    EXPECT_THAT(h->prompts->confirmations, IsEmpty());
    EXPECT_THAT(SentSince(mark), IsEmpty());
    if (c.press == Press::Edit) {
        EXPECT_TRUE(Viewing());
        EXPECT_FALSE(A().Editing());
    } else {
        EXPECT_TRUE(Editing());
        // The typed "12ab" is still shown upper-cased, and the stored PI keeps 0xFFFF, the value
        // the default accept case sends as "FFFF".
        EXPECT_EQ(PI()->text(), QStringLiteral("12AB"));
        EXPECT_EQ(A().AdvOptions().PI, 0xFFFF);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StationTabRefusal, ::testing::ValuesIn(kRefusals), RefusalName);

// A PI field that is not one to four hexadecimal digits: pasted text passes the key
// filter, and a device may report a wider value. Receivers tell the station by its PI,
// so nothing goes out, not even as 0000.
const QString kPiNotHex = QStringLiteral(
    "El campo PI debe tener de 1 a 4 dígitos hexadecimales (0 a 9, A a F), por lo que la "
    "configuración no puede ser guardada.");

// fill puts a bad PI into the field; shown is the text the field is expected to hold afterwards,
// upper-cased but otherwise unfiltered.
struct BadPi {
    const char* name;
    std::function<void(StationTabTest&)> fill;
    const char* shown;
};

// gtest uses this overload to print a case by its name instead of dumping its bytes.
void PrintTo(const BadPi& c, std::ostream* os) {
    *os << c.name;
}

// Pasting goes around the per-key filter, which is why pasted junk reaches the field. The
// selectAll makes the paste replace the current text, e.g. "FFFF", rather than insert into it.
void Paste(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
}

class StationTabBadPi : public StationTabTest, public ::testing::WithParamInterface<BadPi> {};

// The PTY pick made before OK shows that a refused OK keeps the operator's other edits on screen,
// not just the bad PI.
TEST_P(StationTabBadPi, OkWarnsNamingTheFieldAndSendsNothing) {
    const BadPi& c = GetParam();
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    c.fill(*this);
    ASSERT_TRUE(Pick(Box("CBoxAdvPTY"), 3));
    // Asserting the shown text first makes sure each case really puts its bad PI in the field
    // before OK is tried.
    ASSERT_EQ(PI()->text(), QString::fromLatin1(c.shown));
    const TRDSAdvOptions stored = A().AdvOptions();
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnAdvOk")));

    EXPECT_THAT(h->prompts->warnings, ElementsAre(kPiNotHex));
    EXPECT_THAT(h->prompts->confirmations, IsEmpty());
    EXPECT_THAT(SentSince(mark), IsEmpty());
    EXPECT_TRUE(Editing());
    EXPECT_EQ(PI()->text(), QString::fromLatin1(c.shown)) << "the operator mends it";
    EXPECT_EQ(Box("CBoxAdvPTY")->currentIndex(), 3);
    EXPECT_EQ(A().AdvOptions(), stored);
}

// The cases cover an empty field, non-hex characters, digits wrapped in blanks, a sign and five
// digits pasted past the four a keystroke allows. They also cover a five-digit PI reaching the
// field from a record rather than from the operator.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationTabBadPi,
    ::testing::Values(
        BadPi{"Empty", [](StationTabTest& t) { ASSERT_TRUE(Type(t.PI(), QString())); }, ""},
        BadPi{"PastedJunk", [](StationTabTest& t) { Paste(t.PI(), QStringLiteral("xy!z")); },
              "XY!Z"},
        BadPi{"PastedDigitsInBlanks",
              [](StationTabTest& t) { Paste(t.PI(), QStringLiteral(" 1a ")); }, " 1A "},
        BadPi{"PastedSign", [](StationTabTest& t) { Paste(t.PI(), QStringLiteral("-1")); }, "-1"},
        BadPi{"PastedFiveDigits", [](StationTabTest& t) { Paste(t.PI(), QStringLiteral("12345")); },
              "12345"},
        BadPi{"FiveDigitsFromTheDevice",
              [](StationTabTest& t) {
                  // A copy of the stored record with PI widened to 0x12345 is only shown; the
                  // stored record itself keeps its PI.
                  TRDSAdvOptions wide = t.A().AdvOptions();
                  wide.PI = 0x12345;
                  t.A().AdvOptionsToForm(wide);
              },
              "12345"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text tab's Edit ends station editing and its OK takes station values into the record. With
// "XY" in the PI field, the stored PI must stay 0xFFFF.
TEST_F(StationTabTest, TextOkKeepsTheStoredPiWhenTheStationFieldHoldsNoPi) {
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    Paste(PI(), QStringLiteral("xy"));
    ASSERT_TRUE(Click(Button("BtnTxtEdit")));

    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    EXPECT_EQ(A().AdvOptions().PI, 0xFFFF) << "not 0, which a later Cancel would show";
}

// A DI, PTY or MS its list cannot show: OK sends it as the device reported it, not as
// -1, unless the operator picked another.
struct UnlistedField {
    const char* key;  // as the device reports it and OK sends it
    const char* box;
    // Pointer to the record field, so the ReadFromTheDevice edit can overwrite the stored value
    // without naming the field.
    int32_t TRDSAdvOptions::*member;
    size_t sentAt;    // its place among the commands OK sends
    const char* odd;  // a value the list lacks
    int32_t listed;   // a stored value the list shows
};

void PrintTo(const UnlistedField& f, std::ostream* os) {
    *os << f.key << "=" << f.odd;
}

// Each odd value leaves its list at index -1 when reported. Each listed value is one the list can
// show: 0 for DI and MS, 3 for PTY.
const UnlistedField kUnlistedFields[] = {
    {"DI", "CBoxAdvDI", &TRDSAdvOptions::DI, 1, "7", 0},
    {"PTY", "CBoxAdvPTY", &TRDSAdvOptions::PTY, 2, "40", 3},
    {"MS", "CBoxAdvMS", &TRDSAdvOptions::MS, 3, "5", 0},
};

struct UnlistedEdit {
    const char* name;
    std::function<void(StationTabTest&, const UnlistedField&)> edit;
    bool picked;  // the operator picked the list's second entry
};

void PrintTo(const UnlistedEdit& e, std::ostream* os) {
    *os << e.name;
}

// Untouched changes only the PI, so OK has something to send while the odd field stays at index
// -1. The expected line is then the odd value, e.g. "PTY=40".
const UnlistedEdit kUnlistedEdits[] = {
    {"Untouched",
     [](StationTabTest& t, const UnlistedField&) { ASSERT_TRUE(Type(t.PI(), "1a2b")); }, false},
    {"Picked",
     [](StationTabTest& t, const UnlistedField& f) { ASSERT_TRUE(Pick(t.Box(f.box), 1)); }, true},
    // Read back while the stored value is a listed one: the device's value goes.
    {"ReadFromTheDevice",
     [](StationTabTest& t, const UnlistedField& f) {
         // After the pick, the stored record is set to a listed value and the device is read
         // again. The device still reports the odd value, so the list returns to -1 and OK must
         // send the reported value, not the stored one.
         ASSERT_TRUE(Pick(t.Box(f.box), 1));
         t.A().AdvOptions().*f.member = f.listed;
         ASSERT_TRUE(Click(t.Button("BtnAdvReadFromRDS")));
     },
     false},
};

class StationTabUnlisted
    : public StationTabTest,
      public ::testing::WithParamInterface<std::tuple<UnlistedField, UnlistedEdit>> {};

// The device is seeded with the odd value before the first poll. The assert on index -1 confirms
// the list really cannot show it before any edit is made.
TEST_P(StationTabUnlisted, OkSendsTheReportedValueUnlessAnotherWasPicked) {
    const auto& [field, c] = GetParam();
    Start(true, [&field](ScriptedPort& port) { port.values[field.key] = field.odd; });
    ASSERT_EQ(Box(field.box)->currentIndex(), -1);
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    c.edit(*this, field);
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnAdvOk")));

    const std::vector<std::string> sent = SentSince(mark);
    // Guards the indexing on the next line, so a short send list fails cleanly instead of reading
    // out of range.
    ASSERT_GT(sent.size(), field.sentAt);
    EXPECT_EQ(sent[field.sentAt],
              std::string(field.key) + "=" + (c.picked ? "1" : field.odd) + "\\r");
}

// Every field is combined with every edit, giving nine cases named like "PTYUntouched" or
// "MSReadFromTheDevice".
INSTANTIATE_TEST_SUITE_P(Cases, StationTabUnlisted,
                         ::testing::Combine(::testing::ValuesIn(kUnlistedFields),
                                            ::testing::ValuesIn(kUnlistedEdits)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).key) +
                                    std::get<1>(info.param).name;
                         });

// --- accepting -----------------------------------------------------------------------

TEST_F(StationTabTest, NoKeepsEditModeAndTheChosenValues) {
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    ASSERT_TRUE(Type(PI(), QStringLiteral("12")));
    ASSERT_TRUE(Pick(Box("CBoxAdvPTY"), 3));
    // The scripted prompt answers No to the save confirmation. The test then checks that nothing
    // is sent, edit mode holds and the edits stay shown.
    h->prompts->answers = {false};
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnAdvOk")));

    EXPECT_THAT(h->prompts->confirmations, ElementsAre(kConfirmSave));
    EXPECT_THAT(SentSince(mark), IsEmpty());
    EXPECT_TRUE(Editing());
    EXPECT_EQ(PI()->text(), QStringLiteral("12"));
    EXPECT_EQ(Box("CBoxAdvPTY")->currentIndex(), 3);
    EXPECT_EQ(A().AdvOptions().PI, 0xFFFF);
}

// edit makes the operator's changes, sent is the full expected traffic from OK onward, and shownPi
// is the stored PI after the read-back.
struct AcceptCase {
    const char* name;
    std::function<void(StationTabTest&)> edit;
    std::vector<std::string> sent;
    int shownPi;  // PI as the device reports it afterwards
};

class StationTabAccept : public StationTabTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(StationTabAccept, YesWritesAllFifteenAndSaveThenReadsThemBack) {
    const AcceptCase& c = GetParam();
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    c.edit(*this);
    // An ASSERT inside the edit lambda returns only from the lambda. This check stops the test
    // before OK when one of them failed.
    ASSERT_FALSE(HasFatalFailure());
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnAdvOk")));

    EXPECT_THAT(h->prompts->confirmations, ElementsAre(kConfirmSave));
    EXPECT_THAT(SentSince(mark), ElementsAreArray(c.sent));
    EXPECT_TRUE(Viewing());
    EXPECT_FALSE(A().Editing());
    EXPECT_EQ(A().AdvOptions().PI, c.shownPi);
}

// Unchanged sends the defaults as they are: PI "FFFF", DI 1, everything else 0. EveryField maps
// list picks to codes: 87.6 MHz is code 1, 100.0 MHz is 125 and 107.9 MHz is 204. Clicking TP once
// turns it from false to true.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationTabAccept,
    ::testing::Values(
        AcceptCase{"Unchanged", [](StationTabTest&) {},
                   WriteAndReadBack("FFFF", 1, 0, 0, false, false, {}), 0xFFFF},
        AcceptCase{"EveryField",
                   [](StationTabTest& t) {
                       ASSERT_TRUE(Type(t.PI(), QStringLiteral("1a2b")));
                       ASSERT_TRUE(Pick(t.Box("CBoxAdvDI"), 0));
                       ASSERT_TRUE(Pick(t.Box("CBoxAdvPTY"), 5));
                       ASSERT_TRUE(Pick(t.Box("CBoxAdvMS"), 1));
                       ASSERT_TRUE(Click(t.Get<QCheckBox>("ChkAdvTP")));
                       ASSERT_TRUE(PickText(t.Box("CBoxAdvAF1"), QStringLiteral("87.6 MHz")));
                       ASSERT_TRUE(PickText(t.Box("CBoxAdvAF3"), QStringLiteral("100.0 MHz")));
                       ASSERT_TRUE(PickText(t.Box("CBoxAdvAF9"), QStringLiteral("107.9 MHz")));
                   },
                   WriteAndReadBack("1A2B", 0, 5, 1, true, false, {1, 0, 125, 0, 0, 0, 0, 0, 204}),
                   0x1A2B},
        AcceptCase{"OneDigitPi", [](StationTabTest& t) { ASSERT_TRUE(Type(t.PI(), "7")); },
                   WriteAndReadBack("0007", 1, 0, 0, false, false, {}), 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The frequencies stored after accepting must convert back to the same codes, 1 and 204. The AF
// lists must show those same entries again, so nothing drifts through the MHz conversion.
TEST_F(StationTabTest, AcceptedFrequenciesComeBackAsTheSameListEntries) {
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    ASSERT_TRUE(PickText(Box("CBoxAdvAF1"), QStringLiteral("87.6 MHz")));
    ASSERT_TRUE(PickText(Box("CBoxAdvAF9"), QStringLiteral("107.9 MHz")));

    ASSERT_TRUE(Click(Button("BtnAdvOk")));

    EXPECT_EQ(MHzToAFCode(A().AdvOptions().AF[0]), 1);
    EXPECT_EQ(MHzToAFCode(A().AdvOptions().AF[8]), 204);
    ExpectShows("FFFF", 1, 0, 0, false, false, {1, 0, 0, 0, 0, 0, 0, 0, 204});
}

// --- cancelling, defaults, reading -------------------------------------------------------

TEST_F(StationTabTest, CancelRestoresTheStoredValuesAndTheNextTickPolls) {
    // The device's non-default values are stored by the first poll. Cancel must bring them back
    // over the edits "beef" and MS 0.
    Start(true, NonDefaultDevice);
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    ASSERT_TRUE(Type(PI(), QStringLiteral("beef")));
    ASSERT_TRUE(Pick(Box("CBoxAdvMS"), 0));

    ASSERT_TRUE(Click(Button("BtnAdvCancel")));

    EXPECT_TRUE(Viewing());
    EXPECT_FALSE(A().Editing());
    ExpectShows("1234", 0, 7, 1, true, true, {50, 0, 0, 0, 0, 0, 0, 0, 204});
    const size_t mark = Mark();
    // After cancelling, the next tick sends only the PI query, so polling picks up again where it
    // left off.
    A().Tick();
    EXPECT_THAT(SentSince(mark), ElementsAre("PI?\\r"));
}

enum class Then { Cancel, Accept };

class StationTabDefaults : public StationTabTest, public ::testing::WithParamInterface<Then> {};

// Restore Default only fills the controls. The stored record and the port stay untouched until OK,
// and Cancel brings back what was stored.
TEST_P(StationTabDefaults, DefaultsAreOnlyShownUntilAccepted) {
    Start(true, NonDefaultDevice);
    const TRDSAdvOptions stored = A().AdvOptions();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnAdvRestoreDefault")));

    ExpectShows("FFFF", 1, 0, 0, false, false, {});
    EXPECT_TRUE(Editing());
    EXPECT_EQ(A().AdvOptions(), stored);
    EXPECT_THAT(SentSince(mark), IsEmpty());

    if (GetParam() == Then::Cancel) {
        ASSERT_TRUE(Click(Button("BtnAdvCancel")));
        EXPECT_EQ(A().AdvOptions(), stored);
        EXPECT_THAT(SentSince(mark), IsEmpty());
        ExpectShows("1234", 0, 7, 1, true, true, {50, 0, 0, 0, 0, 0, 0, 0, 204});
    } else {
        ASSERT_TRUE(Click(Button("BtnAdvOk")));
        EXPECT_THAT(SentSince(mark),
                    ElementsAreArray(WriteAndReadBack("FFFF", 1, 0, 0, false, false, {})));
        // What InitAdvOptions fills is what an accepted Restore Default must leave stored.
        TRDSAdvOptions defaults;
        InitAdvOptions(defaults);
        EXPECT_EQ(A().AdvOptions(), defaults);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StationTabDefaults, ::testing::Values(Then::Cancel, Then::Accept),
                         [](const auto& info) {
                             return std::string(info.param == Then::Cancel ? "Cancel" : "Accept");
                         });

// A responder that answers every command with an empty string stands for a device that never
// replies.
TEST_F(StationTabTest, ReadFromASilentDeviceKeepsWhatTheTabShowedAndMarksIt) {
    Start(true, NonDefaultDevice);
    const TRDSAdvOptions stored = A().AdvOptions();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    h->port->responder = [](const std::string&) { return std::string(); };

    ASSERT_TRUE(Click(Button("BtnAdvReadFromRDS")));

    ExpectShows("1234", 0, 7, 1, true, true, {50, 0, 0, 0, 0, 0, 0, 0, 204});
    EXPECT_EQ(A().AdvOptions(), stored);
    EXPECT_TRUE(Editing());
    // A sample across the field kinds (line edit, list, check box, AF list) must carry the notRead
    // property and a non-empty tooltip.
    for (const char* name : {"EdAdvPI", "CBoxAdvPTY", "ChkAdvTA", "CBoxAdvAF9"}) {
        EXPECT_TRUE(Get(name)->property("notRead").toBool()) << name;
        EXPECT_FALSE(Get(name)->toolTip().isEmpty()) << name;
    }
}

// A device whose replies to some queries cannot be read (cut, or behind the rest of an
// earlier reply): those fields keep their value, are marked, and "Aceptar" sends only
// what was read or changed.
TEST_F(StationTabTest, OkDoesNotSendAFieldThatWasNeitherReadNorChanged) {
    Start(true, NonDefaultDevice);
    // After a normal poll no field is marked, so any mark seen later comes from the read below.
    ASSERT_FALSE(Get("EdAdvPI")->property("notRead").toBool());
    // The original responder is kept so the wrapper can still give correct values for every query
    // after the stray prefix.
    const auto answering = h->port->responder;
    h->port->responder = [answering](const std::string& command) {
        // For the PI, AF1 and TP queries the reply gets a stray "S" line put in front of it, which
        // makes it unreadable.
        if (command == "PI?\r" || command == "AF1?\r" || command == "TP?\r") {
            return "S\r\n" + answering(command);  // the rest of a late reply comes first
        }
        return answering(command);
    };
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    ASSERT_TRUE(Click(Button("BtnAdvReadFromRDS")));
    EXPECT_EQ(A().Status(), QStringLiteral("Hay valores que no se pudieron leer del "
                                           "dispositivo (marcados en su pestaña)"));
    EXPECT_TRUE(Get("EdAdvPI")->property("notRead").toBool());
    EXPECT_FALSE(Get("CBoxAdvPTY")->property("notRead").toBool());
    ASSERT_TRUE(Pick(Box("CBoxAdvPTY"), 3));
    // TP was not read but is clicked from true to false, so OK sends "TP=0".
    ASSERT_TRUE(Click(Get<QCheckBox>("ChkAdvTP")));  // changed, though not read: sent
    const size_t mark = Mark();

    ASSERT_TRUE(Click(Button("BtnAdvOk")));

    std::vector<std::string> sent = SentSince(mark);
    // Keeps the thirteen setters plus SAVE, which drops the read-back queries. PI and AF1 were
    // neither read nor changed and are missing from the list. If fewer lines were sent, resize
    // pads with empty strings and the match fails.
    sent.resize(14);
    EXPECT_THAT(sent,
                ElementsAre("DI=0\\r", "PTY=3\\r", "MS=1\\r", "TP=0\\r", "TA=1\\r", "AF2=000\\r",
                            "AF3=000\\r", "AF4=000\\r", "AF5=000\\r", "AF6=000\\r", "AF7=000\\r",
                            "AF8=000\\r", "AF9=204\\r", "SAVE\\r"));
}

// The device changes PTY to 9 and AF1 to code 100 while the tab is in edit mode.
TEST_F(StationTabTest, ReadShowsTheDeviceValuesAsEditsWithoutStoringThem) {
    Start(true, NonDefaultDevice);
    const TRDSAdvOptions stored = A().AdvOptions();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    h->port->values["PTY"] = "9";
    h->port->values["AF1"] = "100";

    ASSERT_TRUE(Click(Button("BtnAdvReadFromRDS")));

    // The read shows the new device values in the controls, while the stored record stays as it
    // was before the read.
    ExpectShows("1234", 0, 9, 1, true, true, {100, 0, 0, 0, 0, 0, 0, 0, 204});
    EXPECT_EQ(A().AdvOptions(), stored);
    EXPECT_TRUE(Editing());
}

// --- showing a record and taking it back ---------------------------------------------------

struct StationRoundTrip {
    // record is fed to the form, piShown and ptyIndex are what the form must display, and
    // takenBack is what FormToOptions must produce from it.
    const char* name;
    TRDSAdvOptions record;
    const char* piShown;
    int ptyIndex;
    TRDSAdvOptions takenBack;
};

void PrintTo(const StationRoundTrip& c, std::ostream* os) {
    *os << c.name;
}

// Builds a default record and lets a case change only the fields it is about.
TRDSAdvOptions Station(std::function<void(TRDSAdvOptions&)> change = {}) {
    TRDSAdvOptions o;
    InitAdvOptions(o);
    if (change) {
        change(o);
    }
    return o;
}

class StationTabRoundTrip : public StationTabTest,
                            public ::testing::WithParamInterface<StationRoundTrip> {};

// Start(false) skips polling, so only the record fed in here reaches the form.
TEST_P(StationTabRoundTrip, ShowingThenTakingBackGivesTheRecordOrTheListsReading) {
    const StationRoundTrip& c = GetParam();
    Start(false);

    A().AdvOptionsToForm(c.record);

    EXPECT_EQ(PI()->text(), QString::fromLatin1(c.piShown));
    EXPECT_EQ(Box("CBoxAdvPTY")->currentIndex(), c.ptyIndex);

    A().FormToOptions();

    EXPECT_EQ(A().AdvOptions(), c.takenBack);
}

// PI 0x1A is shown zero-padded as "001A". PTY 31 is the last list index; 87.6 and 107.9 MHz are
// the ends of the AF lists.
const TRDSAdvOptions kEveryFieldAtItsEnds = Station([](TRDSAdvOptions& o) {
    o.PI = 0x1A;
    o.DI = 0;
    o.PTY = 31;
    o.MS = 1;
    o.TP = true;
    o.TA = true;
    o.AF = {87.6, 107.9, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0, 87.7};
});
const TRDSAdvOptions kWidePi = Station([](TRDSAdvOptions& o) { o.PI = 0x12345; });

// A PTY of 40 shows index -1 and is still 40 when taken back. An AF of 108.0 MHz lies outside the
// list and comes back as 0, the "No utilizar" of the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationTabRoundTrip,
    ::testing::Values(StationRoundTrip{"Defaults", Station(), "FFFF", 0, Station()},
                      StationRoundTrip{"EveryFieldAtItsEnds", kEveryFieldAtItsEnds, "001A", 31,
                                       kEveryFieldAtItsEnds},
                      // A device may report more than four digits: shown whole, not cut to the
                      // field's typing limit, and kept when the tab is taken back.
                      StationRoundTrip{"PiWiderThanFourDigits", kWidePi, "12345", 0, kWidePi},
                      StationRoundTrip{"PtyOutsideTheList",
                                       Station([](TRDSAdvOptions& o) { o.PTY = 40; }), "FFFF", -1,
                                       Station([](TRDSAdvOptions& o) { o.PTY = 40; })},
                      StationRoundTrip{"FrequencyOutsideTheBand",
                                       Station([](TRDSAdvOptions& o) { o.AF[4] = 108.0; }), "FFFF",
                                       0, Station()}),
    [](const auto& info) { return std::string(info.param.name); });

// "12345" is shown in full. Backspace at the end leaves "1234", and the typed "67" is then refused
// because four characters are already there.
TEST_F(StationTabTest, AfterAWidePiTheOperatorStillTypesAtMostFourDigits) {
    Start();
    A().AdvOptionsToForm(kWidePi);
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    PI()->setFocus();
    // Moves the cursor to the end without selecting, so Backspace deletes only the last digit.
    PI()->end(false);

    QTest::keyClick(PI(), Qt::Key_Backspace);
    QTest::keyClicks(PI(), QStringLiteral("67"));

    EXPECT_EQ(PI()->text(), QStringLiteral("1234"));
}

// --- PI key filter ------------------------------------------------------------------------

struct Keys {
    const char* name;
    const char* typed;
    const char* shown;
};

class StationTabPiKeys : public StationTabTest, public ::testing::WithParamInterface<Keys> {};

// The characters are fed through Type, so each one goes through the key filter that a paste would
// get around.
TEST_P(StationTabPiKeys, OnlyHexadecimalDigitsAndBackspaceGetThrough) {
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    ASSERT_TRUE(Type(PI(), QString::fromLatin1(GetParam().typed)));
    EXPECT_EQ(PI()->text(), QString::fromLatin1(GetParam().shown));
}

// In "1g2 -f." the g, blank, minus and point are dropped and f is upper-cased, giving "12F". In
// "ab\bc" the backspace removes the B, giving "AC".
INSTANTIATE_TEST_SUITE_P(Cases, StationTabPiKeys,
                         ::testing::Values(Keys{"LetterG", "G", ""}, Keys{"Blank", " ", ""},
                                           Keys{"LowerCaseA", "a", "A"},
                                           Keys{"FifthCharacter", "12345", "1234"},
                                           Keys{"MixedJunk", "1g2 -f.", "12F"},
                                           Keys{"Backspace", "ab\bc", "AC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the other tab's Edit ---------------------------------------------------------------

TEST_F(StationTabTest, TextTabEditEndsStationEditingAndTextOkStoresTheStationValuesUnsent) {
    // The text tab's Edit ends station editing but keeps the station edits on screen, not
    // reverting them.
    Start();
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    ASSERT_TRUE(Type(PI(), QStringLiteral("abcd")));
    ASSERT_TRUE(Pick(Box("CBoxAdvPTY"), 5));

    ASSERT_TRUE(Click(Button("BtnTxtEdit")));

    EXPECT_TRUE(Viewing());
    EXPECT_EQ(PI()->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(Box("CBoxAdvPTY")->currentIndex(), 5);
    EXPECT_TRUE(Get("EdPS")->isEnabled());
    const size_t mark = Mark();

    // The text tab's OK stores the station values in the record (0xABCD, PTY 5). It sends no
    // station setter but still sends SAVE.
    ASSERT_TRUE(Click(Button("BtnTxtOk")));

    EXPECT_EQ(A().AdvOptions().PI, 0xABCD);
    EXPECT_EQ(A().AdvOptions().PTY, 5);
    for (const std::string& command : SentSince(mark)) {
        for (const char* station : {"PI=", "PTY=", "DI=", "MS=", "TP=", "TA=", "AF"}) {
            // rfind with position 0 is a starts-with test: it returns 0 only when the command
            // begins with that station prefix.
            EXPECT_NE(command.rfind(station, 0), 0u) << command;
        }
    }
    EXPECT_THAT(SentSince(mark), ::testing::Contains("SAVE\\r"));
}

// --- AF lists and layout ----------------------------------------------------------------

// Puts a locale whose decimal separator is a comma in place for one test.
class CommaLocale {
public:
    // Qt's default locale is set to German, whose decimal separator is a comma. For the C++
    // library each name is tried in turn, and std::locale throws runtime_error for a name that is
    // not installed. The first name that loads ends the search.
    CommaLocale() : savedStd_(std::locale()) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "es_ES.UTF-8", "es_ES.utf8"}) {
            try {
                std::locale::global(std::locale(name));
                stdComma_ = true;
                break;
            } catch (const std::runtime_error&) {
            }
        }
    }
    // Both locales are put back in the destructor, so later tests do not run under the comma
    // locale.
    ~CommaLocale() {
        QLocale::setDefault(saved_);
        std::locale::global(savedStd_);
    }
    [[nodiscard]] bool StdComma() const { return stdComma_; }

private:
    // Being a member, this default QLocale is built before the constructor body calls setDefault,
    // so it holds the default locale in force beforehand.
    QLocale saved_;
    std::locale savedStd_;
    bool stdComma_ = false;
};

// The test still runs when only Qt's locale could be switched; the note just records that the C++
// library kept its own locale.
TEST(StationAfLists, ReadWithAPointUnderACommaLocale) {
    CommaLocale comma;
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    if (!comma.StdComma()) {
        std::printf("note: no comma locale installed for the C++ library; Qt's alone is set\n");
    }
    FormHarness h;
    for (int n = 1; n <= 9; ++n) {
        const QByteArray name = "CBoxAdvAF" + QByteArray::number(n);
        auto* box = h.access->Find<QComboBox>(name.constData());
        ASSERT_NE(box, nullptr);
        // 205 entries: "No utilizar" at index 0 and 204 frequencies. The item data holds tenths of
        // a MHz, e.g. 876 for 87.6 MHz.
        ASSERT_EQ(box->count(), 205) << name.constData();
        EXPECT_EQ(box->itemText(0), QStringLiteral("No utilizar"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("87.6 MHz")) << name.constData();
        EXPECT_EQ(box->itemText(125), QStringLiteral("100.0 MHz")) << name.constData();
        EXPECT_EQ(box->itemText(204), QStringLiteral("107.9 MHz")) << name.constData();
        EXPECT_EQ(box->itemData(1).toInt(), 876);
        EXPECT_EQ(box->itemData(204).toInt(), 1079);
        EXPECT_EQ(box->currentIndex(), 0) << "shows the stored \"No utilizar\"";
    }
}

class StationTabLayout : public StationTabTest, public ::testing::WithParamInterface<bool> {};

// The parameter runs the checks once at the design size and once enlarged to 1100 by 760, so the
// layout is checked in both cases.
TEST_P(StationTabLayout, NothingOverlapsOrIsCutAndTheButtonsStayBottomRight) {
    Start();
    if (GetParam()) {
        Resize(1100, 760);
    }
    ASSERT_TRUE(Click(Button("BtnAdvEdit")));
    QWidget* page = Get("TBAdvanced");
    EXPECT_THAT(LayoutProblems(page), IsEmpty());
    auto* cancel = Button("BtnAdvCancel");
    EXPECT_EQ(Button("BtnAdvOk")->y(), Button("BtnAdvEdit")->y());
    EXPECT_EQ(cancel->y(), Button("BtnAdvEdit")->y());
    // At design size the page is 682 wide and Cancel starts at 594 with width 73.
    // geometry().right() is x plus width minus 1, so the right margin is 682 - 666 = 16. Requiring
    // the same 16 when enlarged proves Cancel stays anchored to the right edge.
    EXPECT_EQ(page->width() - cancel->geometry().right(), 682 - (594 + 73 - 1));
    EXPECT_GE(page->height() - cancel->geometry().bottom(), 5);
}

// Names the two runs "DesignSize" and "Enlarged".
INSTANTIATE_TEST_SUITE_P(Sizes, StationTabLayout, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Enlarged" : "DesignSize");
});

}  // namespace
