// The on-air monitor in the program: its settings, its group in the options dialog, its
// tab, and its sources run for real (a file, commands) on the receiver's thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "onair/OnAirMonitor.h"
#include "tests/support/Harness.h"
#include "tests/support/OptionsDialog.h"
#include "tools/rds-modulator/RdsModulator.h"
#include "tests/support/QtTry.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr int kDecodeMs = 8000;

// A recording of a station: `seconds` of MPX, signed 16-bit at 171 kHz.
QString WriteStation(const QString& path, const std::string& ps, double seconds) {
    rdsmod::Station station;
    station.pi = 0xC201;
    station.ps = ps;
    station.rt = "TEXTO EN EL AIRE";
    rdsmod::GroupSource source(station);
    rdsmod::MpxModulator modulator({}, [&source] { return source.Next(); });
    const std::vector<uint8_t> bytes =
        rdsmod::ToS16(modulator.Render(static_cast<std::size_t>(seconds * 171000)));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

onair::OnAirSettings FileSettings(const QString& path) {
    onair::OnAirSettings s;
    s.source = onair::SourceKind::File;
    s.file = path.toStdString();
    return s;
}

onair::OnAirSettings CommandSettings(const QString& command) {
    onair::OnAirSettings s;
    s.source = onair::SourceKind::Command;
    s.command = command.toStdString();
    return s;
}

TEST(OnAirSettingsFile, AFileWithoutTheSectionLeavesTheMonitorOffAndGetsNoSection) {
    FormHarness h("[General]\r\nDebugLog=0\r\n");
    EXPECT_FALSE(h.access->OnAir().Listening());
    h.access->SaveSettings();
    EXPECT_THAT(h.ReadIni(), Not(HasSubstr("[OnAir]")));
}

TEST(OnAirSettingsFile, TheSectionIsReadAndWrittenBack) {
    FormHarness h(
        "[OnAir]\r\nSource=Receiver\r\nDevice=00000001\r\nFrequencyMHz=98.5\r\nGain=29.7\r\n"
        "PPM=-12\r\nCommand=arecord -t raw\r\nCommandRate=192000\r\nFile=/srv/aire.cu8\r\n"
        "FileFormat=iq-u8\r\nFileRate=1140000\r\n");
    const onair::OnAirSettings& s = h.access->OnAir().Settings();
    EXPECT_EQ(s.source, onair::SourceKind::Receiver);
    EXPECT_EQ(s.device, "00000001");
    EXPECT_DOUBLE_EQ(s.frequencyMHz, 98.5);
    EXPECT_FALSE(s.autoGain);
    EXPECT_DOUBLE_EQ(s.gainDb, 29.7);
    EXPECT_EQ(s.ppm, -12);
    EXPECT_EQ(s.commandRate, 192000);
    EXPECT_EQ(s.fileFormat, onair::SampleFormat::IqU8);
    h.access->SaveSettings();
    const std::string ini = h.ReadIni();
    for (const char* line : {"Source=Receiver", "FrequencyMHz=98.5", "Gain=29.7", "PPM=-12",
                             "FileFormat=iq-u8", "Command=arecord -t raw"}) {
        EXPECT_THAT(ini, HasSubstr(line));
    }
}

TEST(OnAirWindow, TheTabComesAfterTheTabsThatWriteAndBeforeTheConsole) {
    FormHarness h;
    auto* tabs = h.access->Find<QTabWidget>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    QStringList order;
    for (int i = 0; i < tabs->count(); ++i) {
        order << tabs->widget(i)->objectName();
    }
    EXPECT_EQ(order, QStringList({QStringLiteral("TBBasic"), QStringLiteral("TBAdvanced"),
                                  QStringLiteral("TBSchedule"), QStringLiteral("TBOnAir"),
                                  QStringLiteral("TBTest")}));
    EXPECT_EQ(tabs->tabText(tabs->indexOf(h.access->Find<QWidget>("TBOnAir"))).remove(u'&'),
              QStringLiteral("En el aire"));
    EXPECT_TRUE(h.access->Find<QLabel>("LblOnAirStatus")->isHidden());
}

// The operator chooses a command in the options dialog: accepted, it is stored and the
// monitor listens; a choice that cannot work keeps "Aceptar" off and says why.
TEST(OnAirWindow, TheOptionsDialogChoosesTheSource) {
    FormHarness h;
    OpenOptions(h, [](QWidget& dialog) {
        auto* source = dialog.findChild<QComboBox*>(QStringLiteral("CBoxAirSource"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BtnOk"));
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(Pick(source, 2));
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LblAirProblem"))->text(),
                  QStringLiteral("Falta el comando."));
        ASSERT_TRUE(Type(dialog.findChild<QLineEdit*>(QStringLiteral("EdAirCommand")),
                         QStringLiteral("sleep 60")));
        ASSERT_TRUE(Type(dialog.findChild<QLineEdit*>(QStringLiteral("EdAirCommandRate")),
                         QStringLiteral("192000")));
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(Click(ok));
    });
    EXPECT_EQ(h.access->OnAir().Settings().source, onair::SourceKind::Command);
    EXPECT_EQ(h.access->OnAir().Settings().command, "sleep 60");
    EXPECT_TRUE(h.access->OnAir().Listening());
    EXPECT_THAT(h.ReadIni(), HasSubstr("[OnAir]\r\nSource=Command\r\n"));
    EXPECT_THAT(h.ReadIni(), HasSubstr("CommandRate=192000"));
}

// A recording read at the signal's pace: the tab shows the name as a radio shows it, and
// a name the program wrote is on the air.
TEST(OnAirWindow, AFileShowsOnTheTabAndMatchesWhatWasWritten) {
    FormHarness h;
    const QString file = WriteStation(h.Path(QStringLiteral("aire.s16")), "VEXA TST", 4.0);
    OnAirMonitor& monitor = h.access->OnAir();
    monitor.NoteCommand("PS=VEXA TST\r");
    monitor.NoteCommand("PI=C201\r");
    monitor.Apply(FileSettings(file));
    // The operator looks at the tab (it is drawn only while on screen).
    h.form->show();
    auto* tabs = h.access->Find<QTabWidget>("PageControl1");
    tabs->setCurrentWidget(h.access->Find<QWidget>("TBOnAir"));
    auto* ps = h.access->Find<QLabel>("LblAirPS");
    QTRY_COMPARE_WITH_TIMEOUT(ps->text(), QStringLiteral("VEXA TST"), kDecodeMs);
    QTRY_COMPARE_WITH_TIMEOUT(h.access->Find<QLabel>("LblCmpStatePS")->text(),
                              QStringLiteral("en el aire"), 2000);
    EXPECT_EQ(h.access->Find<QLabel>("LblCmpStatePI")->text(), QStringLiteral("en el aire"));
    EXPECT_EQ(h.access->Find<QLabel>("LblAirPI")->text(), QStringLiteral("C201"));
    // A long path is cut on the tab; the whole is its tooltip.
    auto* source = h.access->Find<QLabel>("LblAirSource");
    EXPECT_THAT((source->toolTip().isEmpty() ? source->text() : source->toolTip()).toStdString(),
                HasSubstr("aire.s16"));
    EXPECT_FALSE(h.access->Find<QLabel>("LblOnAirStatus")->isHidden());
}

// A USB receiver that is not plugged in (none is, on a test machine) is waited for, and
// said so, without a box.
TEST(OnAirSources, AMissingUsbReceiverIsWaitedFor) {
    OnAirMonitor monitor;
    onair::OnAirSettings usb;
    usb.source = onair::SourceKind::Receiver;
    usb.device = "00004711";  // a serial number no receiver here has
    usb.frequencyMHz = 98.5;
    monitor.Apply(usb);
    QTRY_COMPARE_WITH_TIMEOUT(monitor.Status().state, SourceState::Waiting, 3000);
    EXPECT_THAT(monitor.Status().text.toStdString(),
                HasSubstr("Esperando el receptor USB 00004711"));
    EXPECT_FALSE(monitor.Heard());
}

// A command that ends at once is started again after 1 s, then 2 s, 4 s...
TEST(OnAirSources, ACommandThatEndsIsRetriedWithGrowingPauses) {
    OnAirMonitor monitor;
    QStringList statuses;
    QObject::connect(&monitor, &OnAirMonitor::Updated, [&] {
        const QString text = monitor.Status().text;
        if (statuses.isEmpty() || statuses.last() != text) {
            statuses << text;
        }
    });
    monitor.Apply(CommandSettings(QStringLiteral("false")));
    QTRY_VERIFY_WITH_TIMEOUT(statuses.filter(QStringLiteral("en 2 s")).size() == 1, 6000);
    EXPECT_EQ(statuses.filter(QStringLiteral("se reintenta en 1 s")).size(), 1);
    EXPECT_THAT(statuses.join(u'\n').toStdString(), HasSubstr("terminó con el código 1"));
}

// A command that cannot start at all is no box either: it is tried again.
TEST(OnAirSources, ACommandThatCannotStartIsRetried) {
    OnAirMonitor monitor;
    monitor.Apply(CommandSettings(QStringLiteral("/nonexistent/mpx-source --rate 171000")));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.Status().text.contains(QStringLiteral("no se pudo iniciar")),
                             3000);
    EXPECT_EQ(monitor.Status().state, SourceState::Retrying);
}

// Standard error in a flood: the log gets a few lines a while and a count, never the flood.
TEST(OnAirSources, AFloodOnStandardErrorIsBounded) {
    OnAirMonitor monitor;
    QStringList lines;
    QObject::connect(&monitor, &OnAirMonitor::LogLine, [&](const QString& l) { lines << l; });
    monitor.Apply(CommandSettings(QStringLiteral("sh -c \"yes flood >&2\"")));
    QTest::qWait(1500);
    monitor.Apply({});
    EXPECT_LE(lines.filter(QStringLiteral("error output: flood")).size(), 5);
    EXPECT_GE(lines.filter(QStringLiteral("error output: flood")).size(), 1);
}

// The command's MPX, however fast it comes, is decoded off the window's thread; its
// line is split as a shell would (quotes), but no shell runs it.
TEST(OnAirSources, TheMpxOfACommandIsDecoded) {
    QTemporaryDir dir;
    const QString file = WriteStation(dir.filePath(QStringLiteral("el aire.s16")), "MPX CMD ", 3.0);
    OnAirMonitor monitor;
    monitor.Apply(CommandSettings(QStringLiteral("cat '%1'").arg(file)));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.Snapshot().picture.ps.value_or(""), std::string("MPX CMD "),
                              kDecodeMs);
}

TEST(OnAirSources, AShellLineIsRefusedWithItsReasonAndNotRetried) {
    OnAirMonitor monitor;
    monitor.Apply(CommandSettings(QStringLiteral("arecord -t raw | sox - -t raw -")));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.Status().state, SourceState::Ended, 3000);
    EXPECT_THAT(monitor.Status().text.toStdString(), HasSubstr("sin intérprete de órdenes"));
    QTest::qWait(1500);
    EXPECT_EQ(monitor.Status().state, SourceState::Ended);
}

}  // namespace
