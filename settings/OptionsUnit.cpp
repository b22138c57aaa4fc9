#include "settings/OptionsUnit.h"
#include "app/Widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "app/Language.h"
#include "app/Mnemonics.h"
#include "device/ComPort.h"
#include "device/PortList.h"
#include "device/domain/SerialSettings.h"

namespace {

// The line settings' lists show their texts in the operator's language and carry the
// text the settings file holds as the item's data: translation never changes what is stored.
void Fill(QComboBox* box, const std::vector<std::string>& stored) {
    for (const auto& t : stored) {
        box->addItem(Tr(t), QString::fromStdString(t));
    }
}

void Select(QComboBox* box, const std::string& stored) {
    box->setCurrentIndex(box->findData(QString::fromStdString(stored)));
}

std::string Stored(const QComboBox* box) {
    return box->currentData().toString().toStdString();
}

// A port list whose long entries (a stable name with its maker and serial number) are
// shortened in the middle while closed; the open list shows them whole.
class PortComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        option.currentText =
            fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// The parts of a "tcp://" name as the two fields show them, also when the name does
// not read: what can be made out goes into the fields, so the operator can mend it.
std::pair<QString, QString> TcpFields(const std::string& name) {
    const TcpParse parsed = ParseTcpPortName(name);
    if (parsed.address) {
        return {QString::fromStdString(parsed.address->host),
                QString::number(parsed.address->port)};
    }
    const std::string rest = name.size() > kTcpScheme.size() ? name.substr(kTcpScheme.size()) : "";
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            return {QString::fromStdString(rest), {}};
        }
        const std::string after = rest.substr(close + 1);
        return {QString::fromStdString(rest.substr(1, close - 1)),
                QString::fromStdString(after.starts_with(':') ? after.substr(1) : after)};
    }
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || rest.find(':') != colon) {
        return {QString::fromStdString(rest), {}};
    }
    return {QString::fromStdString(rest.substr(0, colon)),
            QString::fromStdString(rest.substr(colon + 1))};
}

constexpr int kWidth = 460;
constexpr int kHeight = 494;  // room for the last check box under the panel
constexpr int kLabelX = 24;
constexpr int kLabelWidth = 118;
constexpr int kFieldX = 148;
constexpr int kRowStep = 29;
constexpr int kRefreshWidth = 84;
constexpr int kTcpPortWidth = 80;

}  // namespace

TOptionsForm::TOptionsForm(QWidget* owner, PortLister lister)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      lister_(lister ? std::move(lister) : PortLister([] {
          return ListPorts(SystemPorts(), QString::fromLatin1(kStableNamesFolder));
      })) {
    setFont(DesignFont());
    setObjectName(QStringLiteral("TOptionsForm"));
    setWindowTitle(Tr("Configuración"));
    setFixedSize(kWidth, kHeight);

    const int panelWidth = kWidth - 16;
    const int fieldWidth = panelWidth - kFieldX - 12;
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PageControl1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 8, panelWidth, kHeight - 51);

    auto* heading = new QLabel(Tr("Conexión:"), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setGeometry(12, 10, 80, 16);
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(94, 14, panelWidth - 106, 8);

    RbSerial = new QRadioButton(Tr("Puerto serie"), panel);
    RbSerial->setObjectName(QStringLiteral("RbSerial"));
    RbSerial->setGeometry(12, 34, RbSerial->sizeHint().width(), 20);

    const auto label = [panel](const char* text, int y, QWidget* buddy) {
        auto* l = new QLabel(Tr(text), panel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(kLabelX, y, kLabelWidth, 22);
        l->setBuddy(buddy);
        return l;
    };

    int y = 58;
    CBoxPort = new PortComboBox(panel);
    CBoxPort->setObjectName(QStringLiteral("CBoxPort"));
    CBoxPort->setGeometry(kFieldX, y, fieldWidth - kRefreshWidth - 6, 22);
    label("Puerto:", y, CBoxPort);
    connect(CBoxPort, &QComboBox::activated, this, &TOptionsForm::CBoxPortChange);
    BtnRefresh = new QPushButton(Tr("Actualizar"), panel);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnRefresh->setGeometry(kFieldX + fieldWidth - kRefreshWidth, y - 1, kRefreshWidth, 24);
    connect(BtnRefresh, &QPushButton::clicked, this, &TOptionsForm::BtnRefreshClick);

    struct Row {
        const char* label;
        const char* name;
        QComboBox** box;
    };
    const Row rows[] = {{"Bits por segundo:", "CBoxBaudRate", &CBoxBaudRate},
                        {"Bits de datos:", "CBoxDataBits", &CBoxDataBits},
                        {"Paridad:", "CBoxParity", &CBoxParity},
                        {"Bits de parada:", "CBoxStopBits", &CBoxStopBits},
                        {"Control de flujo:", "CBoxFlowControl", &CBoxFlowControl}};
    for (const Row& row : rows) {
        y += kRowStep;
        auto* box = new QComboBox(panel);
        box->setObjectName(QString::fromLatin1(row.name));
        box->setEditable(false);
        box->setGeometry(kFieldX, y, fieldWidth, 22);
        label(row.label, y, box);
        *row.box = box;
        connect(box, &QComboBox::activated, this, &TOptionsForm::CBoxPortChange);
    }
    Fill(CBoxBaudRate, BaudRateTexts());
    Fill(CBoxDataBits, DataBitsTexts());
    Fill(CBoxParity, ParityTexts());
    Fill(CBoxStopBits, StopBitsTexts());
    Fill(CBoxFlowControl, FlowControlTexts());

    y += kRowStep + 2;
    BtnRestore = new QPushButton(Tr("Restaurar valores predeterminados"), panel);
    BtnRestore->setObjectName(QStringLiteral("BtnRestore"));
    BtnRestore->setGeometry(kFieldX, y, fieldWidth, 25);
    connect(BtnRestore, &QPushButton::clicked, this, &TOptionsForm::BtnRestoreClick);

    y += 36;
    RbTcp = new QRadioButton(Tr("Red (TCP)"), panel);
    RbTcp->setObjectName(QStringLiteral("RbTcp"));
    RbTcp->setGeometry(12, y, RbTcp->sizeHint().width(), 20);
    y += 24;
    EdHost = new QLineEdit(panel);
    EdHost->setObjectName(QStringLiteral("EdHost"));
    EdHost->setMaxLength(static_cast<int>(kMaxHostLength) + 2);  // an IPv6 address in brackets
    EdHost->setGeometry(kFieldX, y, fieldWidth, 22);
    EdHost->setPlaceholderText(Tr("192.168.1.50, [fe80::1] o rds.emisora.lan"));
    label("Host:", y, EdHost);
    y += kRowStep;
    EdTcpPort = new QLineEdit(panel);
    EdTcpPort->setObjectName(QStringLiteral("EdTcpPort"));
    EdTcpPort->setMaxLength(5);
    EdTcpPort->setGeometry(kFieldX, y, kTcpPortWidth, 22);
    label("Puerto TCP:", y, EdTcpPort);
    connect(EdHost, &QLineEdit::textEdited, this, &TOptionsForm::TcpFieldsChange);
    connect(EdTcpPort, &QLineEdit::textEdited, this, &TOptionsForm::TcpFieldsChange);
    y += 26;
    LblTcpProblem = new QLabel(panel);
    LblTcpProblem->setObjectName(QStringLiteral("LblTcpProblem"));
    LblTcpProblem->setWordWrap(true);
    LblTcpProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblTcpProblem->setGeometry(kFieldX, y, fieldWidth, 30);
    QPalette warning = LblTcpProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xA0, 0x10, 0x10));
    LblTcpProblem->setPalette(warning);

    y += 34;
    ChkAutoReconnect =
        new QCheckBox(Tr("Reconectar automáticamente si se pierde el dispositivo"), panel);
    ChkAutoReconnect->setObjectName(QStringLiteral("ChkAutoReconnect"));
    ChkAutoReconnect->setGeometry(12, y, panelWidth - 24, 22);
    connect(ChkAutoReconnect, &QCheckBox::clicked, this, [this] {
        touched_ = true;
        UpdateOk();
    });
    connect(RbSerial, &QRadioButton::clicked, this, [this] { ShowKind(false); });
    connect(RbTcp, &QRadioButton::clicked, this, [this] { ShowKind(true); });
    y += kRowStep - 4;
    ChkStartAtLogin = new QCheckBox(Tr("Iniciar al abrir la sesión"), panel);
    ChkStartAtLogin->setObjectName(QStringLiteral("ChkStartAtLogin"));
    // Wide enough for its caption in any language (the box, its spacing and the frame).
    constexpr int kCheckIndicatorRoom = 32;
    ChkStartAtLogin->setGeometry(
        12, y,
        ChkStartAtLogin->fontMetrics().horizontalAdvance(ChkStartAtLogin->text()) +
            kCheckIndicatorRoom,
        22);
    ChkStartAtLogin->setVisible(false);
    // A change of its own is worth accepting, like a pick in a list.
    connect(ChkStartAtLogin, &QCheckBox::toggled, this, [this] {
        touched_ = true;
        UpdateOk();
    });

    BtnOk = new QPushButton(Tr("Aceptar"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(kWidth - 168, kHeight - 33, 75, 25);
    BtnOk->setDefault(true);
    BtnOk->setEnabled(false);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    BtnCancel = new QPushButton(Tr("Cancelar"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(kWidth - 83, kHeight - 33, 75, 25);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    Mnemonics(this).AddCommon(nullptr, {BtnOk, BtnCancel, RbSerial, BtnRefresh, BtnRestore, RbTcp,
                                        ChkAutoReconnect, ChkStartAtLogin});

    CentreOver(this, owner);
}

bool TOptionsForm::EditComPort(ComPort& port) {
    const SerialSettings current = port.Settings();
    portInUse_ = current.port;
    FillPorts(QString::fromStdString(current.port));
    Select(CBoxBaudRate, current.baudRate);
    Select(CBoxDataBits, current.dataBits);
    Select(CBoxParity, current.parity);
    Select(CBoxStopBits, current.stopBits);
    Select(CBoxFlowControl, FlowControlText(current.handshake));
    const bool tcp = IsTcpPortName(current.port);
    if (tcp) {
        const auto [host, tcpPort] = TcpFields(current.port);
        EdHost->setText(host);
        EdTcpPort->setText(tcpPort);
    }
    ChkAutoReconnect->setChecked(current.autoReconnect);
    (tcp ? RbTcp : RbSerial)->setChecked(true);
    ShowKind(tcp);
    touched_ = false;
    restored_ = false;
    UpdateOk();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    SerialSettings changed = port.Settings();
    if (RbTcp->isChecked()) {
        changed.port = TcpName().toStdString();
    } else if (CBoxPort->currentIndex() >= 0) {
        changed.port = CBoxPort->currentData().toString().toStdString();
    }
    // With no port shown (the one in use is not present) the port name in use stays.
    changed.baudRate = Stored(CBoxBaudRate);
    changed.dataBits = Stored(CBoxDataBits);
    changed.parity = Stored(CBoxParity);
    changed.stopBits = Stored(CBoxStopBits);
    ApplyFlowControl(Stored(CBoxFlowControl), changed.handshake);
    changed.autoReconnect = ChkAutoReconnect->isChecked();
    port.SetSettings(changed);
    return true;
}

void TOptionsForm::FillPorts(const QString& selected) {
    CBoxPort->clear();
    int widest = 0;
    for (const PortChoice& choice : lister_()) {
        const QString label = QString::fromStdString(choice.label);
        CBoxPort->addItem(label, QString::fromStdString(choice.name));
        CBoxPort->setItemData(CBoxPort->count() - 1, label, Qt::ToolTipRole);
        widest = std::max(widest, CBoxPort->fontMetrics().horizontalAdvance(label));
    }
    int index = CBoxPort->findData(selected);
    // A port given as a path (a stable link, a pseudo-terminal) shows as it is.
    const std::string name = selected.toStdString();
    if (index < 0 && selected.contains(QLatin1Char('/')) && !IsTcpPortName(name) &&
        PortNameProblem(name).empty()) {
        CBoxPort->insertItem(0, selected, selected);
        CBoxPort->setItemData(0, selected, Qt::ToolTipRole);
        widest = std::max(widest, CBoxPort->fontMetrics().horizontalAdvance(selected));
        index = 0;
    }
    CBoxPort->setCurrentIndex(index);
    CBoxPort->view()->setMinimumWidth(std::max(CBoxPort->width(), widest + 32));
}

void TOptionsForm::ShowKind(bool tcp) {
    if (tcp != RbTcp->isChecked()) {
        (tcp ? RbTcp : RbSerial)->setChecked(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(CBoxPort), static_cast<QWidget*>(BtnRefresh),
                       static_cast<QWidget*>(CBoxBaudRate), static_cast<QWidget*>(CBoxDataBits),
                       static_cast<QWidget*>(CBoxParity), static_cast<QWidget*>(CBoxStopBits),
                       static_cast<QWidget*>(CBoxFlowControl), static_cast<QWidget*>(BtnRestore)}) {
        w->setEnabled(!tcp);
    }
    for (QWidget* w : {static_cast<QWidget*>(EdHost), static_cast<QWidget*>(EdTcpPort),
                       static_cast<QWidget*>(LblTcpProblem)}) {
        w->setEnabled(tcp);
    }
    // The labels grey out with their fields.
    for (QLabel* l : findChildren<QLabel*>()) {
        if (l->buddy() != nullptr) {
            l->setEnabled(l->buddy()->isEnabled());
        }
    }
    touched_ = touched_ || isVisible();
    UpdateOk();
}

QString TOptionsForm::TcpName() const {
    return QString::fromStdString(
        TcpPortName(EdHost->text().toStdString(), EdTcpPort->text().toStdString()));
}

void TOptionsForm::TcpFieldsChange() {
    touched_ = true;
    UpdateOk();
}

void TOptionsForm::UpdateOk() {
    if (RbTcp->isChecked()) {
        const Phrase problem = PortNameProblem(TcpName().toStdString());
        LblTcpProblem->setText(problem.empty() ? QString()
                                               : Tr("Dirección no válida: %1.").arg(Tr(problem)));
        BtnOk->setEnabled(touched_ && problem.empty() && OnAirValid());
        return;
    }
    LblTcpProblem->clear();
    // With no port shown, accepting keeps the port in use: not when that is a network
    // encoder and the operator has chosen a serial port.
    const bool keepsPortInUse = restored_ && !IsTcpPortName(portInUse_);
    BtnOk->setEnabled(touched_ && (CBoxPort->currentIndex() >= 0 || keepsPortInUse) &&
                      OnAirValid());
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
    touched_ = true;
    restored_ = false;
    UpdateOk();
}

void TOptionsForm::BtnRefreshClick() {
    const QString selected =
        CBoxPort->currentIndex() >= 0
            ? CBoxPort->currentData().toString()
            : QString::fromStdString(IsTcpPortName(portInUse_) ? std::string() : portInUse_);
    FillPorts(selected);
    UpdateOk();
}

void TOptionsForm::BtnRestoreClick() {
    touched_ = true;
    restored_ = true;
    const SerialSettings defaults;
    Select(CBoxBaudRate, defaults.baudRate);
    Select(CBoxDataBits, defaults.dataBits);
    Select(CBoxParity, defaults.parity);
    Select(CBoxStopBits, defaults.stopBits);
    Select(CBoxFlowControl, FlowControlText(defaults.handshake));
    UpdateOk();
}
