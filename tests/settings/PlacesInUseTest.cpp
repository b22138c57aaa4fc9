// The main window with its settings in the per-user folders: the file and the log where
// the places say, new folders private to the user; a settings file that cannot be saved
// told to the operator once; and the start at login in the options dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <functional>

#include "settings/OptionsUnit.h"
#include "settings/domain/Autostart.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tests/support/OptionsDialog.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Returns an empty string when the file cannot be opened, so a missing file fails the HasSubstr
// checks instead of stopping the test.
std::string ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Puts both per-user places under the harness folder, the settings file under config/vexa-rds and
// the logs under state/vexa-rds/Logs, so the harness root can be checked for stray files.
SettingsPlaces PerUser(const FormHarness& h) {
    return {SettingsMode::PerUser,
            h.Path(QStringLiteral("config/vexa-rds/vexa-rds.ini")).toStdString(),
            h.Path(QStringLiteral("state/vexa-rds/Logs")).toStdString()};
}

TEST(PlacesInUse, PerUserSettingsAreMadeInPrivateFoldersAndNothingBesideTheExecutable) {
    FormHarness h("", false);
    // The places are assigned before Create, so the form is made with them.
    h.places = PerUser(h);
    h.Create();

    h.ConnectAndPoll();  // writes "Connected"

    const QString ini = h.Path(QStringLiteral("config/vexa-rds/vexa-rds.ini"));
    // The check includes the CRLF ending, so the settings file is expected to use "\r\n" line
    // breaks.
    EXPECT_THAT(ReadFile(ini), HasSubstr("Connected=1\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(h.Path(QStringLiteral("config/vexa-rds")).toLocal8Bit().constData(), &st), 0);
    // Only the permission bits are compared; 0700 means the new folder can be read, written and
    // entered by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The harness root stands where the executable is; neither a settings file nor a Logs folder
    // may appear there.
    EXPECT_FALSE(QFile::exists(h.Path(QStringLiteral("vexa-rds.ini"))));
    EXPECT_FALSE(QFile::exists(h.Path(QStringLiteral("Logs"))));
    EXPECT_THAT(h.prompts->warnings, IsEmpty());
}

TEST(PlacesInUse, TheDebugLogGoesToTheStateFolder) {
    FormHarness h("", false);
    h.places = PerUser(h);
    // The kDebugIni contents are put in the per-user settings file before Create, so the form
    // finds them when it starts.
    ASSERT_TRUE(QDir().mkpath(h.Path(QStringLiteral("config/vexa-rds"))));
    QFile ini(h.Path(QStringLiteral("config/vexa-rds/vexa-rds.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(kDebugIni);
    ini.close();
    h.Create();

    const QStringList logs =
        QDir(h.Path(QStringLiteral("state/vexa-rds/Logs"))).entryList({"VexaRDS_*.log"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_THAT(ReadFile(h.Path(QStringLiteral("state/vexa-rds/Logs/")) + logs[0]),
                HasSubstr("Application started v"));
    struct stat st {};
    // The mode is checked on the outermost new folder, state, so not only the Logs leaf but every
    // folder made on the way must be private.
    ASSERT_EQ(::stat(h.Path(QStringLiteral("state")).toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(QFile::exists(h.Path(QStringLiteral("Logs"))));
}

// --- a settings file that cannot be saved ---------------------------------------------------

struct NotSavedCase {
    const char* name;
    // Picks whether chmod runs before Create or only after start-up succeeded.
    bool readOnlyBeforeStart;  // otherwise it becomes read-only while the program runs
};

class SettingsNotSaved : public ::testing::TestWithParam<NotSavedCase> {};

TEST_P(SettingsNotSaved, IsToldOnceWithThePathAndTheReason) {
    FormHarness h(kDebugIni, false);
    const QString path = h.Path(QStringLiteral("vexa-rds.ini"));
    // Mode 0444 makes the file read-only; an ASSERT inside the lambda returns only from the
    // lambda, so the test is marked failed but the caller goes on.
    const auto readOnly = [&] { ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0444), 0); };
    if (GetParam().readOnlyBeforeStart) {
        readOnly();
    }
    h.Create();
    // Runs queued events so any warning posted during start-up is counted before the checks.
    QCoreApplication::processEvents();
    if (!GetParam().readOnlyBeforeStart) {
        // In the WhileRunning case there must be no warning before the file is locked, so the one
        // counted later comes from the failed saves.
        EXPECT_THAT(h.prompts->warnings, IsEmpty());
        readOnly();
    }

    // Two saves with a change between them both fail; expecting a single warning shows that
    // repeated failures in one episode are told once.
    h.access->SaveSettings();
    h.access->WriteConnectedState(true);
    h.access->SaveSettings();
    QCoreApplication::processEvents();

    ASSERT_EQ(h.prompts->warnings.size(), 1) << h.prompts->warnings.join('\n').toStdString();
    const std::string warning = h.prompts->warnings[0].toStdString();
    // The message names the path between guillemets and the strerror text for EACCES, the error a
    // write to a 0444 file gives.
    EXPECT_THAT(warning, HasSubstr("No se puede guardar la configuración en «" +
                                   path.toStdString() + "» (" + std::strerror(EACCES) + ")"));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Exception writing application settings to ini file: "))
        << "the log keeps its lines";
    EXPECT_EQ(h.ReadIni(), kDebugIni) << "nothing written";
    ::chmod(path.toLocal8Bit().constData(), 0644);
}

// The lambda names each instance from its case, for example
// Settings/SettingsNotSaved.IsToldOnceWithThePathAndTheReason/AtStart.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsNotSaved,
                         ::testing::Values(NotSavedCase{"AtStart", true},
                                           NotSavedCase{"WhileRunning", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Disk full, space freed and saves working, then full again: a new episode, told again.
TEST(SettingsNotSavedAgain, IsToldAgainAfterASaveThatWorked) {
    FormHarness h(kDebugIni);
    const QByteArray path = h.Path(QStringLiteral("vexa-rds.ini")).toLocal8Bit();
    QCoreApplication::processEvents();
    // In each episode the file is locked and a save fails, so the count must equal the episode
    // number, 1 then 2. The file is then unlocked and a write succeeds, leaving the count
    // unchanged; that working write is what lets the second failure be told again.
    for (int episode = 1; episode <= 2; ++episode) {
        ASSERT_EQ(::chmod(path.constData(), 0444), 0);
        h.access->SaveSettings();
        h.access->WriteConnectedState(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(h.prompts->warnings.size(), episode) << "one box per episode";
        ASSERT_EQ(::chmod(path.constData(), 0644), 0);
        h.access->WriteConnectedState(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(h.prompts->warnings.size(), episode);
    }
}

// --- "Iniciar al abrir la sesión" -----------------------------------------------------------

QCheckBox* StartAtLogin(QWidget& dialog) {
    // Looks the box up by object name; findChild returns null when it is absent, which the callers
    // assert against.
    return dialog.findChild<QCheckBox*>(QStringLiteral("ChkStartAtLogin"));
}

class StartAtLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entry path is set before Create and placed under the harness folder, so no real
        // autostart entry is touched.
        h.autostartEntry = h.Path(QStringLiteral("autostart/vexa.desktop"));
        h.Create();
        h.form->show();
    }
    // Opens the options, sets the check box as the operator would, and presses OK or
    // Cancel; returns what the box showed when the dialog opened.
    bool Toggle(bool accept) {
        bool shown = false;
        OpenOptions(h, [&](QWidget& d) {
            QCheckBox* box = StartAtLogin(d);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            shown = box->isChecked();
            // Clicking flips the box from the state it showed, so OK stores the opposite of shown.
            ASSERT_TRUE(Click(box));
            const char* button = accept ? "BtnOk" : "BtnCancel";
            ASSERT_TRUE(Click(d.findChild<QPushButton*>(QString::fromLatin1(button))));
        });
        return shown;
    }
    // Reads the entry file itself, not the dialog, to learn whether start at login is on.
    [[nodiscard]] bool EntryOn() const { return AutostartEnabled(h.autostartEntry.toStdString()); }

    FormHarness h{kDebugIni, false};
};

TEST_F(StartAtLoginTest, CheckingWritesTheEntryAndClearingRemovesIt) {
    EXPECT_FALSE(Toggle(true));
    ASSERT_TRUE(EntryOn());
    const std::string entry = ReadFile(h.autostartEntry);
    EXPECT_THAT(entry, HasSubstr("Exec=" + h.Path(QStringLiteral("vexa-rds")).toStdString() +
                                 " --minimized\n"));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Start at login entry written: "));

    // The second opening shows the box checked because the dialog reads the entry written by the
    // first; clearing it and pressing OK deletes the file.
    EXPECT_TRUE(Toggle(true)) << "the entry is the setting";
    EXPECT_FALSE(QFile::exists(h.autostartEntry));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Start at login entry removed: "));
    EXPECT_THAT(h.prompts->warnings, IsEmpty());
}

TEST_F(StartAtLoginTest, CancelLeavesTheEntryAlone) {
    EXPECT_FALSE(Toggle(false));
    EXPECT_FALSE(QFile::exists(h.autostartEntry));
    // After Cancel no log line may mention start at login at all.
    EXPECT_FALSE(h.ReadLogs().find("Start at login") != std::string::npos);
}

TEST_F(StartAtLoginTest, AnEntryThatCannotBeWrittenIsToldToTheOperator) {
    // A plain file named autostart stands where the entry's folder must be created, so writing the
    // entry fails.
    QFile blocker(h.Path(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would go
    blocker.close();

    EXPECT_FALSE(Toggle(true));

    ASSERT_EQ(h.prompts->warnings.size(), 1);
    EXPECT_THAT(h.prompts->warnings[0].toStdString(),
                HasSubstr("No se pudo crear la entrada de inicio de sesión «" +
                          h.autostartEntry.toStdString() + "»"));
    EXPECT_FALSE(EntryOn());
}

// Here autostartEntry is left unassigned; the box must still exist but stay hidden.
TEST(StartAtLoginOffer, WithoutAnEntryTheDialogOffersNoStartAtLogin) {
    FormHarness h;
    h.form->show();
    OpenOptions(h, [](QWidget& d) {
        ASSERT_NE(StartAtLogin(d), nullptr);
        EXPECT_FALSE(StartAtLogin(d)->isVisible());
    });
}

}  // namespace
