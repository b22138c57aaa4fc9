#include "settings/OptionsUnit.h"
#include "app/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <algorithm>

#include "device/ComPort.h"
#include "device/domain/SerialSettings.h"

namespace {

QStringList ToList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& t : texts)
        list << QString::fromStdString(t);
    return list;
}

QStringList SystemPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        names << info.portName();
    }
    return names;
}

void Select(QComboBox* box, const std::string& text) {
    box->setCurrentIndex(box->findText(QString::fromStdString(text), Qt::MatchExactly));
}

}  // namespace

QStringList TOptionsForm::SortedPorts(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

TOptionsForm::TOptionsForm(QWidget* owner, PortLister lister)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      lister_(lister ? std::move(lister) : PortLister(SystemPorts)) {
    setFont(DesignFont());
    setObjectName(QStringLiteral("TOptionsForm"));
    setWindowTitle(QStringLiteral("Configuración"));
    setFixedSize(364, 304);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PageControl1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 8, 348, 253);

    auto* heading = new QLabel(QStringLiteral("Puerto serie:"), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setGeometry(12, 10, 80, 16);
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(94, 14, 242, 8);

    struct Row {
        const char* label;
        const char* name;
        QComboBox** box;
    };
    const Row rows[] = {{"Puerto:", "CBoxPort", &CBoxPort},
                        {"Bits por segundo:", "CBoxBaudRate", &CBoxBaudRate},
                        {"Bits de datos:", "CBoxDataBits", &CBoxDataBits},
                        {"Paridad:", "CBoxParity", &CBoxParity},
                        {"Bits de parada:", "CBoxStopBits", &CBoxStopBits},
                        {"Control de flujo:", "CBoxFlowControl", &CBoxFlowControl}};
    int y = 36;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.label), panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(8, y, 118, 22);
        auto* box = new QComboBox(panel);
        box->setObjectName(QString::fromLatin1(row.name));
        box->setEditable(false);
        box->setGeometry(132, y, 204, 22);
        label->setBuddy(box);
        *row.box = box;
        connect(box, &QComboBox::activated, this, &TOptionsForm::CBoxPortChange);
        y += 29;
    }
    CBoxBaudRate->addItems(ToList(BaudRateTexts()));
    CBoxDataBits->addItems(ToList(DataBitsTexts()));
    CBoxParity->addItems(ToList(ParityTexts()));
    CBoxStopBits->addItems(ToList(StopBitsTexts()));
    CBoxFlowControl->addItems(ToList(FlowControlTexts()));

    BtnRestore = new QPushButton(QStringLiteral("Restaurar valores predeterminados"), panel);
    BtnRestore->setObjectName(QStringLiteral("BtnRestore"));
    BtnRestore->setGeometry(132, y + 4, 204, 25);
    connect(BtnRestore, &QPushButton::clicked, this, &TOptionsForm::BtnRestoreClick);

    ChkStartAtLogin = new QCheckBox(QStringLiteral("Iniciar al abrir la sesión"), this);
    ChkStartAtLogin->setObjectName(QStringLiteral("ChkStartAtLogin"));
    ChkStartAtLogin->setGeometry(10, 271, 182, 25);
    ChkStartAtLogin->setVisible(false);
    // A change of its own is worth accepting, like a pick in a list.
    connect(ChkStartAtLogin, &QCheckBox::toggled, this, [this] { BtnOk->setEnabled(true); });

    BtnOk = new QPushButton(QStringLiteral("Aceptar"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(196, 271, 75, 25);
    BtnOk->setDefault(true);
    BtnOk->setEnabled(false);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(281, 271, 75, 25);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (owner != nullptr) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

bool TOptionsForm::EditComPort(ComPort& port) {
    const SerialSettings current = port.Settings();
    CBoxPort->clear();
    CBoxPort->addItems(SortedPorts(lister_()));
    Select(CBoxPort, current.port);
    Select(CBoxBaudRate, current.baudRate);
    Select(CBoxDataBits, current.dataBits);
    Select(CBoxParity, current.parity);
    Select(CBoxStopBits, current.stopBits);
    Select(CBoxFlowControl, FlowControlText(current.handshake));
    if (exec() != QDialog::Accepted) {
        return false;
    }
    SerialSettings changed = port.Settings();
    // With no port shown (the one in use is not present) the port name in use stays.
    if (CBoxPort->currentIndex() >= 0) {
        changed.port = CBoxPort->currentText().toStdString();
    }
    changed.baudRate = CBoxBaudRate->currentText().toStdString();
    changed.dataBits = CBoxDataBits->currentText().toStdString();
    changed.parity = CBoxParity->currentText().toStdString();
    changed.stopBits = CBoxStopBits->currentText().toStdString();
    ApplyFlowControl(CBoxFlowControl->currentText().toStdString(), changed.handshake);
    port.SetSettings(changed);
    return true;
}

void TOptionsForm::OfferStartAtLogin(bool on) {
    const QSignalBlocker quiet(ChkStartAtLogin);
    ChkStartAtLogin->setChecked(on);
    ChkStartAtLogin->setVisible(true);
}

bool TOptionsForm::StartAtLogin() const {
    return !ChkStartAtLogin->isHidden() && ChkStartAtLogin->isChecked();
}

void TOptionsForm::CBoxPortChange() {
    BtnOk->setEnabled(CBoxPort->currentIndex() >= 0);
}

void TOptionsForm::BtnRestoreClick() {
    BtnOk->setEnabled(true);
    Select(CBoxBaudRate, "9600");
    Select(CBoxDataBits, "8");
    Select(CBoxParity, "None");
    Select(CBoxStopBits, "1");
    Select(CBoxFlowControl, "None");
}
