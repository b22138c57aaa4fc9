// The start at login: the Exec line a desktop reads back as the same arguments, the
// entry file's text, whether an entry starts the program, and writing and removing it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "settings/domain/Autostart.h"
#include "tests/settings/domain/TestFiles.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Each case gives the name used for the test, the raw argument, and the text expected in the Exec
// line.
struct QuoteCase {
    const char* name;
    const char* argument;
    const char* quoted;
};

class AutostartQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(AutostartQuote, ReservedCharactersAreQuotedAndPercentDoubled) {
    EXPECT_EQ(QuoteExecArgument(GetParam().argument), GetParam().quoted);
}

// A plain path or option stays bare. Spaces and shell characters get double quotes, and "%" is
// doubled even outside quotes. Inside quotes, a backslash escapes each of the quote, backtick,
// dollar sign and backslash. An empty argument becomes two quotes.
INSTANTIATE_TEST_SUITE_P(
    Autostart, AutostartQuote,
    ::testing::Values(QuoteCase{"Path", "/usr/bin/vexa-rds", "/usr/bin/vexa-rds"},
                      QuoteCase{"Option", "--minimized", "--minimized"},
                      QuoteCase{"Space", "/home/op/Radio FM/fm1.ini",
                                "\"/home/op/Radio FM/fm1.ini\""},
                      QuoteCase{"Percent", "/srv/100%.ini", "/srv/100%%.ini"},
                      QuoteCase{"EscapedInQuotes", "/a\"b`c$d\\e", "\"/a\\\"b\\`c\\$d\\\\e\""},
                      QuoteCase{"ShellCharacters", "/srv/(fm);x", "\"/srv/(fm);x\""},
                      QuoteCase{"Empty", "", "\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The backslash in the path first becomes two through the quoting, then each of those is doubled
// again for the key. That gives four backslashes in the written line, the eight in this literal.
TEST(AutostartExec, TheKeyEscapesItsBackslashesOnTopOfTheQuoting) {
    EXPECT_EQ(ExecLine({"/opt/vexa/vexa-rds", "--config", "/a b\\c.ini", "--minimized"}),
              "/opt/vexa/vexa-rds --config \"/a b\\\\\\\\c.ini\" --minimized");
}

// The fields are the name, the comment, the icon and the argument list. The config path contains a
// space, so the Exec line has to quote it.
AutostartEntry Sample() {
    return {"Vexa RDS (/srv/fm 2.ini)",
            "Control de codificadores RDS",
            "example.vexa_rds.VexaRDS",
            {"/usr/bin/vexa-rds", "--config", "/srv/fm 2.ini", "--minimized"}};
}

// The entry opens with its group and type, Exec holds the quoted arguments, and TryExec holds the
// first argument alone.
TEST(AutostartEntryFile, HoldsTheCommandWithMinimizedAndSkipsARemovedProgram) {
    const std::string text = AutostartEntryText(Sample());
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\n")) << text;
    EXPECT_THAT(text, HasSubstr("\nName=Vexa RDS (/srv/fm 2.ini)\n"));
    EXPECT_THAT(text,
                HasSubstr("\nExec=/usr/bin/vexa-rds --config \"/srv/fm 2.ini\" --minimized\n"));
    EXPECT_THAT(text, HasSubstr("\nTryExec=/usr/bin/vexa-rds\n"));
    EXPECT_THAT(text, HasSubstr("\nIcon=example.vexa_rds.VexaRDS\n"));
}

// With true the entry is named after the id only. With false the given text is added after a
// hyphen, so each settings file gets its own entry.
TEST(AutostartEntryFile, OneEntryPerSettingsFile) {
    EXPECT_EQ(AutostartEntryPath("/h/.config/autostart", "id.App", "0123", true),
              fs::path("/h/.config/autostart/id.App.desktop"));
    EXPECT_EQ(AutostartEntryPath("/h/.config/autostart", "id.App", "0123", false),
              fs::path("/h/.config/autostart/id.App-0123.desktop"));
}

// The autostart folder does not exist yet, so the write has to create it.
TEST(AutostartEntryFile, WrittenItStartsTheProgramRemovedItDoesNot) {
    TempDir dir;
    const fs::path entry = dir / "autostart" / "id.App.desktop";  // folder made on the way
    EXPECT_FALSE(AutostartEnabled(entry));

    ASSERT_EQ(ErrorOf(WriteAutostartEntry(entry, Sample())), 0);
    EXPECT_TRUE(AutostartEnabled(entry));
    EXPECT_EQ(ReadBytes(entry), AutostartEntryText(Sample()));
    struct stat st {};
    ASSERT_EQ(::stat(entry.c_str(), &st), 0);
    // The entry is written with mode 0644, and it is the only file in the folder afterwards.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "autostart"), fs::directory_iterator()), 1)
        << "no temporary file left";

    EXPECT_EQ(ErrorOf(RemoveAutostartEntry(entry)), 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(AutostartEnabled(entry));
    // Removing an entry that is already gone reports no error.
    EXPECT_EQ(ErrorOf(RemoveAutostartEntry(entry)), 0) << "removing a missing entry is done";
}

// Either of the two keys turns an entry off, but only when it sits in the [Desktop Entry] group.
TEST(AutostartEntryFile, AnEntryTheDesktopTurnedOffDoesNotCount) {
    TempDir dir;
    for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        WriteBytes(dir / "e.desktop",
                   std::string("[Desktop Entry]\nType=Application\nExec=vexa-rds\n") + off + "\n");
        EXPECT_FALSE(AutostartEnabled(dir / "e.desktop")) << off;
    }
    WriteBytes(dir / "e.desktop",
               "[Desktop Entry]\nExec=vexa-rds\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(AutostartEnabled(dir / "e.desktop")) << "another group's key";
}

// A path through a plain file gives ENOTDIR, and writing over a folder gives EISDIR. Removing a
// folder that still has contents fails with some non-zero number.
TEST(AutostartEntryFile, FailuresGiveTheSystemsErrorNumber) {
    TempDir dir;
    WriteBytes(dir / "plain", "");
    EXPECT_EQ(ErrorOf(WriteAutostartEntry(dir / "plain" / "e.desktop", Sample())), ENOTDIR);
    fs::create_directories(dir / "folder.desktop" / "x");
    EXPECT_NE(ErrorOf(RemoveAutostartEntry(dir / "folder.desktop")), 0);
    EXPECT_EQ(ErrorOf(WriteAutostartEntry(dir / "folder.desktop", Sample())), EISDIR);
}

}  // namespace
