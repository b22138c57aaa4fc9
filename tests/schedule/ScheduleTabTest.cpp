// The "Programación" tab as an operator uses it: "Editar", rows added, changed, moved
// and removed through their dialogs with the tabs' checks, "Aceptar" that stores and
// applies, "Cancelar" that drops, the next changes under the tables; and --schedule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include "schedule/ScheduleCommand.h"
#include "tests/schedule/domain/Zone.h"
#include "tests/support/CommandLineRun.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Monday 2025-06-02, 08:30 in Madrid.
constexpr int64_t kMondayMorning = 1'748'845'800'000;

const std::string kMorningIni = std::string(kDebugIni) +
                                "[Schedule1]\r\nName=MANANA\r\nDays=Mon-Fri\r\nStart=07:00\r\n"
                                "End=10:00\r\nPS=MANANA\r\n";

// Does `act` to the next modal dialog once it is up, then closes it if `act` left it open.
void OnNextDialog(const std::function<void(QDialog&)>& act) {
    // The zero-delay timer runs the lambda from the event loop once the click that follows has
    // entered the dialog's own modal loop; called directly it would run before any dialog exists,
    // so this must be armed before the click that opens it.
    QTimer::singleShot(0, [act] {
        // The cast gives null when no modal widget is up or when the one up is not a QDialog.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // This records the failure without stopping the test; the lambda only returns, so the
            // test goes on with whatever the click left behind.
            ADD_FAILURE() << "no dialog came up";
            return;
        }
        act(*dialog);
        // Rejecting a dialog that `act` left open, such as one whose OK was refused, ends its
        // modal loop so that the click that opened it returns and the test can go on.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

// Finds a child of the dialog by object name. A missing name is a non-fatal failure that names it,
// and null is returned to the caller.
template <typename W>
W* In(QDialog& dialog, const char* name) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Presses the dialog's BtnOk and returns what Click reports.
bool ClickOk(QDialog& dialog) {
    return Click(In<QPushButton>(dialog, "BtnOk"));
}

// The form is built from an ini with the clock set to Monday 08:30 in Madrid. It is then shown,
// and the tab at index 2 is opened, which the tests below read as the schedule tab.
class ScheduleTabTest : public ::testing::Test {
protected:
    // The morning ini is the default; NoScheduleTabTest passes the bare kDebugIni instead.
    explicit ScheduleTabTest(const std::string& ini = kMorningIni)
        : zone_("Europe/Madrid"), h(ini, false) {
        // The clock is set before Create, so the form is created already at Monday morning.
        h.clock->FollowZone(kMondayMorning);
        h.Create();
        h.form->show();
        h.access->Find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    }
    QPushButton* Button(const char* name) { return h.access->Find<QPushButton>(name); }
    QToolButton* Tool(const char* name) { return h.access->Find<QToolButton>(name); }
    QTableWidget* Table(const char* name) { return h.access->Find<QTableWidget>(name); }
    // Reads the label LblNextChange<n>; the tests use n from 1 to 3.
    QString Line(int n) {
        return h.access->Find<QLabel>(("LblNextChange" + std::to_string(n)).c_str())->text();
    }

    // zone_ is declared before h, so it is built first and torn down last, and it lasts the whole
    // life of the form.
    InZone zone_;
    FormHarness h;
};

// At 08:30 on a weekday, MANANA's next three boundaries are its end today at 10:00, then Tuesday's
// start at 07:00 and end at 10:00. Before Editar, the row buttons and ChkRTFixed are disabled.
TEST_F(ScheduleTabTest, ShowsTheScheduleAndItsNextChangesWithoutEditing) {
    EXPECT_EQ(Table("TblSchedule")->rowCount(), 1);
    EXPECT_EQ(Table("TblSchedule")->item(0, 1)->text(), QStringLiteral("lun–vie"));
    EXPECT_EQ(Table("TblSchedule")->item(0, 2)->text(), QStringLiteral("07:00–10:00"));
    EXPECT_EQ(Line(1), QStringLiteral("Próximo cambio: lunes 10:00, fin de MANANA"));
    EXPECT_EQ(Line(2), QStringLiteral("Próximo cambio: martes 07:00, MANANA"));
    EXPECT_EQ(Line(3), QStringLiteral("Próximo cambio: martes 10:00, fin de MANANA"));
    EXPECT_FALSE(Tool("BtnProgAdd")->isEnabled()) << "rows change only while editing";
    EXPECT_FALSE(h.access->Find("ChkRTFixed")->isEnabled());
    EXPECT_TRUE(Button("BtnSchedEdit")->isVisible());
}

TEST_F(ScheduleTabTest, AMessageAddedThroughItsDialogIsStoredOnAceptar) {
    ASSERT_TRUE(Click(Button("BtnSchedEdit")));
    // While Editing() is true, the schedule's boundaries are held back.
    ASSERT_TRUE(h.access->Editing()) << "boundaries wait while the tab is edited";
    OnNextDialog([](QDialog& d) {
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdMsgText"), QStringLiteral("Suena {nowplaying}")));
        // Index 1 of the "every" combo comes out as Every=2, which the row shows as "cada 2
        // pasadas".
        EXPECT_TRUE(Pick(In<QComboBox>(d, "CBoxMsgEvery"), 1));
        EXPECT_TRUE(Click(In<QCheckBox>(d, "ChkMsgHours")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdMsgFrom"), QStringLiteral("07:00")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdMsgTo"), QStringLiteral("10:00")));
        // The two clicks take Saturday and Sunday off, which is why the stored row reads
        // Days=Mon-Fri.
        for (const char* weekend : {"ChkMsgDay5", "ChkMsgDay6"}) {
            EXPECT_TRUE(Click(In<QCheckBox>(d, weekend)));
        }
        EXPECT_TRUE(ClickOk(d));
    });
    ASSERT_TRUE(Click(Tool("BtnMsgAdd")));
    ASSERT_EQ(Table("TblMessages")->rowCount(), 1);
    EXPECT_EQ(Table("TblMessages")->item(0, 1)->text(),
              QStringLiteral("cada 2 pasadas · lun–vie · 07:00–10:00"));
    // The row in the table is not written to the ini until Aceptar.
    EXPECT_THAT(h.ReadIni(), Not(HasSubstr("[Message1]"))) << "nothing stored before Aceptar";

    // ChkRTFixed can only be changed while editing, and its value is stored together with the
    // tab's rows.
    ASSERT_TRUE(Click(h.access->Find<QCheckBox>("ChkRTFixed")));
    ASSERT_TRUE(Click(Button("BtnSchedOk")));
    EXPECT_THAT(h.prompts->confirmations,
                ::testing::Contains(QStringLiteral("¿Desea guardar la programación?")));
    EXPECT_FALSE(h.access->Editing());
    const std::string ini = h.ReadIni();
    EXPECT_THAT(ini,
                HasSubstr("[Message1]\r\nText=Suena {nowplaying}\r\nEvery=2\r\nDays=Mon-Fri\r\n"
                          "From=07:00\r\nTo=10:00\r\nEnabled=1\r\n"));
    EXPECT_THAT(ini, HasSubstr("RTFixed=1\r\n"));
    EXPECT_THAT(ini, HasSubstr("[Schedule1]\r\nName=MANANA\r\n")) << "the schedule kept";
    // RTFixed must be applied to the running options as well as written to the file.
    EXPECT_TRUE(h.access->TxtOptions().RTFixed);
}

// One refused entry. `name` becomes the test's name, `field` is the line edit typed into last,
// `typed` is its text, and `warning` is the one exact warning expected.
struct Refusal {
    const char* name;
    const char* field;
    const char* typed;
    const char* warning;
};

class MessageRefusalTest : public ScheduleTabTest, public ::testing::WithParamInterface<Refusal> {};

// For the EdMsgTo rows, hours are switched on and From is set to 10:00, so "25:00" fails as a time
// and "07:00" ends before the start. For the EdMsgText rows, only the typed text is checked.
TEST_P(MessageRefusalTest, SaysWhyAndKeepsTheDialogOpen) {
    ASSERT_TRUE(Click(Button("BtnSchedEdit")));
    const Refusal& r = GetParam();
    bool stillOpen = false;
    OnNextDialog([&](QDialog& d) {
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdMsgText"), QStringLiteral("LLAMA AL 555")));
        if (std::string(r.field) != "EdMsgText") {
            EXPECT_TRUE(Click(In<QCheckBox>(d, "ChkMsgHours")));
            EXPECT_TRUE(Type(In<QLineEdit>(d, "EdMsgFrom"), QStringLiteral("10:00")));
        }
        EXPECT_TRUE(Type(In<QLineEdit>(d, r.field), QString::fromUtf8(r.typed)));
        EXPECT_TRUE(ClickOk(d));
        // Visibility is read inside `act`, before OnNextDialog rejects the dialog.
        stillOpen = d.isVisible();
    });
    ASSERT_TRUE(Click(Tool("BtnMsgAdd")));
    EXPECT_TRUE(stillOpen);
    // ElementsAre needs exactly one warning, with this exact text.
    EXPECT_THAT(h.prompts->warnings, ::testing::ElementsAre(QString::fromUtf8(r.warning)));
    EXPECT_EQ(Table("TblMessages")->rowCount(), 0);
}

// The lambda names each instantiated test after the row's `name`.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageRefusalTest,
    ::testing::Values(
        Refusal{"TwentyFiveOClock", "EdMsgTo", "25:00",
                "«25:00» no es una hora válida: escriba HH:MM, de 00:00 a 23:59."},
        Refusal{"EndsBeforeItStarts", "EdMsgTo", "07:00",
                "El horario del mensaje termina antes de empezar."},
        Refusal{"OnlyBlanks", "EdMsgText", "¡¿¡¿",
                "El mensaje no tiene ningún carácter que el codificador pueda mostrar (letras sin "
                "tilde, cifras, espacio y ' - . /): saldría en blanco."},
        Refusal{"UnknownField", "EdMsgText", "SON LAS {hora}",
                "El mensaje contiene «{hora}», que no es un campo conocido: use {nowplaying}, "
                "{time} o {date}."}),
    [](const auto& info) { return std::string(info.param.name); });

// NOTICIAS from 09:00 to 11:00 on the default days meets MANANA, which runs weekdays 07:00 to
// 10:00. The warning names Monday 09:00 to 10:00, the first shared stretch.
TEST_F(ScheduleTabTest, AProgrammeThatSharesTimeIsRefusedNamingBoth) {
    ASSERT_TRUE(Click(Button("BtnSchedEdit")));
    OnNextDialog([](QDialog& d) {
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgName"), QStringLiteral("NOTICIAS")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgStart"), QStringLiteral("09:00")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgEnd"), QStringLiteral("11:00")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgPS"), QStringLiteral("noticias")));
        // The PS typed in lower case reads back in capitals.
        EXPECT_EQ(In<QLineEdit>(d, "EdProgPS")->text(), QStringLiteral("NOTICIAS"));
        EXPECT_TRUE(ClickOk(d));
        EXPECT_TRUE(d.isVisible());
    });
    ASSERT_TRUE(Click(Tool("BtnProgAdd")));
    EXPECT_THAT(h.prompts->warnings,
                ::testing::ElementsAre(QStringLiteral(
                    "«NOTICIAS» coincide con «MANANA» el lunes de 09:00 a 10:00: los programas "
                    "no pueden solaparse.")));
    EXPECT_EQ(Table("TblSchedule")->rowCount(), 1);
}

// TARDE is appended as row 1, and PTY index 2 shows as "PTY Noticias". Every change here is undone
// by Cancelar.
TEST_F(ScheduleTabTest, RowsMoveAndGoAndCancelarDropsItAll) {
    ASSERT_TRUE(Click(Button("BtnSchedEdit")));
    OnNextDialog([](QDialog& d) {
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgName"), QStringLiteral("TARDE")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgStart"), QStringLiteral("16:00")));
        EXPECT_TRUE(Type(In<QLineEdit>(d, "EdProgEnd"), QStringLiteral("19:00")));
        EXPECT_TRUE(Pick(In<QComboBox>(d, "CBoxProgPTY"), 2));
        EXPECT_TRUE(ClickOk(d));
    });
    ASSERT_TRUE(Click(Tool("BtnProgAdd")));
    QTableWidget* table = Table("TblSchedule");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("PTY Noticias"));
    // The new row, still selected, moves up to the top.
    ASSERT_TRUE(Click(Tool("BtnProgUp")));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("TARDE"));
    // Delete removes TARDE because the selection moved with it, which leaves MANANA alone.
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("MANANA"));

    // Cancelar asks nothing and puts back the rows as they were before Editar.
    ASSERT_TRUE(Click(Button("BtnSchedCancel")));
    EXPECT_FALSE(h.access->Editing());
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("MANANA"));
    EXPECT_THAT(h.prompts->confirmations, IsEmpty());
}

// Changing TA on the programme now on air and pressing Aceptar makes the next tick apply MANANA
// again, so TA=1 goes out to the device.
TEST_F(ScheduleTabTest, AceptarPutsAProgrammeThatAppliesNowOnTheAir) {
    h.ConnectAndPoll();
    ASSERT_TRUE(Click(Button("BtnSchedEdit")));
    Table("TblSchedule")->selectRow(0);
    OnNextDialog([](QDialog& d) {
        EXPECT_TRUE(Pick(In<QComboBox>(d, "CBoxProgTA"), 1));
        EXPECT_TRUE(ClickOk(d));
    });
    ASSERT_TRUE(Click(Tool("BtnProgEdit")));
    ASSERT_TRUE(Click(Button("BtnSchedOk")));
    // The mark is taken after Aceptar, so CommandsSince sees only what the Tick sent.
    const size_t mark = h.port->written.size();
    h.access->Tick();
    EXPECT_THAT(h.CommandsSince(mark), ::testing::Contains("TA=1\\r"));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Schedule: MANANA applied again."));
}

// The controls Tab visits from `first` until it comes back round.
QStringList TabRound(QWidget* first) {
    // Focus is given with TabFocusReason, and then Tab is pressed, recording each object name,
    // until focus comes back to `first`. The cap of 40 presses ends a round that never closes.
    QStringList names;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i) {
        names << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) {
            break;
        }
    }
    return names;
}

TEST_F(ScheduleTabTest, TabGoesThroughTheTabInReadingOrderAndEscapeCancels) {
    h.ConnectAndPoll();
    // Keyboard focus and Tab only move inside the active window, so the test waits until the form
    // is active.
    h.form->activateWindow();
    QApplication::setActiveWindow(h.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
    ASSERT_TRUE(Click(Button("BtnSchedEdit")));
    Table("TblSchedule")->selectRow(0);
    // qt_tabwidget_tabbar is the tab widget's own tab bar. The round starts and ends at
    // BtnConnect.
    EXPECT_EQ(TabRound(h.access->Find("BtnConnect")).join(u' ').toStdString(),
              "BtnConnect qt_tabwidget_tabbar ChkRTFixed TblMessages BtnMsgAdd TblSchedule "
              "BtnProgAdd BtnProgEdit BtnProgRemove BtnSchedOk BtnSchedCancel");
    // Escape on the table ends editing, as Cancelar does.
    QTest::keyClick(Table("TblSchedule"), Qt::Key_Escape);
    EXPECT_FALSE(h.access->Editing());
}

// The same fixture, built from kDebugIni, which has no schedule sections.
class NoScheduleTabTest : public ScheduleTabTest {
protected:
    NoScheduleTabTest() : ScheduleTabTest(kDebugIni) {}
};

// With no programmes, the first line tells that the other tabs' values apply, the second is empty,
// and the on-air label is hidden.
TEST_F(NoScheduleTabTest, WithoutProgrammesTheTabsValuesApply) {
    EXPECT_EQ(Line(1), QStringLiteral("Sin programas: rigen los valores de las otras pestañas."));
    EXPECT_TRUE(Line(2).isEmpty());
    EXPECT_TRUE(h.access->Find<QLabel>("LblScheduleOnAir")->isHidden());
}

// --- vexa-rds --schedule -----------------------------------------------------------------

TEST(ScheduleCommand, IsAnOptionOfTheCommandLine) {
    // An empty `exit` means the parse does not end the program.
    const Parsed parsed = Parse({QStringLiteral("--schedule")});
    EXPECT_FALSE(parsed.exit.has_value());
    EXPECT_TRUE(parsed.options.schedule);
    EXPECT_FALSE(Parse({}).options.schedule);
    EXPECT_THAT(Parse({QStringLiteral("--help")}).out, HasSubstr("--schedule"));
}

// The command is run on a file holding MANANA, a message, and a Schedule2 whose start cannot be
// read. It prints at the moment passed in, in Madrid's zone.
TEST(ScheduleCommand, PrintsTheScheduleWhatIsOnAndTheNextChanges) {
    const InZone zone("Europe/Madrid");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vexa-rds.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kMorningIni.data());
    file.write(
        "[Message1]\r\nText=LLAMA AL 555\r\nEvery=2\r\n[Schedule2]\r\nName=X\r\nStart=25:00\r\n");
    file.close();
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The moment is passed explicitly, so the output does not depend on the machine's clock.
    EXPECT_EQ(RunScheduleCommand(path.toStdString(), kMondayMorning, outStream, errStream), 0);
    EXPECT_THAT(out.toStdString(), HasSubstr("1. MANANA · lun–vie · 07:00–10:00 · PS MANANA"));
    EXPECT_THAT(out.toStdString(), HasSubstr("Ahora: MANANA, hasta las 10:00"));
    EXPECT_THAT(out.toStdString(), HasSubstr("Próximos cambios:\n  lunes 10:00, fin de MANANA\n"
                                             "  martes 07:00, MANANA\n"));
    EXPECT_THAT(out.toStdString(), HasSubstr("1. LLAMA AL 555 · cada 2 pasadas"));
    // The unreadable section goes to the error stream, and the command still returns 0.
    EXPECT_THAT(err.toStdString(),
                HasSubstr("[Schedule2] skipped: \"25:00\" is not a time of day"));

    QString none;
    QTextStream noneStream(&none);
    // A missing file is not an error: the command prints that there is none and returns 0.
    EXPECT_EQ(RunScheduleCommand(dir.filePath(QStringLiteral("missing.ini")).toStdString(),
                                 kMondayMorning, noneStream, errStream),
              0);
    EXPECT_THAT(none.toStdString(), HasSubstr("ninguno"));
    // A folder at the file's path makes the command return 1.
    EXPECT_EQ(RunScheduleCommand(dir.path().toStdString(), kMondayMorning, noneStream, errStream),
              1)
        << "a folder in the file's place";
}

}  // namespace
