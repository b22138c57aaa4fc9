#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "settings/domain/IniFile.h"
#include "tests/settings/domain/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Builds an IniFile from in-memory bytes without touching the disk, so a test can start from any
// exact content.
IniFile FromBytes(std::string_view bytes) {
    IniFile ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

// The lines that carry something, in file order; blank lines are layout only.
std::vector<std::string> ContentLines(std::string_view bytes) {
    // Splits only on CRLF, so an LF or CR alone stays inside a line; it is meant for output that
    // is already all CRLF. Empty pieces are dropped, so "a\r\n\r\nb" gives {"a", "b"}. For
    // "a\r\n", pos becomes 3, which equals the size, and the loop ends.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        if (end > pos) {
            lines.emplace_back(bytes.substr(pos, end - pos));
        }
        // Skips the two bytes of CRLF; when no CRLF was found, end is bytes.size(), so pos goes
        // past the end and the loop stops.
        pos = end + 2;
    }
    return lines;
}

// Returns true for any LF that has no CR before it and any CR that has no LF after it, so false
// means every line break is CRLF. For example, "a\n" is true at i=1, and "a\r" is true because its
// CR is the last byte.
bool HasBareLineFeed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            return true;
        }
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
            return true;
        }
    }
    return false;
}

// --- Reading values ---------------------------------------------------------------

struct IntegerCase {
    std::string text;
    int32_t expected;
};

// gtest prints the failing parameter with this; the text goes through Printable between quotes.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << Printable(c.text) << '"';
}

class ReadIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// No row in the table turns its text into 77, so a row that expects kDefault shows that its text
// was rejected as a number.
constexpr int32_t kDefault = 77;

TEST_P(ReadIntegerTest, ReadsDecimalOrHexAndFallsBackToTheDefault) {
    // The text is put on the key line as it stands, so surrounding spaces such as in "  42  "
    // reach the parser.
    const IniFile ini = FromBytes("[S]\r\nk=" + GetParam().text + "\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "k", kDefault), GetParam().expected) << GetParam().text;
}

// Accepted: decimal with an optional sign and leading zeros, surrounding spaces, and hex after 0x
// or 0X that fits in 32 bits and wraps into int32_t (0xFFFFFFFF gives -1, 0x80000000 gives
// INT32_MIN). Leading zeros do not count against the hex limit, so 0x00000000101 gives 257.
// Rejected: hex over 32 bits, a sign inside or before hex, decimal outside the int32_t range,
// trailing text, inner spaces, doubled signs, exponents and decimal points.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadIntegerTest,
    ::testing::Values(IntegerCase{"10", 10}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                      IntegerCase{"007", 7}, IntegerCase{"  42  ", 42}, IntegerCase{"0x1F", 31},
                      IntegerCase{"0X1f", 31}, IntegerCase{"0x00000000101", 257},
                      IntegerCase{"0xFFFFFFFF", -1}, IntegerCase{"0x80000000", INT32_MIN},
                      IntegerCase{"2147483647", INT32_MAX}, IntegerCase{"-2147483648", INT32_MIN},
                      // everything below is not a number of the file format
                      IntegerCase{"0x100000000", kDefault}, IntegerCase{"0x", kDefault},
                      IntegerCase{"0x-1", kDefault}, IntegerCase{"0x+1", kDefault},
                      IntegerCase{"-0x10", kDefault}, IntegerCase{"$10", kDefault},
                      IntegerCase{"2147483648", kDefault}, IntegerCase{"-2147483649", kDefault},
                      IntegerCase{"99999999999999999999", kDefault}, IntegerCase{"12abc", kDefault},
                      IntegerCase{"abc", kDefault}, IntegerCase{"", kDefault},
                      IntegerCase{"1 2", kDefault}, IntegerCase{"+-1", kDefault},
                      IntegerCase{"--1", kDefault}, IntegerCase{"-", kDefault},
                      IntegerCase{"+", kDefault}, IntegerCase{"1e3", kDefault},
                      IntegerCase{"1.0", kDefault}));

// A missing key in an existing section and a missing section both give the caller's default.
TEST(ReadIntegerTest, MissingKeyOrSectionGivesTheDefault) {
    const IniFile ini = FromBytes("[S]\r\nk=1\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "other", -3), -3);
    EXPECT_EQ(ini.ReadInteger("T", "k", -3), -3);
}

// line is put under [General]; reading it with default false and then with default true shows
// whether the default was used, because the two results then differ.
struct BoolCase {
    std::string line;  // empty: no key at all
    bool withDefaultFalse;
    bool withDefaultTrue;
};

void PrintTo(const BoolCase& c, std::ostream* os) {
    *os << '"' << Printable(c.line) << '"';
}

class ReadBoolTest : public ::testing::TestWithParam<BoolCase> {};

// Zero, also written as 0x0, is false and any other integer is true; an empty value, words such as
// yes or true, and a missing key all give the default, so ReadBool follows the integer rules.
TEST_P(ReadBoolTest, ZeroIsFalseOtherNumbersTrueAnythingElseTheDefault) {
    const IniFile ini = FromBytes("[General]\r\n" + GetParam().line + "\r\n");
    EXPECT_EQ(ini.ReadBool("General", "DebugLog", false), GetParam().withDefaultFalse);
    EXPECT_EQ(ini.ReadBool("General", "DebugLog", true), GetParam().withDefaultTrue);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadBoolTest,
    ::testing::Values(BoolCase{"DebugLog=1", true, true}, BoolCase{"DebugLog=0", false, false},
                      BoolCase{"DebugLog=2", true, true}, BoolCase{"DebugLog=-1", true, true},
                      BoolCase{"DebugLog=0x0", false, false}, BoolCase{"DebugLog=", false, true},
                      BoolCase{"DebugLog=yes", false, true}, BoolCase{"DebugLog=true", false, true},
                      BoolCase{"", false, true}));

// Values are trimmed at both ends, and everything after the first '=' is kept, even a further '=',
// ';' or '#', so a value line holds no inline comment.
TEST(ReadStringTest, GivesTheTextAfterTheEqualsSignOrTheDefaultWhenMissing) {
    const IniFile ini =
        FromBytes("[Txt Options]\r\nPSText=  RADIO 1  \r\nRTText=\r\nTextFileName=a=b;c # d\r\n");
    EXPECT_EQ(ini.ReadString("Txt Options", "PSText", "x"), "RADIO 1");
    EXPECT_EQ(ini.ReadString("Txt Options", "RTText", "x"), "");
    EXPECT_EQ(ini.ReadString("Txt Options", "TextFileName", "x"), "a=b;c # d");
    EXPECT_EQ(ini.ReadString("Txt Options", "Missing", "x"), "x");
    // ReadValue tells an absent key (nullopt) apart from an empty value, which ReadString with a
    // default cannot do.
    EXPECT_EQ(ini.ReadValue("Txt Options", "Missing"), std::nullopt);
}

// --- Files from Windows installations -------------------------------------------

const std::string kWindowsFile =
    "[comport]\r\n"
    "port=COM3\r\n"
    "baudrate=fast\r\n"
    "parity=odd\r\n"
    "[TXT OPTIONS]\r\n"
    "textmode=1\r\n"
    "pstext=Canci\xF3n\r\n"  // Windows-1252 o acute
    "rttext=\x80 5 \x93quoted\x94\r\n"
    "[General]\r\n"
    "DEBUGLOG=1\r\n";

// Section and key names match whatever their case, while the value bytes above 0x7F come back
// unchanged from ReadString.
TEST(WindowsFileTest, MatchesSectionsAndKeysInAnyCaseAndKeepsTheBytes) {
    const IniFile ini = FromBytes(kWindowsFile);
    EXPECT_EQ(ini.ReadString("ComPort", "Port", ""), "COM3");
    EXPECT_EQ(ini.ReadString("ComPort", "BaudRate", ""), "fast");
    EXPECT_EQ(ini.ReadString("Txt Options", "PSText", ""), "Canci\xF3n");
    EXPECT_EQ(ini.ReadString("txt options", "RTTEXT", ""), "\x80 5 \x93quoted\x94");
    EXPECT_TRUE(ini.ReadBool("general", "debuglog", false));
}

// After a key is added and the file saved, every line break is still CRLF, and the non-ASCII value
// lines hold the same bytes. Loading the saved file and serialising it again gives exactly the
// bytes on disk.
TEST(WindowsFileTest, IsWrittenBackWithCrLfAndUnchangedBytes) {
    TempDir dir;
    const fs::path path = dir / "vexa-rds.ini";
    WriteBytes(path, kWindowsFile);

    IniFile ini;
    ini.Load(path);
    ini.WriteString("ComPort", "StopBits", "1");
    ini.Save(path);

    const std::string saved = ReadBytes(path);
    EXPECT_FALSE(HasBareLineFeed(saved));
    EXPECT_THAT(saved, HasSubstr("pstext=Canci\xF3n\r\n"));
    EXPECT_THAT(saved, HasSubstr("rttext=\x80 5 \x93quoted\x94\r\n"));

    IniFile again;
    again.Load(path);
    EXPECT_EQ(again.ReadString("Txt Options", "PSText", ""), "Canci\xF3n");
    EXPECT_EQ(again.ReadString("ComPort", "StopBits", ""), "1");
    EXPECT_EQ(again.ToBytes(), saved);
}

TEST(WindowsFileTest, UnixAndOldMacLineEndsReadTheSame) {
    // Line ends of LF alone and of CR alone both split lines on reading, and ToBytes writes both
    // back as CRLF.
    for (const std::string eol : {"\n", "\r"}) {
        const IniFile ini = FromBytes("[A]" + eol + "k=1" + eol + "[B]" + eol + "k=2" + eol);
        EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
        EXPECT_EQ(ini.ReadInteger("B", "k", 0), 2);
        EXPECT_FALSE(HasBareLineFeed(ini.ToBytes()));
    }
}

// --- Writing --------------------------------------------------------------------

const std::string kCommentedFile =
    "; Vexa RDS settings, edited by hand\r\n"
    "\r\n"
    "[General]\r\n"
    "; switch the debug log on with 1\r\n"
    "DebugLog=0\r\n"
    "Connected=0\r\n"
    "[ComPort]\r\n"
    "Port=COM1\r\n"
    "; the encoder's speed\r\n"
    "BaudRate=9600\r\n"
    "[Extra]\r\n"
    "Something=kept\r\n"
    "; closing remark\r\n";

// An existing key is replaced on its own line, and the line takes the name as spelled in the write
// ("connected"). A new key goes after the last key of its section (Parity after BaudRate, before
// [Extra]). A new section goes after the last section's keys but before the file's closing
// comment.
TEST(WriteTest, ReplacesInPlaceAppendsAtSectionEndAndKeepsEverythingElse) {
    IniFile ini = FromBytes(kCommentedFile);
    ini.WriteBool("general", "connected", true);      // existing key, other case
    ini.WriteString("ComPort", "Parity", "None");     // new key of an existing section
    ini.WriteString("Txt Options", "TextMode", "0");  // new section
    ini.WriteString("ComPort", "BaudRate", "19200");

    EXPECT_EQ(ContentLines(ini.ToBytes()),
              (std::vector<std::string>{
                  "; Vexa RDS settings, edited by hand", "[General]",
                  "; switch the debug log on with 1", "DebugLog=0", "connected=1", "[ComPort]",
                  "Port=COM1", "; the encoder's speed", "BaudRate=19200", "Parity=None", "[Extra]",
                  "Something=kept", "[Txt Options]", "TextMode=0", "; closing remark"}));
}

// Only content lines are compared here, so where blank lines end up is checked by the BlankLines
// test further down.
TEST(WriteTest, LoadAndSaveWithoutChangesKeepsEveryLineThatCarriesSomething) {
    EXPECT_EQ(ContentLines(FromBytes(kCommentedFile).ToBytes()), ContentLines(kCommentedFile));
}

// Integers are written in decimal with their sign, INT32_MIN in full; booleans are written as 1
// and 0. A new section's header and its keys come out in the order they were written.
TEST(WriteTest, IntegersAndBooleansUseTheFileFormat) {
    IniFile ini;
    ini.WriteInteger("S", "neg", -42);
    ini.WriteInteger("S", "min", INT32_MIN);
    ini.WriteBool("S", "yes", true);
    ini.WriteBool("S", "no", false);
    EXPECT_EQ(ini.ToBytes(), "[S]\r\nneg=-42\r\nmin=-2147483648\r\nyes=1\r\nno=0\r\n");
}

TEST(WriteTest, ALineBreakInAValueCannotAddKeysToTheFile) {
    IniFile ini;
    // Each CR and each LF in the value becomes a space, so "a\r\n[General]" reads back as "a
    // [General]" and stays on one value line, with no section or key added. Nothing from the NUL
    // byte on shows up in the value read back.
    ini.WriteString("Txt Options", "TextFileName", "a\r\n[General]\r\nDebugLog=1\nb\0c");
    const IniFile reloaded = FromBytes(ini.ToBytes());
    EXPECT_FALSE(reloaded.ReadBool("General", "DebugLog", false));
    EXPECT_EQ(reloaded.ReadString("Txt Options", "TextFileName", ""), "a  [General]  DebugLog=1 b");
}

// Names that would parse differently on reload throw invalid_argument: a key holding '=', a key
// starting with ';', an empty key, a section holding ']', and a section holding a line break.
TEST(WriteTest, NamesThatCouldNotBeReadBackAreRefused) {
    IniFile ini;
    EXPECT_THROW(ini.WriteString("S", "a=b", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S", ";k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S", "", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S]x", "k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S\nx", "k", "1"), std::invalid_argument);
}

// Keys repeated in any case read as their first value, and the later line is kept while untouched.
// Writing the key replaces the first line and removes the later one, so only one remains.
TEST(WriteTest, ARepeatedKeyReadsAsItsFirstValueAndIsWrittenOnce) {
    IniFile ini = FromBytes("[S]\r\nk=first\r\nother=1\r\nK=second\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
    EXPECT_THAT(ini.ToBytes(), HasSubstr("second"));  // untouched, nothing is lost
    ini.WriteString("S", "k", "new");
    EXPECT_EQ(ContentLines(ini.ToBytes()), (std::vector<std::string>{"[S]", "k=new", "other=1"}));
}

// --- Odd content ------------------------------------------------------------------

TEST(OddContentTest, LinesWithoutEqualsSignAreIgnoredOnReading) {
    // Lines without '=' carry no key but are kept. The unclosed "[broken" does not start a
    // section, so BaudRate after it still belongs to ComPort.
    const IniFile ini = FromBytes(
        "[ComPort]\r\nPort COM9\r\nPort=COM3\r\njust text\r\n[broken\r\nBaudRate=19200\r\n");
    EXPECT_EQ(ini.ReadString("ComPort", "Port", ""), "COM3");
    EXPECT_EQ(ini.ReadString("ComPort", "BaudRate", ""), "19200");
    EXPECT_EQ(ini.ReadValue("ComPort", "Port COM9"), std::nullopt);

    // An unclosed section line first in a file with a UTF-8 signature is ignored too.
    const IniFile signed_ = FromBytes("\xEF\xBB\xBF[broken\r\nk=1\r\n");
    // Keys that come before any real section are found under the empty section name.
    EXPECT_EQ(signed_.ReadString("", "k", ""), "1");
    // Loading the serialised text and serialising it again changes nothing, so the signature and
    // the broken line stay as they were.
    EXPECT_EQ(FromBytes(signed_.ToBytes()).ToBytes(), signed_.ToBytes());
}

TEST(OddContentTest, KeysBeforeAnySectionAndRepeatedSectionsAreRead) {
    // Keys before any header are under "". A repeated section, even in another case ("[a]"), adds
    // to the first one for reading, so z is found in A. The reload shows that ToBytes keeps all
    // three readable.
    const IniFile ini = FromBytes("top=1\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n");
    EXPECT_EQ(ini.ReadInteger("", "top", 0), 1);
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    EXPECT_EQ(ini.ReadInteger("A", "z", 0), 3);
    const IniFile reloaded = FromBytes(ini.ToBytes());
    EXPECT_EQ(reloaded.ReadInteger("", "top", 0), 1);
    EXPECT_EQ(reloaded.ReadInteger("A", "z", 0), 3);
    EXPECT_EQ(reloaded.ReadInteger("B", "y", 0), 2);
}

TEST(OddContentTest, BinaryJunkNeitherThrowsNorHidesTheLinesAfterIt) {
    // A fixed seed gives the same junk on every run; its bytes may include CR, LF and NUL, so it
    // can break into many odd lines.
    std::mt19937 random(12345);
    std::string junk(4096, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random());
    }
    // Only "Port=COM3" plus NUL bytes on its line, then junk, then a good section.
    const std::string bytes = std::string("[ComPort]\r\nPort=COM3\0\0\0\r\n", 25) + junk +
                              "\r\n[General]\r\nConnected=1\r\n";
    // The prefix above is built with an explicit length of 25 so that the NUL bytes after COM3
    // belong to the input instead of ending the literal.
    IniFile ini;
    ASSERT_NO_THROW(ini.LoadFromBytes(bytes));
    EXPECT_EQ(ini.ReadString("ComPort", "Port", ""), "COM3");
    EXPECT_TRUE(ini.ReadBool("General", "Connected", false));
    const std::string saved = ini.ToBytes();
    // ToBytes holds no NUL even though the input had some, and its output loads and serialises
    // back to itself.
    EXPECT_EQ(saved.find('\0'), std::string::npos);
    EXPECT_EQ(FromBytes(saved).ToBytes(), saved);
}

// A file that starts with a UTF-16 signature is refused with an IniError that names the path and
// UTF-16. The explicit length of 8 keeps the NUL bytes of the content.
TEST(OddContentTest, Utf16TextIsRefusedInsteadOfBeingMangled) {
    TempDir dir;
    const fs::path path = dir / "vexa-rds.ini";
    WriteBytes(path, std::string_view("\xFF\xFE[\0G\0]\0", 8));
    IniFile ini;
    try {
        ini.Load(path);
        FAIL() << "UTF-16 file loaded";
    } catch (const IniError& e) {
        EXPECT_THAT(e.what(), HasSubstr(path.string()));
        EXPECT_THAT(e.what(), HasSubstr("UTF-16"));
    }
}

// Here the signature bytes are followed by 8-bit text, and the file is read normally: the two
// bytes become part of the first key's name and of its value.
TEST(OddContentTest, AnEightBitFileStartingWithTheBytesOfAUtf16SignatureIsRead) {
    const std::string bytes = "\xFE\xFFkey=\xFE\xFF\r\n[S]\r\nk=v\r\n";
    const IniFile ini = FromBytes(bytes);
    EXPECT_EQ(ini.ReadString("", "\xFE\xFFkey", ""), "\xFE\xFF");
    EXPECT_EQ(FromBytes(ini.ToBytes()).ReadString("S", "k", ""), "v");
}

TEST(OddContentTest, AUtf8SignatureIsKept) {
    const std::string bytes = "\xEF\xBB\xBF[S]\r\nk=v\r\n";
    const IniFile ini = FromBytes(bytes);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    // The UTF-8 signature is kept at the start of the output, byte for byte.
    EXPECT_EQ(ini.ToBytes(), bytes);
}

// An unchanged file serialises byte for byte, including blank lines, a line of plain text and "  x
// = 2 ", which still reads as key x. Writing a key rewrites its whole line as name=value without
// the spaces and leaves every other line as it was.
TEST(OddContentTest, BlankLinesAndLinesOfNeitherKindStayWhereTheyAre) {
    const std::string bytes =
        "; hand-made\r\n\r\n[A]\r\n\r\njust text\r\nk=1\r\n\r\n\r\n[B]\r\n  x = 2 \r\n";
    IniFile ini = FromBytes(bytes);
    EXPECT_EQ(ini.ToBytes(), bytes);
    ini.WriteInteger("A", "k", 5);
    ini.WriteInteger("B", "x", 3);
    EXPECT_EQ(ini.ToBytes(),
              "; hand-made\r\n\r\n[A]\r\n\r\njust text\r\nk=5\r\n\r\n\r\n[B]\r\nx=3\r\n");
    // SavedSize gives the byte count that ToBytes produces.
    EXPECT_EQ(ini.SavedSize(), ini.ToBytes().size());
}

// --- Encoding ---------------------------------------------------------------------

struct EncodingCase {
    // name becomes the test's name, newFile goes to the constructor, and read is the encoding
    // expected once the bytes are loaded.
    const char* name;
    std::string bytes;
    IniEncoding newFile;
    IniEncoding read;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Valid UTF-8 with non-ASCII bytes, or with a UTF-8 signature, is read as Utf8, and invalid UTF-8
// as Cp1252. Plain ASCII and empty content keep the encoding given to the constructor.
TEST_P(EncodingTest, Utf8WhenValidAndNotPlainAsciiWindows1252Otherwise) {
    const EncodingCase& c = GetParam();
    IniFile ini(c.newFile);
    ini.LoadFromBytes(c.bytes);
    EXPECT_EQ(ini.Encoding(), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodingTest,
    ::testing::Values(EncodingCase{"Utf8", "[S]\r\nk=M\xC3\xBAsica\r\n", IniEncoding::Cp1252,
                                   IniEncoding::Utf8},
                      EncodingCase{"Windows1252", "[S]\r\nk=M\xFAsica\r\n", IniEncoding::Utf8,
                                   IniEncoding::Cp1252},
                      EncodingCase{"Utf8SignatureAndAscii", "\xEF\xBB\xBF[S]\r\nk=v\r\n",
                                   IniEncoding::Cp1252, IniEncoding::Utf8},
                      // plain ASCII reads the same either way; it is written as a new file would be
                      EncodingCase{"AsciiInAPortableFolder", "[S]\r\nk=v\r\n", IniEncoding::Cp1252,
                                   IniEncoding::Cp1252},
                      EncodingCase{"AsciiInTheUsersFolder", "[S]\r\nk=v\r\n", IniEncoding::Utf8,
                                   IniEncoding::Utf8},
                      EncodingCase{"Empty", "", IniEncoding::Utf8, IniEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

// ReadText gives UTF-8 converted from the file's encoding, while ReadString gives the raw bytes.
// In a Windows-1252 file, WriteText turns each UTF-8 character the file can hold into its single
// byte. In a UTF-8 file, the bytes pass through unchanged. Neither case switches encoding.
TEST(EncodingTest, TextsAreReadAndWrittenInTheFilesEncoding) {
    IniFile windows = FromBytes("[S]\r\nk=Canci\xF3n\r\n");
    EXPECT_EQ(windows.ReadText("S", "k"), "Canci\xC3\xB3n");
    windows.WriteText("S", "new", "M\xC3\xBAsica \xE2\x82\xAC");
    EXPECT_THAT(windows.ToBytes(), HasSubstr("new=M\xFAsica \x80\r\n"));
    EXPECT_FALSE(windows.SwitchedToUtf8());

    IniFile utf8 = FromBytes("[S]\r\nk=Canci\xC3\xB3n\r\n");
    EXPECT_EQ(utf8.ReadText("S", "k"), "Canci\xC3\xB3n");
    EXPECT_EQ(utf8.ReadString("S", "k", ""), "Canci\xC3\xB3n");
    utf8.WriteText("S", "new", "M\xC3\xBAsica");
    EXPECT_THAT(utf8.ToBytes(), HasSubstr("new=M\xC3\xBAsica\r\n"));
    EXPECT_FALSE(utf8.SwitchedToUtf8());
}

// WriteText with a character that Windows-1252 cannot hold turns the whole file into UTF-8: every
// existing non-ASCII byte, even in comments, is converted, and SwitchedToUtf8 becomes true. The
// earlier plain write of x=2 is kept, and the reloaded file is detected as UTF-8.
TEST(EncodingTest, AValueWindows1252CannotHoldTurnsTheWholeFileIntoUtf8) {
    const std::string cyrillic = "/home/\xD0\x9C\xD0\xB0\xD1\x80\xD0\xB8\xD1\x8F/ahora.txt";
    IniFile ini = FromBytes("; Canci\xF3n\r\n[S]\r\nk=Canci\xF3n\r\n[T]\r\nx=1\r\n");
    ini.WriteString("T", "x", "2");
    ini.WriteText("S", "path", cyrillic);

    EXPECT_TRUE(ini.SwitchedToUtf8());
    EXPECT_EQ(ini.Encoding(), IniEncoding::Utf8);
    EXPECT_EQ(ini.ToBytes(), "; Canci\xC3\xB3n\r\n[S]\r\nk=Canci\xC3\xB3n\r\npath=" + cyrillic +
                                 "\r\n[T]\r\nx=2\r\n");
    const IniFile reloaded = FromBytes(ini.ToBytes());
    EXPECT_EQ(reloaded.Encoding(), IniEncoding::Utf8);
    EXPECT_EQ(reloaded.ReadText("S", "path"), cyrillic);
    EXPECT_EQ(reloaded.ReadText("S", "k"), "Canci\xC3\xB3n");
}

TEST(EncodingTest, AWindows1252FileThatWouldReadBackAsUtf8IsWrittenAsUtf8) {
    // "Ã©" in Windows-1252 has the bytes of "é" in UTF-8; the 0xFF byte alone makes the
    // file Windows-1252 until the write below replaces it.
    IniFile ini = FromBytes("[S]\r\nk=\xC3\xA9\r\nx=\xFF\r\n");
    ASSERT_EQ(ini.Encoding(), IniEncoding::Cp1252);
    const std::optional<std::string> before = ini.ReadText("S", "k");
    ASSERT_EQ(before, "\xC3\x83\xC2\xA9");
    // Once the 0xFF byte is gone, the remaining bytes would be detected as UTF-8 on reload. The
    // test expects ReadText after the reload to equal before, so the output must be converted to
    // UTF-8, and SavedSize must follow that converted size.
    ini.WriteString("S", "x", "1");

    const IniFile reloaded = FromBytes(ini.ToBytes());
    EXPECT_EQ(reloaded.ReadText("S", "k"), before);
    EXPECT_EQ(reloaded.ReadString("S", "x", ""), "1");
    EXPECT_EQ(ini.SavedSize(), ini.ToBytes().size());
}

// --- Loading and saving files ------------------------------------------------------

class IniFileOnDiskTest : public ::testing::Test {
protected:
    TempDir dir_;
    // dir_ is declared first, so it is built before path_ uses it, because members are initialised
    // in the order they are declared.
    fs::path path_ = dir_ / "vexa-rds.ini";
};

// Loading a missing path does not throw, and it drops the content loaded earlier. The first Save
// then creates the file with exactly the new content.
TEST_F(IniFileOnDiskTest, AMissingFileIsEmptyAndTheFirstSaveCreatesIt) {
    IniFile ini = FromBytes("[S]\r\nk=stale\r\n");
    ASSERT_NO_THROW(ini.Load(path_));
    EXPECT_EQ(ini.ReadValue("S", "k"), std::nullopt);
    EXPECT_EQ(ini.ToBytes(), "");

    ini.WriteBool("General", "Connected", true);
    ini.Save(path_);
    EXPECT_EQ(ReadBytes(path_), "[General]\r\nConnected=1\r\n");
}

// A directory, a FIFO, and a path under a regular file each throw an IniError whose message holds
// "Unable to read " and the path.
TEST_F(IniFileOnDiskTest, ThingsThatAreNoFileFailToLoadWithAMessage) {
    const fs::path folder = dir_ / "folder.ini";
    fs::create_directory(folder);
    const fs::path fifo = dir_ / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    WriteBytes(dir_ / "plain", "x");
    const fs::path underFile = dir_ / "plain" / "vexa-rds.ini";

    for (const fs::path& path : {folder, fifo, underFile}) {
        IniFile ini;
        try {
            ini.Load(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const IniError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Unable to read " + path.string()));
        }
    }
}

// Mode 0200 is write-only, but root could still read the file, so the load runs through
// RunUnprivileged. A nullopt result means rights could not be dropped, and the test is skipped.
TEST_F(IniFileOnDiskTest, AnUnreadableFileFailsToLoad) {
    WriteBytes(path_, "[S]\r\nk=1\r\n");
    ::chmod(path_.c_str(), 0200);
    const std::optional<int> result = RunUnprivileged([&] {
        IniFile ini;
        try {
            ini.Load(path_);
        } catch (const IniError&) {
            return 1;
        }
        return 0;
    });
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 1);
}

// Mode 0444 must stop the save even in this process, which may run as root, with the exact message
// "Unable to write to <path>". The file keeps its old bytes both then and after the unprivileged
// try.
TEST_F(IniFileOnDiskTest, SavingOverAReadOnlyFileFailsForEveryUserAndKeepsIt) {
    const std::string original = "[General]\r\nConnected=0\r\n";
    WriteBytes(path_, original);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);

    IniFile ini;
    ini.Load(path_);
    ini.WriteBool("General", "Connected", true);
    try {
        ini.Save(path_);
        FAIL() << "saved over a read-only file";
    } catch (const IniError& e) {
        EXPECT_STREQ(e.what(), ("Unable to write to " + path_.string()).c_str());
    }
    EXPECT_EQ(ReadBytes(path_), original);
    const std::optional<int> asUser = RunUnprivileged([&] {
        try {
            ini.Save(path_);
        } catch (const IniError&) {
            return 1;
        }
        return 0;
    });
    if (!asUser) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*asUser, 1);
    EXPECT_EQ(ReadBytes(path_), original);
}

// A directory, a missing parent folder, and a parent that is a regular file each fail with exactly
// "Unable to write to " and the path.
TEST_F(IniFileOnDiskTest, SavingWhereNoFileCanBeFails) {
    const IniFile ini = FromBytes("[S]\r\nk=1\r\n");
    fs::create_directory(dir_ / "folder.ini");
    WriteBytes(dir_ / "plain", "x");
    for (const fs::path& path :
         {dir_ / "folder.ini", dir_ / "missing" / "vexa-rds.ini", dir_ / "plain" / "x.ini"}) {
        try {
            ini.Save(path);
            ADD_FAILURE() << "saved to " << path;
        } catch (const IniError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string());
        }
    }
}

// The folder is 0555, so no new file can be created in it. The test still expects the save to
// succeed and the file to hold the new bytes, so saving does not depend on creating a file beside
// it.
TEST_F(IniFileOnDiskTest, AWritableFileInAReadOnlyFolderIsStillSaved) {
    WriteBytes(path_, "[S]\r\nk=1\r\n");
    ::chmod(path_.c_str(), 0666);
    ::chmod(dir_.path().c_str(), 0555);
    const std::optional<int> result = RunUnprivileged([&] {
        IniFile ini;
        ini.Load(path_);
        ini.WriteInteger("S", "k", 2);
        try {
            ini.Save(path_);
        } catch (const IniError&) {
            return 1;
        }
        IniFile again;
        again.Load(path_);
        return again.ReadInteger("S", "k", 0) == 2 ? 0 : 2;
    });
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(ReadBytes(path_), "[S]\r\nk=2\r\n");
}

// Written over in place, a shorter text leaves nothing of the longer one behind it.
TEST_F(IniFileOnDiskTest, AShorterTextSavedInPlaceCutsOffTheOldTail) {
    // The new text is 6 bytes shorter ("1000000" becomes "2"). The file must end exactly at the
    // new bytes, so what is left over after the written part is cut off.
    WriteBytes(path_, "[S]\r\nk=1000000\r\n; old comment\r\n");
    ::chmod(path_.c_str(), 0666);
    ::chmod(dir_.path().c_str(), 0555);
    const std::optional<int> result = RunUnprivileged([&] {
        IniFile ini;
        ini.Load(path_);
        ini.WriteInteger("S", "k", 2);
        try {
            ini.Save(path_);
        } catch (const IniError&) {
            return 1;
        }
        return 0;
    });
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(ReadBytes(path_), "[S]\r\nk=2\r\n; old comment\r\n");
}

// With no file to write into and a read-only folder, the save fails and no file appears.
TEST_F(IniFileOnDiskTest, ANewFileInAReadOnlyFolderFails) {
    ::chmod(dir_.path().c_str(), 0555);
    const std::optional<int> result = RunUnprivileged([&] {
        try {
            FromBytes("[S]\r\nk=1\r\n").Save(path_);
        } catch (const IniError&) {
            return 1;
        }
        return 0;
    });
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 1);
    EXPECT_FALSE(fs::exists(path_));
}

// The symbolic link stays a link, its target gets the new bytes, and mode 0640 is kept. The folder
// holds exactly two entries, real.ini and the link, so no temporary file is left behind.
TEST_F(IniFileOnDiskTest, SavingKeepsPermissionsAndSymbolicLinksAndLeavesNoTemporaryFile) {
    const fs::path real = dir_ / "real.ini";
    WriteBytes(real, "[S]\r\nk=1\r\n");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, path_);

    IniFile ini;
    ini.Load(path_);
    ini.WriteInteger("S", "k", 2);
    ini.Save(path_);

    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadBytes(real), "[S]\r\nk=2\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

// A save killed part-way leaves its temporary file; the next save removes it, and only
// those of writers that no longer run.
TEST_F(IniFileOnDiskTest, TemporaryFilesOfKilledSavesGoAtTheNextSave) {
    // A child that exits at once and is reaped gives a pid of a process that no longer runs.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // Temporary files are named "." plus the file name plus ".tmp-", then a pid, "-" and a number.
    // A leftover is removed only when its pid no longer runs.
    const std::string prefix = ".vexa-rds.ini.tmp-";
    const fs::path leftOver = dir_ / (prefix + std::to_string(gone) + "-0");
    // pid 1 always exists, so this file must survive the save.
    const fs::path running = dir_ / (prefix + "1-0");  // init runs for ever
    WriteBytes(leftOver, "[General]\r\nConn");
    WriteBytes(running, "[General]\r\n");
    // A name with no pid after the prefix, and a temporary file of another ini name, are both left
    // alone.
    WriteBytes(dir_ / (prefix + "notapid"), "x");
    WriteBytes(dir_ / (".other.ini.tmp-" + std::to_string(gone) + "-0"), "x");

    FromBytes("[S]\r\nk=1\r\n").Save(path_);

    EXPECT_FALSE(fs::exists(leftOver));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(dir_ / (prefix + "notapid")));
    EXPECT_TRUE(fs::exists(dir_ / (".other.ini.tmp-" + std::to_string(gone) + "-0")));
    EXPECT_EQ(ReadBytes(path_), "[S]\r\nk=1\r\n");
}

// Adds sections of 100 keys until the text reaches the given size, then puts [Txt Options] last,
// so reading TextMode has to get through the whole file. Key k of section s holds marker, " value
// ", then s*100+k, so Section 3 Key7 gives "old value 307".
std::string LargeFile(size_t bytes, std::string_view marker) {
    std::string text = "; large file\r\n";
    for (int section = 0; text.size() < bytes; ++section) {
        text += "[Section " + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 100; ++key) {
            text += "Key" + std::to_string(key) + "=" + std::string(marker) + " value " +
                    std::to_string(section * 100 + key) + "\r\n";
        }
    }
    text += "[Txt Options]\r\nTextMode=1\r\n";
    return text;
}

TEST_F(IniFileOnDiskTest, ATenMegabyteFileLoadsAndSaves) {
    // 10u << 20 is 10 MiB.
    WriteBytes(path_, LargeFile(10u << 20, "old"));
    IniFile ini;
    ini.Load(path_);
    EXPECT_EQ(ini.ReadInteger("Txt Options", "TextMode", 0), 1);
    EXPECT_EQ(ini.ReadString("Section 3", "Key7", ""), "old value 307");
    ini.WriteInteger("Txt Options", "TextMode", 0);
    ini.Save(path_);

    IniFile again;
    again.Load(path_);
    EXPECT_EQ(again.ReadInteger("Txt Options", "TextMode", 1), 0);
    EXPECT_EQ(again.ReadString("Section 3", "Key7", ""), "old value 307");
}

TEST_F(IniFileOnDiskTest, AFileLargerThanTheLimitIsRefused) {
    {
        std::ofstream out(path_, std::ios::binary);
        // Seeking to kMaxIniFileBytes and writing one byte gives a file one byte over the limit
        // without writing all its bytes.
        out.seekp(static_cast<std::streamoff>(kMaxIniFileBytes));
        out.put('x');
    }
    IniFile ini;
    EXPECT_THROW(ini.Load(path_), IniError);
}

// A save killed at any moment leaves the old file or the new one, never a mix; and a
// reader never sees a half-written file while the saves go on.
// Few keys with long values, so that writing the bytes is a large part of each save.
std::string LongValues(char fill, size_t valueBytes) {
    // 48 keys of valueBytes fill bytes each: about 3 MiB for A and 3.75 MiB for B. The two sizes
    // differ, so a mix of them cannot pass for either one.
    std::string text = "[Txt Options]\r\nTextMode=1\r\n[Data]\r\n";
    for (int key = 0; key < 48; ++key) {
        text += "Key" + std::to_string(key) + "=" + std::string(valueBytes, fill) + "\r\n";
    }
    return text;
}

TEST(IniFileKillTest, KillingASaveLeavesTheOldOrTheNewFile) {
    // In memory where available: no disk flush to wait for, so the kills and the reads
    // fall into the writing of the bytes far more often.
    const TempDir dir(fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                   : fs::temp_directory_path());
    const fs::path path = dir / "vexa-rds.ini";
    const IniFile contentA = FromBytes(LongValues('a', 64 * 1024));
    const IniFile contentB = FromBytes(LongValues('b', 80 * 1024));
    const std::string bytesA = contentA.ToBytes();
    const std::string bytesB = contentB.ToBytes();
    // The file starts as A, so every read in the rounds finds a whole file.
    contentA.Save(path);

    // The moments of the kills are drawn at random: a failure names the seed, and
    // VEXA_KILL_SEED draws the same moments again (the machine's timing still varies).
    const char* fixedSeed = std::getenv("VEXA_KILL_SEED");
    // strtoul turns an unparsable seed into 0; a random seed is used only when the variable is
    // unset.
    const unsigned seed = fixedSeed != nullptr
                              ? static_cast<unsigned>(std::strtoul(fixedSeed, nullptr, 10))
                              : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VEXA_KILL_SEED=" + std::to_string(seed) +
                 " draws it again)");
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 8; ++round) {
        // The child writes one byte to the pipe after each finished save. The parent waits for the
        // first one, so the saver is running before any read starts.
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            // Saves B and A in turn for ever; any exception makes the child exit with 3, which the
            // parent then sees as the child not being killed.
            for (int i = 0;; ++i) {
                try {
                    (i % 2 == 0 ? contentB : contentA).Save(path);
                } catch (...) {
                    ::_exit(3);
                }
                (void)!::write(progress[1], "s", 1);
            }
        }
        ::close(progress[1]);
        char byte = 0;
        ASSERT_EQ(::read(progress[0], &byte, 1), 1);  // the saver is under way

        // Read along for a random while, then kill the saver wherever it is.
        const auto until =
            std::chrono::steady_clock::now() +
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random));
        int damagedReads = 0;
        do {
            const std::string seen = ReadBytes(path);
            // Any read that is neither whole A nor whole B counts as damaged, even while saves are
            // still under way.
            damagedReads += (seen != bytesA && seen != bytesB) ? 1 : 0;
        } while (std::chrono::steady_clock::now() < until);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        // WIFSIGNALED shows the child was killed and did not exit on its own after an exception.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";
        EXPECT_EQ(damagedReads, 0) << "round " << round;

        // Whatever the moment of the kill, the file must now be whole A or whole B, and it must
        // still load.
        const std::string onDisk = ReadBytes(path);
        EXPECT_TRUE(onDisk == bytesA || onDisk == bytesB)
            << "round " << round << ": damaged file of " << onDisk.size() << " bytes";
        IniFile reloaded;
        ASSERT_NO_THROW(reloaded.Load(path));
        EXPECT_EQ(reloaded.ReadInteger("Txt Options", "TextMode", 0), 1);
    }
}

// --- Listing and removing (numbered sections that come and go) ---------------------

TEST(IniListing, SectionsAndKeysAreListedInFileOrderWithRepeats) {
    // SectionNames lists each header in file order with its own spelling, including repeats that
    // differ only in case. The top keys' empty section is left out, and new sections are added at
    // the end. KeyNames matches any case and joins the keys of every repeat in file order; the
    // written Enabled goes after Every in the first Message1.
    IniFile ini = FromBytes(
        "top=1\r\n[Message1]\r\nText=A\r\nEvery=2\r\n; note\r\n[General]\r\nx=1\r\n"
        "[message1]\r\nText=B\r\nDays=Mon\r\n");
    ini.WriteString("Schedule1", "Name", "MANANA");
    ini.WriteString("Message1", "Enabled", "1");
    EXPECT_THAT(ini.SectionNames(),
                ::testing::ElementsAre("Message1", "General", "message1", "Schedule1"));
    EXPECT_THAT(ini.KeyNames("MESSAGE1"),
                ::testing::ElementsAre("Text", "Every", "Enabled", "Text", "Days"));
    EXPECT_THAT(ini.KeyNames("Missing"), ::testing::IsEmpty());
}

// DeleteKey matches in any case and removes every line of that key in all repeats of the section,
// but not in other sections. A key written in memory can be deleted too, and a missing key is
// ignored.
TEST(IniListing, DeletedKeysLeaveTheirLinesOnlyAndAreGoneFromEveryRepeat) {
    IniFile ini = FromBytes("[S]\r\nPS=ABC\r\nPTY=1\r\nPS=DEF\r\n[T]\r\nPS=keep\r\n");
    ini.WriteString("S", "TA", "1");
    ini.DeleteKey("s", "ps");
    ini.DeleteKey("S", "TA");
    ini.DeleteKey("S", "Missing");
    EXPECT_EQ(ini.ReadValue("S", "PS"), std::nullopt);
    EXPECT_THAT(ContentLines(ini.ToBytes()),
                ::testing::ElementsAre("[S]", "PTY=1", "[T]", "PS=keep"));
}

// EraseSection removes every repeat of the section (Message2 and message2) with its header, keys
// and comments, and also a section that exists only in memory. Writing Message2 again afterwards
// creates a new section holding only the new key.
TEST(IniListing, AnErasedSectionGoesWithItsLinesAndCanBeWrittenAnew) {
    IniFile ini = FromBytes(
        "; settings\r\n[Message1]\r\nText=A\r\n\r\n[Message2]\r\n; mine\r\nText=B\r\n"
        "[General]\r\nConnected=1\r\n[message2]\r\nEvery=3\r\n");
    ini.WriteString("Message2", "Enabled", "0");
    ini.WriteString("Schedule9", "Name", "X");
    ini.EraseSection("Message2");
    ini.EraseSection("Schedule9");
    EXPECT_THAT(ini.SectionNames(), ::testing::ElementsAre("Message1", "General"));
    EXPECT_EQ(ini.ReadValue("Message2", "Text"), std::nullopt);
    EXPECT_THAT(
        ContentLines(ini.ToBytes()),
        ::testing::ElementsAre("; settings", "[Message1]", "Text=A", "[General]", "Connected=1"));

    ini.WriteString("Message2", "Text", "C");
    const IniFile again = FromBytes(ini.ToBytes());
    EXPECT_EQ(again.ReadValue("Message2", "Text"), "C");
    EXPECT_EQ(again.ReadValue("Message2", "Every"), std::nullopt) << "the old keys stay gone";
    EXPECT_EQ(again.ReadValue("General", "Connected"), "1");
}

}  // namespace
