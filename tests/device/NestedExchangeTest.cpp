// One exchange with the device at a time: whatever the operator does while a query
// waits for its reply reaches the device only after that exchange has ended, so the
// waiting query keeps its reply. Runs in virtual time against the scripted port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kDevicePs = "RADIO 1";
const std::string kDeviceText = "LA MEJOR MUSICA";

class NestedExchangeTest : public ::testing::Test {
protected:
    NestedExchangeTest() {
        h.port->values["PS"] = kDevicePs;
        h.port->values["TEXT"] = kDeviceText;
        h.access->TxtOptions().TextMode = kStaticTextMode;
        h.port->Open();
    }

    // Present and synchronised, with the last poll just made.
    void Synchronised() {
        h.access->DevicePresent() = true;
        h.access->SyncPending() = false;
        h.access->LastPollTime() = h.clock->Now();
    }

    // Runs `act` once, right after the reply to the first `query` has been collected
    // and before the query that waits for it has taken it: the operator's click is
    // the next event the window handles.
    void WhenReplyTo(const std::string& query, std::function<void()> act) {
        QObject::connect(
            h.port, &ComPort::RxChar, h.form.get(),
            [this, query, act = std::move(act), done = false]() mutable {
                if (!done && !h.port->written.empty() && h.port->written.back() == query) {
                    done = true;
                    act();
                }
            });
    }

    [[nodiscard]] QString PanelPs() const {
        return h.access->Find<QLabel>("LblRDSStatePS")->text();
    }
    [[nodiscard]] QString PanelRt() const {
        return h.access->Find<QLabel>("LblRDSStateRT1")->text();
    }

    FormHarness h{kDebugIni};
};

// ---- Every operator entry point while the state panel's refresh waits ----

struct EntryCase {
    const char* name;
    const char* edit;  // puts a tab into edit mode first; nullptr: none
    std::function<void(MainFormTestAccess&)> act;
    const char* first;  // the action's first command, after the refresh; nullptr: none
    bool editingAfterwards;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

auto Press(const char* button) {
    return [button](MainFormTestAccess& a) { a.Find<QPushButton>(button)->click(); };
}

class EntryPointTest : public NestedExchangeTest,
                       public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryPointTest, ActionDuringTheRefreshLeavesTheRefreshItsRepliesAndFollowsIt) {
    const EntryCase& c = GetParam();
    Synchronised();
    h.form->show();
    if (c.edit != nullptr) {
        ASSERT_TRUE(Click(h.access->Find<QPushButton>(c.edit)));
    }
    WhenReplyTo("PS?\r", [&] { c.act(*h.access); });
    TrafficRecorder traffic(h);

    // The panel's refresh as the operator's Cancel or the mode list starts it: outside
    // the timer's tick.
    h.access->RefreshRDSState();

    EXPECT_EQ(PanelPs(), QString::fromStdString(kDevicePs)) << "the refresh kept its reply";
    EXPECT_EQ(PanelRt(), QString::fromStdString(kDeviceText));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Value \"" + kDevicePs + "\" from command \"PS?\"."));
    EXPECT_THAT(traffic.Commands(), ElementsAre("PS?\\r", "TEXT?\\r"))
        << "nothing of the action inside the refresh";

    QCoreApplication::processEvents();

    const std::vector<std::string> all = traffic.Commands();
    if (c.first != nullptr) {
        ASSERT_GT(all.size(), 2u) << "the action ran after the refresh";
        EXPECT_EQ(all[2], c.first);
    } else {
        EXPECT_EQ(all.size(), 2u);
    }
    EXPECT_EQ(h.access->Editing(), c.editingAfterwards);
    EXPECT_FALSE(h.access->TimerBusy());
    EXPECT_TRUE(h.form->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryPointTest,
    ::testing::Values(
        // "Editar" talks to nobody: it enters editing at once.
        EntryCase{"TextEdit", nullptr, Press("BtnTxtEdit"), nullptr, true},
        EntryCase{"TextOk", "BtnTxtEdit", Press("BtnTxtOk"), "DRTS=0\\r", false},
        EntryCase{"TextCancel", "BtnTxtEdit", Press("BtnTxtCancel"), "PS?\\r", false},
        EntryCase{"TextRead", "BtnTxtEdit", Press("BtnTxtReadFromRDS"), "PS?\\r", true},
        EntryCase{"ModeList", "BtnTxtEdit",
                  [](MainFormTestAccess& a) {
                      ASSERT_TRUE(Pick(a.Find<QComboBox>("CBoxTextMode"), kDynamicTextMode));
                  },
                  "PS?\\r", true},
        EntryCase{"StationEdit", nullptr, Press("BtnAdvEdit"), nullptr, true},
        EntryCase{"StationOk", "BtnAdvEdit", Press("BtnAdvOk"), "PI=FFFF\\r", false},
        EntryCase{"StationCancel", "BtnAdvEdit", Press("BtnAdvCancel"), nullptr, false},
        EntryCase{"StationRead", "BtnAdvEdit", Press("BtnAdvReadFromRDS"), "PI?\\r", true},
        EntryCase{"ConsoleSend", nullptr, Press("BtnTestSend"), "PS?\\r", false},
        // The main timer: a tick that falls into the wait is skipped, the next one polls.
        EntryCase{"TimerTick", nullptr,
                  [](MainFormTestAccess& a) {
                      a.LastPollTime() = 0;
                      a.Tick();
                  },
                  nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The case as an operator first met it ----

TEST_F(NestedExchangeTest, EditRightAfterTheFirstSynchronisationEntersEditingAndKeepsThePanel) {
    h.form->show();
    // The first synchronisation refreshes the panel twice; the click falls into the
    // second refresh, after the read of every value, with the window enabled again.
    int panelQueries = 0;
    QObject::connect(h.port, &ComPort::RxChar, h.form.get(), [&] {
        if (!h.port->written.empty() && h.port->written.back() == "PS?\r" && ++panelQueries == 3) {
            ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnTxtEdit")));
        }
    });

    h.access->Tick();
    QCoreApplication::processEvents();

    EXPECT_EQ(panelQueries, 3);
    EXPECT_TRUE(h.access->Editing());
    EXPECT_FALSE(h.access->Find<QPushButton>("BtnTxtOk")->isHidden());
    EXPECT_EQ(PanelPs(), QString::fromStdString(kDevicePs));
    EXPECT_EQ(PanelRt(), QString::fromStdString(kDeviceText));
    const std::string logs = h.ReadLogs();
    const std::string connected = logs.substr(logs.find("COM port open."));
    EXPECT_THAT(connected, ::testing::Not(HasSubstr("Value \"\"")));
}

// ---- Actions put off more than once, and in between ----

TEST_F(NestedExchangeTest, AcceptPressedTwiceDuringTheWaitRunsOnce) {
    Synchronised();
    h.form->show();
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvEdit")));
    WhenReplyTo("PS?\r", [&] {
        h.access->Find<QPushButton>("BtnAdvOk")->click();
        h.access->Find<QPushButton>("BtnAdvOk")->click();
    });
    TrafficRecorder traffic(h);

    h.access->RefreshRDSState();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(h.prompts->confirmations.size(), 1);
    EXPECT_EQ(std::count_if(traffic.seen.begin(), traffic.seen.end(),
                            [](const SeenCommand& s) { return s.command == "SAVE\\r"; }),
              1);
}

TEST_F(NestedExchangeTest, ActionWhoseButtonWentAwayMeanwhileIsDropped) {
    Synchronised();
    h.form->show();
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnAdvEdit")));
    // "Leer desde RDS", then "Cancelar" before the refresh has ended: the tab is back
    // to viewing the stored values, and a late read would overwrite them on screen.
    WhenReplyTo("PS?\r", [&] {
        h.access->Find<QPushButton>("BtnAdvReadFromRDS")->click();
        h.access->Find<QPushButton>("BtnAdvCancel")->click();
    });
    TrafficRecorder traffic(h);

    h.access->RefreshRDSState();
    QCoreApplication::processEvents();

    EXPECT_THAT(traffic.Commands(), ElementsAre("PS?\\r", "TEXT?\\r"));
    EXPECT_FALSE(h.access->Editing());
}

}  // namespace
