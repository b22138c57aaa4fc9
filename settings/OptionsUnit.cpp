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
#include <array>

#include "app/Language.h"
#include "app/Mnemonics.h"
#include "app/Rows.h"
#include "device/ComPort.h"
#include "device/PortList.h"
#include "device/domain/SerialSettings.h"
#include "web/WebOptionsGroup.h"

namespace {

// The line settings' lists show their texts in the operator's language and carry the
// text the settings file holds as the item's data: translation never changes what is stored.
template <typename Value, size_t N>
void Fill(QComboBox* box, const std::array<SettingText<Value>, N>& table) {
    for (const auto& entry : table) {
        const std::string stored(entry.text);
        box->addItem(Tr(stored), QString::fromStdString(stored));
    }
}

void Select(QComboBox* box, std::string_view stored) {
    box->setCurrentIndex(box->findData(QString::fromUtf8(stored.data(), qsizetype(stored.size()))));
}

template <typename Value, size_t N>
void Select(QComboBox* box, const std::array<SettingText<Value>, N>& table, Value value) {
    Select(box, SettingName(table, value));
}

// The value the list shows; `current` while it shows none.
template <typename Value, size_t N>
Value Chosen(const QComboBox* box, const std::array<SettingText<Value>, N>& table, Value current) {
    return SettingValue(table, box->currentData().toString().toStdString()).value_or(current);
}

// A port list whose long entries (a stable name with its maker and serial number) are
// shortened in the middle while closed; the open list shows them whole. Editable, its
// field shows the text as typed or picked.
class PortComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (isEditable()) {
            QComboBox::paintEvent(event);
            return;
        }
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
std::pair<QString, QString> TcpFields(const PortAddress& port) {
    if (const std::optional<TcpAddress>& address = port.Tcp()) {
        return {QString::fromStdString(address->host), QString::number(address->port)};
    }
    const std::string& name = port.Name();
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
// The remote page's group stands to the right of the connection's panel.
constexpr int kWebGroupWidth = 338;
constexpr int kDialogWidth = kWidth + kWebGroupWidth;
constexpr int kPanelWidth = kWidth - 16;
constexpr int kFieldWidth = kPanelWidth - kFieldX - 12;
constexpr int kPortTop = 58;
// The dialog's rows: labels end where the fields begin, with a gap; a field and a list are
// one height; an open list shows Qt's usual ten entries.
constexpr form::Grid kGrid{kLabelX + kLabelWidth, kLabelWidth, 22, 22, 10};

QComboBox* MakePortList(QWidget* parent) {
    return new PortComboBox(parent);
}

// The operator may also type a port the system does not list: a path (a pseudo-terminal,
// a link of a udev rule), or a network encoder "tcp://HOST:PORT".
void LetPortBeTyped(QComboBox* box) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(static_cast<int>(kMaxPortNameLength));
    // A picked entry shows from its start, the port's name, not from its end.
    QObject::connect(box, &QComboBox::currentIndexChanged, box->lineEdit(),
                     [box] { box->lineEdit()->setCursorPosition(0); });
}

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
    setFixedSize(kDialogWidth, kHeight);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PageControl1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 8, kPanelWidth, kHeight - 51);

    auto* heading = new QLabel(Tr("Conexión:"), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setGeometry(12, 10, 80, 16);
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(94, 14, kPanelWidth - 106, 8);

    BuildRows(panel);
    WireRows();

    GrpWeb = new WebOptionsGroup(this);
    GrpWeb->setGeometry(kWidth, 8, kWebGroupWidth - 8, kHeight - 51);
    connect(GrpWeb, &WebOptionsGroup::Edited, this, [this] {
        touched_ = true;
        UpdateOk();
    });

    BtnOk = new QPushButton(Tr("Aceptar"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(kDialogWidth - 168, kHeight - 33, 75, 25);
    BtnOk->setDefault(true);
    BtnOk->setEnabled(false);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    BtnCancel = new QPushButton(Tr("Cancelar"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(kDialogWidth - 83, kHeight - 33, 75, 25);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    QList<QAbstractButton*> buttons = {BtnOk,      BtnCancel, RbSerial,         BtnRefresh,
                                       BtnRestore, RbTcp,     ChkAutoReconnect, ChkStartAtLogin};
    buttons << GrpWeb->Buttons();
    Mnemonics(this).AddCommon(nullptr, buttons);

    CentreOver(this, owner);
}

void TOptionsForm::BuildRows(QWidget* panel) {
    // The rows top to bottom: the serial port and its line settings, the network encoder,
    // the two check boxes.
    const auto listTop = [](int row) { return kPortTop + row * kRowStep; };
    const int restoreTop = listTop(5) + kRowStep + 2;
    const int tcpTop = restoreTop + 36;
    const int hostTop = tcpTop + 24;
    const int tcpPortTop = hostTop + kRowStep;
    const int problemTop = tcpPortTop + 26;
    const int reconnectTop = problemTop + 34;
    const int loginTop = reconnectTop + kRowStep - 4;
    const auto list = [&](const char* caption, QComboBox** keep, const char* name, int row) {
        return form::Row{form::Label{nullptr, Tr(caption)},
                         form::List{keep, name, {kFieldX, listTop(row), kFieldWidth}}};
    };
    const form::Row rows[] = {
        {{}, form::Radio{&RbSerial, "RbSerial", {12, 34, 0, 20}, Tr("Puerto serie")}},
        {form::Label{nullptr, Tr("Puerto:")},
         form::List{&CBoxPort,
                    "CBoxPort",
                    {kFieldX, listTop(0), kFieldWidth - kRefreshWidth - 6},
                    {},
                    &MakePortList}},
        {{},
         form::Push{&BtnRefresh,
                    "BtnRefresh",
                    {kFieldX + kFieldWidth - kRefreshWidth, listTop(0) - 1, kRefreshWidth, 24},
                    Tr("Actualizar")}},
        list("Bits por segundo:", &CBoxBaudRate, "CBoxBaudRate", 1),
        list("Bits de datos:", &CBoxDataBits, "CBoxDataBits", 2),
        list("Paridad:", &CBoxParity, "CBoxParity", 3),
        list("Bits de parada:", &CBoxStopBits, "CBoxStopBits", 4),
        list("Control de flujo:", &CBoxFlowControl, "CBoxFlowControl", 5),
        {{},
         form::Push{&BtnRestore,
                    "BtnRestore",
                    {kFieldX, restoreTop, kFieldWidth, 25},
                    Tr("Restaurar valores predeterminados")}},
        {{}, form::Radio{&RbTcp, "RbTcp", {12, tcpTop, 0, 20}, Tr("Red (TCP)")}},
        {form::Label{nullptr, Tr("Host:")},
         form::Edit{&EdHost,
                    "EdHost",
                    {kFieldX, hostTop, kFieldWidth},
                    static_cast<int>(kMaxHostLength) + 2,  // an IPv6 address in brackets
                    form::Face::Design,
                    {},
                    Tr("192.168.1.50, [fe80::1] o rds.emisora.lan")}},
        {form::Label{nullptr, Tr("Puerto TCP:")},
         form::Edit{&EdTcpPort, "EdTcpPort", {kFieldX, tcpPortTop, kTcpPortWidth}, 5}},
        {{}, form::Text{&LblTcpProblem, "LblTcpProblem", {kFieldX, problemTop, kFieldWidth}, 30}},
        {{},
         form::Check{&ChkAutoReconnect,
                     "ChkAutoReconnect",
                     {12, reconnectTop, kPanelWidth - 24},
                     Tr("Reconectar automáticamente si se pierde el dispositivo")}},
        // As wide as its caption in any language.
        {{},
         form::Check{&ChkStartAtLogin,
                     "ChkStartAtLogin",
                     {12, loginTop, 0},
                     Tr("Iniciar al abrir la sesión")}},
    };
    form::AddRows(panel, kGrid, rows);
    LetPortBeTyped(CBoxPort);

    Fill(CBoxBaudRate, kBaudRateTable);
    Fill(CBoxDataBits, kDataBitsTable);
    Fill(CBoxParity, kParityTable);
    Fill(CBoxStopBits, kStopBitsTable);
    Fill(CBoxFlowControl, kFlowControlTable);

    LblTcpProblem->setWordWrap(true);
    LblTcpProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warning = LblTcpProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xA0, 0x10, 0x10));
    LblTcpProblem->setPalette(warning);
    ChkStartAtLogin->setVisible(false);
}

void TOptionsForm::WireRows() {
    connect(CBoxPort, &QComboBox::activated, this, &TOptionsForm::CBoxPortChange);
    connect(CBoxPort->lineEdit(), &QLineEdit::textEdited, this, &TOptionsForm::CBoxPortChange);
    connect(BtnRefresh, &QPushButton::clicked, this, &TOptionsForm::BtnRefreshClick);
    for (QComboBox* box : {CBoxBaudRate, CBoxDataBits, CBoxParity, CBoxStopBits, CBoxFlowControl}) {
        connect(box, &QComboBox::activated, this, &TOptionsForm::CBoxPortChange);
    }
    connect(BtnRestore, &QPushButton::clicked, this, &TOptionsForm::BtnRestoreClick);

    connect(EdHost, &QLineEdit::textEdited, this, &TOptionsForm::TcpFieldsChange);
    connect(EdTcpPort, &QLineEdit::textEdited, this, &TOptionsForm::TcpFieldsChange);

    connect(ChkAutoReconnect, &QCheckBox::clicked, this, [this] {
        touched_ = true;
        UpdateOk();
    });
    connect(RbSerial, &QRadioButton::clicked, this, [this] { ShowKind(false); });
    connect(RbTcp, &QRadioButton::clicked, this, [this] { ShowKind(true); });
    // A change of its own is worth accepting, like a pick in a list.
    connect(ChkStartAtLogin, &QCheckBox::toggled, this, [this] {
        touched_ = true;
        UpdateOk();
    });
}

bool TOptionsForm::EditComPort(ComPort& port) {
    const SerialSettings current = port.Settings();
    portInUse_ = current.port;
    FillPorts(QString::fromStdString(current.port.Name()));
    ShowLineSettings(current);
    const bool tcp = current.port.IsTcp();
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
    // The port is read here, once, from what the dialog shows.
    SerialSettings changed = port.Settings();
    if (RbTcp->isChecked()) {
        changed.port = PortAddress(TcpName().toStdString());
    } else if (const QString chosen = ChosenPort(); !chosen.isEmpty()) {
        changed.port = PortAddress(chosen.toStdString());
    }
    // With no port shown (the one in use is not present) the port name in use stays.
    changed.baudRate = Chosen(CBoxBaudRate, kBaudRateTable, changed.baudRate);
    changed.dataBits = Chosen(CBoxDataBits, kDataBitsTable, changed.dataBits);
    changed.parity = Chosen(CBoxParity, kParityTable, changed.parity);
    changed.stopBits = Chosen(CBoxStopBits, kStopBitsTable, changed.stopBits);
    ApplyFlowControl(Chosen(CBoxFlowControl, kFlowControlTable, FlowControl::Custom),
                     changed.handshake);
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
    const PortAddress port(selected.toStdString());
    if (index < 0 && selected.contains(QLatin1Char('/')) && !port.IsTcp() &&
        port.Problem().empty()) {
        CBoxPort->insertItem(0, selected, selected);
        CBoxPort->setItemData(0, selected, Qt::ToolTipRole);
        widest = std::max(widest, CBoxPort->fontMetrics().horizontalAdvance(selected));
        index = 0;
    }
    CBoxPort->setCurrentIndex(index);
    CBoxPort->view()->setMinimumWidth(std::max(CBoxPort->width(), widest + 32));
}

QString TOptionsForm::ChosenPort() const {
    // A list entry, picked or typed as the list shows it, stands for its port's name.
    const QString text = CBoxPort->currentText().trimmed();
    const int entry = CBoxPort->findText(text, Qt::MatchExactly);
    return entry >= 0 ? CBoxPort->itemData(entry).toString() : text;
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
    const bool webFine = GrpWeb == nullptr || GrpWeb->Problem().isEmpty();
    if (RbTcp->isChecked()) {
        const Phrase problem = PortAddress(TcpName().toStdString()).Problem();
        LblTcpProblem->setText(problem.empty() ? QString()
                                               : Tr("Dirección no válida: %1.").arg(Tr(problem)));
        BtnOk->setEnabled(touched_ && problem.empty() && webFine && OnAirValid());
        return;
    }
    LblTcpProblem->clear();
    // With no port shown, accepting keeps the port in use: not when that is a network
    // encoder and the operator has chosen a serial port. A typed port is checked as one
    // read from the settings file is.
    const bool keepsPortInUse = restored_ && !portInUse_.IsTcp();
    const QString chosen = ChosenPort();
    const Phrase problem =
        chosen.isEmpty() ? Phrase{} : PortAddress(chosen.toStdString()).Problem();
    CBoxPort->setToolTip(problem.empty() ? QString()
                                         : Tr("Puerto no válido: %1.").arg(Tr(problem)));
    BtnOk->setEnabled(touched_ && webFine && OnAirValid() &&
                      (chosen.isEmpty() ? keepsPortInUse : problem.empty()));
}

void TOptionsForm::OfferWebOptions(const TWebOptions& options) {
    GrpWeb->Show(options);
}

TWebOptions TOptionsForm::WebOptions(const TWebOptions& current) const {
    return GrpWeb->Read(current);
}

QString TOptionsForm::WebPassword() const {
    return GrpWeb->NewPassword();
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
    const QString chosen = ChosenPort();
    const QString selected =
        !chosen.isEmpty()
            ? chosen
            : QString::fromStdString(portInUse_.IsTcp() ? std::string() : portInUse_.Name());
    FillPorts(selected);
    UpdateOk();
}

void TOptionsForm::BtnRestoreClick() {
    touched_ = true;
    restored_ = true;
    ShowLineSettings(SerialSettings{});
    UpdateOk();
}

void TOptionsForm::ShowLineSettings(const SerialSettings& settings) {
    Select(CBoxBaudRate, BaudRateText(settings.baudRate));
    Select(CBoxDataBits, kDataBitsTable, settings.dataBits);
    Select(CBoxParity, kParityTable, settings.parity);
    Select(CBoxStopBits, kStopBitsTable, settings.stopBits);
    Select(CBoxFlowControl, kFlowControlTable, FlowControlOf(settings.handshake));
}
