// The command console tab: free commands to the device, traffic in the log memo.
#include <QLineEdit>
#include <QPushButton>

#include "app/MainUnit.h"
#include "app/QtText.h"

void TVexaRDSMainForm::BtnTestSendClick() {
    if (DeferWhileExchangeWaits(&TVexaRDSMainForm::BtnTestSendClick, BtnTestSend)) {
        return;
    }
    SendCommand(FromQ(EdTestCmd->text()) + '\r');
}

bool TVexaRDSMainForm::EdTestCmdKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    if (EdTestCmd->text().isEmpty()) {
        return false;
    }
    BtnTestSend->click();
    // Typing starts a new command; Enter alone repeats the last one.
    EdTestCmd->selectAll();
    return true;
}
