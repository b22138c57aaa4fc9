// The command console tab: what the operator types reaches the device as typed, and
// the traffic shows in the log memo.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include "tests/support/Harness.h"

namespace {

// Each test gets a fresh harness with debug settings, the console tab current and focus in the
// command edit, so typed keys land there.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* tabs = a.Find<QTabWidget>("PageControl1");
        tabs->setCurrentWidget(a.Find("TBTest"));
        h.form->show();
        edit->setFocus();
    }

    void Type(const QString& text) {
        // The edit is cleared first so the typed text replaces an earlier command rather than
        // being appended to it.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void Enter() { QTest::keyClick(edit, Qt::Key_Return); }
    [[nodiscard]] QString MemoText() const {
        return a.Find<QPlainTextEdit>("LogMemo")->toPlainText();
    }

    FormHarness h{kDebugIni};
    MainFormTestAccess& a = *h.access;
    QLineEdit* edit = a.Find<QLineEdit>("EdTestCmd");
    QPushButton* send = a.Find<QPushButton>("BtnTestSend");
};

TEST_F(ConsoleTest, EnterSendsTheTextKeepsItSelectedAndSendsItAgain) {
    h.port->Open();
    Type(QStringLiteral("ps?"));

    Enter();
    // Commands() shows the CR as \r. After sending, the text stays in the edit and selected, so a
    // second Enter resends it and typing replaces it.
    EXPECT_EQ(h.Commands(), std::vector<std::string>{"ps?\\r"}) << "lower case goes as typed";
    EXPECT_EQ(edit->text(), QStringLiteral("ps?"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ps?"));

    Enter();
    EXPECT_EQ(h.Commands(), (std::vector<std::string>{"ps?\\r", "ps?\\r"}));

    // Typing over the selection starts a new command.
    QTest::keyClicks(edit, QStringLiteral("PI?"));
    Enter();
    EXPECT_EQ(h.Commands().back(), "PI?\\r");
}

TEST_F(ConsoleTest, TrafficShowsInTheMemoOnceTheDeviceAnswers) {
    h.port->Open();
    Type(QStringLiteral("PS?"));
    Enter();
    // The wait gives the scripted device time to answer; the memo must then hold the sent line (>)
    // and the received line (<).
    a.WaitMs(300);

    EXPECT_TRUE(MemoText().contains(QStringLiteral(":  > PS?\\r")));
    EXPECT_TRUE(MemoText().contains(QStringLiteral(":  < PS?\\r\\nVEXA RDS\\r\\n")));
}

TEST_F(ConsoleTest, EnterInAnEmptyEditSendsNothingButTheButtonSendsALoneReturn) {
    h.port->Open();
    edit->clear();

    // Enter in an empty edit must write nothing, whereas the button below writes a lone CR.
    Enter();
    EXPECT_TRUE(h.port->written.empty());

    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(h.port->written, std::vector<std::string>{"\r"});
}

TEST_F(ConsoleTest, WithThePortClosedTheMemoShowsWhyAndNothingIsQueued) {
    Type(QStringLiteral("PS=RADIO 1"));
    Enter();

    // With the port closed, the reason appears as the last line of the memo.
    EXPECT_TRUE(a.Find<QPlainTextEdit>("LogMemo")->document()->lastBlock().text().endsWith(
        QStringLiteral(": Error writing on COM port: COM port closed.")));

    h.port->Open();
    // Opening the port later must not flush a stored copy of the failed command.
    a.WaitMs(300);
    EXPECT_TRUE(h.port->written.empty());
}

}  // namespace
