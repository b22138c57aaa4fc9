#pragma once

#include <QDialog>
#include <functional>

class ComPort;
class QCheckBox;
class QComboBox;
class QPushButton;

// The serial options dialog: port and line settings, applied to the port together
// when the operator accepts.
class TOptionsForm : public QDialog {
    Q_OBJECT

public:
    // The names of the serial ports present on the system, in any order.
    using PortLister = std::function<QStringList()>;

    explicit TOptionsForm(QWidget* owner, PortLister lister = {});

    // Shows the dialog for the port; true when the operator accepted and the settings
    // were applied to it.
    bool EditComPort(ComPort& port);

    // Shows "Iniciar al abrir la sesión", checked when the program starts at login; it
    // stays hidden when not offered. Read StartAtLogin() after an accepted EditComPort.
    void OfferStartAtLogin(bool on);
    [[nodiscard]] bool StartAtLogin() const;

    // Present ports sorted as text without regard to case (COM10 before COM2).
    [[nodiscard]] static QStringList SortedPorts(QStringList names);

private:
    void CBoxPortChange();
    void BtnRestoreClick();

    PortLister lister_;
    QComboBox* CBoxPort = nullptr;
    QComboBox* CBoxBaudRate = nullptr;
    QComboBox* CBoxDataBits = nullptr;
    QComboBox* CBoxParity = nullptr;
    QComboBox* CBoxStopBits = nullptr;
    QComboBox* CBoxFlowControl = nullptr;
    QPushButton* BtnRestore = nullptr;
    QCheckBox* ChkStartAtLogin = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
};
