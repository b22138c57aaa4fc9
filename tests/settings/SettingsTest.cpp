// The settings file as the main window reads and writes it: across restarts, with the
// port opening and closing, and when the file cannot be read or written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/Harness.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Quits the program and starts it again in the same folder.
void Restart(FormHarness& h) {
    h.access.reset();
    h.form.reset();
    h.Create();
}

void WriteIni(FormHarness& h, const std::string& bytes) {
    QFile file(h.Path(QStringLiteral("vexa-rds.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

SerialSettings Line(const char* port, const char* baud, int custom, const char* data,
                    const char* parity, const char* stop, const char* flow) {
    SerialSettings s;
    s.port = port;
    s.baudRate = baud;
    s.customBaudRate = custom;
    s.dataBits = data;
    s.parity = parity;
    s.stopBits = stop;
    ApplyFlowControl(flow, s.handshake);
    return s;
}

class SerialRoundTrip : public ::testing::TestWithParam<SerialSettings> {};

TEST_P(SerialRoundTrip, SerialSettingsSurviveARestart) {
    FormHarness h;
    h.access->Port().SetSettings(GetParam());
    h.access->SaveSettings();

    Restart(h);

    EXPECT_EQ(h.access->Port().Settings(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SerialRoundTrip,
    ::testing::Values(Line("ttyUSB3", "19200", 9600, "7", "Even", "2", "Hardware"),
                      Line("/dev/pts/4", "Custom", 250000, "8", "Mark", "1.5", "Software"),
                      Line("ttyS1", "110", 9600, "5", "None", "1", "None")));

TRDSTxtOptions DynamicOptions() {
    TRDSTxtOptions o;
    o.TextMode = kDynamicTextMode;
    o.PSText = "RADIO";
    o.RTText = "MUSICA LAS 24 HORAS";
    o.DRTS = 2;
    o.ReadFromFile = true;
    o.TextFileName = "/srv/rds/ahora.txt";
    o.ScrollText = false;
    o.TextScrollMode = 2;
    o.SecsPerBlock = 5;
    o.CharsPerBlock = 3;
    return o;
}

TEST(SettingsRoundTrip, DynamicTextSettingsSurviveARestart) {
    FormHarness h;
    h.access->TxtOptions() = DynamicOptions();
    h.access->SaveSettings();

    Restart(h);

    EXPECT_EQ(h.access->TxtOptions(), DynamicOptions());
    EXPECT_EQ(h.access->Find<QLineEdit>("EdRT")->text(), QStringLiteral("MUSICA LAS 24 HORAS"));
}

TEST(SettingsRoundTrip, StaticSaveKeepsTheDynamicTextsForTheNextDynamicStart) {
    FormHarness h;
    h.access->TxtOptions() = DynamicOptions();
    h.access->SaveSettings();

    TRDSTxtOptions staticOptions = DynamicOptions();
    staticOptions.TextMode = kStaticTextMode;
    staticOptions.PSText = "OTRA";
    staticOptions.RTText = "OTRO TEXTO";
    staticOptions.DRTS = 0;
    staticOptions.SecsPerBlock = 20;
    h.access->TxtOptions() = staticOptions;
    h.access->SaveSettings();

    const std::string ini = h.ReadIni();
    EXPECT_TRUE(Contains(ini, "TextMode=0\r\n"));
    EXPECT_TRUE(Contains(ini, "PSText=RADIO\r\n"));
    EXPECT_TRUE(Contains(ini, "RTText=MUSICA LAS 24 HORAS\r\n"));
    EXPECT_TRUE(Contains(ini, "DRTS=2\r\n"));
    EXPECT_FALSE(Contains(ini, "OTRA"));

    // A static start leaves the three texts to the device.
    Restart(h);
    TRDSTxtOptions expected = staticOptions;
    expected.PSText.clear();
    expected.RTText.clear();
    expected.DRTS = 0;
    EXPECT_EQ(h.access->TxtOptions(), expected);

    // Back in dynamic mode the texts saved earlier are used again.
    std::string dynamicIni = h.ReadIni();
    dynamicIni.replace(dynamicIni.find("TextMode=0"), 10, "TextMode=1");
    WriteIni(h, dynamicIni);
    Restart(h);
    EXPECT_EQ(h.access->TxtOptions().PSText, "RADIO");
    EXPECT_EQ(h.access->TxtOptions().RTText, "MUSICA LAS 24 HORAS");
    EXPECT_EQ(h.access->TxtOptions().DRTS, 2);
    EXPECT_EQ(h.access->TxtOptions().SecsPerBlock, 20);
}

TEST(SettingsConnected, ConnectedFollowsThePortWhileTheProgramRuns) {
    FormHarness h;
    auto* connect = h.access->Find<QPushButton>("BtnConnect");

    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_TRUE(Contains(h.ReadIni(), "[General]\r\nConnected=1\r\n"));
    EXPECT_TRUE(h.access->ReadConnectedState());

    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_TRUE(Contains(h.ReadIni(), "[General]\r\nConnected=0\r\n"));
    EXPECT_FALSE(h.access->ReadConnectedState());
}

// --- files that cannot be read or written -------------------------------------------

TEST(SettingsFailures, ReadOnlyFileLogsBothFailuresAndKeepsTheSettingsInMemory) {
    const std::string original = std::string(kDebugIni) + "[Txt Options]\r\nTextMode=0\r\n";
    FormHarness h(original);
    const QString path = h.Path(QStringLiteral("vexa-rds.ini"));
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);

    h.access->TxtOptions() = DynamicOptions();
    h.access->SaveSettings();
    QTest::mouseClick(h.access->Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    const std::string log = h.ReadLogs();
    EXPECT_TRUE(Contains(log,
                         ": Exception writing COM settings to ini file: Failed to store "
                         "settings\r\n"));
    EXPECT_TRUE(Contains(log,
                         ": Exception writing application settings to ini file: Unable to "
                         "write to " +
                             path.toStdString() + "\r\n"));
    EXPECT_TRUE(Contains(log, ": Exception writing last connected state to ini file: "));
    EXPECT_EQ(h.ReadIni(), original);
    EXPECT_EQ(h.access->TxtOptions(), DynamicOptions());
    EXPECT_TRUE(h.port->Connected());
    EXPECT_TRUE(h.prompts->errors.isEmpty());
    ::chmod(path.toLocal8Bit().constData(), 0644);
}

TEST(SettingsFailures, FolderInPlaceOfTheFileGivesDefaultsAndEveryAccessIsLogged) {
    FormHarness h("", /*create=*/false);
    ASSERT_TRUE(QDir(h.dir.path()).mkdir(QStringLiteral("vexa-rds.ini")));
    h.Create();
    MainFormTestAccess& a = *h.access;

    EXPECT_EQ(a.Port().Settings(), SerialSettings{});
    EXPECT_EQ(a.TxtOptions(), TRDSTxtOptions{});
    EXPECT_FALSE(h.port->Connected());

    a.DebugMode() = true;  // the file that would switch it on cannot be read
    a.LoadSettings();
    a.TxtOptions() = DynamicOptions();
    a.SaveSettings();
    EXPECT_FALSE(a.ReadConnectedState());
    QTest::mouseClick(a.Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    const std::string log = h.ReadLogs();
    for (const char* line :
         {": Exception loading COM settings from ini file: Failed to load settings\r\n",
          ": Exception loading application settings from ini file: ",
          ": Exception writing COM settings to ini file: Failed to store settings\r\n",
          ": Exception writing application settings to ini file: ",
          ": Exception reading last connected state from ini file: ",
          ": Exception writing last connected state to ini file: "}) {
        EXPECT_TRUE(Contains(log, line)) << line;
    }
    EXPECT_TRUE(h.port->Connected());
    EXPECT_TRUE(h.prompts->errors.isEmpty());
    EXPECT_TRUE(QFileInfo(h.Path(QStringLiteral("vexa-rds.ini"))).isDir());
}

// A file as an installation on Windows leaves it: CR LF, Windows-1252 text, names in
// another case.
TEST(SettingsInterchange, FileFromAWindowsInstallationLoadsAndKeepsItsShape) {
    const std::string windowsIni =
        "[COMPORT]\r\n"
        "PORT=ttyUSB1\r\n"
        "BAUDRATE=19200\r\n"
        "STOPBITS=1\r\n"
        "DATABITS=8\r\n"
        "PARITY=odd\r\n"
        "FLOWCONTROL=None\r\n"
        "\r\n"
        "[TXT OPTIONS]\r\n"
        "TEXTMODE=1\r\n"
        "PSTEXT=RADIO\r\n"
        "RTTEXT=Canci\xF3n del d\xED"
        "a\r\n"
        "DRTS=1\r\n"
        "READFROMFILE=0\r\n"
        "TEXTFILENAME=C:\\Radio\\ahora.txt\r\n"
        "SCROLLTEXT=1\r\n"
        "TEXTSCROLLMODE=0\r\n"
        "SECSPERBLOCK=10\r\n"
        "CHARSPERBLOCK=2\r\n"
        "\r\n"
        "[GENERAL]\r\n"
        "DEBUGLOG=1\r\n"
        "CONNECTED=0\r\n";
    FormHarness h(windowsIni);
    MainFormTestAccess& a = *h.access;

    EXPECT_EQ(a.Port().Settings(), Line("ttyUSB1", "19200", 9600, "8", "Odd", "1", "None"));
    EXPECT_TRUE(a.DebugMode());
    EXPECT_EQ(a.TxtOptions().TextMode, kDynamicTextMode);
    EXPECT_EQ(a.TxtOptions().RTText,
              "Canci\xF3n del d\xED"
              "a");
    EXPECT_EQ(a.TxtOptions().TextFileName, "C:\\Radio\\ahora.txt");
    EXPECT_EQ(a.Find<QLineEdit>("EdRT")->text(), QStringLiteral("Canción del día"));

    a.SaveSettings();
    const std::string saved = h.ReadIni();
    EXPECT_TRUE(Contains(saved, "[COMPORT]\r\n"));
    EXPECT_FALSE(Contains(saved, "[ComPort]")) << "no second section in another case";
    // Keys may come back in the program's spelling; names match without regard to case.
    EXPECT_TRUE(Contains(saved,
                         "RTText=Canci\xF3n del d\xED"
                         "a\r\n"));
    EXPECT_TRUE(Contains(saved, "Parity=Odd\r\n"));
    EXPECT_TRUE(Contains(saved, "[GENERAL]\r\nDEBUGLOG=1\r\nCONNECTED=0\r\n"));
    for (size_t lf = saved.find('\n'); lf != std::string::npos; lf = saved.find('\n', lf + 1)) {
        ASSERT_GT(lf, 0u);
        ASSERT_EQ(saved[lf - 1], '\r') << "every line ends in CR LF";
    }
}

}  // namespace
