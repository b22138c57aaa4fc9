// The station tab against the virtual encoder: the operator edits PI, PTY, TP and an
// alternative frequency, accepts, and the encoder keeps the new values after SAVE.
// The window runs in this process with its real port and a real clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "tests/support/Emulator.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tests/support/QtTry.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kSaveTimeoutMs = 3000;
constexpr int kStationPage = 1;

class StationTabAgainstEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
    }

    void TearDown() override {
        access.reset();
        form.reset();
    }

    // The window with its INI naming the encoder's terminal, connected and polled once,
    // so the device counts as present and the first synchronisation has run.
    void StartConnected() {
        form = CreateRealPortForm(dir, emulator.PtyPath(), prompts);
        access = std::make_unique<MainFormTestAccess>(*form);
        access->Find<QTabWidget>("PageControl1")->setCurrentIndex(kStationPage);

        ASSERT_TRUE(Click(access->Find<QPushButton>("BtnConnect")));
        ASSERT_TRUE(access->Port().Connected())
            << prompts->errors.join(QLatin1Char('\n')).toStdString();
        access->Tick();
        ASSERT_TRUE(access->DevicePresent());
    }

    [[nodiscard]] std::string StateFile() const {
        QFile file(statePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    template <typename W>
    W* Get(const char* name) {
        W* w = access->Find<W>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    Emulator emulator;
    QTemporaryDir dir;
    QString statePath = dir.filePath(QStringLiteral("encoder-state.txt"));
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
};

TEST_F(StationTabAgainstEncoderTest, AcceptedEditsAreKeptByTheEncoder) {
    ASSERT_TRUE(emulator.Start({QStringLiteral("--state"), statePath}));
    StartConnected();
    ASSERT_FALSE(HasFatalFailure());
    // The encoder starts from its defaults and has never saved.
    ASSERT_EQ(access->AdvOptions().PI, 0xFFFF);
    ASSERT_FALSE(QFile::exists(statePath));

    ASSERT_TRUE(Click(Get<QPushButton>("BtnAdvEdit")));
    ASSERT_TRUE(Type(Get<QLineEdit>("EdAdvPI"), QStringLiteral("5c1a")));
    ASSERT_TRUE(Pick(Get<QComboBox>("CBoxAdvPTY"), 10));
    ASSERT_TRUE(Click(Get<QCheckBox>("ChkAdvTP")));
    ASSERT_TRUE(PickText(Get<QComboBox>("CBoxAdvAF1"), QStringLiteral("94.5 MHz")));
    ASSERT_TRUE(Click(Get<QPushButton>("BtnAdvOk")));

    EXPECT_EQ(prompts->confirmations.size(), 1);
    EXPECT_TRUE(prompts->errors.isEmpty()) << prompts->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(access->Editing());

    // What SAVE stored, as a restarted encoder would load it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(statePath), kSaveTimeoutMs);
    const std::string state = StateFile();
    for (const char* line : {"\nPI=5C1A\n", "\nPTY=10\n", "\nTP=1\n", "\nAF1=070\n", "\nDI=1\n",
                             "\nMS=0\n", "\nTA=0\n", "\nAF2=000\n"}) {
        EXPECT_THAT(state, HasSubstr(line));
    }
    EXPECT_THAT(emulator.TrafficLog().toStdString(), Not(HasSubstr("< ERR")))
        << "the encoder refused a setting";

    // The tab shows what the encoder reported back, not merely what was typed.
    EXPECT_EQ(access->AdvOptions().PI, 0x5C1A);
    EXPECT_EQ(access->AdvOptions().PTY, 10);
    EXPECT_TRUE(access->AdvOptions().TP);
    EXPECT_EQ(Get<QLineEdit>("EdAdvPI")->text(), QStringLiteral("5C1A"));
    EXPECT_EQ(Get<QComboBox>("CBoxAdvAF1")->currentText(), QStringLiteral("94.5 MHz"));
    const QStringList commands = emulator.Commands();
    EXPECT_GT(commands.lastIndexOf(QStringLiteral("AF9?\\r")),
              commands.lastIndexOf(QStringLiteral("SAVE\\r")))
        << "the values were read back after the save";
}

// An encoder that pauses inside each reply: within the reply window every value is read
// whole; past it the reads fail and the fields keep their values with a mark, and no
// value is ever misread.
TEST_F(StationTabAgainstEncoderTest, RepliesThatPauseInsideAreReadWholeOrNotAtAll) {
    struct Case {
        const char* splitAt;
        const char* pauseMs;
        bool whole;
    };
    for (const Case& c :
         {Case{"2", "250", true}, Case{"5", "900", true}, Case{"8", "1300", false}}) {
        SCOPED_TRACE(std::string("split at ") + c.splitAt + ", pause " + c.pauseMs);
        TearDown();
        emulator.Stop();
        ASSERT_TRUE(emulator.Start({QStringLiteral("--cut"), QString::fromLatin1(c.pauseMs),
                                    QStringLiteral("--split-at"), QString::fromLatin1(c.splitAt)}));
        StartConnected();
        ASSERT_FALSE(HasFatalFailure());

        const TRDSAdvOptions& read = access->AdvOptions();
        EXPECT_EQ(read.PI, 0xFFFF);
        EXPECT_EQ(read.DI, 1);
        EXPECT_EQ(read.PTY, 0);
        for (double af : read.AF) {
            EXPECT_EQ(af, 0.0);
        }
        EXPECT_EQ(Get<QLineEdit>("EdAdvPI")->property("notRead").toBool(), !c.whole);
        TRDSTxtOptions defaults;
        InitTxtOptions(defaults);
        // Not read, the text stays as the settings gave it; never a piece of a reply.
        EXPECT_EQ(access->TxtOptions().PSText, c.whole ? "VEXA RDS" : defaults.PSText);
    }
}

}  // namespace
