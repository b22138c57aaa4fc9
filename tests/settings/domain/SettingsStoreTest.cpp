/*
 * Tests how the serial, text and general settings are read from an IniFile and written to it, and
 * where the settings file and logs sit beside the executable. Each load starts from settings that
 * differ from the defaults (Current, CurrentTxt). A per-case lambda applies the expected changes
 * to a fresh copy, which is then compared whole with the loaded result. Store tests check the
 * exact CRLF bytes and key order, and that keys written before survive later saves. The round-trip
 * and whole-file tests feed stored bytes back through the loaders, and check that a hand-kept
 * comment and keys no store function touches survive a save.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/domain/SettingsStore.h"
#include "tests/settings/domain/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Parses the bytes into a new IniFile, which is returned by value.
IniFile FromBytes(std::string_view bytes) {
    IniFile ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

// Starts from a handshake with dsrFlow set, so two results compare equal only if ApplyFlowControl
// sets every flag that flow control decides.
Handshake Flow(FlowControl flow) {
    Handshake h;
    h.dsrFlow = true;  // a "Custom" mix to start from
    ApplyFlowControl(flow, h);
    return h;
}

// Settings in use before loading, all different from the defaults.
SerialSettings Current() {
    SerialSettings s;
    s.port = PortAddress("ttyUSB1");
    // 19200 differs from customBaudRate 4800, so a case can tell which of the two a key changed.
    s.baudRate = 19200;
    s.customBaudRate = 4800;
    s.dataBits = DataBits::Seven;
    s.parity = Parity::Even;
    s.stopBits = StopBits::Two;
    s.handshake = Flow(FlowControl::Hardware);
    return s;
}

// --- ComPort ----------------------------------------------------------------------

struct SerialCase {
    std::string name;
    std::string lines;
    // An empty lambda means the load must leave Current() untouched.
    std::function<void(SerialSettings&)> expect;  // changes to Current()
};

// gtest prints the parameter through this when a case fails; only the name is printed, since the
// lambda cannot be.
void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadSerialSettingsTest : public ::testing::TestWithParam<SerialCase> {};

// expected is Current() with the case's changes applied, so any key the case does not name must
// keep its value in use.
TEST_P(LoadSerialSettingsTest, FollowsTheRulesOfEachKey) {
    const IniFile ini = FromBytes("[ComPort]\r\n" + GetParam().lines);
    SerialSettings loaded = Current();
    LoadSerialSettings(ini, loaded);
    SerialSettings expected = Current();
    GetParam().expect(expected);
    EXPECT_EQ(loaded, expected);
}

// A missing key keeps the value in use, but a key that is present with an unknown value resets it.
// For example, "BaudRate=fast" gives 9600, not the 19200 in use.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadSerialSettingsTest,
    ::testing::Values(
        SerialCase{"MissingKeysKeepTheValuesInUse", "", [](SerialSettings&) {}},
        SerialCase{"CompleteSection",
                   "Port=COM3\r\nBaudRate=115200\r\nStopBits=1.5\r\nDataBits=5\r\n"
                   "Parity=Mark\r\nFlowControl=Software\r\n",
                   [](SerialSettings& s) {
                       s.port = PortAddress("COM3");
                       s.baudRate = 115200;
                       s.stopBits = StopBits::OneAndHalf;
                       s.dataBits = DataBits::Five;
                       s.parity = Parity::Mark;
                       // Same Handshake as Flow(Software), so the text maps to that flow control
                       // from the dsrFlow starting mix.
                       s.handshake = Flow(FlowControl::Software);
                   }},
        SerialCase{
            "PortIsUsedAsItStands", "Port=/dev/serial/by-id/usb-RDS encoder\r\n",
            [](SerialSettings& s) { s.port = PortAddress("/dev/serial/by-id/usb-RDS encoder"); }},
        SerialCase{"UnknownSpeedIs9600", "BaudRate=fast\r\n",
                   [](SerialSettings& s) { s.baudRate = 9600; }},
        SerialCase{"EmptySpeedIs9600", "BaudRate=\r\n",
                   [](SerialSettings& s) { s.baudRate = 9600; }},
        SerialCase{"ValueTextsMatchInAnyCase",
                   "parity=odd\r\nbaudrate=CUSTOM\r\ncustombaudrate=250000\r\n"
                   "flowcontrol=NONE\r\n",
                   [](SerialSettings& s) {
                       s.parity = Parity::Odd;
                       // kCustomBaudRate marks "Custom", and the speed itself then comes from
                       // CustomBaudRate.
                       s.baudRate = kCustomBaudRate;
                       s.customBaudRate = 250000;
                       s.handshake = Flow(FlowControl::None);
                   }},
        SerialCase{"CustomWithoutCustomSpeedIs9600", "BaudRate=Custom\r\n",
                   [](SerialSettings& s) {
                       s.baudRate = kCustomBaudRate;
                       // Custom without a CustomBaudRate key sets 9600 rather than keeping the
                       // 4800 in use.
                       s.customBaudRate = 9600;
                   }},
        SerialCase{"CustomSpeedThatIsNoNumberIs9600", "BaudRate=Custom\r\nCustomBaudRate=fast\r\n",
                   [](SerialSettings& s) {
                       s.baudRate = kCustomBaudRate;
                       s.customBaudRate = 9600;
                   }},
        SerialCase{"CustomSpeedNotAboveZeroIs9600", "BaudRate=Custom\r\nCustomBaudRate=0\r\n",
                   [](SerialSettings& s) {
                       s.baudRate = kCustomBaudRate;
                       // Only a number above zero counts, so 0 falls back to 9600.
                       s.customBaudRate = 9600;
                   }},
        SerialCase{"CustomSpeedIsIgnoredForAListedSpeed",
                   "BaudRate=57600\r\nCustomBaudRate=250000\r\n",
                   [](SerialSettings& s) { s.baudRate = 57600; }},
        SerialCase{"UnknownStopBitsIs1", "StopBits=3\r\n",
                   [](SerialSettings& s) { s.stopBits = StopBits::One; }},
        SerialCase{"UnknownDataBitsIs8", "DataBits=9\r\n",
                   [](SerialSettings& s) { s.dataBits = DataBits::Eight; }},
        SerialCase{"UnknownParityIsNone", "Parity=weird\r\n",
                   [](SerialSettings& s) { s.parity = Parity::None; }},
        SerialCase{"UnknownFlowControlChangesNothing", "FlowControl=xon\r\n",
                   [](SerialSettings&) {}},
        SerialCase{"CustomFlowControlChangesNothing", "FlowControl=Custom\r\n",
                   [](SerialSettings&) {}},
        SerialCase{"ReconnectingCanBeSwitchedOff", "AutoReconnect=0\r\n",
                   [](SerialSettings& s) { s.autoReconnect = false; }},
        SerialCase{"NetworkPortIsUsedAsItStands", "Port=tcp://[::1]:4001\r\n",
                   [](SerialSettings& s) { s.port = PortAddress("tcp://[::1]:4001"); }}),
    [](const auto& info) { return info.param.name; });

// A default SerialSettings with only the port set. A file with no [ComPort] leaves it as it was,
// so the display shows the defaults: 9600, 8 data bits, no parity, 1 stop bit, no flow control.
TEST(LoadSerialSettingsTest, NoSectionGivesTheDesignSettings) {
    SerialSettings s;
    s.port = PortAddress("COM1");
    LoadSerialSettings(FromBytes("[General]\r\nConnected=1\r\n"), s);
    EXPECT_EQ(SerialDisplayLine(s), "   Serial port: COM1, 9600, 8, None, 1, None.");
    EXPECT_EQ(EffectiveBaudRate(s), 9600);
    EXPECT_TRUE(s.autoReconnect) << "a file without the key reopens a lost port";
}

// Keys are written as Port, BaudRate, StopBits, DataBits, Parity, FlowControl, AutoReconnect, with
// booleans as 1 or 0. CustomBaudRate is written, right after BaudRate, only when the rate is
// Custom.
TEST(StoreSerialSettingsTest, WritesTheKeysInOrderInTheListsSpelling) {
    SerialSettings s;
    s.port = PortAddress("COM1");
    IniFile ini;
    StoreSerialSettings(ini, s);
    EXPECT_EQ(ini.ToBytes(),
              "[ComPort]\r\nPort=COM1\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\n"
              "Parity=None\r\nFlowControl=None\r\nAutoReconnect=1\r\n");

    s.baudRate = kCustomBaudRate;
    s.customBaudRate = 250000;
    s.parity = Parity::Odd;
    // Custom flow control is written as "Custom", which loading ignores; this is why the round
    // trip below leaves it out.
    s.handshake = Flow(FlowControl::Custom);
    s.autoReconnect = false;
    IniFile custom;
    StoreSerialSettings(custom, s);
    EXPECT_EQ(custom.ToBytes(),
              "[ComPort]\r\nPort=COM1\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\n"
              "StopBits=1\r\nDataBits=8\r\nParity=Odd\r\nFlowControl=Custom\r\n"
              "AutoReconnect=0\r\n");
}

// 3 flows times 3 rates gives nine round trips. 110 and 256000 stand for listed speeds,
// kCustomBaudRate for a custom one.
TEST(StoreSerialSettingsTest, WhatIsStoredLoadsBackTheSame) {
    for (const FlowControl flow :
         {FlowControl::Hardware, FlowControl::Software, FlowControl::None}) {
        for (const int rate : {110, kCustomBaudRate, 256000}) {
            SerialSettings stored = Current();
            stored.baudRate = rate;
            stored.customBaudRate = 31250;
            stored.handshake = Flow(flow);
            IniFile ini;
            StoreSerialSettings(ini, stored);
            SerialSettings loaded;
            LoadSerialSettings(FromBytes(ini.ToBytes()), loaded);
            if (rate != kCustomBaudRate) {
                // For a listed rate CustomBaudRate is not written, so loaded keeps its default;
                // the stored value is copied in before the whole structs are compared.
                loaded.customBaudRate = stored.customBaudRate;  // neither written nor read
            }
            EXPECT_EQ(loaded, stored) << SettingName(kFlowControlTable, flow) << " " << rate;
        }
    }
}

// The ini already holds Custom with 250000. Storing 4800 rewrites BaudRate but leaves the old
// CustomBaudRate key in the file, and the reload uses 4800.
TEST(StoreSerialSettingsTest, LeavingCustomKeepsTheOldCustomSpeedUnused) {
    IniFile ini = FromBytes("[ComPort]\r\nBaudRate=Custom\r\nCustomBaudRate=250000\r\n");
    SerialSettings s;
    s.baudRate = 4800;
    StoreSerialSettings(ini, s);
    EXPECT_THAT(ini.ToBytes(), ::testing::HasSubstr("CustomBaudRate=250000"));
    SerialSettings loaded;
    LoadSerialSettings(FromBytes(ini.ToBytes()), loaded);
    EXPECT_EQ(EffectiveBaudRate(loaded), 4800);
}

// --- Txt Options ------------------------------------------------------------------

TRDSTxtOptions DynamicOptions() {
    TRDSTxtOptions o;
    o.TextMode = kDynamicTextMode;
    o.PSText = "RADIO";
    o.RTText = "MUSICA LAS 24 HORAS";
    return o;
}

// Default values written: DRTS 0, ScrollText 1, SecsPerBlock 10, CharsPerBlock 2. No network keys
// and no RTFixed appear while those options are unused.
TEST(StoreTxtOptionsTest, WritesTheKeysInOrder) {
    IniFile ini;
    StoreTxtOptions(ini, DynamicOptions());
    EXPECT_EQ(ini.ToBytes(),
              "[Txt Options]\r\nTextMode=1\r\nPSText=RADIO\r\nRTText=MUSICA LAS 24 HORAS\r\n"
              "DRTS=0\r\nReadFromFile=0\r\nTextFileName=\r\nScrollText=1\r\n"
              "TextScrollMode=0\r\nSecsPerBlock=10\r\nCharsPerBlock=2\r\n");
}

TEST(StoreTxtOptionsTest, StaticModeLeavesTheDynamicTextsOfAnEarlierSave) {
    IniFile ini;
    StoreTxtOptions(ini, DynamicOptions());
    TRDSTxtOptions staticOptions = DynamicOptions();
    staticOptions.TextMode = kStaticTextMode;
    staticOptions.PSText = "OTHER";
    staticOptions.DRTS = 3;
    // In static mode the store leaves PSText, RTText and DRTS as the earlier save wrote them, so
    // "OTHER" and DRTS 3 never reach the file.
    StoreTxtOptions(ini, staticOptions);
    const IniFile saved = FromBytes(ini.ToBytes());
    EXPECT_EQ(saved.ReadString(kTxtOptionsSection, "PSText", ""), "RADIO");
    EXPECT_EQ(saved.ReadInteger(kTxtOptionsSection, "DRTS", -1), 0);

    // Loading in static mode ignores them; switching the file to dynamic uses them.
    TRDSTxtOptions loaded;
    LoadTxtOptions(saved, loaded);
    EXPECT_EQ(loaded.TextMode, kStaticTextMode);
    // A static load leaves PSText at the record default "".
    EXPECT_EQ(loaded.PSText, "");
    IniFile dynamic = FromBytes(ini.ToBytes());
    // Only TextMode changes, and the next load reads the texts kept from the dynamic save.
    dynamic.WriteInteger(kTxtOptionsSection, "TextMode", 1);
    LoadTxtOptions(dynamic, loaded);
    EXPECT_EQ(loaded.PSText, "RADIO");
    EXPECT_EQ(loaded.RTText, "MUSICA LAS 24 HORAS");
}

struct TxtCase {
    std::string name;
    std::string lines;
    std::function<void(TRDSTxtOptions&)> expect;  // changes to the current options
};

// Current options before loading: dynamic, with texts that a read would replace.
TRDSTxtOptions CurrentTxt() {
    TRDSTxtOptions o;
    o.TextMode = kDynamicTextMode;
    o.PSText = "OLD PS";
    o.RTText = "OLD RT";
    o.DRTS = 2;
    o.TextScrollMode = 1;
    o.SecsPerBlock = 7;
    o.CharsPerBlock = 3;
    return o;
}

void PrintTo(const TxtCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadTxtOptionsTest : public ::testing::TestWithParam<TxtCase> {};

TEST_P(LoadTxtOptionsTest, FollowsTheRulesOfEachKey) {
    TRDSTxtOptions loaded = CurrentTxt();
    LoadTxtOptions(FromBytes("[Txt Options]\r\n" + GetParam().lines), loaded);
    TRDSTxtOptions expected = CurrentTxt();
    GetParam().expect(expected);
    EXPECT_EQ(loaded, expected);
}

// The PSText value holds a byte outside ASCII, which must come back byte for byte.
const std::string kDynamicTexts = "PSText=Canci\xF3n\r\nRTText=RT\r\nDRTS=4\r\n";

// The expected change when the file's mode counts as dynamic: the mode plus the three dynamic-only
// keys from kDynamicTexts.
void TakesDynamicTexts(TRDSTxtOptions& o) {
    o.TextMode = kDynamicTextMode;
    o.PSText = "Canci\xF3n";
    o.RTText = "RT";
    o.DRTS = 4;
}

// TextMode keeps its low 8 bits, and only 1 counts as dynamic. 257 & 0xFF = 1 and -255 in two's
// complement also ends in 0x01, so both are dynamic. 256 gives 0 and 2 stays 2, so both are
// static. A value that is no number keeps the mode in use.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadTxtOptionsTest,
    ::testing::Values(
        TxtCase{"MissingKeysKeepTheCurrentValues", "", [](TRDSTxtOptions&) {}},
        TxtCase{"DynamicModeReadsTheTexts", "TextMode=1\r\n" + kDynamicTexts, TakesDynamicTexts},
        TxtCase{"StaticModeLeavesTheTexts", "TextMode=0\r\n" + kDynamicTexts,
                [](TRDSTxtOptions& o) { o.TextMode = kStaticTextMode; }},
        TxtCase{"OnlyTheLow8BitsOfTextModeCount", "TextMode=257\r\n" + kDynamicTexts,
                TakesDynamicTexts},
        TxtCase{"NegativeTextModeKeepsItsLow8Bits", "TextMode=-255\r\n" + kDynamicTexts,
                TakesDynamicTexts},
        TxtCase{"TextModeOutside0And1IsStatic", "TextMode=2\r\n" + kDynamicTexts,
                [](TRDSTxtOptions& o) { o.TextMode = kStaticTextMode; }},
        TxtCase{"TextMode256IsStatic", "TextMode=256\r\n" + kDynamicTexts,
                [](TRDSTxtOptions& o) { o.TextMode = kStaticTextMode; }},
        TxtCase{"TextModeThatIsNoNumberKeepsTheCurrentMode", "TextMode=dynamic\r\n" + kDynamicTexts,
                TakesDynamicTexts},
        TxtCase{"TextScrollModeKeepsItsLow8Bits", "TextScrollMode=258\r\n",
                [](TRDSTxtOptions& o) { o.TextScrollMode = 2; }},
        TxtCase{"CharsPerBlockBelow1Is1", "CharsPerBlock=0\r\n",
                [](TRDSTxtOptions& o) { o.CharsPerBlock = 1; }},
        TxtCase{"NegativeCharsPerBlockIs1", "CharsPerBlock=-3\r\n",
                [](TRDSTxtOptions& o) { o.CharsPerBlock = 1; }},
        TxtCase{"BooleansFollowTheIntegerRules",
                "ReadFromFile=2\r\nScrollText=yes\r\nTextFileName=/srv/now playing.txt\r\n"
                "SecsPerBlock=0x10\r\nCharsPerBlock=8\r\n",
                [](TRDSTxtOptions& o) {
                    // ReadFromFile=2 is true because any nonzero integer counts. ScrollText=yes is
                    // no number and keeps its current value.
                    o.ReadFromFile = true;
                    o.TextFileName = "/srv/now playing.txt";
                    // "0x10" is read as hexadecimal, giving 16.
                    o.SecsPerBlock = 16;
                    o.CharsPerBlock = 8;
                }},
        TxtCase{"NetworkInputKeys",
                "ReadFromNetwork=1\r\nNetworkPort=5001\r\nNetworkOpen=1\r\n"
                "NetworkAllowed=192.168.1.20, 10.0.0.0/8\r\n",
                [](TRDSTxtOptions& o) {
                    // NetworkAllowed is kept as the raw text, spaces included.
                    o.ReadFromNetwork = true;
                    o.NetworkPort = 5001;
                    o.NetworkOpen = true;
                    o.NetworkAllowed = "192.168.1.20, 10.0.0.0/8";
                }},
        // Reported by the input, never mended into a port the operator did not choose.
        TxtCase{"NetworkPortOutOfRangeKeptAsRead", "NetworkPort=70000\r\n",
                [](TRDSTxtOptions& o) { o.NetworkPort = 70000; }},
        TxtCase{"FileAndNetworkBothChosenReadsTheFile", "ReadFromFile=1\r\nReadFromNetwork=1\r\n",
                [](TRDSTxtOptions& o) { o.ReadFromFile = true; }},
        TxtCase{"RtFixed", "RTFixed=1\r\n", [](TRDSTxtOptions& o) { o.RTFixed = true; }}),
    [](const auto& info) { return info.param.name; });

// Once ReadFromNetwork is set, four network keys follow CharsPerBlock, with NetworkOpen=0 and an
// empty NetworkAllowed written as well.
TEST(StoreTxtOptionsTest, NetworkKeysWrittenOnceTheInputIsUsedAndKeptAfterwards) {
    IniFile ini;
    TRDSTxtOptions o = DynamicOptions();
    o.ReadFromNetwork = true;
    o.NetworkPort = 5001;
    StoreTxtOptions(ini, o);
    EXPECT_THAT(ini.ToBytes(), ::testing::EndsWith("CharsPerBlock=2\r\nReadFromNetwork=1\r\n"
                                                   "NetworkPort=5001\r\nNetworkOpen=0\r\n"
                                                   "NetworkAllowed=\r\n"));
    // Back to the defaults: the keys stay, so the file says the input is off.
    StoreTxtOptions(ini, DynamicOptions());
    // loaded starts with the network input on, so it only matches the defaults if the kept keys
    // were rewritten with off values.
    TRDSTxtOptions loaded = o;
    LoadTxtOptions(FromBytes(ini.ToBytes()), loaded);
    EXPECT_EQ(loaded, DynamicOptions());
}

TEST(StoreTxtOptionsTest, RtFixedWrittenOnceChosenAndKeptAfterwards) {
    IniFile ini;
    StoreTxtOptions(ini, DynamicOptions());
    EXPECT_THAT(ini.ToBytes(), ::testing::Not(::testing::HasSubstr("RTFixed")));
    TRDSTxtOptions o = DynamicOptions();
    o.RTFixed = true;
    StoreTxtOptions(ini, o);
    // Turning RTFixed off again rewrites the key as 0 rather than removing it.
    StoreTxtOptions(ini, DynamicOptions());
    EXPECT_THAT(ini.ToBytes(), ::testing::HasSubstr("RTFixed=0\r\n"));
}

// An empty IniFile has no section, so every field keeps its record default.
TEST(LoadTxtOptionsTest, NoFileGivesTheRecordDefaults) {
    TRDSTxtOptions o;
    LoadTxtOptions(IniFile{}, o);
    EXPECT_EQ(o, TRDSTxtOptions{});
}

// --- General ----------------------------------------------------------------------

struct DebugCase {
    std::string lines;
    bool on;
};

void PrintTo(const DebugCase& c, std::ostream* os) {
    *os << '"' << Printable(c.lines) << '"';
}

class ReadDebugModeTest : public ::testing::TestWithParam<DebugCase> {};

// True for any nonzero integer. Section and key names match in any case. An empty value, a
// non-number, another section or an empty file give false.
TEST_P(ReadDebugModeTest, IsOnForAnyNumberButZero) {
    EXPECT_EQ(ReadDebugMode(FromBytes(GetParam().lines)), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadDebugModeTest,
                         ::testing::Values(DebugCase{"[General]\r\nDebugLog=1\r\n", true},
                                           DebugCase{"[General]\r\nDebugLog=2\r\n", true},
                                           DebugCase{"[general]\r\ndebuglog=1\r\n", true},
                                           DebugCase{"[General]\r\nDebugLog=0\r\n", false},
                                           DebugCase{"[General]\r\nDebugLog=\r\n", false},
                                           DebugCase{"[General]\r\nDebugLog=yes\r\n", false},
                                           DebugCase{"[Other]\r\nDebugLog=1\r\n", false},
                                           DebugCase{"", false}));

// Without the key the answer is false. WriteConnected creates [General] on first use and then
// rewrites the same line, so the bytes hold a single Connected key.
TEST(ConnectedStateTest, FollowsWhatWasLastWritten) {
    IniFile ini;
    EXPECT_FALSE(ReadConnected(ini));
    WriteConnected(ini, true);
    EXPECT_TRUE(ReadConnected(FromBytes(ini.ToBytes())));
    WriteConnected(ini, false);
    EXPECT_EQ(ini.ToBytes(), "[General]\r\nConnected=0\r\n");
}

// --- The whole file ---------------------------------------------------------------

TEST(SettingsFileTest, AWindowsInstallationsFileIsReadAndUpdatedInPlace) {
    // Section and key names are lowercase here, and loading matches them in any case.
    // "baudrate=fast" falls back to 9600 by the load rules.
    TempDir dir;
    const fs::path path = dir / "VexaRDS.ini";
    WriteBytes(path,
               "[comport]\r\nport=COM3\r\nbaudrate=fast\r\nparity=odd\r\n"
               "flowcontrol=Hardware\r\n"
               "[txt options]\r\ntextmode=1\r\npstext=Canci\xF3n\r\nrttext=Coraz\xF3n\r\n"
               "; kept by hand\r\nsecsperblock=5\r\n"
               "[General]\r\nDebugLog=1\r\nConnected=1\r\n");

    IniFile ini;
    ini.Load(path);
    SerialSettings serial;
    LoadSerialSettings(ini, serial);
    TRDSTxtOptions text;
    LoadTxtOptions(ini, text);
    EXPECT_EQ(SerialDisplayLine(serial), "   Serial port: COM3, 9600, 8, Odd, 1, Hardware.");
    EXPECT_EQ(text.PSText, "Canci\xF3n");
    EXPECT_EQ(text.RTText, "Coraz\xF3n");
    EXPECT_EQ(text.SecsPerBlock, 5);
    EXPECT_TRUE(ReadDebugMode(ini));
    EXPECT_TRUE(ReadConnected(ini));

    text.RTText = "NUEVO";
    StoreSerialSettings(ini, serial);
    StoreTxtOptions(ini, text);
    // The store functions touch only their own keys, so the comment line, [General] and the PSText
    // bytes written here stay as they were.
    ini.Save(path);

    IniFile saved;
    saved.Load(path);
    const std::string bytes = saved.ToBytes();
    EXPECT_THAT(bytes, ::testing::HasSubstr("; kept by hand\r\n"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("DebugLog=1\r\n"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("=Canci\xF3n\r\n"));
    EXPECT_EQ(saved.ReadString(kTxtOptionsSection, "RTText", ""), "NUEVO");
    // ReadString matches names in any case, so this reads the stored rate whatever spelling the
    // line has.
    EXPECT_EQ(saved.ReadString(kComPortSection, "BaudRate", ""), "9600");
    EXPECT_EQ(saved.ReadString(kComPortSection, "Parity", ""), "Odd");
}

// The executable's extension is replaced by ".ini" (".exe" as well), or ".ini" is added when it
// has none. A dot in a folder name such as "vexa.d" is left alone. Logs sits beside the
// executable.
TEST(SettingsFileTest, LivesBesideTheExecutable) {
    EXPECT_EQ(SettingsFilePath("/opt/vexa/vexa-rds"), fs::path("/opt/vexa/vexa-rds.ini"));
    EXPECT_EQ(SettingsFilePath("/opt/vexa/VexaRDS.exe"), fs::path("/opt/vexa/VexaRDS.ini"));
    EXPECT_EQ(SettingsFilePath("/opt/vexa.d/vexa-rds"), fs::path("/opt/vexa.d/vexa-rds.ini"));
    EXPECT_EQ(LogFolderPath("/opt/vexa/vexa-rds"), fs::path("/opt/vexa/Logs"));
}

}  // namespace
