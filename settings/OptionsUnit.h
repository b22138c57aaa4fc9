#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "device/domain/PortName.h"
#include "device/domain/SerialSettings.h"
#include "onair/domain/OnAirSettings.h"
#include "web/domain/WebOptions.h"

class ComPort;
class OnAirOptionsPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WebOptionsGroup;

// The port options dialog: a serial port and its line settings, or a network encoder
// (host and port), and whether a lost port is reopened by itself; applied to the port
// together when the operator accepts.
class TOptionsForm : public QDialog {
    Q_OBJECT

public:
    // The ports present on the system, as the list shows them; asked each time the
    // dialog opens and on "Actualizar".
    using PortLister = std::function<std::vector<PortChoice>()>;

    explicit TOptionsForm(QWidget* owner, PortLister lister = {});

    // Shows the dialog for the port; true when the operator accepted and the settings
    // were applied to it.
    bool EditComPort(ComPort& port);

    // Shows "Iniciar al abrir la sesión", checked when the program starts at login; it
    // stays hidden when not offered. Read StartAtLogin() after an accepted EditComPort.
    void OfferStartAtLogin(bool on);
    [[nodiscard]] bool StartAtLogin() const;

    // The remote page's group: shown with `options`; after an accepted EditComPort, the
    // options as accepted over `current`, and a new password to hash (empty: unchanged).
    void OfferWebOptions(const TWebOptions& options);
    [[nodiscard]] TWebOptions WebOptions(const TWebOptions& current) const;
    [[nodiscard]] QString WebPassword() const;
    // Shows the group "En el aire" beside the port's settings (onair/OnAirOptions.cpp).
    // Read OnAir() after an accepted EditComPort.
    void OfferOnAir(const onair::OnAirSettings& settings);
    [[nodiscard]] onair::OnAirSettings OnAir() const;

private:
    // The panel's rows, from the port to the check boxes, and their handlers.
    void BuildRows(QWidget* panel);
    void WireRows();
    void CBoxPortChange();
    void BtnRestoreClick();
    void BtnRefreshClick();
    void FillPorts(const QString& selected);
    // The five line settings' lists show these settings.
    void ShowLineSettings(const SerialSettings& settings);
    void ShowKind(bool tcp);
    void TcpFieldsChange();
    void UpdateOk();
    [[nodiscard]] QString TcpName() const;
    // The serial port the list shows: an entry's port name, or the text as typed.
    [[nodiscard]] QString ChosenPort() const;
    [[nodiscard]] bool OnAirValid() const;

    PortLister lister_;
    PortAddress portInUse_;
    bool touched_ = false;   // the operator has picked, typed or restored something
    bool restored_ = false;  // "Restaurar valores predeterminados" was pressed
    QRadioButton* RbSerial = nullptr;
    QRadioButton* RbTcp = nullptr;
    QComboBox* CBoxPort = nullptr;
    QPushButton* BtnRefresh = nullptr;
    QComboBox* CBoxBaudRate = nullptr;
    QComboBox* CBoxDataBits = nullptr;
    QComboBox* CBoxParity = nullptr;
    QComboBox* CBoxStopBits = nullptr;
    QComboBox* CBoxFlowControl = nullptr;
    QPushButton* BtnRestore = nullptr;
    QLineEdit* EdHost = nullptr;
    QLineEdit* EdTcpPort = nullptr;
    QLabel* LblTcpProblem = nullptr;
    QCheckBox* ChkAutoReconnect = nullptr;
    QCheckBox* ChkStartAtLogin = nullptr;
    WebOptionsGroup* GrpWeb = nullptr;
    OnAirOptionsPanel* onAir_ = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
};
