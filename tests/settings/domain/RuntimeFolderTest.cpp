// The folder of the running copy's lock and channel: the user's own or none. A folder
// that another user owns, that others may write, or that is a link planted in its place
// is never used; the check is made anew before every use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "settings/domain/RuntimeFolder.h"
#include "tests/settings/domain/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

EnvironmentLookup With(std::optional<std::string> xdg) {
    return [xdg](const char* name) {
        return std::string_view(name) == "XDG_RUNTIME_DIR" ? xdg : std::nullopt;
    };
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(temp / "tmp");
        ::chmod((temp / "tmp").c_str(), 01777);
        fs::create_directory(temp / "run-user");
    }
    // A folder of this user with `mode`.
    fs::path Folder(const std::string& name, mode_t mode) {
        const fs::path folder = temp / name;
        fs::create_directories(folder);
        ::chmod(folder.c_str(), mode);
        return folder;
    }
    [[nodiscard]] RuntimeFolder Choose(std::optional<std::string> xdg, uid_t user = ::getuid()) {
        return ChooseRuntimeFolder(With(std::move(xdg)), user, temp / "tmp", temp / "run-user");
    }
    [[nodiscard]] fs::path Own(uid_t user = ::getuid()) const {
        return temp / "tmp" / ("vexa-rds-" + std::to_string(user));
    }

    TempDir temp;
    uid_t me = ::getuid();
};

TEST_F(RuntimeFolderTest, TheSessionsFolderComesFirstThenRunUser) {
    const fs::path xdg = Folder("xdg", 0700);
    EXPECT_EQ(Choose(xdg.string()).folder, xdg);
    // Without the variable (cron, su) the session's folder is found all the same.
    const fs::path session = Folder("run-user/" + std::to_string(me), 0700);
    EXPECT_EQ(Choose(std::nullopt).folder, session);
    EXPECT_EQ(Choose(std::string("relative/path")).folder, session);
}

TEST_F(RuntimeFolderTest, WithoutEitherTheProgramMakesItsOwnPrivateFolder) {
    const RuntimeFolder chosen = Choose(std::nullopt);
    EXPECT_EQ(chosen.folder, Own());
    struct stat facts {};
    ASSERT_EQ(::lstat(Own().c_str(), &facts), 0);
    EXPECT_TRUE(S_ISDIR(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 07777, 0700U);
    // Found again on the next start.
    EXPECT_EQ(Choose(std::nullopt).folder, Own());
}

TEST_F(RuntimeFolderTest, FoldersOthersCanWriteOrOwnAreNeverUsed) {
    // A runtime folder that others may write is passed over.
    const fs::path open = Folder("open", 0777);
    EXPECT_EQ(Choose(open.string()).folder, Own());
    // The fallback planted beforehand by someone else: refused, with the reason.
    fs::create_directory(Own());
    ::chmod(Own().c_str(), 0777);
    RuntimeFolder chosen = Choose(open.string());
    EXPECT_TRUE(chosen.folder.empty());
    EXPECT_THAT(Spelled(chosen.problem), HasSubstr("otros usuarios pueden escribir"));
    fs::remove(Own());
    // A link in its place, even to a good folder.
    const fs::path good = Folder("good", 0700);
    fs::create_directory_symlink(good, Own());
    chosen = Choose(std::nullopt);
    EXPECT_TRUE(chosen.folder.empty());
    EXPECT_THAT(Spelled(chosen.problem), HasSubstr("no es una carpeta"));
    fs::remove(Own());
    // Seen from another user, every folder here belongs to someone else.
    const uid_t other = me + 4242;
    const fs::path otherXdg = Folder("other-xdg", 0700);
    fs::create_directory(Own(other));
    ::chmod(Own(other).c_str(), 0700);
    chosen = Choose(otherXdg.string(), other);
    EXPECT_TRUE(chosen.folder.empty());
    EXPECT_THAT(Spelled(chosen.problem), HasSubstr("pertenece a otro usuario"));
}

TEST_F(RuntimeFolderTest, EveryUseLooksAgain) {
    const fs::path xdg = Folder("xdg", 0700);
    EXPECT_TRUE(RuntimeFolderProblem(xdg, me).empty());
    ::chmod(xdg.c_str(), 0733);
    EXPECT_FALSE(RuntimeFolderProblem(xdg, me).empty());
    fs::remove(xdg);
    EXPECT_FALSE(RuntimeFolderProblem(xdg, me).empty());
}

}  // namespace
