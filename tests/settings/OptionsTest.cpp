// The serial options dialog: what it shows, when it lets the operator accept, what
// accepting and cancelling do to the port, and the main window's save and log lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "device/ComPort.h"
#include "device/PortList.h"
#include "settings/OptionsUnit.h"
#include "tests/support/Harness.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/Operator.h"
#include "tests/support/OptionsDialog.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// The ports the plain dialog lists unless a test passes others. ttyUSB7, used below as the absent
// port, is not among them.
const QStringList kPresent = {QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0")};

// Looks up a named child widget. If it is missing, a failure naming it is recorded and the null
// result is returned as found.
template <typename W>
W* Child(QWidget& dialog, const char* name) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
QComboBox* List(QWidget& d, const char* name) {
    return Child<QComboBox>(d, name);
}
QPushButton* Button(QWidget& d, const char* name) {
    return Child<QPushButton>(d, name);
}

// Ports the system knows nothing more of than their names.
std::vector<PortChoice> Plain(const QStringList& names) {
    // Each port gets its name, "/dev/" plus the name as its path, and three empty description
    // fields. PortChoices then builds the dialog's entries from them.
    std::vector<PresentPort> ports;
    for (const QString& name : names) {
        ports.push_back({name.toStdString(), "/dev/" + name.toStdString(), "", "", ""});
    }
    return PortChoices(ports, {});
}

class OptionsDialogTest : public ::testing::Test {
protected:
    // Opens the dialog for `port`; `operatorActs` runs while it is shown. A dialog the
    // operator left open is cancelled afterwards and reported in leftOpen.
    bool Run(const std::function<void(TOptionsForm&)>& operatorActs,
             const QStringList& present = kPresent) {
        // The dialog reads its port list through this factory; present is captured by value, so it
        // stays with the lambda.
        TOptionsForm dialog(nullptr, [present] { return Plain(present); });
        bool acted = false;
        // EditComPort returns only once the dialog closes, so the operator's actions are queued to
        // run from inside its event loop.
        QTimer::singleShot(0, &dialog, [&] {
            operatorActs(dialog);
            acted = true;
            // This second zero-delay timer runs after whatever the actions queued. If the dialog
            // is still visible then, it is rejected, so that EditComPort returns and leftOpen
            // tells the test.
            QTimer::singleShot(0, &dialog, [&] {
                leftOpen = dialog.isVisible();
                if (leftOpen) {
                    dialog.reject();
                }
            });
        });
        const bool accepted = dialog.EditComPort(port);
        // acted stays false if EditComPort returned without running the event loop, in which case
        // the queued actions never ran.
        EXPECT_TRUE(acted);
        return accepted;
    }
    // Reads the current settings, changes only what the callback touches and writes them back, so
    // every other field keeps the port's value.
    void SetPort(std::function<void(SerialSettings&)> change) {
        SerialSettings s = port.Settings();
        change(s);
        port.SetSettings(s);
    }

    ComPort port;
    // Set by Run's check after the operator's actions. True means the dialog had not closed on its
    // own and was rejected.
    bool leftOpen = false;
};

// --- cancelling ---------------------------------------------------------------------

struct CancelWay {
    // name labels the instantiated test; close is the way the operator leaves the dialog.
    const char* name;
    std::function<void(TOptionsForm&)> close;
};

class OptionsCancel : public OptionsDialogTest, public ::testing::WithParamInterface<CancelWay> {};

// Three changes are made before each way of closing: the speed, the port and a restore. None of
// them may reach the port, and the dialog must have closed by itself.
TEST_P(OptionsCancel, LeavesThePortAsItWas) {
    SetPort([](SerialSettings& s) {
        s.port = PortAddress("ttyUSB0");
        s.baudRate = 19200;
    });
    const SerialSettings before = port.Settings();

    const bool accepted = Run([&](TOptionsForm& d) {
        ASSERT_TRUE(PickText(List(d, "CBoxBaudRate"), QStringLiteral("115200")));
        ASSERT_TRUE(PickText(List(d, "CBoxPort"), QStringLiteral("ttyS0")));
        ASSERT_TRUE(Click(Button(d, "BtnRestore")));
        GetParam().close(d);
    });

    EXPECT_FALSE(accepted);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(port.Settings(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OptionsCancel,
    ::testing::Values(
        CancelWay{"CancelButton",
                  [](TOptionsForm& d) { ASSERT_TRUE(Click(Button(d, "BtnCancel"))); }},
        CancelWay{"EscapeKey", [](TOptionsForm& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        CancelWay{"CloseBox", [](TOptionsForm& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- when OK can be pressed ------------------------------------------------------------

TEST_F(OptionsDialogTest, OkIsDisabledUntilAPickAndEnterDoesNotAccept) {
    // Nothing is picked, so OK stays disabled and Return does not accept. The dialog is still open
    // afterwards, and Run rejects it.
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB0"); });
    bool disabledAtFirst = false;
    const bool accepted = Run([&](TOptionsForm& d) {
        disabledAtFirst = !Button(d, "BtnOk")->isEnabled();
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_TRUE(leftOpen) << "Enter accepted with OK disabled";
    EXPECT_FALSE(accepted);
}

struct Enabler {
    const char* name;
    std::function<void(TOptionsForm&)> act;
};

class OptionsOkEnabled : public OptionsDialogTest, public ::testing::WithParamInterface<Enabler> {};

// A single pick in any list, or a click on Restore, is enough to enable OK and accept.
TEST_P(OptionsOkEnabled, ByAPickInAnyListOrTheRestoreButton) {
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB0"); });
    const bool accepted = Run([&](TOptionsForm& d) {
        GetParam().act(d);
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(leftOpen);
}

// Index 0 is picked in each list, whatever the current value is.
INSTANTIATE_TEST_SUITE_P(
    Acts, OptionsOkEnabled,
    ::testing::Values(
        Enabler{"PortPick", [](TOptionsForm& d) { ASSERT_TRUE(Pick(List(d, "CBoxPort"), 0)); }},
        Enabler{"DataBitsPick",
                [](TOptionsForm& d) { ASSERT_TRUE(Pick(List(d, "CBoxDataBits"), 0)); }},
        Enabler{"FlowControlPick",
                [](TOptionsForm& d) { ASSERT_TRUE(Pick(List(d, "CBoxFlowControl"), 0)); }},
        Enabler{"Restore", [](TOptionsForm& d) { ASSERT_TRUE(Click(Button(d, "BtnRestore"))); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- accepting ---------------------------------------------------------------------------

TEST_F(OptionsDialogTest, RestoreThenOkGivesTheDefaultLineAndKeepsThePortName) {
    // The port starts with every line setting away from its default. After Restore and OK the
    // display line shows 9600, 8, None, 1, None, while the name stays ttyUSB0.
    SetPort([](SerialSettings& s) {
        s.port = PortAddress("ttyUSB0");
        s.baudRate = 19200;
        s.dataBits = DataBits::Seven;
        s.parity = Parity::Even;
        s.stopBits = StopBits::Two;
        ApplyFlowControl(FlowControl::Hardware, s.handshake);
    });
    const bool accepted = Run([](TOptionsForm& d) {
        ASSERT_TRUE(Click(Button(d, "BtnRestore")));
        EXPECT_EQ(List(d, "CBoxPort")->currentText(), QStringLiteral("ttyUSB0"));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(SerialDisplayLine(port.Settings()),
              "   Serial port: ttyUSB0, 9600, 8, None, 1, None.");
}

// Each list opens on the port's current value: 1.5 stop bits shows as "1.5", and software flow
// control shows by its name.
TEST_F(OptionsDialogTest, ListsShowThePortsCurrentValues) {
    SetPort([](SerialSettings& s) {
        s.port = PortAddress("ttyS0");
        s.baudRate = 57600;
        s.dataBits = DataBits::Seven;
        s.parity = Parity::Mark;
        s.stopBits = StopBits::OneAndHalf;
        ApplyFlowControl(FlowControl::Software, s.handshake);
    });
    QStringList shown;
    Run([&](TOptionsForm& d) {
        for (const char* name : {"CBoxPort", "CBoxBaudRate", "CBoxDataBits", "CBoxParity",
                                 "CBoxStopBits", "CBoxFlowControl"}) {
            shown << List(d, name)->currentText();
        }
    });
    EXPECT_THAT(shown, ElementsAre("ttyS0", "57600", "7", "Mark", "1.5", "Software"));
}

// Only customBaudRate is set. Picking "Custom" stores the kCustomBaudRate marker in baudRate, and
// EffectiveBaudRate then yields the 31250 the port holds.
TEST_F(OptionsDialogTest, CustomSpeedAppliesTheCustomRateThePortHolds) {
    SetPort([](SerialSettings& s) {
        s.port = PortAddress("ttyUSB0");
        s.customBaudRate = 31250;
    });
    const bool accepted = Run([](TOptionsForm& d) {
        ASSERT_TRUE(PickText(List(d, "CBoxBaudRate"), QStringLiteral("Custom")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(port.Settings().baudRate, kCustomBaudRate);
    EXPECT_EQ(EffectiveBaudRate(port.Settings()), 31250);
}

// Names are compared without case, and their numbers by value. So COM10 comes after COM2 and com3,
// and ttyUSB0 sorts after all the COM names.
TEST_F(OptionsDialogTest, PortsAreSortedAsAPersonReadsThem) {
    QStringList entries;
    Run(
        [&](TOptionsForm& d) {
            QComboBox* ports = List(d, "CBoxPort");
            for (int i = 0; i < ports->count(); ++i)
                entries << ports->itemText(i);
        },
        {"COM2", "ttyUSB0", "COM10", "com3", "COM1"});
    EXPECT_THAT(entries, ElementsAre("COM1", "COM2", "com3", "COM10", "ttyUSB0"));
}

// --- a port that is not present ---------------------------------------------------------

TEST_F(OptionsDialogTest, AbsentPortShowsNoEntryAndOtherPicksLeaveOkDisabled) {
    // ttyUSB7 is not in kPresent, so the list selects nothing and shows blank text. A parity pick
    // alone leaves OK disabled; only picking a present port enables it, and then both picks are
    // kept.
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB7"); });
    const bool accepted = Run([](TOptionsForm& d) {
        QComboBox* ports = List(d, "CBoxPort");
        EXPECT_EQ(ports->currentIndex(), -1);
        EXPECT_EQ(ports->currentText(), QString());
        ASSERT_TRUE(PickText(List(d, "CBoxParity"), QStringLiteral("Odd")));
        EXPECT_FALSE(Button(d, "BtnOk")->isEnabled());
        ASSERT_TRUE(PickText(ports, QStringLiteral("ttyUSB0")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(port.Settings().port.Name(), "ttyUSB0");
    EXPECT_EQ(port.Settings().parity, Parity::Odd);
}

// Unlike a parity pick, Restore enables OK even with the absent port. It resets the speed from
// 4800 to 9600 and keeps the name ttyUSB7.
TEST_F(OptionsDialogTest, RestoreWithTheAbsentPortKeepsItsName) {
    SetPort([](SerialSettings& s) {
        s.port = PortAddress("ttyUSB7");
        s.baudRate = 4800;
    });
    const bool accepted = Run([](TOptionsForm& d) {
        ASSERT_TRUE(Click(Button(d, "BtnRestore")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(port.Settings().port.Name(), "ttyUSB7");
    EXPECT_EQ(port.Settings().baudRate, 9600);
}

// --- stable names, the list's refresh, a port given as a path ---------------------------

QStringList Entries(QComboBox* box) {
    // Every item text of a combo box, in list order.
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) {
        entries << box->itemText(i);
    }
    return entries;
}

// A folder standing in for /dev (the ports' device files) and for /dev/serial/by-id
// (links to them, as the system makes them, relative).
class StableNamesTest : public OptionsDialogTest {
protected:
    // Here only ttyUSB0 and ttyUSB1 get device files. ttyUSB0 gets a stable link and ttyUSB1 does
    // not. A second link points at ttyUSB9, which has no file.
    StableNamesTest() {
        QDir root(folder.path());
        root.mkpath(QStringLiteral("dev"));
        root.mkpath(QStringLiteral("by-id"));
        for (const char* name : {"ttyUSB0", "ttyUSB1"}) {
            QFile device(root.filePath(QStringLiteral("dev/") + QString::fromLatin1(name)));
            device.open(QIODevice::WriteOnly);
        }
        Link("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "../dev/ttyUSB0");
        Link("usb-Gone_Adapter-if00-port0", "../dev/ttyUSB9");  // leads nowhere
        // Each entry gives the name, the path and three description fields, in this unsorted
        // order. Only the USB ports have paths inside the folder.
        present = {{"ttyUSB1", Dev("ttyUSB1"), "Prolific", "USB-Serial Controller", ""},
                   {"ttyS10", "/dev/ttyS10", "", "", ""},
                   {"ttyUSB0", Dev("ttyUSB0"), "FTDI", "FT232R USB UART", "A1B2C3"},
                   {"ttyS2", "/dev/ttyS2", "", "", ""}};
    }

    // The link is made inside by-id with the target as given, so "../dev/..." is resolved from the
    // by-id folder.
    void Link(const char* name, const char* target) {
        QFile::link(QString::fromLatin1(target), ById(name));
    }
    [[nodiscard]] std::string Dev(const char* name) const {
        return folder.filePath(QStringLiteral("dev/") + QString::fromLatin1(name)).toStdString();
    }
    [[nodiscard]] QString ById(const char* name) const {
        return folder.filePath(QStringLiteral("by-id/") + QString::fromLatin1(name));
    }
    // The dialog with the port list read from the folder.
    bool RunOnFolder(const std::function<void(TOptionsForm&)>& operatorActs) {
        // Unlike Run's factory, this one captures this, so it reads present at each call and a
        // refresh sees ports added while the dialog is open. ById("") names the by-id folder
        // itself.
        TOptionsForm dialog(nullptr, [this] { return ListPorts(present, ById("")); });
        QTimer::singleShot(0, &dialog, [&] {
            operatorActs(dialog);
            QTimer::singleShot(0, &dialog, [&] {
                leftOpen = dialog.isVisible();
                if (leftOpen) {
                    dialog.reject();
                }
            });
        });
        return dialog.EditComPort(port);
    }

    QTemporaryDir folder;
    std::vector<PresentPort> present;
};

// Entries sort as elsewhere, and ttyUSB0's stable name follows ttyUSB0 directly. Empty description
// fields are left out: ttyS2 and ttyS10 show bare names, and ttyUSB1's text has no serial number
// part. The dangling link adds no entry. Picking the stable entry stores the full link path.
TEST_F(StableNamesTest, EachPortShowsWhatIsKnownFollowedByItsStableNameWhichCanBeChosen) {
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyS2"); });
    const QString stable = ById("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    QStringList shown;
    const bool accepted = RunOnFolder([&](TOptionsForm& d) {
        shown = Entries(List(d, "CBoxPort"));
        ASSERT_TRUE(
            PickText(List(d, "CBoxPort"), stable + QStringLiteral(" (nombre estable de ttyUSB0)")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    EXPECT_THAT(shown, ElementsAre("ttyS2", "ttyS10",
                                   "ttyUSB0 (FTDI, FT232R USB UART, n.º de serie A1B2C3)",
                                   stable + QStringLiteral(" (nombre estable de ttyUSB0)"),
                                   "ttyUSB1 (Prolific, USB-Serial Controller)"));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(port.Settings().port.Name(), stable.toStdString())
        << "the stable name is what is kept";
}

// The new adapter gets a device file, a link and a present entry before Refresh is clicked. Both
// of its entries end the list. The selection stays on ttyUSB1 by its item data, and OK stays
// disabled.
TEST_F(StableNamesTest, ActualizarShowsAnAdapterPluggedInWhileTheDialogIsOpen) {
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB1"); });
    QStringList before;
    QStringList after;
    QString kept;
    RunOnFolder([&](TOptionsForm& d) {
        before = Entries(List(d, "CBoxPort"));
        QFile device(QString::fromStdString(Dev("ttyUSB2")));
        device.open(QIODevice::WriteOnly);
        Link("usb-CH340_Serial-if00-port0", "../dev/ttyUSB2");
        present.push_back({"ttyUSB2", Dev("ttyUSB2"), "QinHeng", "", ""});
        ASSERT_TRUE(Click(Button(d, "BtnRefresh")));
        after = Entries(List(d, "CBoxPort"));
        kept = List(d, "CBoxPort")->currentData().toString();
        EXPECT_FALSE(Button(d, "BtnOk")->isEnabled()) << "a refresh is no choice";
    });
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after.mid(after.size() - 2),
              (QStringList{QStringLiteral("ttyUSB2 (QinHeng)"),
                           ById("usb-CH340_Serial-if00-port0") +
                               QStringLiteral(" (nombre estable de ttyUSB2)")}));
    EXPECT_EQ(kept, QStringLiteral("ttyUSB1"));
}

// A port stored as a path outside /dev is shown as stored, and accepting another change keeps it.
TEST_F(OptionsDialogTest, APortGivenAsAPathShowsAsItIsAndCanBeAccepted) {
    SetPort([](SerialSettings& s) { s.port = PortAddress("/run/vexa/encoder-tty"); });
    const bool accepted = Run([](TOptionsForm& d) {
        EXPECT_EQ(List(d, "CBoxPort")->currentText(), QStringLiteral("/run/vexa/encoder-tty"));
        ASSERT_TRUE(PickText(List(d, "CBoxParity"), QStringLiteral("Even")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(port.Settings().port.Name(), "/run/vexa/encoder-tty");
    EXPECT_EQ(port.Settings().parity, Parity::Even);
}

// A port the system does not list, typed into the list's field.
struct TypedPort {
    // typed is entered into the list's field, valid says whether OK must become enabled, and
    // stored is the port name expected afterwards.
    const char* name;
    const char* typed;
    bool valid;
    const char* stored;
};

class OptionsTypedPort : public OptionsDialogTest,
                         public ::testing::WithParamInterface<TypedPort> {};

// Each case starts on ttyS0, and OK is clicked only when enabled. An invalid name leaves the
// dialog open for Run to reject, so ttyS0 is what remains.
TEST_P(OptionsTypedPort, IsCheckedAsASavedNameAndStoredAsTyped) {
    const TypedPort& c = GetParam();
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyS0"); });
    bool ok = false;
    QString hint;
    const bool accepted = Run([&](TOptionsForm& d) {
        QComboBox* ports = List(d, "CBoxPort");
        ASSERT_TRUE(ports->isEditable());
        ASSERT_TRUE(Type(ports->lineEdit(), QString::fromUtf8(c.typed)));
        ok = Button(d, "BtnOk")->isEnabled();
        hint = ports->toolTip();
        if (ok) {
            ASSERT_TRUE(Click(Button(d, "BtnOk")));
        }
    });
    EXPECT_EQ(ok, c.valid);
    EXPECT_EQ(accepted, c.valid);
    // A name that cannot be tried says why; a blank field names nothing to check.
    EXPECT_EQ(hint.isEmpty(), c.valid || QString::fromUtf8(c.typed).trimmed().isEmpty())
        << hint.toStdString();
    EXPECT_EQ(port.Settings().port.Name(), c.stored);
}

// Names the system does not list, such as a pseudo-terminal or a link, are accepted. A network
// address needs a port number no larger than 65535, so 70000 is refused. Blank text is refused
// without a hint.
INSTANTIATE_TEST_SUITE_P(
    Names, OptionsTypedPort,
    ::testing::Values(TypedPort{"PseudoTerminal", "/dev/pts/7", true, "/dev/pts/7"},
                      TypedPort{"UdevLink", "/dev/rds-encoder", true, "/dev/rds-encoder"},
                      TypedPort{"NameOfAListedPort", "ttyUSB0", true, "ttyUSB0"},
                      TypedPort{"NetworkEncoder", "tcp://127.0.0.1:4001", true,
                                "tcp://127.0.0.1:4001"},
                      TypedPort{"NetworkEncoderWithoutPort", "tcp://encoder", false, "ttyS0"},
                      TypedPort{"NetworkPortTooLarge", "tcp://encoder:70000", false, "ttyS0"},
                      TypedPort{"Blank", "   ", false, "ttyS0"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a network encoder ---------------------------------------------------------------------

TEST_F(OptionsDialogTest, NetworkEncoderTakesHostAndPortAndGreysTheSerialLine) {
    // With the network choice every serial control is disabled. The problem text is collected
    // three times: with both fields empty, with port 0 and with port 99999. Each number outside 1
    // to 65535 keeps OK disabled until 4001 clears the label. The IPv6 host is stored in brackets.
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB0"); });
    QStringList problems;
    const bool accepted = Run([&](TOptionsForm& d) {
        ASSERT_TRUE(Click(Child<QRadioButton>(d, "RbTcp")));
        for (const char* serial : {"CBoxPort", "BtnRefresh", "CBoxBaudRate", "CBoxDataBits",
                                   "CBoxParity", "CBoxStopBits", "CBoxFlowControl", "BtnRestore"}) {
            EXPECT_FALSE(Child<QWidget>(d, serial)->isEnabled()) << serial;
        }
        auto* host = Child<QLineEdit>(d, "EdHost");
        auto* tcpPort = Child<QLineEdit>(d, "EdTcpPort");
        const auto problem = [&] { return Child<QLabel>(d, "LblTcpProblem")->text(); };
        problems << problem();  // nothing typed yet
        ASSERT_TRUE(Type(host, QStringLiteral("::1")));
        ASSERT_TRUE(Type(tcpPort, QStringLiteral("0")));
        problems << problem();
        EXPECT_FALSE(Button(d, "BtnOk")->isEnabled());
        ASSERT_TRUE(Type(tcpPort, QStringLiteral("99999")));
        problems << problem();
        ASSERT_TRUE(Type(tcpPort, QStringLiteral("4001")));
        EXPECT_EQ(problem(), QString());
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(port.Settings().port.Name(), "tcp://[::1]:4001");
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("faltan el equipo y el puerto")))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains(QStringLiteral("de 1 a 65535"))) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].contains(QStringLiteral("de 1 a 65535"))) << problems[2].toStdString();
}

// A port already stored as a network address, the host and port fields the dialog must show for
// it, and whether that address can be accepted.
struct TcpInUse {
    const char* name;
    const char* port;
    const char* host;
    const char* tcpPort;
    bool valid;
};

class OptionsTcpInUse : public OptionsDialogTest, public ::testing::WithParamInterface<TcpInUse> {};

// The network choice must be preselected and the speed list disabled. Clicking the reconnect box
// is the change that would enable OK. An address that does not split into a host and a valid port
// keeps OK disabled, so the stored name stays as it was either way.
TEST_P(OptionsTcpInUse, ShowsHostAndPortAndAcceptsOnlyAnAddressThatReads) {
    SetPort([](SerialSettings& s) { s.port = PortAddress(GetParam().port); });
    QString host;
    QString tcpPort;
    bool okAfterPick = false;
    const bool accepted = Run([&](TOptionsForm& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "RbTcp")->isChecked());
        EXPECT_FALSE(List(d, "CBoxBaudRate")->isEnabled());
        host = Child<QLineEdit>(d, "EdHost")->text();
        tcpPort = Child<QLineEdit>(d, "EdTcpPort")->text();
        ASSERT_TRUE(Click(Child<QCheckBox>(d, "ChkAutoReconnect")));
        okAfterPick = Button(d, "BtnOk")->isEnabled();
        if (okAfterPick) {
            ASSERT_TRUE(Click(Button(d, "BtnOk")));
        }
    });
    EXPECT_EQ(host, QString::fromLatin1(GetParam().host));
    EXPECT_EQ(tcpPort, QString::fromLatin1(GetParam().tcpPort));
    EXPECT_EQ(okAfterPick, GetParam().valid);
    EXPECT_EQ(accepted, GetParam().valid);
    EXPECT_EQ(port.Settings().port.Name(), GetParam().port);
}

// The IPv6 host is shown without brackets. With an unterminated bracket, the whole rest goes into
// the host field and the port is left empty.
INSTANTIATE_TEST_SUITE_P(
    Names, OptionsTcpInUse,
    ::testing::Values(TcpInUse{"Ipv4", "tcp://10.0.0.7:4001", "10.0.0.7", "4001", true},
                      TcpInUse{"Ipv6", "tcp://[fe80::1]:23", "fe80::1", "23", true},
                      TcpInUse{"PortTooLarge", "tcp://encoder:99999", "encoder", "99999", false},
                      TcpInUse{"NoPort", "tcp://encoder", "encoder", "", false},
                      TcpInUse{"Unterminated", "tcp://[::1", "[::1", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Layout is checked for each kind of port, in the panel and in the whole dialog, with the
// start-at-login control shown.
TEST_F(OptionsDialogTest, NothingIsCutOrCoveredInEitherKindOfPort) {
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB0"); });
    std::vector<std::string> problems;
    Run([&](TOptionsForm& d) {
        auto* panel = Child<QWidget>(d, "PageControl1");
        d.OfferStartAtLogin(true);  // shown where the desktop has an autostart folder
        for (const char* kind : {"RbSerial", "RbTcp"}) {
            Child<QRadioButton>(d, kind)->click();
            for (QWidget* page : {panel, static_cast<QWidget*>(&d)}) {
                for (const std::string& p : LayoutProblems(page)) {
                    // The address check wraps its text: its height is what must suffice.
                    if (!p.starts_with("LblTcpProblem cuts")) {
                        problems.push_back(std::string(kind) + ": " + p);
                    }
                }
            }
            // The label is excused from the cut check above; instead its height must reach what
            // heightForWidth needs at its current width.
            auto* check = Child<QLabel>(d, "LblTcpProblem");
            if (check->heightForWidth(check->width()) > check->height()) {
                problems.push_back(std::string(kind) + ": LblTcpProblem is too short");
            }
        }
    });
    EXPECT_THAT(problems, IsEmpty());
}

// The box reads checked for a port set up with only its name. One click turns it off, and
// accepting stores autoReconnect as false.
TEST_F(OptionsDialogTest, ReconnectingIsShownAndItsChangeIsApplied) {
    SetPort([](SerialSettings& s) { s.port = PortAddress("ttyUSB0"); });
    bool shownOn = false;
    ASSERT_TRUE(Run([&](TOptionsForm& d) {
        auto* reconnect = Child<QCheckBox>(d, "ChkAutoReconnect");
        EXPECT_EQ(reconnect->text(),
                  QStringLiteral("Reconectar automáticamente si se pierde el dispositivo"));
        shownOn = reconnect->isChecked();
        ASSERT_TRUE(Click(reconnect));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    }));
    EXPECT_TRUE(shownOn);
    EXPECT_FALSE(port.Settings().autoReconnect);
}

// --- flow control -------------------------------------------------------------------------

struct Flow {
    const char* name;
    Handshake handshake;
    const char* shown;
};

// Starts from a default Handshake and applies one change, so each table row names only the
// switches it sets.
Handshake Mixed(std::function<void(Handshake&)> change) {
    Handshake h;
    change(h);
    return h;
}

class OptionsFlowControl : public OptionsDialogTest, public ::testing::WithParamInterface<Flow> {};

// Data bits are changed so OK can be pressed without touching the flow control list. The handshake
// must come back exactly, including the mixes shown as "Custom".
TEST_P(OptionsFlowControl, ShownFromTheSwitchesAndKeptWhenAccepted) {
    const Flow& c = GetParam();
    SetPort([&](SerialSettings& s) {
        s.port = PortAddress("ttyUSB0");
        s.handshake = c.handshake;
    });
    QString shown;
    const bool accepted = Run([&](TOptionsForm& d) {
        shown = List(d, "CBoxFlowControl")->currentText();
        ASSERT_TRUE(PickText(List(d, "CBoxDataBits"), QStringLiteral("7")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    EXPECT_EQ(port.Settings().handshake, c.handshake);
}

// CTS with RTS handshake reads as Hardware, and XON/XOFF both ways reads as Software. CTS with
// outgoing XON/XOFF only, or DTR handshake alone, fits no named choice.
INSTANTIATE_TEST_SUITE_P(
    Switches, OptionsFlowControl,
    ::testing::Values(Flow{"Hardware", Mixed([](Handshake& h) {
                               h.ctsFlow = true;
                               h.rts = RtsControl::Handshake;
                           }),
                           "Hardware"},
                      Flow{"Software",
                           Mixed([](Handshake& h) { h.xonXoffIn = h.xonXoffOut = true; }),
                           "Software"},
                      Flow{"None", Handshake{}, "None"},
                      Flow{"CtsWithXonXoff", Mixed([](Handshake& h) {
                               h.ctsFlow = true;
                               h.xonXoffOut = true;
                           }),
                           "Custom"},
                      Flow{"DtrHandshakeOnly",
                           Mixed([](Handshake& h) { h.dtr = DtrControl::Handshake; }), "Custom"}),
    [](const auto& info) { return std::string(info.param.name); });

// Picking a named choice replaces the mixed switches entirely; None gives back a default
// Handshake.
TEST_F(OptionsDialogTest, ChoosingANamedFlowControlOverMixedSwitchesSetsIt) {
    SetPort([](SerialSettings& s) {
        s.port = PortAddress("ttyUSB0");
        s.handshake.ctsFlow = true;
        s.handshake.xonXoffIn = true;
    });
    ASSERT_TRUE(Run([](TOptionsForm& d) {
        ASSERT_TRUE(PickText(List(d, "CBoxFlowControl"), QStringLiteral("None")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    }));
    EXPECT_EQ(port.Settings().handshake, Handshake{});
}

// --- the main window's button --------------------------------------------------------------

// The texts of the debug log lines, without their time stamps.
std::vector<std::string> LogTexts(const std::string& log) {
    // Splits the log on LF and drops a CR before it. A final LF ends the loop without adding an
    // empty entry.
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Twelve characters of time, then a colon and a space. A line shorter than that is kept
        // whole.
        constexpr size_t kStamp = 14;  // "HH:nn:ss.zzz: "
        texts.push_back(line.size() >= kStamp ? line.substr(kStamp) : line);
        start = end + 1;
    }
    return texts;
}

// Returns the texts from the first exact match of `first` onwards. Without a match the result is
// empty, so the ElementsAre checks fail.
std::vector<std::string> From(const std::vector<std::string>& texts, const std::string& first) {
    const auto it = std::find(texts.begin(), texts.end(), first);
    return {it, texts.end()};
}

// Debug log on, a port that is not listed, and every line setting away from its default.
constexpr const char* kAbsentPortIni =
    "[General]\r\nDebugLog=1\r\n[ComPort]\r\nPort=ttyFAKE9\r\nBaudRate=19200\r\nDataBits=7\r\n"
    "Parity=Even\r\nStopBits=2\r\nFlowControl=Hardware\r\n";

// Restore then OK. The log shows the dialog opening, the settings file being written, the change
// and the new serial line, then the dialog closing. The file holds the defaults with AutoReconnect
// on, and keeps the name ttyFAKE9.
TEST(OptionsButton, AcceptingSavesTheFileAndLogsTheNewLine) {
    FormHarness h(kAbsentPortIni);
    h.form->show();

    OpenOptions(h, [](QWidget& d) {
        ASSERT_TRUE(Click(Button(d, "BtnRestore")));
        ASSERT_TRUE(Click(Button(d, "BtnOk")));
    });

    EXPECT_THAT(From(LogTexts(h.ReadLogs()), "Showing options form."),
                ElementsAre("Showing options form.", StartsWith("Writing information to \""),
                            "Options changed.", "   Serial port: ttyFAKE9, 9600, 8, None, 1, None.",
                            "Hiding options form."));
    const std::string ini = h.ReadIni();
    for (const char* line :
         {"Port=ttyFAKE9\r\n", "BaudRate=9600\r\n", "DataBits=8\r\n", "Parity=None\r\n",
          "StopBits=1\r\n", "FlowControl=None\r\n", "AutoReconnect=1\r\n"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(Usable(h.access->Find<QWidget>("BtnOptions")));
}

// Restore then Cancel logs only the opening and closing, and leaves the file byte for byte as it
// was after start-up. The port keeps its 19200, 7, Even, 2, Hardware line.
TEST(OptionsButton, CancellingLeavesTheFileAndLogsOnlyShowingAndHiding) {
    FormHarness h(kAbsentPortIni);
    h.form->show();
    const std::string ini = h.ReadIni();

    OpenOptions(h, [](QWidget& d) {
        ASSERT_TRUE(Click(Button(d, "BtnRestore")));
        ASSERT_TRUE(Click(Button(d, "BtnCancel")));
    });

    EXPECT_THAT(From(LogTexts(h.ReadLogs()), "Showing options form."),
                ElementsAre("Showing options form.", "Hiding options form."));
    EXPECT_EQ(h.ReadIni(), ini);
    EXPECT_EQ(SerialDisplayLine(h.access->Port().Settings()),
              "   Serial port: ttyFAKE9, 19200, 7, Even, 2, Hardware.");
}

// The options button is disabled while connected and is enabled again once the port closes.
TEST(OptionsButton, IsDisabledWhileThePortIsOpen) {
    FormHarness h;
    h.form->show();
    h.ConnectAndPoll();
    EXPECT_FALSE(h.access->Find<QWidget>("BtnOptions")->isEnabled());
    h.port->Close();
    EXPECT_TRUE(h.access->Find<QWidget>("BtnOptions")->isEnabled());
}

}  // namespace
