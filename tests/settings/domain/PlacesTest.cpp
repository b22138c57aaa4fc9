// Where the settings file and the log live: portable beside the executable, per user
// in the XDG folders, or named by --config; what makes a named file unusable; what keeps
// a save from succeeding; and the identity the running copy is named after.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <map>

#include "settings/domain/IniFile.h"
#include "settings/domain/Places.h"
#include "tests/settings/domain/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Builds an EnvironmentLookup that owns its map. A name missing from the map gives nullopt, so a
// test models an unset variable by leaving it out and an empty one by mapping it to "". Names come
// in as C strings and are looked up as std::string keys.
EnvironmentLookup Env(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// --- portable or per user -------------------------------------------------------------

struct ModeCase {
    // Becomes the gtest parameter name through the naming lambda below, so each value must be a
    // valid, unique identifier.
    const char* name;
    const char* besideExecutable;  // "" for nothing
    // The mode ResolvePlaces is expected to report for this layout.
    SettingsMode mode;
};

// Carries the ModeCase parameter only; each case makes its own TempDir.
class PlacesMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PlacesMode, FollowsWhatSitsBesideTheExecutable) {
    TempDir dir;
    // An empty name writes nothing, so "NothingBeside" leaves the folder empty.
    if (*GetParam().besideExecutable != '\0') {
        // The file is empty, so portable mode here comes from the name being present, not from
        // anything inside it.
        WriteBytes(dir / GetParam().besideExecutable, "");
    }
    // The executable path need not exist. Both XDG variables are absolute, so per-user mode lands
    // on fixed paths such as /cfg/vexa-rds/vexa-rds.ini and /st/vexa-rds/Logs.
    const SettingsPlaces places = ResolvePlaces(
        dir / "vexa-rds",
        Env({{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/st"}}));
    EXPECT_EQ(places.mode, GetParam().mode);
    EXPECT_EQ(IsPortable(places), GetParam().mode == SettingsMode::Portable);
    if (places.mode == SettingsMode::Portable) {
        EXPECT_EQ(places.settingsFile, dir / "vexa-rds.ini");
        EXPECT_EQ(places.logFolder, dir / "Logs");
    } else {
        EXPECT_EQ(places.settingsFile, fs::path("/cfg/vexa-rds/vexa-rds.ini"));
        EXPECT_EQ(places.logFolder, fs::path("/st/vexa-rds/Logs"));
    }
}

// Both the settings file named after the executable and a ".portable" marker give portable mode.
// An .ini with any other name does not.
INSTANTIATE_TEST_SUITE_P(
    Places, PlacesMode,
    ::testing::Values(ModeCase{"SettingsFileBeside", "vexa-rds.ini", SettingsMode::Portable},
                      ModeCase{"PortableMarker", ".portable", SettingsMode::Portable},
                      ModeCase{"NothingBeside", "", SettingsMode::PerUser},
                      ModeCase{"OtherIniBeside", "other.ini", SettingsMode::PerUser}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlacesMode, AnUnreadableSettingsFileBesideStillMeansPortable) {
    TempDir dir;
    // A folder under the settings file's name cannot be read as a file, yet it still makes the
    // copy portable, so only the name is checked.
    fs::create_directory(dir / "vexa-rds.ini");  // a folder in its place
    EXPECT_EQ(ResolvePlaces(dir / "vexa-rds", Env({{"HOME", "/home/op"}})).mode,
              SettingsMode::Portable);
    // The link points nowhere, but its name "copy.ini" matches the executable "copy".
    fs::create_directory_symlink(dir / "missing", dir / "copy.ini");
    EXPECT_EQ(ResolvePlaces(dir / "copy", Env({{"HOME", "/home/op"}})).mode, SettingsMode::Portable)
        << "a dangling link is still the copy's settings file";
}

// --- the XDG base folders ----------------------------------------------------------------

struct XdgCase {
    const char* name;
    // Fed through Env; keys left out count as unset.
    std::map<std::string, std::string> environment;
    const char* config;
    const char* state;
};

class PlacesXdg : public ::testing::TestWithParam<XdgCase> {};

// ConfigHome and StateHome are checked apart, each against its own expected path.
TEST_P(PlacesXdg, AbsoluteValuesAreUsedAndOthersFallBackToTheHome) {
    const EnvironmentLookup environment = Env(GetParam().environment);
    EXPECT_EQ(ConfigHome(environment), fs::path(GetParam().config));
    EXPECT_EQ(StateHome(environment), fs::path(GetParam().state));
}

// Empty and relative values ("cfg", "./st") are treated like unset ones and fall back to
// HOME/.config and HOME/.local/state.
INSTANTIATE_TEST_SUITE_P(
    Places, PlacesXdg,
    ::testing::Values(
        XdgCase{"Absolute",
                {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_STATE_HOME", "/s"}},
                "/c",
                "/s"},
        XdgCase{"Unset", {{"HOME", "/home/op"}}, "/home/op/.config", "/home/op/.local/state"},
        XdgCase{"Empty",
                {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}},
                "/home/op/.config",
                "/home/op/.local/state"},
        XdgCase{"Relative",
                {{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "./st"}},
                "/home/op/.config",
                "/home/op/.local/state"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the path comes from the running user's own entry, so only its shape is checked: absolute
// and ending in ".config".
TEST(PlacesXdg, AHomeThatIsNotAnAbsolutePathIsTakenFromThePasswordDatabase) {
    for (const char* home : {"", "relative/home"}) {
        const fs::path config = ConfigHome(Env({{"HOME", home}}));
        EXPECT_TRUE(config.is_absolute()) << home;
        EXPECT_EQ(config.filename(), ".config") << home;
    }
    // With no HOME at all, the password database still gives an absolute state folder.
    EXPECT_TRUE(StateHome(Env({})).is_absolute());
}

// --- --config -----------------------------------------------------------------------------

TEST(PlacesNamed, ARelativeFileIsTakenFromTheWorkingFolderAndItsLogsGoBesideIt) {
    // The relative name is joined to the working folder and normalised:
    // "/srv/radio/stations/../fm2.ini" becomes "/srv/radio/fm2.ini". Its Logs folder sits beside
    // it.
    const SettingsPlaces places = NamedPlaces("stations/../fm2.ini", "/srv/radio");
    EXPECT_EQ(places.mode, SettingsMode::Named);
    EXPECT_FALSE(IsPortable(places));
    EXPECT_EQ(places.settingsFile, fs::path("/srv/radio/fm2.ini"));
    EXPECT_EQ(places.logFolder, fs::path("/srv/radio/Logs"));
    // An absolute file name ignores the working folder.
    EXPECT_EQ(NamedPlaces("/etc/fm1.ini", "/srv").settingsFile, fs::path("/etc/fm1.ini"));
}

TEST(PlacesNamed, UsableFilesAreAnExistingOneOrANewOneInAnExistingFolder) {
    TempDir dir;
    WriteBytes(dir / "fm1.ini", "[General]\r\n");
    EXPECT_TRUE(CheckNamedSettingsFile(dir / "fm1.ini"));
    // new.ini does not exist, but its folder does, which is enough.
    EXPECT_TRUE(CheckNamedSettingsFile(dir / "new.ini"));
}

// Each refusal names the step that failed, the errno and the path it failed on. For a missing
// folder that path is the folder, not the file.
TEST(PlacesNamed, FoldersMissingFoldersOtherKindsAndOversizedFilesAreRefused) {
    TempDir dir;
    fs::create_directory(dir / "folder.ini");
    WriteBytes(dir / "plain", "x");
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    const fs::path large = dir / "large.ini";
    WriteBytes(large, "");
    // One byte over kMaxIniFileBytes, refused at the Read step with EFBIG.
    fs::resize_file(large, kMaxIniFileBytes + 1);  // sparse: no disk used

    const struct {
        fs::path file;
        FileError failure;
    } cases[] = {
        {dir / "folder.ini", {FileStep::Find, EISDIR, dir / "folder.ini"}},
        {dir / "missing" / "fm1.ini", {FileStep::FindFolder, ENOENT, dir / "missing"}},
        {dir / "plain" / "fm1.ini", {FileStep::FindFolder, ENOTDIR, dir / "plain"}},
        {dir / "fifo.ini", {FileStep::Find, EINVAL, dir / "fifo.ini"}},
        {large, {FileStep::Read, EFBIG, large}},
    };
    // ASSERT stops at a file that is wrongly accepted, before Error() is read from a success.
    for (const auto& c : cases) {
        const FileResult<> check = CheckNamedSettingsFile(c.file);
        ASSERT_FALSE(check) << c.file;
        EXPECT_EQ(check.Error(), c.failure) << c.file;
    }
}

// Mode 0200 lets the owner write but not read. Root ignores this, so the check runs through
// RunUnprivileged.
TEST(PlacesNamed, AFileThatCannotBeReadIsRefused) {
    TempDir dir;
    WriteBytes(dir / "fm1.ini", "[General]\r\n");
    ::chmod((dir / "fm1.ini").c_str(), 0200);
    const std::optional<int> result = RunUnprivileged([&] {
        const FileResult<> check = CheckNamedSettingsFile(dir / "fm1.ini");
        return !check && check.Error().step == FileStep::Open && check.Error().error == EACCES ? 0
                                                                                               : 1;
    });
    // nullopt means the rights could not be dropped, so nothing was checked.
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 0);
}

// --- what keeps a save from succeeding -----------------------------------------------------

TEST(PlacesSave, NothingStandsInTheWayOfAWritableFileOrOfNewFolders) {
    TempDir dir;
    WriteBytes(dir / "vexa-rds.ini", "");
    EXPECT_EQ(ErrorOf(CheckSettingsSave(dir / "vexa-rds.ini")), 0);
    // Folders that do not exist yet are no obstacle, since the save itself makes them.
    EXPECT_EQ(ErrorOf(CheckSettingsSave(dir / "new" / "deeper" / "vexa-rds.ini")), 0);
}

TEST(PlacesSave, AReadOnlyFileAFolderInItsPlaceOrAFileForAFolderBlockIt) {
    TempDir dir;
    WriteBytes(dir / "ro.ini", "");
    ::chmod((dir / "ro.ini").c_str(), 0444);  // refused for root too, like the save itself
    fs::create_directory(dir / "folder.ini");
    WriteBytes(dir / "plain", "");
    EXPECT_EQ(ErrorOf(CheckSettingsSave(dir / "ro.ini")), EACCES);
    EXPECT_EQ(ErrorOf(CheckSettingsSave(dir / "folder.ini")), EISDIR);
    // "plain" is a file where a folder is needed on the way, so the result is ENOTDIR.
    EXPECT_EQ(ErrorOf(CheckSettingsSave(dir / "plain" / "sub" / "vexa-rds.ini")), ENOTDIR);
}

TEST(PlacesSave, AFolderTheUserCannotWriteBlocksANewFileButNotAWritableOldOne) {
    TempDir dir;
    fs::create_directory(dir / "locked");
    WriteBytes(dir / "locked" / "old.ini", "");
    ::chmod((dir / "locked" / "old.ini").c_str(), 0666);
    ::chmod((dir / "locked").c_str(), 0555);
    const std::optional<int> result = RunUnprivileged([&] {
        const bool newBlocked =
            ErrorOf(CheckSettingsSave(dir / "locked" / "vexa-rds.ini")) == EACCES;
        const bool oldFree = ErrorOf(CheckSettingsSave(dir / "locked" / "old.ini")) == 0;
        return newBlocked && oldFree ? 0 : 1;
    });
    if (!result) {
        GTEST_SKIP() << "the tests cannot drop root rights here";
    }
    EXPECT_EQ(*result, 0);
}

TEST(PlacesSave, NewFoldersArePrivateToTheUser) {
    TempDir dir;
    // Under umask 022 a plain mkdir gives 0755. Expecting 0700 shows that MakePrivateFolders sets
    // the mode itself, for every level it creates. The old mask is restored straight after.
    const mode_t mask = ::umask(022);
    const int made = ErrorOf(MakePrivateFolders(dir / "state" / "vexa-rds"));
    ::umask(mask);
    ASSERT_EQ(made, 0);
    for (const fs::path& folder : {dir / "state", dir / "state" / "vexa-rds"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(ErrorOf(MakePrivateFolders(dir / "state")), 0) << "an existing folder is fine";
    WriteBytes(dir / "plain", "");
    // A file in the way of a folder gives ENOTDIR.
    EXPECT_EQ(ErrorOf(MakePrivateFolders(dir / "plain" / "sub")), ENOTDIR);
}

// --- the running copy's identity -------------------------------------------------------

TEST(PlacesInstance, OneFileIsOneKeyHoweverItIsNamedAndTwoFilesAreTwo) {
    // The key is 16 characters long. It is the same through a folder link and through "." and ".."
    // segments, and differs for another file.
    TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    WriteBytes(dir / "real" / "fm1.ini", "");
    const std::string key = InstanceKey(dir / "real" / "fm1.ini");

    EXPECT_EQ(key.size(), 16u);
    EXPECT_EQ(InstanceKey(dir / "link" / "fm1.ini"), key);
    EXPECT_EQ(InstanceKey(dir / "real" / "." / ".." / "real" / "fm1.ini"), key);
    EXPECT_NE(InstanceKey(dir / "real" / "fm2.ini"), key);
    // A file that does not exist yet still gets the same key through the link, so its folder is
    // resolved even when the file is missing.
    EXPECT_EQ(InstanceKey(dir / "link" / "not-yet.ini"), InstanceKey(dir / "real" / "not-yet.ini"))
        << "a file that does not exist yet";
}

}  // namespace
