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
#include <cctype>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/Harness.h"

namespace {

// Plain substring search; the file checks below look for whole "key=value\r\n" lines this way, so
// the CR LF is part of what must match.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Quits the program and starts it again in the same folder.
void Restart(FormHarness& h) {
    // The access object is dropped before the form and Create then builds both again in the same
    // folder, so whatever the next checks see must have come back from the file on disk.
    h.access.reset();
    h.form.reset();
    h.Create();
}

// Truncates and writes the given bytes unchanged, with no line-end or encoding conversion, so a
// test can plant a file exactly as another writer would leave it. An ASSERT here ends only this
// helper, not the calling test.
void WriteIni(FormHarness& h, const std::string& bytes) {
    QFile file(h.Path(QStringLiteral("vexa-rds.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The settings as the dialog and the file name them.
SerialSettings Line(const char* port, const char* baud, int custom, const char* data,
                    const char* parity, const char* stop, const char* flow) {
    // Each named value is looked up in the same tables the dialog uses. The custom rate is stored
    // even when the baud name is not "Custom", as in the first case below, which keeps 9600 beside
    // 19200.
    SerialSettings s;
    s.port = PortAddress(port);
    s.baudRate = SettingValue(kBaudRateTable, baud).value();
    s.customBaudRate = custom;
    s.dataBits = SettingValue(kDataBitsTable, data).value();
    s.parity = SettingValue(kParityTable, parity).value();
    s.stopBits = SettingValue(kStopBitsTable, stop).value();
    // One flow-control name sets the handshake fields through ApplyFlowControl, the same way a
    // loaded setting does.
    ApplyFlowControl(SettingValue(kFlowControlTable, flow).value(), s.handshake);
    return s;
}

// Each parameter is one full serial setup. The setup is saved, the program is restarted, and the
// whole struct is compared, so any field that is not persisted fails the case.
class SerialRoundTrip : public ::testing::TestWithParam<SerialSettings> {};

TEST_P(SerialRoundTrip, SerialSettingsSurviveARestart) {
    FormHarness h;
    h.access->Port().SetSettings(GetParam());
    h.access->SaveSettings();

    Restart(h);

    EXPECT_EQ(h.access->Port().Settings(), GetParam());
}

// The three setups differ in every field. Together they cover a full device path, a custom rate of
// 250000 and the smallest listed values.
INSTANTIATE_TEST_SUITE_P(
    Settings, SerialRoundTrip,
    ::testing::Values(Line("ttyUSB3", "19200", 9600, "7", "Even", "2", "Hardware"),
                      Line("/dev/pts/4", "Custom", 250000, "8", "Mark", "1.5", "Software"),
                      Line("ttyS1", "110", 9600, "5", "None", "1", "None")));

// Builds a fresh copy of the same dynamic-mode options on each call, so a test can compare what
// loads back against an identical value.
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
    // The loaded RT text also has to reach the EdRT edit, not only the options in memory.
    EXPECT_EQ(h.access->Find<QLineEdit>("EdRT")->text(), QStringLiteral("MUSICA LAS 24 HORAS"));
}

// First a dynamic save is made with PS "RADIO", RT text and DRTS 2. Then a static save is made
// with other texts, DRTS 0 and SecsPerBlock 20, and the file is checked after each step.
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
    // The file says static mode but still holds the texts of the dynamic save. None of the static
    // texts ("OTRA") were written.
    EXPECT_TRUE(Contains(ini, "TextMode=0\r\n"));
    EXPECT_TRUE(Contains(ini, "PSText=RADIO\r\n"));
    EXPECT_TRUE(Contains(ini, "RTText=MUSICA LAS 24 HORAS\r\n"));
    EXPECT_TRUE(Contains(ini, "DRTS=2\r\n"));
    EXPECT_FALSE(Contains(ini, "OTRA"));

    // A static start leaves the three texts to the device.
    Restart(h);
    // After a static start the loaded options equal the static ones with PS and RT empty and DRTS
    // 0, while SecsPerBlock keeps its saved value of 20.
    TRDSTxtOptions expected = staticOptions;
    expected.PSText.clear();
    expected.RTText.clear();
    expected.DRTS = 0;
    EXPECT_EQ(h.access->TxtOptions(), expected);

    // Back in dynamic mode the texts saved earlier are used again.
    std::string dynamicIni = h.ReadIni();
    // "TextMode=0" is exactly 10 characters long, so only that key's value changes and the rest of
    // the file stays byte for byte as saved.
    dynamicIni.replace(dynamicIni.find("TextMode=0"), 10, "TextMode=1");
    WriteIni(h, dynamicIni);
    Restart(h);
    EXPECT_EQ(h.access->TxtOptions().PSText, "RADIO");
    EXPECT_EQ(h.access->TxtOptions().RTText, "MUSICA LAS 24 HORAS");
    EXPECT_EQ(h.access->TxtOptions().DRTS, 2);
    // SecsPerBlock was written by the static save and is kept, while the texts come from the
    // earlier dynamic save.
    EXPECT_EQ(h.access->TxtOptions().SecsPerBlock, 20);
}

// There is no SaveSettings call here: each click must update Connected in the file at once. The
// match also requires Connected to be the first key after the [General] header.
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
    // The starting file is the debug file plus a static-mode text section, and the file must still
    // hold exactly these bytes at the end.
    const std::string original = std::string(kDebugIni) + "[Txt Options]\r\nTextMode=0\r\n";
    FormHarness h(original);
    const QString path = h.Path(QStringLiteral("vexa-rds.ini"));
    // With read permission only, all three later writes fail: the COM settings, the application
    // settings and the connected state written by the button.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0);

    h.access->TxtOptions() = DynamicOptions();
    h.access->SaveSettings();
    QTest::mouseClick(h.access->Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    const std::string log = h.ReadLogs();
    // Each failing write leaves its own log line, and the application-settings line names the full
    // file path.
    EXPECT_TRUE(Contains(log,
                         ": Exception writing COM settings to ini file: Failed to store "
                         "settings\r\n"));
    EXPECT_TRUE(Contains(log,
                         ": Exception writing application settings to ini file: Unable to "
                         "write to " +
                             path.toStdString() + "\r\n"));
    EXPECT_TRUE(Contains(log, ": Exception writing last connected state to ini file: "));
    // The failed writes left no partial file behind, and memory and the port keep what the
    // operator set.
    EXPECT_EQ(h.ReadIni(), original);
    EXPECT_EQ(h.access->TxtOptions(), DynamicOptions());
    EXPECT_TRUE(h.port->Connected());
    // The failures go only to the log, and no error dialog is raised.
    EXPECT_TRUE(h.prompts->errors.isEmpty());
    ::chmod(path.toLocal8Bit().constData(), 0644);
}

// A folder named like the settings file makes every read and every write fail.
TEST(SettingsFailures, FolderInPlaceOfTheFileGivesDefaultsAndEveryAccessIsLogged) {
    // The harness is made without a form so that the folder exists before the first load.
    FormHarness h("", /*create=*/false);
    ASSERT_TRUE(QDir(h.dir.path()).mkdir(QStringLiteral("vexa-rds.ini")));
    h.Create();
    MainFormTestAccess& a = *h.access;

    // A failed load leaves the serial settings and text options at their default-constructed
    // values, and the port is not opened.
    EXPECT_EQ(a.Port().Settings(), SerialSettings{});
    EXPECT_EQ(a.TxtOptions(), TRDSTxtOptions{});
    EXPECT_FALSE(h.port->Connected());

    a.DebugMode() = true;  // the file that would switch it on cannot be read
    // This second load runs with debug mode on, so its failures are among the log lines checked
    // below.
    a.LoadSettings();
    a.TxtOptions() = DynamicOptions();
    a.SaveSettings();
    // An unreadable file reads as not connected.
    EXPECT_FALSE(a.ReadConnectedState());
    QTest::mouseClick(a.Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    const std::string log = h.ReadLogs();
    // Each of the six read or write paths must have logged its failure, and the line streamed with
    // a failed check names the message that is missing.
    for (const char* line :
         {": Exception loading COM settings from ini file: Failed to load settings\r\n",
          ": Exception loading application settings from ini file: ",
          ": Exception writing COM settings to ini file: Failed to store settings\r\n",
          ": Exception writing application settings to ini file: ",
          ": Exception reading last connected state from ini file: ",
          ": Exception writing last connected state to ini file: "}) {
        EXPECT_TRUE(Contains(log, line)) << line;
    }
    // The button still opens the port even though the state could not be stored, and the folder is
    // left as it was.
    EXPECT_TRUE(h.port->Connected());
    EXPECT_TRUE(h.prompts->errors.isEmpty());
    EXPECT_TRUE(QFileInfo(h.Path(QStringLiteral("vexa-rds.ini"))).isDir());
}

// Reads a settings file the way the Windows profile functions read it: lines end in
// CR LF, "[name]" opens a section, the first "=" splits key from value, blanks around
// both are dropped, names match without regard to case and the first key found wins.
// Every line that such a reader would take otherwise than written is a problem.
class WindowsProfile {
public:
    // Walks the bytes one CR LF line at a time. Each line is either skipped, stored as a key, or
    // recorded in problems; a bad line is noted and parsing goes on.
    explicit WindowsProfile(const std::string& bytes) {
        // The mark is only noted. Its bytes then stay at the front of the first line, which
        // therefore fails as a header or key.
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            problems.push_back("byte order mark");
        }
        std::string section;
        size_t pos = 0;
        while (pos < bytes.size()) {
            const size_t end = bytes.find("\r\n", pos);
            // Text after the last CR LF is never parsed. It counts as a single problem.
            if (end == std::string::npos) {
                problems.push_back("last line without CR LF");
                break;
            }
            const std::string line = bytes.substr(pos, end - pos);
            pos = end + 2;
            // A lone CR or LF inside a line would be split differently by another reader.
            if (line.find_first_of("\r\n") != std::string::npos) {
                problems.push_back("bare line break in: " + line);
            } else if (line.empty() || line.front() == ';') {
                continue;
            } else if (line.front() == '[') {
                // A header passes only if it ends in "]" and has no blank just after "[" or just
                // before "]". For example, "[ ComPort]" fails because its first space is at index
                // 1.
                if (line.back() != ']' || line.find(' ') == 1 || line[line.size() - 2] == ' ') {
                    problems.push_back("section header: " + line);
                }
                // The section is taken even from a flagged header, so the keys that follow still
                // land somewhere.
                section = Lower(line.substr(1, line.size() - 2));
            } else if (const size_t eq = line.find('='); eq == std::string::npos) {
                problems.push_back("neither section nor key: " + line);
            } else if (section.empty()) {
                problems.push_back("key outside any section: " + line);
            } else if (line.front() == ' ' || line[eq - 1] == ' ' ||
                       (eq + 1 < line.size() && line[eq + 1] == ' ') || line.back() == ' ') {
                problems.push_back("blanks around key or value: " + line);
            } else {
                // try_emplace never replaces a stored pair, so a repeated key keeps its first
                // value. The names are stored lower-cased and the value exactly as written.
                values_.try_emplace({section, Lower(line.substr(0, eq))}, line.substr(eq + 1));
            }
        }
    }

    // Lower-cases both names before the lookup, so "COMPORT"/"port" finds "ComPort"/"Port". A
    // missing key gives nullopt.
    [[nodiscard]] std::optional<std::string> Get(const std::string& section,
                                                 const std::string& key) const {
        const auto it = values_.find({Lower(section), Lower(key)});
        return it == values_.end() ? std::nullopt : std::optional(it->second);
    }

    // One readable description for each line the reader would take otherwise than written. An
    // empty list means the file reads as written.
    std::vector<std::string> problems;

private:
    // Each char is cast to unsigned char before std::tolower, because 8-bit bytes held in a signed
    // char would be negative, which tolower does not accept. Non-ASCII bytes come back unchanged.
    static std::string Lower(std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }
    // Keyed by the lower-cased section and key pair.
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

// A file this program writes from scratch, with texts typed in the window, reads on
// Windows as the values the window held: 8-bit Windows-1252 text, not UTF-8.
TEST(SettingsInterchange, FileWrittenHereReadsTheSameUnderWindowsRules) {
    FormHarness h;
    MainFormTestAccess& a = *h.access;
    // Every serial field is set away from the simpler values, including a custom rate and 1.5 stop
    // bits.
    a.Port().SetSettings(Line("ttyUSB1", "Custom", 250000, "7", "Odd", "1.5", "Hardware"));
    TRDSTxtOptions dynamic = DynamicOptions();
    // The options go into the window first. Then the two edits are typed over and FormToOptions
    // reads the window back, so the saved texts are the ones typed, not the ones set in code.
    a.TxtOptionsToForm(dynamic, true);
    a.Find<QLineEdit>("EdPS")->setText(QStringLiteral("ÑANDÚ"));
    a.Find<QLineEdit>("EdRT")->setText(QStringLiteral("CANCIÓN DEL DÍA € 5"));
    a.FormToOptions();
    a.SaveSettings();
    // Connecting adds Connected=1 under [General] to the same file.
    QTest::mouseClick(a.Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    const WindowsProfile windows(h.ReadIni());

    // On failure the list of problems is printed, one entry per offending line.
    EXPECT_TRUE(windows.problems.empty()) << ::testing::PrintToString(windows.problems);
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } expected[] = {
        {"ComPort", "Port", "ttyUSB1"},
        {"ComPort", "BaudRate", "Custom"},
        {"ComPort", "CustomBaudRate", "250000"},
        {"ComPort", "StopBits", "1.5"},
        {"ComPort", "DataBits", "7"},
        {"ComPort", "Parity", "Odd"},
        {"ComPort", "FlowControl", "Hardware"},
        {"Txt Options", "TextMode", "1"},
        {"Txt Options", "PSText",
         "\xD1"
         "AND\xDA"},
        {"Txt Options", "RTText",
         "CANCI\xD3N DEL D\xCD"
         "A \x80 5"},
        {"Txt Options", "DRTS", "2"},
        {"Txt Options", "ReadFromFile", "1"},
        {"Txt Options", "TextFileName", "/srv/rds/ahora.txt"},
        {"Txt Options", "ScrollText", "0"},
        {"Txt Options", "TextScrollMode", "2"},
        {"Txt Options", "SecsPerBlock", "5"},
        {"Txt Options", "CharsPerBlock", "3"},
        {"General", "Connected", "1"},
    };
    // A missing key yields nullopt and fails the comparison. The section and key are streamed so
    // the failing pair is named.
    for (const auto& e : expected) {
        EXPECT_EQ(windows.Get(e.section, e.key), e.value) << e.section << "/" << e.key;
    }
}

// A file as an installation on Windows leaves it: CR LF, Windows-1252 text, names in
// another case.
TEST(SettingsInterchange, FileFromAWindowsInstallationLoadsAndKeepsItsShape) {
    // The file uses upper-case section and key names, a lower-case parity name and a backslash
    // path. It has no CustomBaudRate key.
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

    // With CustomBaudRate absent, the custom rate loads as 9600. "odd" matches Odd regardless of
    // case.
    EXPECT_EQ(a.Port().Settings(), Line("ttyUSB1", "19200", 9600, "8", "Odd", "1", "None"));
    EXPECT_TRUE(a.DebugMode());
    EXPECT_EQ(a.TxtOptions().TextMode, kDynamicTextMode);
    // The RT text stays in memory as the same 8-bit bytes as in the file, while the edit below
    // shows those bytes read as Windows-1252.
    EXPECT_EQ(a.TxtOptions().RTText,
              "Canci\xF3n del d\xED"
              "a");
    EXPECT_EQ(a.TxtOptions().TextFileName, "C:\\Radio\\ahora.txt");
    EXPECT_EQ(a.Find<QLineEdit>("EdRT")->text(), QStringLiteral("Canción del día"));

    // A save into this file must write into the existing upper-case sections rather than add new
    // ones.
    a.SaveSettings();
    const std::string saved = h.ReadIni();
    EXPECT_TRUE(Contains(saved, "[COMPORT]\r\n"));
    EXPECT_FALSE(Contains(saved, "[ComPort]")) << "no second section in another case";
    // Keys may come back in the program's spelling; names match without regard to case.
    EXPECT_TRUE(Contains(saved,
                         "RTText=Canci\xF3n del d\xED"
                         "a\r\n"));
    // The parity value is rewritten in the program's own spelling.
    EXPECT_TRUE(Contains(saved, "Parity=Odd\r\n"));
    // The [General] keys that were left untouched keep their case and their order.
    EXPECT_TRUE(Contains(saved, "[GENERAL]\r\nDEBUGLOG=1\r\nCONNECTED=0\r\n"));
    // Every LF in the saved text must have a CR just before it. The ASSERT_GT keeps saved[lf - 1]
    // inside the string when the first byte is an LF.
    for (size_t lf = saved.find('\n'); lf != std::string::npos; lf = saved.find('\n', lf + 1)) {
        ASSERT_GT(lf, 0u);
        ASSERT_EQ(saved[lf - 1], '\r') << "every line ends in CR LF";
    }
}

// --- Paths and texts the settings file must hold -------------------------------------

bool IsUtf8(const std::string& bytes) {
    // Invalid UTF-8 is replaced during decoding, so such bytes fail to come back unchanged from
    // the round trip.
    return QString::fromUtf8(bytes).toUtf8().toStdString() == bytes;
}

// The search restarts one byte after each hit, so overlapping matches count: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// A path typed in the window that Windows-1252 cannot hold: the file turns into UTF-8
// once, and the path survives a save and a restart and still names the file.
TEST(SettingsEncoding, ACyrillicPathSurvivesASaveAndARestart) {
    FormHarness h(kDebugIni);
    MainFormTestAccess& a = *h.access;
    // The folder and file names cannot be written in Windows-1252, so saving this path forces the
    // change to UTF-8.
    const QString folder = h.Path(QStringLiteral("Музыка"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/сейчас.txt");
    {
        QFile now(path);
        ASSERT_TRUE(now.open(QIODevice::WriteOnly));
        now.write(
            "Canci\xC3\xB3n del d\xC3\xAD"
            "a\n");
    }
    TRDSTxtOptions dynamic = DynamicOptions();
    // The RT text is set as an 8-bit byte, so the UTF-8 check below shows that the whole file was
    // converted, not just the new path.
    dynamic.RTText = "CANCI\xD3N";
    a.TxtOptionsToForm(dynamic, true);
    a.Find<QLineEdit>("EdTextFromFile")->setText(path);
    a.FormToOptions();
    // The second save finds the file already in UTF-8, so the switch is logged only once, as
    // counted below.
    a.SaveSettings();
    a.SaveSettings();

    const std::string ini = h.ReadIni();
    EXPECT_TRUE(IsUtf8(ini));
    EXPECT_TRUE(Contains(ini, "TextFileName=" + path.toStdString() + "\r\n"));
    EXPECT_TRUE(Contains(ini, "RTText=CANCI\xC3\x93N\r\n")) << "the whole file is UTF-8 now";
    EXPECT_EQ(Occurrences(h.ReadLogs(), "Settings file switched to UTF-8"), 1u);

    Restart(h);
    // After the restart the path is back in its edit unchanged. Reading through it gives the
    // file's line upper-cased, in the 8-bit form the texts use in memory, without the line feed.
    EXPECT_EQ(h.access->Find<QLineEdit>("EdTextFromFile")->text(), path);
    EXPECT_EQ(h.access->TxtOptions().RTText, "CANCI\xD3N");
    EXPECT_EQ(h.access->ReadTextFile(),
              "CANCI\xD3N DEL D\xCD"
              "A");
}

// A path written by hand into the file, the way editors on Linux write it.
TEST(SettingsEncoding, AUtf8PathWrittenByHandIsFound) {
    // The file is written before the form exists, so the first load reads it as written.
    FormHarness h("", /*create=*/false);
    const QString folder = h.Path(QStringLiteral("Música"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile now(folder + QStringLiteral("/ahora.txt"));
        ASSERT_TRUE(now.open(QIODevice::WriteOnly));
        now.write("en vivo\n");
    }
    const std::string utf8Ini =
        "[Txt Options]\r\nTextMode=1\r\nReadFromFile=1\r\nTextFileName=" + folder.toStdString() +
        "/ahora.txt\r\nRTText=Canci\xC3\xB3n\r\n";
    WriteIni(h, utf8Ini);
    h.Create();

    // The UTF-8 value is held in memory as an 8-bit text, and the file's contents come back
    // upper-cased.
    EXPECT_EQ(h.access->TxtOptions().RTText, "Canci\xF3n");
    EXPECT_EQ(h.access->ReadTextFile(), "EN VIVO");
    h.access->SaveSettings();
    EXPECT_TRUE(Contains(h.ReadIni(), "RTText=Canci\xC3\xB3n\r\n")) << "a save keeps UTF-8";
}

// The encoding of a file the program creates is the caller's choice; an existing file
// keeps its own.
TEST(SettingsEncoding, ANewFileTakesTheEncodingItIsGiven) {
    // Each encoding gets a fresh harness. The choice must be set before Create, because that is
    // when the file is first made.
    for (const IniEncoding encoding : {IniEncoding::Cp1252, IniEncoding::Utf8}) {
        FormHarness h("", /*create=*/false);
        h.newSettingsEncoding = encoding;
        h.Create();
        TRDSTxtOptions dynamic = DynamicOptions();
        dynamic.RTText = "CANCI\xD3N";
        h.access->TxtOptions() = dynamic;
        h.access->SaveSettings();
        EXPECT_TRUE(Contains(h.ReadIni(), encoding == IniEncoding::Utf8
                                              ? "RTText=CANCI\xC3\x93N\r\n"
                                              : "RTText=CANCI\xD3N\r\n"));
    }
}

// A file the program could not read back is never written: the operator hears it once,
// and the old file stays as it was.
TEST(SettingsFailures, ASaveTooLargeToReadBackIsNotMadeAndTheOperatorIsToldOnce) {
    // Line feeds only: with the CR LF of a save it would grow past the limit.
    std::string big = std::string(kDebugIni) + "[Txt Options]\nTextMode=0\n[Data]\n";
    // Each filler line is 4 + 90 + 1 = 95 bytes. The loop stops while the file is still more than
    // 1024 bytes under kMaxIniFileBytes, so the load accepts it.
    const std::string line = "Key=" + std::string(90, 'x') + "\n";
    while (big.size() + line.size() < kMaxIniFileBytes - 1024) {
        big += line;
    }
    FormHarness h(big);
    ASSERT_TRUE(h.access->DebugMode()) << "the large file was read";

    // Two saves and a connected-state write all hit the same limit, yet only one warning dialog
    // appears.
    h.access->TxtOptions() = DynamicOptions();
    h.access->SaveSettings();
    h.access->SaveSettings();
    h.access->WriteConnectedState(true);

    EXPECT_EQ(h.prompts->warnings.size(), 1);
    EXPECT_TRUE(
        h.prompts->warnings.value(0).contains(QStringLiteral("No se guardó la configuración")));
    // The file still holds the original bytes, with their LF-only line ends.
    EXPECT_TRUE(h.ReadIni() == big) << "the old file stays";
    EXPECT_TRUE(Contains(h.ReadLogs(),
                         "Exception writing application settings to ini file: Unable "
                         "to write to "));
    // The rejected save still leaves the new options in memory.
    EXPECT_EQ(h.access->TxtOptions(), DynamicOptions());
}

}  // namespace
